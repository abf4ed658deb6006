#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one table of the columns that the tag and message imports read: for each column its
// header and what it takes, and the one reader that takes a cell's text for it. A row's cells
// go through this reader before the row check sees them; a cell the column does not take
// refuses the row, naming the cell, what it holds and what the column takes.

// What a column takes.
enum class COLUMN_TAKES {
    NOT_READ,        // the import does not read the column
    TEXT,            // a text of at most `most` characters
    WHOLE_NUMBER,    // a whole number from `least` to `most` (or one of `choices`)
    CHARACTER_COUNT, // a string tag's character count: a whole number, which the import brings
                     // to an even count from `least` to `most`, telling so
    VALUE,           // a value of the row's data type (ROW_VALUES)
    CHOICE,          // one of `choices`, without regard to case
};

struct IMPORT_COLUMN {
    std::string header;
    COLUMN_TAKES takes = COLUMN_TAKES::TEXT;
    long long least = 0;
    long long most = 0;
    std::vector<std::string> choices;
    // The column (from 1) of the same table whose YES makes the row's rule read this one; 0 for
    // a column read whatever the others hold. Where that column is not YES, a cell this column
    // does not take is not the row's refusal: it is left out, with a notice.
    size_t readWhenYes = 0;
    // A text the marquee shows (a line text, an ON or Off text): a cell that holds a byte the
    // line text keeps as a code is refused, naming the character.
    bool marqueeText = false;
};

// What the value columns of a row take: the values of `dataType` (a data type; kValuesAnyText:
// any text; kValuesNotRead: the column is not read for this row), and for a string data type
// texts of at most `longestString` characters.
struct ROW_VALUES {
    static constexpr int kValuesAnyText = -1;
    static constexpr int kValuesNotRead = -2;
    int dataType = kValuesAnyText;
    long longestString = 0;
    // The value cell's text is a number format's (a workbook's number or date cell): a
    // string keeps the blanks at its ends, and they count among its characters.
    bool stringAsShown = false;
};

// The tag exchange table's eight columns.
const std::vector<IMPORT_COLUMN>& TagImportColumns();
// The message table (kind 0) or the power-up table (kind 1), in the variant of the newer
// marquee models or of the older ones.
const std::vector<IMPORT_COLUMN>& MessageImportColumns(int kind, bool newModel);
// The columns of a message or power-up table, from 1, where a line's columns begin (`line` 0
// the active line, 1 the inactive one) and the number of columns a line has.
size_t MessageLineFirstColumn(int kind, bool newModel, int line);
inline constexpr size_t kMessageLineColumns = 15;

// Takes the text of a cell (row and column from 1) for `column`: true with *taken the text the
// row check reads (a number as its plain decimal digits, a choice as the table spells it) and,
// when the import changed the value on purpose, *notice saying what was taken for what; false
// with *reason naming the cell, what it holds and what the column takes.
bool TakeColumnCell(const IMPORT_COLUMN& column, std::string_view text, long row, long columnNumber,
                    const ROW_VALUES& values, std::string* taken, std::string* reason,
                    std::string* notice);

// Whether a column reads its cell as text (the text the cell shows), not as a number, for a row
// whose value columns take `values`.
bool ColumnReadsText(const IMPORT_COLUMN& column, const ROW_VALUES& values);

// Whether the header row `cells` (from column 1) is the table's: every column's header as the
// table spells it, without regard to case and blanks; a row may hold fewer columns than the
// table (`least` at least). False with *reason naming the first column that differs, its
// header and the one the table has there.
bool IsImportHeader(const std::vector<IMPORT_COLUMN>& table, const std::vector<std::string>& cells,
                    size_t least, std::string* reason);

// A byte that the line text keeps as a code (IsLineTextCode) as the refusals name it
// ("\"\xFF\" (0xFF)", "0x1B (ESC)"), and what the marquee reads it as.
std::string LineTextCodeName(uint8_t code);
std::string LineTextCodeMeaning(uint8_t code);

// What a column takes, as the refusals say it ("whole numbers from 0 to 15").
std::string ColumnTakesText(const IMPORT_COLUMN& column, const ROW_VALUES& values);
