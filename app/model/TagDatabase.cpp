#include "TagDatabase.h"

#include "EditorsStrings.h"
#include "ModelStrings.h"
#include "TagRules.h"
#include "Text8.h"

#include <unordered_set>
#include <vector>

bool g_bTagNameAsAddress = false;

#ifdef LUMICADE_TEST_SEAMS
namespace {
// Both are set before any code of the program runs (constinit), so the application object
// may install its list while the program's static objects are being made.
constinit TagPtrList g_modelTags;
constinit TagPtrList* g_projectTags = &g_modelTags;
} // namespace

TagPtrList& ProjectTags() { return *g_projectTags; }

void InstallProjectTags(TagPtrList* tags) { g_projectTags = tags ? tags : &g_modelTags; }

void ResetTagServiceGlobals()
{
    DeleteAllTags(ProjectTags());
    g_bTagNameAsAddress = false;
    g_DefaultTagDataType = UNSIGNED_INT_16;
    g_DefaultNumericTagDataType = UNSIGNED_INT_16;
}
#endif

void TagDatabase::LoadWorkingCopy()
{
    DeleteAllTags(m_workingCopy);
    m_copyDeferred = true;
}

void TagDatabase::MakeWorkingCopy()
{
    m_copyDeferred = false;
    CopyTagList(m_projectTags, m_workingCopy);
}

void TagDatabase::CommitWorkingCopy()
{
    if (m_copyDeferred)
        return;
    // The copy itself becomes the project's tags: what the copy was is what they now are.
    DeleteAllTags(m_projectTags);
    m_projectTags.swap(m_workingCopy);
    m_copyDeferred = true;
}

void TagDatabase::CopyWorkingCopyOf(const TagDatabase& other)
{
    if (&other == this)
        return;
    if (other.m_copyDeferred && &other.m_projectTags == &m_projectTags) {
        LoadWorkingCopy();
        return;
    }
    CopyTagList(other.ListToRead(true), m_workingCopy);
    m_copyDeferred = false;
}

namespace {

// The first tag of `index` in `list`. `indexed`: `list` is a project's tags, looked up
// through a table of positions by index.
const Tag* FindInList(const TagPtrList& list, uint32_t index, bool indexed)
{
    constexpr uint32_t kTableLimit = 65536;  // tag indices are 1 to 30000
    if (indexed && list.size() > 64 && index < kTableLimit) {
        // Positions of the project's tags by index, rebuilt when a lookup finds the list
        // changed under it; every hit is checked against the tag itself.
        static std::vector<int32_t> positions;
        auto hit = [&]() -> const Tag* {
            if (index >= positions.size() || positions[index] < 0)
                return nullptr;
            const size_t p = static_cast<size_t>(positions[index]);
            return p < list.size() && list[p]->index == index ? list[p].get() : nullptr;
        };
        if (const Tag* tag = hit())
            return tag;
        positions.assign(positions.size(), -1);
        for (size_t p = list.size(); p-- > 0;) {
            const uint32_t i = list[p]->index;
            if (i >= kTableLimit)
                continue;
            if (i >= positions.size())
                positions.resize(i + 1, -1);
            positions[i] = static_cast<int32_t>(p);  // the first tag of an index wins
        }
        return hit();
    }
    for (const auto& tag : list)
        if (tag->index == index)
            return tag.get();
    return nullptr;
}

const Tag* FindNameInList(const TagPtrList& list, const std::string& name)
{
    for (const auto& tag : list)
        if (EqualsNoCase8(tag->name, name))
            return tag.get();
    return nullptr;
}

} // namespace

const Tag* FindTagByIndexIn(const TagPtrList& list, uint32_t index)
{
    return FindInList(list, index, true);
}

const Tag* TagDatabase::TagToRead(uint32_t index, bool useCopy) const
{
    const TagPtrList& list = ListToRead(useCopy);
    return FindInList(list, index, &list == &m_projectTags);
}

const Tag* TagDatabase::TagToReadByName(const std::string& name, bool useCopy) const
{
    return FindNameInList(ListToRead(useCopy), name);
}

Tag* TagDatabase::FindTagByIndex(uint32_t index, bool useCopy)
{
    // The list is this database's to change, so is the tag found in it.
    const TagPtrList& list = GetList(useCopy);
    return const_cast<Tag*>(FindInList(list, index, &list == &m_projectTags));
}

Tag* TagDatabase::FindTagByName(const std::string& name, bool useCopy)
{
    return const_cast<Tag*>(FindNameInList(GetList(useCopy), name));
}

