#include "MessageTagLinks.h"

#include "TagDatabase.h"
#include "TagRules.h"
#include "TagTypes.h"
#include "Text8.h"
#include "ValueTypes.h"

#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

void Copy(const Tag& tag, MessageTagFacts* out)
{
    if (!out)
        return;
    out->index = tag.index;
    out->name = tag.name;
    out->dataType = tag.dataType;
}

} // namespace

bool LookupMessageTag(const TagPtrList& tags, uint32_t index, MessageTagFacts* out)
{
    const Tag* tag = FindTagByIndexIn(tags, index);
    if (!tag)
        return false;
    Copy(*tag, out);
    return true;
}

// The names of a list by their trimmed lower-case form (two names are the same for this
// table exactly when EqualsNoCase8 says so), each to the position of its first tag.
struct MessageTagNameTable::Table {
    explicit Table(const TagPtrList& list) : tags(list) {}
    const TagPtrList& tags;
    size_t size = size_t(-1);
    const Tag* first = nullptr;
    std::unordered_map<std::string, size_t> positions;
    // The last few names looked up, with their positions (npos for none): a row names the
    // same tag more than once (an item is checked, then read).
    static constexpr size_t npos = size_t(-1);
    std::array<std::pair<std::string, size_t>, 4> recent;
    size_t nextRecent = 0;

    static std::string Key(std::string_view name)
    {
        std::string key(TrimView8(name));
        for (char& c : key)
            c = ToLower8(c);
        return key;
    }

    void Refresh()
    {
        const Tag* front = tags.empty() ? nullptr : tags.front().get();
        if (size == tags.size() && first == front)
            return;
        positions.clear();
        positions.reserve(tags.size());
        for (size_t p = 0; p < tags.size(); ++p)
            positions.try_emplace(Key(tags[p]->name), p);
        size = tags.size();
        first = front;
        recent.fill({std::string(), npos});
    }

    // The position of the first tag of the name `wanted` (trimmed), or npos. The recent
    // names are kept as they were spelled: a spelling met again is found without making its
    // key.
    size_t Find(std::string_view wanted)
    {
        for (const auto& [name, position] : recent)
            if (name == wanted && (position != npos || !name.empty()))
                return position;
        key.assign(wanted);
        for (char& c : key)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : ToLower8(c);
        const auto it = positions.find(key);
        const size_t position = it == positions.end() ? npos : it->second;
        auto& [name, kept] = recent[nextRecent++ % recent.size()];
        name.assign(wanted);
        kept = position;
        return position;
    }
    std::string key; // the key being looked up (its room reused)
};

namespace {

MessageTagNameTable::Table* g_nameTable = nullptr;  // the innermost table alive

} // namespace

MessageTagNameTable::MessageTagNameTable(const TagPtrList& tags)
    : m_table(std::make_unique<Table>(tags)), m_outer(g_nameTable)
{
    m_table->Refresh();
    g_nameTable = m_table.get();
}

MessageTagNameTable::~MessageTagNameTable() { g_nameTable = m_outer; }

bool LookupMessageTagByName(const TagPtrList& tags, std::string_view name, MessageTagFacts* out)
{
    const std::string_view wanted = TrimView8(name);
    MessageTagNameTable::Table* table = g_nameTable;
    if (table && &table->tags == &tags) {
        table->Refresh();
        const size_t position = table->Find(wanted);
        if (position == MessageTagNameTable::Table::npos)
            return false;
        const Tag& tag = *tags[position];
        if (EqualsNoCase8(TrimView8(tag.name), wanted)) {
            Copy(tag, out);
            return true;
        }
        // The tag was renamed under the table: the list is read as it stands.
    }
    for (const auto& tag : tags) {
        if (EqualsNoCase8(TrimView8(tag->name), wanted)) {
            Copy(*tag, out);
            return true;
        }
    }
    return false;
}

int MessageTagDataType(const TagPtrList& tags, uint32_t index, int addressType)
{
    const Tag* tag = FindTagByIndexIn(tags, index);
    return tag ? tag->dataType : DefaultMessageTagDataType(addressType);
}

int DefaultMessageTagDataType(int addressType)
{
    return static_cast<int>(GetDefaultDataType(static_cast<uint32_t>(addressType)));
}

ModelResult AddMessageTagUseChecked(TagPtrList& tags, uint32_t& index, int addressType)
{
    TagDatabase database(tags);
    return database.AddTagUseForObject(&index, static_cast<uint32_t>(addressType), true, false);
}

ModelResult AddMessageTagUse(TagPtrList& tags, uint32_t& index, int addressType)
{
    TagDatabase database(tags);
    return database.AddTagUse(&index, static_cast<uint32_t>(addressType), false);
}

void ReleaseMessageTagUse(TagPtrList& tags, uint32_t index)
{
    TagDatabase database(tags);
    database.ReleaseTagUse(index, false);
}

bool MessageValueTextToImage(int dataType, const std::string& text, uint8_t image[4])
{
    const ValueTypeUtilities v(static_cast<uint32_t>(dataType));
    v.TextToImage(text, image);
    return v.IsValidValueText(text);
}

std::string MessageNumericPicture(int dataType, uint8_t displayFormat, uint8_t digits,
                                  uint8_t fractionalDigits, uint8_t fill)
{
    const ValueTypeUtilities v(static_cast<uint32_t>(dataType));
    uint8_t one[4] = {0, 0, 0, 0};
    v.TextToImage("1", one);
    std::string out;
    v.FormatImageForDisplay(out, one, displayFormat, digits, fractionalDigits, fill);
    return out;
}

std::string MessageDisplayFormatName(int dataType, uint8_t displayFormat, ModelResult* report)
{
    uint32_t format = displayFormat;
    const ValueTypeUtilities v(static_cast<uint32_t>(dataType), &format, report);
    return v.GetFormatName();
}

uint8_t MessageDisplayFormatCode(int dataType, const std::string& name)
{
    ValueTypeUtilities v(static_cast<uint32_t>(dataType));
    return static_cast<uint8_t>(v.SelectFormatFromCombo(name, true));
}

std::function<int(uint32_t)> IndexedTriggerDataTypes(const TagPtrList& tags)
{
    // One pass over the tags; a lookup is then an array access.
    auto types = std::make_shared<std::vector<int>>();
    for (const auto& tag : tags) {
        if (tag->index >= types->size())
            types->resize(tag->index + 1, -1);
        if ((*types)[tag->index] < 0)
            (*types)[tag->index] = tag->dataType;
    }
    return [types](uint32_t index) {
        if (index < types->size() && (*types)[index] >= 0)
            return (*types)[index];
        return DefaultMessageTagDataType(ADDR_TYPE_MESSAGE_TRIGGER);
    };
}
