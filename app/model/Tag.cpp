#include "Tag.h"

#include "TagStore.h"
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

// The members' own initial values are those Reset gives.
Tag::Tag() = default;

// The fields that assignment copies, made directly rather than assigned over defaults; the
// copy starts without compiled code.
Tag::Tag(const Tag& other)
    : kind(other.kind),
      usageCategory(other.usageCategory),
      useCount(other.useCount),
      index(other.index),
      name(other.name),
      dataType(other.dataType),
      ioType(other.ioType),
      retentive(other.retentive),
      hasInitialValue(other.hasInitialValue),
      initialValue(other.initialValue),
      charCount(other.charCount),
      address(other.address),
      initialText(other.initialText),
      destinationName(other.destinationName),
      noDestination(other.noDestination),
      destinationIndex(other.destinationIndex),
      expressionText(other.expressionText),
      tokens(other.tokens)
{
    CopyAddressOf(other);
}

Tag::~Tag() = default;

Tag& Tag::operator=(const Tag& other)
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

    CopyAddressOf(other);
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

void Tag::CopyAddressOf(const Tag& other)
{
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
}

bool Tag::operator==(const Tag& o) const
{
    return index == o.index && charCount == o.charCount && address == o.address && name == o.name &&
           dataType == o.dataType && kind == o.kind && noDestination == o.noDestination &&
           destinationIndex == o.destinationIndex && destinationName == o.destinationName &&
           expressionText == o.expressionText;
}

void Tag::Reset()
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

void Tag::ClearInitialValue()
{
    initialValue = {0, 0, 0, 0};
    initialText.clear();
    retentive = 0;
    hasInitialValue = 0;
}

void Tag::FreeAddressBytes()
{
    addressBytes.clear();
    addressBytes.shrink_to_fit();
    addressLength = -1;
}

void Tag::SetAddressBytes(uint32_t length, const uint8_t* bytes)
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

void Tag::TakeAddressBytes(std::vector<uint8_t>&& bytes)
{
    FreeAddressBytes();
    if (bytes.empty())
        return;
    addressLength = static_cast<int32_t>(bytes.size());
    addressBytes = std::move(bytes);
}

uint32_t Tag::GetValueSize() const
{
    return dataType == ASCII_STRING ? charCount : NumericValueSize(dataType);
}

std::string Tag::GetDataTypeName() const
{
    if (dataType == NOTHING || dataType > ASCII_STRING)
        return "UnKnown TagDataType";
    return g_TagDataTypeNames[2 * dataType + 1];
}

uint32_t Tag::GetInitialValueImageSize() const
{
    return hasInitialValue ? GetValueSize() + 3 : 0;
}

uint16_t Tag::BuildInitialValueImage(std::vector<uint8_t>& image) const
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

void DeleteAllTags(TagPtrList& list)
{
    // A whole database is freed tag by tag, in order, the tag store held once for them all;
    // each tag's memory is asked for a few tags ahead, so that freeing does not wait on it.
    constexpr size_t kAhead = 6;
    TagStoreBatch batch;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            PrefetchTag(list[i + kAhead].get());
        list[i].reset();
    }
    list.clear();
}

namespace {
// Indexes are 16-bit in every file; a larger one, should a list hold it, goes beside the table.
constexpr uint32_t kIndexTableLimit = 65536;
}

