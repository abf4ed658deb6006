#include "TagList.h"

#include "Text8.h"
#include "Vocabulary.h"

#include <algorithm>

namespace {
ITagPlcInfo* g_tagPlcInfo = nullptr;
ITagAddressService* g_tagAddressService = nullptr;
}

void SetTagPlcInfo(ITagPlcInfo* info) { g_tagPlcInfo = info; }
ITagPlcInfo* GetTagPlcInfo() { return g_tagPlcInfo; }
void SetTagAddressService(ITagAddressService* service) { g_tagAddressService = service; }
ITagAddressService* GetTagAddressService() { return g_tagAddressService; }

// The members' initialisers give every field the default that Reset() gives it.
CTagList::CTagList() = default;

CTagList::CTagList(const CTagList& other)
{
    Reset();
    *this = other;
}

CTagList::~CTagList() = default;

CTagList& CTagList::operator=(const CTagList& other)
{
    if (this == &other)
        return *this;
    usageCategory = other.usageCategory;
    index = other.index;
    useCount = other.useCount;
    charCount = other.charCount;
    address = other.address;
    name = other.name;
    dataType = other.dataType;
    ioType = other.ioType;

    addressBytes.clear();
    addressLength = other.addressLength;
    if (addressLength == -1 && (other.kind == TAG_KIND_PLC1 || other.kind == TAG_KIND_PLC2)) {
        // The source has no length of its own: take the address size of its PLC.
        addressLength = g_tagPlcInfo ? g_tagPlcInfo->GetAddressSize(static_cast<int>(other.kind)) : -1;
        if (addressLength < -1)
            addressLength = -1;
    }
    if ((other.kind == TAG_KIND_PLC1 || other.kind == TAG_KIND_PLC2) && addressLength > 0) {
        // Copy what the source holds and never read past it; the rest stays zero.
        addressBytes.assign(static_cast<size_t>(addressLength), 0);
        const size_t n = std::min(addressBytes.size(), other.addressBytes.size());
        std::copy_n(other.addressBytes.begin(), n, addressBytes.begin());
    }

    initialValue = other.initialValue;
    initialText = other.initialText;
    retentive = other.retentive;
    hasInitialValue = other.hasInitialValue;
    kind = other.kind;
    noDestination = other.noDestination;
    destinationIndex = other.destinationIndex;
    destinationName = other.destinationName;
    expressionText = other.expressionText;
    tokens = other.tokens;
    return *this;
}

bool CTagList::operator==(const CTagList& o) const
{
    return index == o.index && charCount == o.charCount && address == o.address && name == o.name &&
           dataType == o.dataType && kind == o.kind && noDestination == o.noDestination &&
           destinationIndex == o.destinationIndex && destinationName == o.destinationName &&
           expressionText == o.expressionText;
}

void CTagList::Reset()
{
    addressLength = -1;
    usageCategory = 0;
    useCount = 0;
    index = 0;
    name.clear();
    dataType = DISCRETE;
    ioType = TAG_IO_READ_WRITE;
    address.clear();
    charCount = 0;
    addressBytes.clear();
    initialValue = {0, 0, 0, 0};
    initialText.clear();
    retentive = 0;
    hasInitialValue = 0;
    kind = TAG_KIND_PLC1;
    destinationName.clear();
    noDestination = 1;
    expressionText.clear();
    destinationIndex = 0;
    DeleteTokenList(tokens);
}

void CTagList::ClearInitialValue()
{
    initialValue = {0, 0, 0, 0};
    initialText.clear();
    retentive = 0;
    hasInitialValue = 0;
}

void CTagList::FreeAddressBytes()
{
    addressBytes.clear();
    addressBytes.shrink_to_fit();
    addressLength = -1;
}

void CTagList::SetAddressBytes(uint32_t length, const uint8_t* bytes)
{
    FreeAddressBytes();
    if (length == 0)
        return;
    addressLength = static_cast<int32_t>(length);
    if (bytes)
        addressBytes.assign(bytes, bytes + length);
    else
        addressBytes.assign(length, 0);
}

uint32_t CTagList::GetValueSize() const
{
    return dataType == ASCII_STRING ? charCount : NumericValueSize(dataType);
}

std::string CTagList::GetDataTypeName() const
{
    if (dataType == NOTHING || dataType > ASCII_STRING)
        return "UnKnown TagDataType";
    return g_TagDataTypeNames[2 * dataType + 1];
}

uint32_t CTagList::GetInitialValueImageSize() const
{
    return hasInitialValue ? GetValueSize() + 3 : 0;
}

uint16_t CTagList::BuildInitialValueImage(std::vector<uint8_t>& image) const
{
    if (!hasInitialValue)
        return 0;
    const size_t start = image.size();
    image.push_back(static_cast<uint8_t>(index & 0xFF));
    image.push_back(static_cast<uint8_t>((index >> 8) & 0xFF));
    image.push_back(retentive);
    const uint32_t size = GetValueSize();
    if (dataType == ASCII_STRING) {
        // Exactly charCount characters: the text, cut or padded with zero bytes.
        for (uint32_t i = 0; i < size; ++i)
            image.push_back(i < initialText.size() ? static_cast<uint8_t>(initialText[i]) : 0);
    } else {
        for (uint32_t i = 0; i < size && i < 4; ++i)
            image.push_back(initialValue[i]);
    }
    return static_cast<uint16_t>(image.size() - start);
}

void DeleteAllTags(CTagPtrList& list)
{
    // A whole database is freed tag by tag, in order; each tag's memory is asked for a few
    // tags ahead, so that freeing does not wait on it.
    constexpr size_t kAhead = 6;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            PrefetchTag(list[i + kAhead].get());
        list[i].reset();
    }
    list.clear();
}

void ClearTagUsage(CTagPtrList& list)
{
    for (auto& tag : list) {
        tag->useCount = 0;
        tag->usageCategory = 0;
    }
}

void CopyTagList(const CTagPtrList& source, CTagPtrList& destination)
{
    if (&source == &destination)
        return;
    DeleteAllTags(destination);
    destination.reserve(source.size());
    for (const auto& tag : source)
        destination.push_back(std::make_unique<CTagList>(*tag));
}

int FindTagIndexInLists(const std::string& name, const CTagPtrList& listA, const CTagPtrList& listB)
{
    for (const CTagPtrList* list : {&listB, &listA})
        for (const auto& tag : *list)
            if (EqualsNoCase8(tag->name, name))
                return static_cast<int>(tag->index);
    return -1;
}
