#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ReadBudget;

// The number formats of workbook cells, and the text a spreadsheet shows for a number in one.
// A text column of an import takes a number or date cell only as that exact text; a cell whose
// text the renderer cannot give exactly is refused, naming the cell and its format.

// A cell's number format as the readers carry it (SheetValue::format): the index of its format
// in the table of its workbook (0: General), with kFormat1904 set where the workbook counts its
// dates from 1904.
inline constexpr uint16_t kFormat1904 = 0x8000;
inline constexpr uint16_t kFormatIndexMask = 0x7FFF;
// A format past the table's room (32,766 codes in one workbook), which no text column reads.
inline constexpr uint16_t kFormatNotHeld = kFormatIndexMask;

// The longest format code read, in characters: the most a spreadsheet program lets a user write
// in a format code. Its binary workbook formats hold no more (the format record of the older
// .xls versions gives a code's length in one byte, that of the binary .xlsb format allows 1 to
// 255 characters), so that every code a user wrote also survives a save in them. A longer code
// comes from no user: its cells are refused as such, the code never read.
inline constexpr size_t kLongestFormatCode = 255;
// The characters of a code a log line quotes at most.
inline constexpr size_t kQuotedFormatCode = 60;

// The code of a built-in format id of the workbook formats: "" for General; `known` false (and
// "") for an id whose code depends on the writer's language (ids 23-36 and 50-81, the East
// Asian and Thai dates and times) or that names none.
std::string BuiltInNumberFormat(long id, bool* known = nullptr);

// What became of a number shown in a format.
enum class FormatShown {
    Shown,      // *text is what the sheet shows (project 8-bit text)
    Unknown,    // a format, or a number in it, the import does not read
    Differs,    // the spreadsheet programs show different texts for the number in it
    TooLong,    // a code longer than kLongestFormatCode
    NoCodePage, // the text holds a character without a Windows-1252 form (*text names it)
};

// The number formats of one workbook, each code read once as the workbook declares it. What
// they hold is charged to the budget of the read that made them and given back with them.
class SheetNumberFormats {
public:
    explicit SheetNumberFormats(std::shared_ptr<ReadBudget> budget);
    ~SheetNumberFormats();
    SheetNumberFormats(const SheetNumberFormats&) = delete;
    SheetNumberFormats& operator=(const SheetNumberFormats&) = delete;

    // The index of `code` (0 for General and ""); kFormatNotHeld past the table's room. Throws
    // ReadBudget::Exceeded when what the table holds would pass the budget.
    uint16_t Add(std::string_view code);
    // The index of built-in format `id`; an id without a known code gets an entry that is
    // refused by its id.
    uint16_t AddBuiltIn(long id);
    // The index of built-in format `id` of an .xls workbook that writes no code for it: ids 5-8
    // and 41-44 (the currency and accounting formats, whose codes the writer's language
    // decides) one spreadsheet program shows as their codes, the other as General, so their
    // cells are refused by the id; any other id as AddBuiltIn.
    uint16_t AddUnwrittenBuiltIn(long id);

    // The text a spreadsheet shows for `number` in `format` (an index as above).
    FormatShown Show(double number, uint16_t format, std::string* text) const;
    // The format as a log line quotes it (UTF-8): its code's first kQuotedFormatCode
    // characters, "..." after them where the code goes on; a built-in id without a code as
    // "built-in format 27".
    std::string Quoted(uint16_t format) const;
    // The characters of a format's code.
    size_t CodeCharacters(uint16_t format) const;

    struct Format;

private:
    // Holds `format` under `key` ("": looked up by no code), charged to the budget, and gives
    // its index.
    uint16_t Hold(std::string key, std::unique_ptr<Format> format);
    // Holds a built-in id without a code, refused for `refusal`.
    uint16_t HoldBuiltIn(long id, FormatShown refusal);

    std::shared_ptr<ReadBudget> m_budget;
    uint64_t m_charged = 0;
    std::vector<std::unique_ptr<const Format>> m_formats; // index 0: General
    std::unordered_map<std::string, uint16_t> m_byCode;
    std::unordered_map<long, uint16_t> m_byBuiltIn; // the ids without a code read: -id unwritten
};

// The civil (proleptic Gregorian) date of the day `days` after 1970-01-01.
void CivilDate(long long days, int* year, int* month, int* day);

// The text a spreadsheet shows for `number` in one format code, read on the spot (no budget):
// for tests and the fuzz target. `date1904`: the dates count from 1904.
FormatShown ShowNumberInFormat(double number, std::string_view code, bool date1904,
                               std::string* text);