TagIndexTable::TagIndexTable(const TagPtrList& list)
{
    std::vector<uint32_t> indexes(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        indexes[i] = list[i] ? list[i]->index : 0;
    Fill(list.data(), indexes.data(), list.size());
}

TagIndexTable::TagIndexTable(const std::unique_ptr<Tag>* tags, const uint32_t* indexes,
                             size_t count)
{
    Fill(tags, indexes, count);
}

void TagIndexTable::Fill(const std::unique_ptr<Tag>* tags, const uint32_t* indexes, size_t count)
{
    // Sized once to the highest index, then filled from the last tag to the first: the first
    // tag of each index is the one left in its slot, and no store waits for a look at the
    // slot first (the slots of a database sorted by address are met in no order).
    uint32_t highest = 0;
    bool any = false;
    for (size_t i = 0; i < count; ++i)
        if (tags[i] && indexes[i] < kIndexTableLimit) {
            highest = std::max(highest, indexes[i]);
            any = true;
        }
    if (any)
        m_table.assign(size_t(highest) + 1, nullptr);
    for (size_t i = count; i-- > 0;) {
        if (!tags[i])
            continue;
        if (indexes[i] < kIndexTableLimit)
            m_table[indexes[i]] = tags[i].get();
        else
            m_beyond.insert_or_assign(indexes[i], tags[i].get());
    }
}

void TagIndexTable::Reserve(size_t count)
{
    // Only room: the slots are cleared as Add reaches them, so that a table filled while a
    // whole database is read finds each slot still in the cache, not cleared long before.
    m_table.reserve(std::min<size_t>(count + 1, kIndexTableLimit));
}

void TagIndexTable::Add(Tag* tag)
{
    const uint32_t index = tag->index;
    if (index >= kIndexTableLimit) {
        m_beyond.emplace(index, tag);
        return;
    }
    // A table filled index by index grows within its room, or doubles it, rather than
    // growing a slot a tag.
    if (index >= m_table.size()) {
        if (index >= m_table.capacity())
            m_table.reserve(std::min<size_t>(
                std::max<size_t>(index + 1, 2 * m_table.capacity()), kIndexTableLimit));
        m_table.resize(index + 1, nullptr);
    }
    if (!m_table[index])
        m_table[index] = tag;
}

void TagNameTable::Reserve(size_t count)
{
    m_entries.reserve(count);
    size_t slots = 16;
    while (slots < 2 * count)
        slots *= 2;
    if (slots <= m_slots.size())
        return;
    m_slots.assign(slots, 0);
    for (uint32_t i = 0; i < m_entries.size(); ++i)
        Place(i);
}

void TagNameTable::Place(uint32_t entry)
{
    const size_t mask = m_slots.size() - 1;
    const size_t hash = m_entries[entry].hash;
    size_t at = hash & mask;
    while (m_slots[at] != 0)
        at = (at + 1) & mask;
    m_slots[at] = (uint64_t(hash >> 32) << 32) | (uint64_t(entry) + 1);
}

const TagNameTable::Entry* TagNameTable::FindEntry(std::string_view name, size_t hash) const
{
    if (m_slots.empty())
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    const uint64_t high = uint64_t(hash >> 32) << 32;
    for (size_t at = hash & mask; m_slots[at] != 0; at = (at + 1) & mask) {
        if ((m_slots[at] & 0xFFFFFFFF00000000ULL) != high)
            continue;
        const Entry& entry = m_entries[size_t(m_slots[at] & 0xFFFFFFFFULL) - 1];
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

bool TagNameTable::Add(std::string name, size_t hash, Tag* tag)
{
    if (FindEntry(name, hash))
        return false;
    if (2 * (m_entries.size() + 1) > m_slots.size())
        Reserve(std::max<size_t>(2 * m_entries.size(), 16));
    m_entries.push_back({std::move(name), tag, hash});
    Place(uint32_t(m_entries.size() - 1));
    return true;
}

void TagNameTable::Forget(std::string_view name, const Tag* tag)
{
    Entry* entry = const_cast<Entry*>(FindEntry(name, Hash(name)));
    if (entry && entry->tag == tag)
        entry->tag = nullptr;
}

Tag* TagIndexTable::FindBeyond(uint32_t index) const
{
    const auto found = m_beyond.find(index);
    return found == m_beyond.end() ? nullptr : found->second;
}

void ClearTagUsage(TagPtrList& list)
{
    for (auto& tag : list) {
        tag->useCount = 0;
        tag->usageCategory = 0;
    }
}

void CopyTagList(const TagPtrList& source, TagPtrList& destination)
{
    if (&source == &destination)
        return;
    TagStoreBatch batch;
    DeleteAllTags(destination);
    destination.reserve(source.size());
    for (const auto& tag : source)
        destination.push_back(std::make_unique<Tag>(*tag));
}

int FindTagIndexInLists(const std::string& name, const TagPtrList& listA, const TagPtrList& listB)
{
    for (const TagPtrList* list : {&listB, &listA})
        for (const auto& tag : *list)
            if (EqualsNoCase8(tag->name, name))
                return static_cast<int>(tag->index);
    return -1;
}
