#pragma once

#include "ModelResult.h"
#include "TagList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>


// What the message classes ask of the tag database and of the value types, in one place:
// the messages refer to tags by index only and never look into a tag themselves.

// Address types under which message slots count their tag uses.
enum : int {
    ADDR_TYPE_EMBEDDED_DISCRETE = 9,
    ADDR_TYPE_EMBEDDED_STRING = 24,
    ADDR_TYPE_MESSAGE_TRIGGER = 72,
    ADDR_TYPE_EMBEDDED_NUMERIC = 74,
};

// The facts of one tag that the messages use.
struct MessageTagFacts {
    uint32_t index = 0;
    std::string name;
    int dataType = 0;  // TAG_DATA_TYPE
};

// The message classes are handed the tags they refer to: the open project's list, or a
// dialog's working copy of it (TagDatabase::ListToRead).

// A tag by index in `tags`.
bool LookupMessageTag(const TagPtrList& tags, uint32_t index, MessageTagFacts* out);
// A tag by name (trimmed, without regard to case) in `tags`.
bool LookupMessageTagByName(const TagPtrList& tags, std::string_view name, MessageTagFacts* out);

// While one lives, LookupMessageTagByName finds names in its list through a table of the list
// made once, for reading many rows (an import) while the tags do not change: a list that
// changed in size or first tag is taken again, and every hit is checked against its tag.
class MessageTagNameTable {
public:
    explicit MessageTagNameTable(const TagPtrList& tags);
    ~MessageTagNameTable();
    MessageTagNameTable(const MessageTagNameTable&) = delete;
    MessageTagNameTable& operator=(const MessageTagNameTable&) = delete;

    struct Table;

private:
    std::unique_ptr<Table> m_table;
    Table* m_outer;  // the table in use when this one was made
};
// The data type of the tag with that index in `tags`, or the default data type of the address
// type when no tag has the index.
int MessageTagDataType(const TagPtrList& tags, uint32_t index, int addressType);

// The data type a tag of the address type gets when no tag has its index.
int DefaultMessageTagDataType(int addressType);

// The data type of a trigger tag by index, as MessageTagDataType gives it, from a table of
// `tags` taken once (for writing many messages while the tags do not change).
std::function<int(uint32_t)> IndexedTriggerDataTypes(const TagPtrList& tags);

// Tag uses in `tags`. A tag created for an absent index may get another index, which is
// written back into `index`; callers that must keep theirs pass a copy. The result tells the
// user about a tag that was created (or could not be).
ModelResult AddMessageTagUseChecked(TagPtrList& tags, uint32_t& index, int addressType);  // creates absent tags
ModelResult AddMessageTagUse(TagPtrList& tags, uint32_t& index, int addressType);
void ReleaseMessageTagUse(TagPtrList& tags, uint32_t index);

// Value text -> 4-byte little-endian value image for the data type; false when refused.
bool MessageValueTextToImage(int dataType, const std::string& text, uint8_t image[4]);

// The picture of a numeric item: the value 1 formatted for the data type with the item's
// display format, digits, fractional digits and fill.
std::string MessageNumericPicture(int dataType, uint8_t displayFormat, uint8_t digits,
                                  uint8_t fractionalDigits, uint8_t fill);
// The name of the item's display format for the data type, or of the type's natural format
// when the type does not allow the item's. A type without value classes adds "Error T08" to
// *report (when given).
std::string MessageDisplayFormatName(int dataType, uint8_t displayFormat,
                                     ModelResult* report = nullptr);
// The display format code of a name for the data type (trimmed; empty gives the natural
// format; "BCD" and "Discrete" give 0; an unknown name gives 1).
uint8_t MessageDisplayFormatCode(int dataType, const std::string& name);