bool TagDatabase::GetTagByName(const std::string& name, Tag* out, bool useCopy) const
{
    const std::string wanted = Trim8(name);
    for (const auto& tag : ListToRead(useCopy)) {
        if (EqualsNoCase8(Trim8(tag->name), wanted)) {
            if (out)
                *out = *tag;
            return true;
        }
    }
    return false;
}

uint32_t TagDatabase::GetTagIndexFromCombo(const std::string& comboText) const
{
    const std::string text = Trim8(comboText);
    if (text.empty())
        return 0;
    // Names are unique without regard to case, so a typed "level" names the tag "Level".
    const Tag* tag = TagToReadByName(text, true);
    return tag ? tag->index : 0;
}

uint32_t TagDatabase::GetTagDataType(uint32_t index, uint32_t addressType, bool useCopy) const
{
    const Tag* tag = TagToRead(index, useCopy);
    return tag ? tag->dataType : GetDefaultDataType(addressType);
}

uint32_t TagDatabase::GetTagIOType(uint32_t index, uint32_t addressType, bool useCopy) const
{
    const Tag* tag = TagToRead(index, useCopy);
    return tag ? tag->ioType : GetDefaultIOType(addressType, nullptr);
}

uint32_t TagDatabase::GetHighestTagIndex(bool useCopy, ModelResult& report) const
{
    uint32_t highest = 0;
    for (const auto& tag : ListToRead(useCopy))
        if (tag->index > highest)
            highest = tag->index;
    if (highest > kMaxTagIndex)
        report.Add(MakeModelMessage(IDS_TAG_INDEX_LIMIT, MB_ICONINFORMATION));
    return highest;
}

void TagDatabase::CountTags(bool useCopy, uint32_t* plc1, uint32_t* plc2, uint32_t* internal,
                                    uint32_t* expression, uint32_t* highest) const
{
    uint32_t counts[4] = {0, 0, 0, 0};
    uint32_t top = 0;
    for (const auto& tag : ListToRead(useCopy)) {
        switch (tag->kind) {
        case TAG_KIND_PLC1: ++counts[0]; break;
        case TAG_KIND_PLC2: ++counts[1]; break;
        case TAG_KIND_INTERNAL: ++counts[2]; break;
        default: ++counts[3]; break;
        }
        if (tag->index > top)
            top = tag->index;
    }
    if (plc1)
        *plc1 = counts[0];
    if (plc2)
        *plc2 = counts[1];
    if (internal)
        *internal = counts[2];
    if (expression)
        *expression = counts[3];
    if (highest)
        *highest = top;
}

bool TagDatabase::CanAddInitialValueBytes(uint32_t extra, bool useCopy) const
{
    uint64_t total = 2 + static_cast<uint64_t>(extra);
    for (const auto& tag : ListToRead(useCopy))
        total += tag->GetInitialValueImageSize();
    return total <= kMaxInitialValueImage;
}

namespace {

// One use of `tag` by an object of `addressType`: an expression tag uses the tags it names
// and its destination in turn, found through `find`.
template <class Find>
void AddUseOf(Tag& tag, uint32_t addressType, const Find& find)
{
    tag.usageCategory = GetAllowedDataTypes(addressType, nullptr);
    ++tag.useCount;
    if (tag.kind == TAG_KIND_EXPRESSION)
        AddExpressionUses(tag, find);
}

} // namespace

ModelResult TagDatabase::AddTagUse(uint32_t* index, uint32_t addressType, bool useCopy)
{
    ModelResult report;
    if (!index || *index == 0)
        return report;
    if (Tag* tag = FindTagByIndex(*index, useCopy)) {
        ++tag->useCount;
        return report;
    }
    report.Add(MakeModelMessage(IDS_TAG_EXPECTED_NOT_FOUND, MB_ICONINFORMATION));
    CreateDefaultTag(*index, addressType, useCopy, report);
    return report;
}

ModelResult TagDatabase::AddTagUseForObject(uint32_t* index, uint32_t addressType, bool create,
                                            bool useCopy)
{
    ModelResult report;
    if (!index)
        return report;
    if (addressType == 11 && !create && *index != 0) {
        *index = 0;
        return report;
    }
    if (*index == 0) {
        if (create) {
            report.Add(MakeModelMessage(IDS_TAG_EXPECTED_NOT_FOUND, MB_ICONINFORMATION));
            *index = CreateDefaultTag(0, addressType, useCopy, report);
        }
        return report;
    }
    Tag* tag = FindTagByIndex(*index, useCopy);
    if (!tag) {
        report.Add(MakeModelMessage(IDS_TAG_INDEX_NOT_FOUND, MB_ICONINFORMATION));
        CreateDefaultTag(*index, addressType, useCopy, report);
        return report;
    }
    AddUseOf(*tag, addressType,
             [this, useCopy](uint32_t i) { return FindTagByIndex(i, useCopy); });
    return report;
}

