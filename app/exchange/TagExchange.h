#pragma once

#include "Tag.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SheetArray;

// The tag exchange table: eight columns, one tag a row, as a comma-delimited file and as the
// first worksheet of a workbook; how a tag becomes the cells of a row and how cells are read.

inline constexpr int kTagExchangeColumns = 8;
// The columns, in the order of the table.
enum TAG_EXCHANGE_COLUMN : size_t {
    TAGX_COLUMN_NAME = 0,
    TAGX_COLUMN_DATA_TYPE = 1,
    TAGX_COLUMN_ADDRESS = 2, // the address, or an expression tag's expression
    TAGX_COLUMN_CHAR_COUNT = 3,
    TAGX_COLUMN_INITIAL_VALUE = 4,
    TAGX_COLUMN_RETENTIVE = 5,
    TAGX_COLUMN_KIND = 6, // PLC, PLC2, INTERNAL or EXPRESSION
    TAGX_COLUMN_WRITE_TAG = 7,
};
// The header texts (also the column names of the export jobs).
extern const char* const g_TagExchangeHeaders[kTagExchangeColumns];

// The tags of a list (the project's tags) by index, in which an export looks up the
// destination tags its expression tags name.
using TagIndexMap = TagIndexTable;
TagIndexMap TagDatabaseByIndex(const TagPtrList& tags);

// The eight cell texts of a tag. `csvForm`: a non-string tag's character count is a single
// blank (the workbook form leaves that cell empty). The destination tag is looked up in
// `byIndex`, the tags of the tag's own list.
std::array<std::string, kTagExchangeColumns> TagExchangeCells(const Tag& tag, bool csvForm,
                                                              const TagIndexMap& byIndex);

// An empty text stays empty; any other is enclosed in double quotes with each double quote
// doubled.
std::string QuoteCsvField(const std::string& text);

// The header line of the comma-delimited form, ended with CR LF; and one tag's line appended
// to `out`, ended the same way. The name is always quoted; every other field is quoted only
// when a reader would split it (it holds a comma, a double quote or a line break), so an
// address or an expression with a comma reads back whole.
std::string TagCsvHeaderLine();
void AppendTagCsvLine(const Tag& tag, const TagIndexMap& byIndex, std::string* out);

// Appends the fields of one line to `fields` and returns the array's size. Commas outside
// double quotes end fields; a quoted field (its quote at the field's start, after blanks at
// most) keeps its commas and turns each doubled quote into one, and a quote after other text
// of the field stands as it is; a line ending with a comma gives no empty last field; fields are not trimmed.
// *unclosed (when given) tells whether a quoted field ran to the end of the line without its
// closing quote: such a line is no row of the table.
size_t SplitCsvLine(const std::string& line, std::vector<std::string>& fields,
                    bool* unclosed = nullptr);
// The same into an emptied array; the number of fields.
int ParseCsvFields(const std::string& line, std::vector<std::string>& fields);

// The text of one cell of a range's value (indexes from 1) as TakeSheetCell gives it (empty
// for a cell it does not take); trimmed. With `nameIfEmpty` an empty text becomes the cell's
// name ("F1", "AB3").
std::string SheetArrayCellText(const SheetArray& cells, long row, long column,
                                 bool nameIfEmpty);

// "1", "PLC" or "PLC1" -> 1, "2" or "PLC2" -> 2, "INTERNAL" -> 3, "EXPRESSION" -> 4, without regard
// to case and without trimming; any other text -> 1.
uint32_t TagKindFromText(const std::string& text);

// The tag's initial value and retentive flag from the two cell texts (trimmed here): cleared
// first; a string is taken when it fits the character count, a value when its data type
// accepts it; the retentive flag is set by "YES" (any case) when a value was taken. False when
// a value was given that is not taken (the tag is then left without one). `valueAsShown`: the
// value is a text as a workbook's number format shows it, whose blanks at its ends a string
// keeps (a text typed in a cell or a comma-delimited file is trimmed).
bool SetTagInitialValueFromText(Tag& tag, const std::string& value, const std::string& retentive,
                                bool valueAsShown = false);

// The data type whose code or display name equals the text without regard to case (NOTHING
// is never found); -1 when none.
int TagDataTypeFromName(std::string_view text);