Tag* TagDatabase::ReleaseTagUse(uint32_t index, bool useCopy)
{
    if (index == 0)
        return nullptr;
    Tag* tag = FindTagByIndex(index, useCopy);
    if (!tag)
        return nullptr;
    if (tag->useCount > 0)
        --tag->useCount;
    if (tag->useCount == 0)
        tag->usageCategory = 0;
    return tag;
}

void TagDatabase::TakeTag(Tag& tag, uint32_t* index, uint32_t addressType)
{
    ReleaseTagUse(*index, true);
    if (tag.usageCategory == 0)
        tag.usageCategory = GetAllowedDataTypes(addressType, nullptr);
    ++tag.useCount;
    *index = tag.index;
}

uint32_t TagDatabase::UseTagFromCombo(const std::string& comboText, uint32_t addressType,
                                      uint32_t oldIndex)
{
    const std::string text = ToUpper8(Trim8(comboText));
    if (text.empty())
        return 0;
    ReleaseTagUse(oldIndex, true);
    // The text is upper-cased, so the lookup must ignore case to find a name such as "Level".
    Tag* tag = FindTagByName(text, true);
    if (!tag)
        return 0;
    if (tag->usageCategory == 0)
        tag->usageCategory = GetAllowedDataTypes(addressType, nullptr);
    ++tag->useCount;
    return tag->index;
}

void TagDatabase::CountExpressionTagUses(bool useCopy)
{
    TagUseCounter(GetList(useCopy), false).AddUnusedExpressionUses();
}

TagUseCounter::TagUseCounter(TagPtrList& list, bool fromNoUses)
{
    // The indexes are noted while each tag is at hand; the table is then filled from them
    // without reading the tags again.
    std::vector<uint32_t> indexes(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Tag* tag = list[i].get();
        if (fromNoUses) {
            tag->useCount = 0;
            tag->usageCategory = 0;
        }
        indexes[i] = tag->index;
        if (tag->kind == TAG_KIND_EXPRESSION)
            m_expressions.push_back(tag);
    }
    m_byIndex = TagIndexTable(list.data(), indexes.data(), list.size());
}

void TagUseCounter::AddObjectUse(uint32_t index, uint32_t addressType)
{
    // An object of address type 11 holds no use of a tag that is there (AddTagUseForObject
    // drops such a reference rather than count it).
    if (index == 0 || addressType == 11)
        return;
    if (Tag* tag = Find(index))
        AddUseOf(*tag, addressType, [this](uint32_t i) { return Find(i); });
}

void TagUseCounter::AddUnusedExpressionUses()
{
    // Those unused when the walk starts: a use counted by one of them does not take another
    // out of it.
    std::vector<Tag*> unused;
    for (Tag* tag : m_expressions)
        if (tag->useCount == 0)
            unused.push_back(tag);
    for (Tag* tag : unused)
        AddExpressionUses(*tag, [this](uint32_t i) { return Find(i); });
}

uint32_t TagDatabase::CreateDefaultTag(uint32_t index, uint32_t addressType, bool useCopy,
                                       ModelResult& report)
{
    const uint32_t highest = GetHighestTagIndex(useCopy, report);
    if (highest >= kMaxTagIndex) {
        report.Add(MakeModelMessage(IDS_TAG_ADD_LIMIT, MB_ICONERROR));
        return 0;
    }
    std::string base;
    if (index != 0) {
        base = FormatString("UNKNOWN TAG %d", index);
    } else {
        index = highest + 1;
        base = FormatString("CREATED TAG %d", index);
    }

    TagPtrList& list = GetList(useCopy);
    std::unordered_set<std::string> taken;
    for (const auto& tag : list)
        taken.insert(ToUpper8(tag->name));

    // The base name, then "-A" ... "-Z", then "-AA" ... "-ZZ": 703 candidates.
    std::string name;
    for (int n = 0; n <= 702; ++n) {
        std::string candidate = base;
        if (n >= 1 && n <= 26)
            candidate += FormatString("-%c", 'A' + (n - 1) % 26);
        else if (n >= 27)
            candidate += FormatString("-%c%c", 'A' - 1 + (n - 1) / 26, 'A' + (n - 1) % 26);
        candidate = ToUpper8(Trim8(candidate));
        if (!taken.count(candidate)) {
            name = candidate;
            break;
        }
    }
    if (name.empty()) {
        // Every candidate is taken: a name is never handed out twice.
        report.Add(MakeModelMessage(IDS_TAG_ADD_LIMIT, MB_ICONERROR));
        return 0;
    }

    auto tag = std::make_unique<Tag>();
    tag->kind = TAG_KIND_INTERNAL;
    tag->name = name;
    tag->index = index;
    tag->usageCategory = GetAllowedDataTypes(addressType, nullptr);
    tag->dataType = static_cast<uint8_t>(GetDefaultDataType(addressType));
    tag->useCount = 1;
    tag->charCount = tag->dataType == ASCII_STRING ? 2 : 0;
    tag->ioType = static_cast<uint8_t>(GetDefaultIOType(addressType, nullptr));
    list.push_back(std::move(tag));
    return index;
}

void TakeTagEntryFields(Tag& tag, const Tag& edited)
{
    tag.expressionText = edited.expressionText;
    tag.destinationIndex = edited.destinationIndex;
    tag.destinationName = edited.destinationName;
    tag.tokens = edited.tokens;
    tag.kind = edited.kind;
    tag.dataType = edited.dataType;
    tag.address = edited.address;
    if ((edited.kind == TAG_KIND_PLC1 || edited.kind == TAG_KIND_PLC2) && edited.addressLength > 0)
        tag.SetAddressBytes(static_cast<uint32_t>(edited.addressBytes.size()),
                            edited.addressBytes.empty() ? nullptr : edited.addressBytes.data());
    else
        tag.FreeAddressBytes();
    tag.ioType = edited.ioType;
    tag.charCount = edited.dataType == ASCII_STRING ? edited.charCount : 0;
    tag.initialValue = edited.initialValue;
    tag.initialText = edited.initialText;
    tag.retentive = edited.retentive;
    tag.hasInitialValue = edited.hasInitialValue;
}

uint32_t TagDatabase::AddNewTag(const std::string& name, const Tag& fields,
                                uint32_t* index, uint32_t addressType, ModelResult& report)
{
    // Check the limit before anything changes, so the object keeps its old reference whole.
    const uint32_t highest = GetHighestTagIndex(true, report);
    if (highest >= kMaxTagIndex)
        return 0;
    ReleaseTagUse(*index, true);

    auto tag = std::make_unique<Tag>();
    tag->index = highest + 1;
    tag->name = name;
    TakeTagEntryFields(*tag, fields);
    tag->usageCategory = GetAllowedDataTypes(addressType, nullptr);
    tag->useCount = 1;
    tag->noDestination = fields.noDestination;
    *index = tag->index;
    WorkingCopy().push_back(std::move(tag));
    return *index;
}

std::string TagDatabase::GetTagDescription(uint32_t index, bool useCopy) const
{
    const Tag* tag = index ? TagToRead(index, useCopy) : nullptr;
    if (!tag)
        return "No Tag";
    std::string text;
    if (tag->kind == TAG_KIND_INTERNAL) {
        text = "Address = <internal>";
    } else if (tag->kind == TAG_KIND_EXPRESSION) {
        // A tool tip shows "&" as a mnemonic marker; "&&" shows one "&".
        std::string expression;
        for (char c : tag->expressionText) {
            expression += c;
            if (c == '&')
                expression += '&';
        }
        text = FormatString("%s =[ %s ]", "Expression", expression);
    } else {
        text = FormatString("Address = %s  ", tag->address);
    }
    text += "; DataType = " + GetDataTypeCodeName(tag->dataType);
    text += "; IOType = " + GetIOTypeName(tag->ioType);
    return text;
}

ComboFill TagDatabase::FillTagCombo(uint32_t selectIndex, uint32_t addressType,
                                            bool internalOnly) const
{
    ComboFill combo;
    combo.textLimit = static_cast<int>(kMaxTagNameLength);
    std::string selectName;
    bool selectListed = false;
    for (const auto& tag : ListToRead(true)) {
        if (!IsDataTypeAllowed(addressType, tag->dataType) || !IsIOTypeAllowed(tag->ioType, addressType))
            continue;
        const bool isSelected = selectIndex != 0 && tag->index == selectIndex;
        if (internalOnly && !isSelected &&
            !(tag->kind == TAG_KIND_INTERNAL && tag->address.empty()))
            continue;
        combo.entries.push_back({tag->name, tag->index});
        if (isSelected) {
            selectName = tag->name;
            selectListed = true;
        }
    }
    if (selectListed) {
        // The entry of that very tag, not one whose name merely begins with its name.
        for (size_t i = 0; i < combo.entries.size(); ++i)
            if (combo.entries[i].data == selectIndex)
                combo.selected = static_cast<int>(i);
    }
    return combo;
}
