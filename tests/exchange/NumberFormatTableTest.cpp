// The text a text column takes from a number or date cell, held to a spreadsheet program's own
// shown text: every row of data/number-formats.tsv (made by make_format_table.py with
// LibreOffice, each row with the text of a second judge, numfmt, which follows the other
// program's rules) lands exactly as the table says, or is refused naming the cell for a reason
// of a short list (see Judge); a row the table refuses is never taken. Walked through the renderer,
// and through both workbook roads (.xlsx and .xls, written by format_table_sheets.py), each
// printing the rows shown and refused by family. Also: the formats belong to the import that
// read them, a long code is refused as such, and the renderer never throws.
#include "ImportedCells.h"
#include "ReadBudget.h"
#include "SheetNumberFormat.h"
#include "Workbook.h"
#include "WorkbookCells.h"
#include "CsvText.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>

namespace {

const std::string kHere = EXCHANGE_TEST_DIR;

struct TableRow {
    std::string family, code;
    double number = 0;
    int system = 1900;
    std::string shown; // UTF-8, as the spreadsheet program shows it
    bool show = false;
    std::string reason;
    // The second judge's text: "=" where it is `shown`, "#none" where it gives none.
    std::string numfmt;
    int line = 0;
    // Whether both judges show the row as one text.
    bool JudgesAgree() const { return numfmt == "="; }
};

std::vector<TableRow> ReadTable() {
    std::ifstream in(kHere + "data/number-formats.tsv", std::ios::binary);
    std::vector<TableRow> rows;
    std::string line;
    std::getline(in, line); // the header
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() != 8)
            continue;
        TableRow row;
        row.family = fields[0];
        row.code = fields[1];
        row.number = std::strtod(fields[2].c_str(), nullptr);
        row.system = std::stoi(fields[3]);
        row.shown = fields[4];
        row.show = fields[5] == "show";
        row.reason = fields[6];
        row.numfmt = fields[7];
        row.line = number;
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<TableRow>& Table() {
    static const std::vector<TableRow> rows = ReadTable();
    return rows;
}

// The family a row counts under in the figures: the built-in ids together.
std::string FamilyOf(const TableRow& row) {
    return row.family.rfind("builtin-", 0) == 0 ? "builtin" : row.family;
}

// Checks one outcome against its row: a shown text equal to the table's (in the project's
// 8-bit text); a row the table refuses refused. A row the table shows may be refused only for a
// reason of a short list: the spreadsheet programs show the number apart, where the table's two
// judges give different texts for it (or where the writer's program is known to show it
// otherwise than both, see KnownApart); or its text holds a character without a Windows-1252
// form (the project's text, and so the marquee, cannot carry it). A refusal for a code or a
// number the import does not read, or as shown apart where both judges show one text, is a row
// the user loses: it fails. Counts into `tally`.
struct Tally {
    std::map<std::string, std::pair<long, long>> byFamily; // shown, refused
    std::map<std::string, long> byReason;                  // refused rows the table shows
    long unjudged = 0;
    std::map<std::string, long> shownApart; // rows shown where the judges differ, by family
    long wrong = 0;
};

const char* ReasonName(FormatShown outcome) {
    switch (outcome) {
    case FormatShown::Shown:
        return "shown";
    case FormatShown::Unknown:
        return "not read";
    case FormatShown::Differs:
        return "the programs differ";
    case FormatShown::TooLong:
        return "a code too long";
    case FormatShown::NoCodePage:
        return "no Windows-1252 form";
    }
    return "?";
}

// The rows the table's maker could not judge (the spreadsheet program failed on the code):
// counted, neither shown nor refused by the table.
bool Unjudged(const TableRow& row) {
    return row.reason == "LibreOffice fails on it";
}

// A code's sections as the renderer reads their characters: quoted text, escaped characters
// and the character after '_' or '*' left out, brackets kept.
std::vector<std::string> BareSections(const std::string& code) {
    std::vector<std::string> sections(1);
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const size_t end = code.find('"', i + 1);
            i = end == std::string::npos ? code.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
            while (i + 1 < code.size() && (uint8_t(code[i + 1]) & 0xC0) == 0x80)
                ++i;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

bool AnySection(const std::string& code, const std::regex& pattern) {
    for (const std::string& section : BareSections(code))
        if (std::regex_search(section, pattern))
            return true;
    return false;
}

// Where the renderer refuses a number under conditions as shown apart: the programs pick the
// section alike, and a negative number's minus alike, only in a code of a condition and the
// rest ("[<-5]\"low\";0") or of two conditions and the rest, in its sections of plain digits or
// of none.
bool ConditionsApart(const TableRow& r) {
    static const std::regex condition(R"(\[(<=|>=|<>|<|>|=)(-?[0-9.]+)\])");
    const std::vector<std::string> sections = BareSections(r.code);
    std::vector<std::pair<std::string, double>> conditions;
    for (const std::string& section : sections) {
        std::smatch found;
        if (std::regex_search(section, found, condition))
            conditions.emplace_back(found[1].str(), std::stod(found[2].str()));
        else
            conditions.emplace_back("", 0.0);
    }
    if (std::all_of(conditions.begin(), conditions.end(),
                    [](const auto& c) { return c.first.empty(); }))
        return false;
    const size_t n = sections.size();
    const bool two = n == 2 && !conditions[0].first.empty() && conditions[1].first.empty();
    const bool three = n == 3 && !conditions[0].first.empty() && !conditions[1].first.empty() &&
                       conditions[2].first.empty() &&
                       !(conditions[0].second == 0 && conditions[1].second == 0);
    if (!two && !three)
        return true;
    if (r.number >= 0)
        return false;
    const auto holds = [&](const std::pair<std::string, double>& c) {
        const double x = r.number;
        return c.first == "<"    ? x < c.second
               : c.first == "<=" ? x <= c.second
               : c.first == ">"  ? x > c.second
               : c.first == ">=" ? x >= c.second
               : c.first == "="  ? x == c.second
                                 : x != c.second;
    };
    const size_t k = holds(conditions[0]) ? 0 : two ? 1 : holds(conditions[1]) ? 1 : 2;
    static const std::regex others(R"([Gg][Ee][Nn][Ee][Rr][Aa][Ll]|[Ee][+-]|/)");
    return k == 2 || std::regex_search(sections[k], others) || std::fabs(r.number) < 1;
}

// The families the renderer refuses as shown apart though both judges show one text, each
// with why it is left so: one decided (the system's own formats), the others rules the
// renderer held before the table had a second judge, where the other program is held to show
// otherwise than numfmt; each waits to be landed or argued case by case. A refusal as shown
// apart of a row both judges agree on, of no family here, fails.
struct KnownFamily {
    const char* name;
    bool (*holds)(const TableRow& row);
};

const KnownFamily kKnownApart[] = {
    {"the system's long date or time ([$-F800], [$-F400]): shown as the reader's system is set",
     [](const TableRow& r) {
         const std::string upper = QString::fromStdString(r.code).toUpper().toStdString();
         return upper.find("[$-F800]") != std::string::npos ||
                upper.find("[$-F400]") != std::string::npos;
     }},
    {"a number below the smallest normal double, which no workbook holds as it is, or of the "
     "largest, which LibreOffice reads from a workbook as infinite (its text taken through the "
     "program's interface)",
     [](const TableRow& r) {
         return (r.number != 0 && std::fabs(r.number) < std::numeric_limits<double>::min()) ||
                std::fabs(r.number) >= 1.797693134862315e308;
     }},
    {"a zero after '#' or '?' among the decimals",
     [](const TableRow& r) {
         static const std::regex pattern(R"(\.[0#?]*[#?][0#?]*0)");
         return AnySection(r.code, pattern);
     }},
    {"an exponent written 'e' or 'E-'",
     [](const TableRow& r) {
         static const std::regex pattern(R"(e[+-]|E-)");
         return AnySection(r.code, pattern);
     }},
    {"an exponent of 0 in places without a zero",
     [](const TableRow& r) {
         static const std::regex pattern(R"([Ee][+-][#?]+([^0#?]|$))");
         return AnySection(r.code, pattern) &&
                (r.number == 0 || (std::fabs(r.number) >= 0.95 && std::fabs(r.number) < 1000));
     }},
    {"a mantissa of more than 15 digits",
     [](const TableRow& r) {
         static const std::regex pattern(R"([0#?.,]{17,}[Ee][+-])");
         return AnySection(r.code, pattern);
     }},
    {"several percent signs, or a percent sign after a blank and before a blank's room",
     [](const TableRow& r) {
         static const std::regex several(R"(%.*%)");
         static const std::regex padded(R"(( |\\ )%+_)");
         return AnySection(r.code, several) || std::regex_search(r.code, padded);
     }},
    {"a percent of a number of 15 digits scaled past 15 digits: one program rounds the scaled "
     "double its own way",
     [](const TableRow& r) {
         static const std::regex pattern(R"(%)");
         return AnySection(r.code, pattern) && std::fabs(r.number) >= 1e13;
     }},
    {"a point after dividing commas",
     [](const TableRow& r) {
         static const std::regex pattern(R"(,\.)");
         return AnySection(r.code, pattern);
     }},
    {"under conditions, a number of a code of other shapes than a condition and the rest, or "
     "two conditions (of limits not both zero) and the rest; a negative one in that rest, or "
     "in a section of General, a fraction or an exponent, or whose digits round to zero",
     [](const TableRow& r) { return ConditionsApart(r); }},
    {"a locale prefix whose marks or currency the programs write apart",
     [](const TableRow& r) {
         static const std::regex pattern(R"(\[\$[^\]]*-[0-9A-Fa-f]+\])");
         return AnySection(r.code, pattern);
     }},
    {"General below 1e-9 in a code of other sections",
     [](const TableRow& r) {
         const std::string upper = QString::fromStdString(r.code).toUpper().toStdString();
         return upper.find("GENERAL") != std::string::npos &&
                upper.find(';') != std::string::npos && r.number != 0 && std::fabs(r.number) < 1e-9;
     }},
};

// The family of kKnownApart a row is of, or nullptr.
const char* KnownApart(const TableRow& row) {
    for (const KnownFamily& family : kKnownApart)
        if (family.holds(row))
            return family.name;
    return nullptr;
}

// The families the renderer shows though the table's two judges give different texts: where
// one judge is known not to show what a sheet shows, each with why, and the judge whose text
// the row must land as. A row shown where the judges differ, of no family here, fails: a cell
// is shown only as both programs show it.
struct ShownApartFamily {
    const char* name;
    bool (*holds)(const TableRow& row);
    bool numfmtRight; // the row lands as numfmt's text (else as the sheet's)
};

const ShownApartFamily kShownApart[] = {
    {"numfmt gives General at most 11 characters, as a narrow column shows it; a cell of the "
     "sheet shows up to 15 digits, the sheet's text",
     [](const TableRow& r) {
         const std::string upper = QString::fromStdString(r.code).toUpper().toStdString();
         const bool general = r.code.empty() || upper.find("GENERAL") != std::string::npos ||
                              BareSections(r.code)[0].find('@') != std::string::npos;
         return general && r.numfmt != "#none" && r.numfmt.size() < r.shown.size();
     },
     false},
    {"numfmt counts no dates from 1904: a row of the 1904 system it cannot stand in for, the "
     "sheet's text",
     [](const TableRow& r) { return r.system == 1904 && r.numfmt == "#none"; }, false},
};

const ShownApartFamily* ShownApart(const TableRow& row) {
    for (const ShownApartFamily& family : kShownApart)
        if (family.holds(row))
            return &family;
    return nullptr;
}

// `stored` false: the cell holds another number than the row (a writer's rounding), and the row
// is counted, not judged.
// `roadApart`: where the road itself is known to be shown apart (an .xls id without its code).
void Judge(const TableRow& row, FormatShown outcome, const std::string& text,
           const std::string& where, Tally& tally, bool stored = true,
           const char* roadApart = nullptr) {
    auto& [shown, refused] = tally.byFamily[FamilyOf(row)];
    if (Unjudged(row) || !stored) {
        ++(outcome == FormatShown::Shown ? shown : refused);
        ++tally.unjudged;
        return;
    }
    std::string expected, missing;
    const bool inCodePage = CsvLineFromUtf8(row.shown, &expected, &missing);
    if (outcome != FormatShown::Shown) {
        ++refused;
        if (!row.show)
            return;
        const char* known = outcome != FormatShown::Differs || !row.JudgesAgree() ? nullptr
                            : roadApart                                           ? roadApart
                                                                                  : KnownApart(row);
        const bool apart = outcome == FormatShown::Differs && row.JudgesAgree() && !known;
        ++tally.byReason[known   ? std::string("the programs differ, known: ") + known
                         : apart ? std::string("the programs differ, where both judges agree")
                                 : std::string(ReasonName(outcome))];
        const bool allowed = (outcome == FormatShown::Differs && !apart) ||
                             (outcome == FormatShown::NoCodePage && !inCodePage);
        if (!allowed && ++tally.wrong <= 4000)
            ADD_FAILURE() << where << ": line " << row.line << " code [" << row.code << "] number "
                          << row.number << " (" << row.system << ") refused ("
                          << ReasonName(outcome) << "), "
                          << (apart ? "both judges show [" : "the sheet shows [") << row.shown
                          << "]";
        return;
    }
    ++shown;
    if (row.show && !row.JudgesAgree()) {
        const ShownApartFamily* family = ShownApart(row);
        ++tally.shownApart[family ? family->name : "of no family"];
        if (!family) {
            if (++tally.wrong <= 4000)
                ADD_FAILURE() << where << ": line " << row.line << " code [" << row.code
                              << "] number " << row.number << " (" << row.system << ") landed ["
                              << text << "] where the judges differ: the sheet shows ["
                              << row.shown << "], numfmt [" << row.numfmt << "]";
            return;
        }
        if (family->numfmtRight && !CsvLineFromUtf8(row.numfmt, &expected, &missing))
            expected = "(numfmt's text has no Windows-1252 form)";
    }
    if (row.show && inCodePage && text == expected)
        return;
    if (++tally.wrong <= 4000)
        ADD_FAILURE() << where << ": line " << row.line << " code [" << row.code << "] number "
                      << row.number << " (" << row.system << ") landed [" << text << "], "
                      << (row.show ? "the sheet shows [" + row.shown + "]"
                                   : "the table refuses it: " + row.reason);
}

std::string Figures(const Tally& tally) {
    std::ostringstream out;
    long shown = 0, refused = 0;
    for (const auto& [family, counts] : tally.byFamily) {
        out << "  " << family << ": " << counts.first << " shown, " << counts.second
            << " refused\n";
        shown += counts.first;
        refused += counts.second;
    }
    out << "  all: " << shown + refused << " rows, " << shown << " shown, " << refused
        << " refused\n";
    out << "  rows not judged (the table's maker failed, or the cell holds another number): "
        << tally.unjudged << "\n";
    for (const auto& [reason, count] : tally.byReason)
        out << "  rows the table shows, refused: " << reason << ": " << count << "\n";
    for (const auto& [family, count] : tally.shownApart)
        out << "  rows shown where the judges differ: " << family << ": " << count << "\n";
    return out.str();
}

TEST(NumberFormatTableTest, TheTableIsThere) {
    ASSERT_GT(Table().size(), 5000u);
    long show = 0;
    for (const TableRow& row : Table())
        show += row.show ? 1 : 0;
    EXPECT_GT(show, 1000);
}

TEST(NumberFormatTableTest, EveryRowThroughTheRenderer) {
    Tally tally;
    for (const TableRow& row : Table()) {
        std::string text;
        const FormatShown outcome =
            ShowNumberInFormat(row.number, row.code, row.system == 1904, &text);
        Judge(row, outcome, text, "renderer", tally);
    }
    EXPECT_EQ(tally.wrong, 0);
    std::cout << "The table through the renderer:\n" << Figures(tally);
}

// Writes the rows of `table` (a file of the table's columns) of date system `system` into an
// .xlsx and an .xls workbook, as the writers write them.
::testing::AssertionResult MakeSheets(const std::string& table, int system, const std::string& xlsx,
                                      const std::string& xls) {
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(kHere + "format_table_sheets.py"),
                                    QString::fromStdString(table), QString::number(system),
                                    QString::fromStdString(xlsx), QString::fromStdString(xls)});
    if (!tool.waitForFinished(300000) || tool.exitCode() != 0)
        return ::testing::AssertionFailure() << tool.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

class NumberFormatRoadsTest : public ::testing::TestWithParam<int> {};

// Each row in a workbook of each kind, its number in its code: the import takes the cell's
// text as the table says, or refuses it naming the cell.
TEST_P(NumberFormatRoadsTest, EveryRowThroughBothRoads) {
    const int system = GetParam();
    QTemporaryDir dir;
    const std::string xlsx = dir.path().toStdString() + "/table.xlsx";
    const std::string xls = dir.path().toStdString() + "/table.xls";
    ASSERT_TRUE(MakeSheets(kHere + "data/number-formats.tsv", system, xlsx, xls));
    std::vector<const TableRow*> rows;
    for (const TableRow& row : Table())
        if (row.system == system)
            rows.push_back(&row);
    for (const std::string& path : {xlsx, xls}) {
        WorkbookFiles app;
        app.CreateDispatch();
        Workbook book = app.WorkbooksOpen(path);
        ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
        Tally tally;
        long seen = 0;
        book.GetWorksheet(1).ReadRows(
            1, long(rows.size()), 1, [&](long r, const std::vector<SheetValue>& cells) {
                ASSERT_LE(size_t(r), rows.size());
                const TableRow& row = *rows[size_t(r - 1)];
                // What the writers store otherwise than the row: "general" in another case as
                // the built-in General, and -0 in an .xls file as 0.
                const std::string upper = QString::fromStdString(row.code).toUpper().toStdString();
                if ((upper == "GENERAL" && row.code != "General") ||
                    (row.number == 0 && std::signbit(row.number) && path == xls)) {
                    ++seen;
                    return;
                }
                std::string text, reason;
                const bool taken = TakeSheetCell(cells[0], r, 1, &text, &reason, true);
                if (!taken && reason.find("A" + std::to_string(r)) == std::string::npos)
                    ADD_FAILURE() << path << " line " << row.line << ": the refusal names no cell: "
                                  << reason;
                // Why a refused cell was refused: its format's own answer for the number (a
                // cell of General holds no formats).
                std::string again;
                const FormatShown outcome =
                    taken ? FormatShown::Shown
                    : cells[0].formats
                        ? cells[0].formats->Show(cells[0].number, cells[0].format, &again)
                        : ShowNumberInFormat(cells[0].number, {}, false, &again);
                // The .xlsx writer stores 16 digits: the largest double reads back as
                // infinity, the smallest normal one as a number below it.
                const double stored = cells[0].number;
                const auto normal = [](double x) {
                    return x == 0 || std::fabs(x) >= std::numeric_limits<double>::min();
                };
                // The .xls writer stores the currency and accounting ids 5-8 and 41-44 without
                // their codes, which one program shows as General
                // (AnXlsBuiltInFormatWithoutItsCode).
                bool unwritten = false;
                if (path == xls)
                    for (const long id : {5L, 6L, 7L, 8L, 41L, 42L, 43L, 44L})
                        unwritten = unwritten || row.code == BuiltInNumberFormat(id);
                // The .xlsx writer may store fewer digits of a number (0.3 of 0.30000000000000004),
                // which the sheet read and numfmt was not given: where that number makes the
                // judges differ, the row is counted, not judged.
                Judge(row, outcome, text, path, tally,
                      std::isfinite(stored) && normal(stored) == normal(row.number) &&
                          (row.JudgesAgree() || stored == row.number),
                      unwritten ? "an .xls built-in currency or accounting id without its code"
                                : nullptr);
                ++seen;
            });
        EXPECT_EQ(seen, long(rows.size())) << path;
        EXPECT_EQ(tally.wrong, 0) << path;
        std::cout << "The table's " << system << " rows through " << path.substr(path.rfind('.'))
                  << ":\n"
                  << Figures(tally);
    }
}

INSTANTIATE_TEST_SUITE_P(DateSystems, NumberFormatRoadsTest, ::testing::Values(1900, 1904));

// ---- What the table cannot show: numbers no sheet holds, codes no user writes ----

TEST(NumberFormatTableTest, NothingThrowsOutOfTheRenderer) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double number;
        std::string code;
    } cases[] = {
        {inf, "0"},
        {-inf, "General"},
        {nan, "0.00"},
        {nan, "m/d/yyyy"},
        {inf, "[h]:mm:ss"},
        {4.9e-324, "0.00E+00"},
        {-4.9e-324, "##0.0E+0"},
        {1e307, "0.00%"},
        {1.7976931348623157e308, std::string(155, '%')},
        {1234.5, "0" + std::string(155, '%')},
        {-9.2233720368547758e18, "0"},
        {9.2233720368547758e18, "[s]"},
        {1.7976931348623157e308, "0.00E+00"},
        {1.7976931348623157e308, "#,##0.00"},
        {1e300, "0,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"},
        {1e-300, "0." + std::string(200, '0')},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_NO_THROW(ShowNumberInFormat(c.number, c.code, false, &text)) << c.code;
    }
    // The cases a spreadsheet shows exactly are shown; the others are refused.
    std::string text;
    EXPECT_EQ(ShowNumberInFormat(inf, "0", false, &text), FormatShown::Unknown);
    EXPECT_EQ(ShowNumberInFormat(nan, "General", false, &text), FormatShown::Unknown);
    EXPECT_EQ(ShowNumberInFormat(1.7976931348623157e308, "0.00E+00", false, &text),
              FormatShown::Differs);
    EXPECT_EQ(ShowNumberInFormat(1.79769313486e308, "0.00E+00", false, &text), FormatShown::Shown);
    EXPECT_EQ(text, "1.80E+308");
}

// A cell whose number no format shows refuses its own row by name, on both roads; the rows
// around it land.
TEST(NumberFormatTableTest, AnInfiniteNumberRefusesItsOwnRow) {
    SheetValue cell;
    cell.type = SHEET_NUMBER;
    cell.number = std::numeric_limits<double>::infinity();
    auto formats = std::make_shared<SheetNumberFormats>(std::make_shared<ReadBudget>());
    cell.format = formats->Add("0");
    cell.formats = formats;
    std::string text, reason;
    EXPECT_FALSE(TakeSheetCell(cell, 7, 3, &text, &reason, true));
    EXPECT_NE(reason.find("C7"), std::string::npos) << reason;
    EXPECT_NE(reason.find("\"0\""), std::string::npos) << reason;
}

// Three cells an .xlsx workbook holds that the programs show apart, each refused by its cell:
// a fraction as near to two fractions of its places (15/112 between 1/8 and 1/7), a small
// number of seven digits in General, and the day 60 of the 1900 system, which one program
// shows as 29 February 1900 and the other as the day before: a refused date is named by its
// date, not by its serial.
TEST(NumberFormatTableTest, CellsTheProgramsShowApartAreRefusedByName) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/apart.xlsx";
    {
        lxw_workbook* book = workbook_new(path.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* fraction = workbook_add_format(book);
        format_set_num_format(fraction, "?/?");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        worksheet_write_number(sheet, 0, 0, 15.0 / 112, fraction);
        worksheet_write_number(sheet, 1, 0, 0.00001234567, nullptr);
        worksheet_write_number(sheet, 2, 0, 60, date);
        worksheet_write_number(sheet, 3, 0, 61, date);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    WorkbookFiles app;
    app.CreateDispatch();
    Workbook book = app.WorkbooksOpen(path);
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    std::vector<std::pair<bool, std::string>> cells;
    book.GetWorksheet(1).ReadRows(1, 4, 1, [&](long r, const std::vector<SheetValue>& row) {
        std::string text, reason;
        const bool taken = TakeSheetCell(row[0], r, 1, &text, &reason, true);
        cells.emplace_back(taken, taken ? text : reason);
    });
    ASSERT_EQ(cells.size(), 4u);
    for (long r = 1; r <= 3; ++r) {
        const auto& [taken, said] = cells[size_t(r - 1)];
        EXPECT_FALSE(taken) << "A" << r << " landed [" << said << "]";
        EXPECT_NE(said.find("the cell A" + std::to_string(r) + " holds "), std::string::npos)
            << said;
        EXPECT_NE(said.find("show as different texts"), std::string::npos) << said;
    }
    EXPECT_NE(cells[2].second.find("holds 1900-02-29 in"), std::string::npos) << cells[2].second;
    EXPECT_EQ(cells[3], std::make_pair(true, std::string("1900-03-01")));
}

// A code longer than a user can write is refused as such, and a log line quotes only its start;
// a code is read once per workbook, whatever the cells that use it.
TEST(NumberFormatTableTest, ALongCodeIsRefusedAsSuchAndQuotedByItsStart) {
    auto budget = std::make_shared<ReadBudget>();
    auto formats = std::make_shared<SheetNumberFormats>(budget);
    const std::string longest(kLongestFormatCode, '0');
    const std::string longer = std::string(130000, '0');
    const uint16_t fits = formats->Add(longest);
    const uint16_t refused = formats->Add(longer);
    EXPECT_EQ(formats->Add(longer), refused); // read once
    std::string text;
    EXPECT_EQ(formats->Show(5, fits, &text), FormatShown::Shown);
    EXPECT_EQ(text, std::string(kLongestFormatCode - 1, '0') + "5");
    EXPECT_EQ(formats->Show(5, refused, &text), FormatShown::TooLong);
    EXPECT_LE(formats->Quoted(refused).size(), kQuotedFormatCode + 3);
    // What the long code holds is its start: the budget is charged far less than the code.
    EXPECT_LT(budget->Held(), 20000u);

    SheetValue cell;
    cell.type = SHEET_NUMBER;
    cell.number = 5;
    cell.format = refused;
    cell.formats = formats;
    std::string reason;
    EXPECT_FALSE(TakeSheetCell(cell, 2, 1, &text, &reason, true));
    EXPECT_NE(reason.find("A2"), std::string::npos) << reason;
    EXPECT_NE(reason.find("130000"), std::string::npos) << reason;
    EXPECT_NE(reason.find("255"), std::string::npos) << reason;
    EXPECT_LT(reason.size(), 400u) << reason;
}

// The formats of a workbook are its import's: charged to its budget and given back with it; a
// workbook of more codes than the table holds leaves the next import's formats as they are.
TEST(NumberFormatTableTest, TheFormatsBelongToTheImportThatReadThem) {
    auto budget = std::make_shared<ReadBudget>();
    {
        SheetNumberFormats full(budget);
        for (int k = 0; k < 40000; ++k)
            full.Add("0.00\" kg" + std::to_string(k) + "\"");
        EXPECT_EQ(full.Add("0.00\" new\""), kFormatNotHeld);
        EXPECT_GT(budget->Held(), 40000u * 8);
    }
    EXPECT_EQ(budget->Held(), 0u);
    SheetNumberFormats next(std::make_shared<ReadBudget>());
    const uint16_t kg = next.Add("0.00\" kg\"");
    EXPECT_EQ(kg, 1u);
    std::string text;
    EXPECT_EQ(next.Show(12.5, kg, &text), FormatShown::Shown);
    EXPECT_EQ(text, "12.50 kg");
    // A small budget refuses a workbook whose formats pass it.
    SheetNumberFormats small(std::make_shared<ReadBudget>(4096));
    EXPECT_THROW(
        for (int k = 0; k < 1000; ++k) small.Add("0.00\"" + std::to_string(k) + "\""),
        ReadBudget::Exceeded);
}

// An .xlsx workbook of many codes read twice: each read has the table of its own, and the
// formats of the first read make no difference to the second.
TEST(NumberFormatTableTest, AWorkbookOfManyCodesLeavesTheNextImportAlone) {
    QTemporaryDir dir;
    const std::string many = dir.path().toStdString() + "/many.xlsx";
    const std::string plain = dir.path().toStdString() + "/plain.xlsx";
    {
        lxw_workbook* book = workbook_new(many.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (int k = 0; k < 33000; ++k) {
            lxw_format* format = workbook_add_format(book);
            format_set_num_format(format, ("0\"" + std::to_string(k) + "\"").c_str());
            worksheet_write_number(sheet, lxw_row_t(k), 0, k, format);
        }
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    {
        lxw_workbook* book = workbook_new(plain.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* kg = workbook_add_format(book);
        format_set_num_format(kg, "0.00\" kg\"");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format_index(date, 14);
        worksheet_write_number(sheet, 0, 0, 12.5, kg);
        worksheet_write_number(sheet, 1, 0, 45366, date);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    const auto texts = [](const std::string& path) {
        WorkbookFiles app;
        app.CreateDispatch();
        Workbook book = app.WorkbooksOpen(path);
        std::vector<std::string> out;
        if (!book.IsOpen())
            return std::vector<std::string>{"refused: " + app.GetOpenError()};
        book.GetWorksheet(1).ReadRows(1, 2, 1, [&](long r, const std::vector<SheetValue>& cells) {
            std::string text, reason;
            out.push_back(TakeSheetCell(cells[0], r, 1, &text, &reason, true) ? text : reason);
        });
        return out;
    };
    const std::vector<std::string> before = texts(plain);
    EXPECT_EQ(before, (std::vector<std::string>{"12.50 kg", "3/15/2024"}));
    texts(many);
    EXPECT_EQ(texts(plain), before);
}

// Built-in formats that a workbook names by id alone: the accounting ones shown as their codes
// show; the East Asian dates and times (whose codes the writer's language decides) refused by
// name, never shown as General.
TEST(NumberFormatTableTest, BuiltInIdsWithoutTheirCode) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/builtin.xlsx";
    const int ids[] = {41, 42, 43, 44, 27, 30, 36, 50, 58, 23, 81};
    {
        lxw_workbook* book = workbook_new(path.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (size_t k = 0; k < std::size(ids); ++k) {
            lxw_format* format = workbook_add_format(book);
            format_set_num_format_index(format, uint8_t(ids[k]));
            worksheet_write_number(sheet, lxw_row_t(k), 0, k < 4 ? 1234.5678 : 45366.3541666667,
                                   format);
        }
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    WorkbookFiles app;
    app.CreateDispatch();
    Workbook book = app.WorkbooksOpen(path);
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    std::vector<std::string> texts;
    book.GetWorksheet(1).ReadRows(1, long(std::size(ids)), 1,
                                  [&](long r, const std::vector<SheetValue>& cells) {
                                      std::string text, reason;
                                      texts.push_back(
                                          TakeSheetCell(cells[0], r, 1, &text, &reason, true)
                                              ? text
                                              : reason);
                                  });
    ASSERT_EQ(texts.size(), std::size(ids));
    EXPECT_EQ(texts[0], " 1,235 ");
    EXPECT_EQ(texts[1], " $1,235 ");
    EXPECT_EQ(texts[2], " 1,234.57 ");
    EXPECT_EQ(texts[3], " $1,234.57 ");
    for (size_t k = 4; k < std::size(ids); ++k) {
        EXPECT_NE(texts[k].find("A" + std::to_string(k + 1)), std::string::npos) << texts[k];
        EXPECT_NE(texts[k].find("built-in format " + std::to_string(ids[k])), std::string::npos)
            << texts[k];
    }
}

// Built-in formats that an .xls workbook names by id alone, with no code of its own (as some
// writers store them): the currency and accounting ids 5-8 and 41-44 one spreadsheet program
// shows as their codes, the other as General, so the cell is refused by name and id; the other
// ids show their codes. The .xlsx workbook of the same cells names the ids too, and shows them.
TEST(NumberFormatTableTest, AnXlsBuiltInFormatWithoutItsCode) {
    QTemporaryDir dir;
    const std::string table = dir.path().toStdString() + "/rows.tsv";
    const std::string xlsx = dir.path().toStdString() + "/ids.xlsx";
    const std::string xls = dir.path().toStdString() + "/ids.xls";
    // Codes the .xls writer stores as a built-in id alone (`xlsId`, 0: as a code of its own);
    // the .xlsx writer stores them as codes.
    const struct {
        const char* code;
        int xlsId;
        const char* xlsText; // nullptr: refused
        const char* xlsxText;
    } cases[] = {
        {"\"$\"#,##0_);(\"$\"#,##0)", 5, nullptr, "$1,235 "},
        {"\"$\"#,##0.00_);[Red](\"$\"#,##0.00)", 8, nullptr, "$1,234.57 "},
        {"_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)", 41, nullptr, " $1,235 "},
        {"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", 42, nullptr, " 1,235 "},
        {"_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)", 43, nullptr,
         " $1,234.57 "},
        {"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", 44, nullptr, " 1,234.57 "},
        {"#,##0", 3, "1,235", "1,235"},
        {"#,##0.00", 4, "1,234.57", "1,234.57"},
        {"_(#,##0_);[Red](#,##0)", 38, "1,235 ", " 1,235 "},
        {"#,##0.0 \"kg\"", 0, "1,234.6 kg", "1,234.6 kg"},
    };
    {
        std::ofstream out(table, std::ios::binary);
        out << "family\tcode\tnumber\tsystem\tshown\texpected\treason\n";
        for (const auto& c : cases)
            out << "number\t" << c.code << "\t1234.5678\t1900\t\tshow\t\n";
    }
    ASSERT_TRUE(MakeSheets(table, 1900, xlsx, xls));
    for (const std::string& path : {xlsx, xls}) {
        WorkbookFiles app;
        app.CreateDispatch();
        Workbook book = app.WorkbooksOpen(path);
        ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
        long seen = 0;
        book.GetWorksheet(1).ReadRows(
            1, long(std::size(cases)), 1, [&](long r, const std::vector<SheetValue>& cells) {
                const auto& c = cases[r - 1];
                std::string text, reason;
                const bool taken = TakeSheetCell(cells[0], r, 1, &text, &reason, true);
                const char* expected = path == xls ? c.xlsText : c.xlsxText;
                ++seen;
                if (expected) {
                    EXPECT_TRUE(taken) << path << " [" << c.code << "]: " << reason;
                    EXPECT_EQ(text, expected) << path << " [" << c.code << "]";
                    return;
                }
                EXPECT_FALSE(taken) << path << " [" << c.code << "] landed [" << text << "]";
                EXPECT_NE(reason.find("A" + std::to_string(r)), std::string::npos) << reason;
                EXPECT_NE(reason.find("built-in format " + std::to_string(c.xlsId)),
                          std::string::npos)
                    << reason;
            });
        EXPECT_EQ(seen, long(std::size(cases))) << path;
    }
}

// A custom code that reads as a built-in id's key would, and the id itself, are two formats;
// General in a refusal is named "General".
TEST(NumberFormatTableTest, CodesAndBuiltInIdsAreHeldApart) {
    SheetNumberFormats formats(std::make_shared<ReadBudget>());
    const uint16_t unknownId = formats.AddBuiltIn(109);
    const uint16_t code = formats.Add("\x01"
                                      "109");
    const uint16_t unwritten = formats.AddUnwrittenBuiltIn(41);
    EXPECT_NE(unknownId, code);
    EXPECT_NE(unwritten, formats.AddBuiltIn(41));
    EXPECT_EQ(formats.AddBuiltIn(109), unknownId);
    EXPECT_EQ(formats.Add("\x01"
                          "109"),
              code);
    std::string text;
    EXPECT_EQ(formats.Show(5, unknownId, &text), FormatShown::Unknown);
    EXPECT_EQ(formats.Show(5, unwritten, &text), FormatShown::Differs);
    EXPECT_EQ(formats.Quoted(unknownId), "built-in format 109");
    EXPECT_EQ(formats.Quoted(code), "\x01"
                                    "109");
    EXPECT_EQ(formats.Quoted(0), "General");

    SheetValue cell;
    cell.type = SHEET_NUMBER;
    cell.number = 1e300;
    auto held = std::make_shared<SheetNumberFormats>(std::make_shared<ReadBudget>());
    cell.format = 0;
    cell.formats = held;
    std::string reason;
    EXPECT_FALSE(TakeSheetCell(cell, 4, 2, &text, &reason, true));
    EXPECT_NE(reason.find("B4"), std::string::npos) << reason;
    EXPECT_NE(reason.find("\"General\""), std::string::npos) << reason;
    EXPECT_NE(reason.find("show as different texts"), std::string::npos) << reason;
    // A cell read without a table of formats is in General as well.
    cell.formats = nullptr;
    EXPECT_FALSE(TakeSheetCell(cell, 4, 2, &text, &reason, true));
    EXPECT_NE(reason.find("in the number format \"General\""), std::string::npos) << reason;
}

// Zero under as many percent signs as a code holds shows as zero and the signs, however each
// sheet scales by them; another number is refused.
TEST(NumberFormatTableTest, ZeroUnderTheMostPercentSigns) {
    for (const size_t signs : {size_t(154), size_t(kLongestFormatCode - 1)}) {
        const std::string code = "0" + std::string(signs, '%');
        std::string text;
        EXPECT_EQ(ShowNumberInFormat(0, code, false, &text), FormatShown::Shown) << signs;
        EXPECT_EQ(text, code) << signs;
        EXPECT_EQ(ShowNumberInFormat(1, code, false, &text), FormatShown::Differs) << signs;
    }
}

// ---- The issue's own cases, each a fault once ----

struct Case {
    const char* name;
    const char* code;
    double number;
    bool date1904;
    const char* shown; // nullptr: refused
};

class NumberFormatCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(NumberFormatCaseTest, ShowsOrRefuses) {
    const Case& c = GetParam();
    std::string text;
    const FormatShown outcome = ShowNumberInFormat(c.number, c.code, c.date1904, &text);
    if (c.shown) {
        EXPECT_EQ(outcome, FormatShown::Shown) << c.code;
        EXPECT_EQ(text, c.shown) << c.code;
    } else {
        EXPECT_NE(outcome, FormatShown::Shown) << c.code << " showed [" << text << "]";
    }
}

const Case kCases[] = {
    {"LiteralWithoutCodePage", "0 \"\xCE\xA9\"", 1234.5, false, nullptr},
    {"CurrencyWithoutCodePage", "[$\xE2\x82\xB9-4009]#,##0", 1234.5, false, nullptr},
    {"PaddingBeforeEuro", "#,##0.00 _\xE2\x82\xAC", 1234.5678, false, nullptr},
    {"PaddingBeforePound", "0_\xC2\xA3", 5, false, nullptr},
    {"PaddingBeforeEuroThenBracket", "0_\xE2\x82\xAC_)", 5, false, nullptr},
    {"PaddingBeforeBracket", "#,##0.00_)", 1234.5678, false, "1,234.57 "},
    {"FillBeforeDash", "0*\xE2\x80\x93", 5, false, nullptr},
    {"ConditionNegative", "[<0]\"neg\";0", -1234.57, false, "neg"},
    // A negative number in a section of a limit below zero: one program keeps its minus, the
    // other not; of a section for numbers below zero, both leave it out.
    {"ConditionMinusKept", "[<=-1]\"minus \"0;0", -5, false, nullptr},
    {"ConditionMinusOfALimitBelowZero", "[<=-1]0;0", -19.99, false, nullptr},
    {"ConditionBelowZeroLeavesTheMinus", "[<0]0.0;0", -19.99, false, "20.0"},
    // Where both programs leave the minus out: a section without digits for numbers below a
    // limit under zero, the rest after a section for numbers above one, the second section
    // of its own condition below one.
    {"ConditionBelowALimitWithoutDigits", "[<-5]\"low\";0", -7.5, false, "low"},
    {"ConditionOfOneNumberWithoutDigits", "[=-1]\"neg\";0", -1, false, "neg"},
    {"ConditionRestWithoutDigits", "[>-5]0;\"below\"", -19.99, false, "below"},
    {"ConditionSecondBelowALimit", "[>100]\"big\";[<-5]0.0;0", -7.5, false, "7.5"},
    // Where one keeps the minus and the other not.
    {"ConditionAtOrBelowZero", "[<=0]0.0;0", -5, false, nullptr},      // "5.0" and "-5.0"
    {"ConditionNotZeroWithoutDigits", "[<>0]\"below\";0", -1, false, nullptr}, // "-below"
    {"ConditionRestAfterFromZeroUp", "[>=0]0.00;0.0", -27, false, nullptr}, // "-27.0"
    {"ConditionSecondOfThree", "[>-0.5]0.00;[<100]#,##0;\"(\"0\")\"", -10, false, nullptr},
    // Near a whole second, a clock time one program rounds, the other keeps the second it is in
    // (unless its 15 digits reach the next): "02:29" and "02:30" of 149.9999999 seconds.
    {"SecondsAHairBelowABoundary", "mm:ss", 0.00173611111, false, nullptr},
    {"TenthsAHairBelowABoundary", "mm:ss.0;@", 0.00173611111, false, nullptr},
    {"TenthsRoundedWithinTheSecond", "mm:ss.0", 0.1234567, false, "57:46.7"},
    {"SecondsOfAThirdOfADay", "h:mm:ss", 1.0 / 3, false, "8:00:00"},
    {"ElapsedSecondsRounded", "[h]:mm:ss", 45000.1234567, false, "1080002:57:47"},
    // The nearest fraction, where the continued fraction's last step that fits is another.
    {"FractionNotAContinuedFractionStep", "# ?/?", 0.075, false, nullptr},
    {"FractionAContinuedFractionStep", "# ?/?", 0.3, false, " 2/7"},
    // Two locales in one code: one program reads none of it.
    {"TwoLocales", "[$-407][$-807]dd.mm.yy", 45657.999, false, nullptr},
    {"ZeroInPositiveSection", "#,##0_);(#,##0)", 0, false, "0 "},
    {"NegativeSection", "#,##0_);(#,##0)", -1234567, false, "(1,234,567)"},
    {"EveryThousand", "#,##0", 1234567, false, "1,234,567"},
    {"JapaneseLocaleNames", "[$-411]dddd", 45366, false, nullptr},
    {"JapaneseLocaleDigits", "[$-411]yyyy/m/d", 45366, false, "2024/3/15"},
    {"SystemDateFormat", "[$-F800]dddd, mmmm dd, yyyy", 45366, false, nullptr},
    // Past half a second: both round elapsed time; a clock time one program rounds, the other
    // not.
    {"SecondsRounded", "[h]:mm:ss", 0.5000069, false, "12:00:01"},
    {"ClockSecondsPastHalf", "h:mm:ss", 0.5000069, false, nullptr},
    {"SecondsBelowHalf", "h:mm:ss", 0.5000040, false, "12:00:00"},
    {"HundredthsRounded", "hh:mm:ss.00", 0.0000016203703703703704, false, "00:00:00.14"},
    {"RoundingCarriesIntoTheDay", "m/d/yyyy h:mm:ss", 36527 - 1e-11, false, "1/2/2000 0:00:00"},
    // Without its seconds shown, both sheets show the minute the time is in; within half a
    // second of the next one, one sheet rounds to the second first, the other does not.
    {"RoundingUnshownSeconds", "m/d/yyyy h:mm", 36526 + 86399.5 / 86400, false, nullptr},
    {"UnshownSecondsBelowHalf", "m/d/yyyy h:mm", 36526 + 86399.4 / 86400, false, "1/1/2000 23:59"},
    {"UnshownSecondsPastAHalf", "h:mm", (2 * 3600 + 57 * 60 + 46.659) / 86400, false, "2:57"},
    {"UnshownSecondsOfTheYearsEnd", "m/d/yyyy h:mm", 45657 + 86398.963 / 86400, false,
     "12/31/2024 23:59"},
    {"BuiltIn20UnshownSeconds", "h:mm", 0.5 + 46.7 / 86400, false, "12:00"},
    {"BuiltIn18UnshownSeconds", "h:mm AM/PM", 0.75 + 59.4 / 86400, false, "6:00 PM"},
    // The bound where half a second carries into the minute: at it and past it refused, just
    // below it shown.
    {"HalfSecondBeforeTheMinute", "h:mm", (2 * 3600 + 57 * 60 + 59.5) / 86400, false, nullptr},
    {"PastHalfSecondBeforeTheMinute", "h:mm", (2 * 3600 + 57 * 60 + 59.5005) / 86400, false,
     nullptr},
    {"JustBelowHalfSecondBeforeTheMinute", "h:mm", (2 * 3600 + 57 * 60 + 59.49) / 86400, false,
     "2:57"},
    {"HalfSecondBeforeTheDay", "m/d/yyyy h:mm", 45657 + 86399.5 / 86400, false, nullptr},
    {"Weekday1900Day1", "dddd", 1, false, "Sunday"},
    {"Weekday1900Day60", "dddd", 60, false, "Wednesday"},
    {"DayBeforeMarch1900", "yyyy-mm-dd", 60, false, nullptr},
    {"Day60In1904", "yyyy-mm-dd", 60, true, "1904-03-01"},
    {"SerialZero", "m/d/yyyy", 0, false, nullptr},
    {"TimeOfSerialZero", "h:mm", 0.5, false, "12:00"},
    {"LowerCaseAP", "h:mm a/p", 0.25, false, nullptr}, // "6:00 a" and "6:00 a/p"
    {"UpperCaseAP", "h:mm A/P", 0.75, false, nullptr}, // "6:00 p" and "6:00 P"
    {"TextSectionNotForNumbers", "\"x\"@", 1234.5678, false, "1234.5678"},
    {"GeneralSmall", "General", 1e-10, false, "1E-10"},
    {"GeneralSmallDigits", "General", -1.5e-12, false, "-1.5E-12"},
    {"GeneralLarge", "General", 1e21, false, nullptr},
    {"ExponentOfZero", "#E+0", 0, false, "0E+0"},
    {"NegativeRoundsToZero", "0.00", -0.001, false, "0.00"},
    {"NegativeRoundsToZeroWhole", "0", -0.4, false, "0"},
    {"NegativeShown", "0.00", -0.006, false, "-0.01"},
    // Both sheets round the 15 digits half away from zero, a half the double itself is not too;
    // scaled by a percent, one sheet rounds the scaled double.
    {"HalfOfTheDigitsOnly", "0.00", 1.005, false, "1.01"},
    {"HalfOfTheDigitsAtTheSecondPlace", "0.00", 0.005, false, "0.01"},
    {"HalfOfTheDigitsBelow", "0.00", 2.675, false, "2.68"},
    {"HalfOfTheDigitsCarriesIntoTheThousands", "#,##0.00", 999.995, false, "1,000.00"},
    {"ExactHalf", "0.00", 0.125, false, "0.13"},
    {"HalfOfAPercentOfTheDigitsOnly", "0%", 1.005, false, nullptr},
    {"HalfOfAPercent", "0%", 0.075, false, "8%"},
    {"PercentAfterABlank", "0.00\\ %", 0.125, false, "12.50 %"},
    {"WholePercentAfterABlank", "0\\ %", 0.5, false, "50 %"},
    {"PercentAfterTheText", "0\"x\"%", 0.5, false, nullptr},
    // A text section after dates, times and numbers, as the format dialogs write them.
    {"DateThenText", "m/d/yyyy;@", 45366, false, "3/15/2024"},
    {"DottedDateThenText", "dd.mm.yyyy;@", 45366, false, "15.03.2024"},
    {"EnglishDateThenText", "[$-409]mmmm d, yyyy;@", 45366, false, "March 15, 2024"},
    {"TimeThenText", "h:mm;@", 0.3541666667, false, "8:30"},
    {"ElapsedThenText", "[h]:mm:ss;@", 1.5, false, "36:00:00"},
    {"DateAndTimeThenText", "m/d/yy h:mm;@", 45366.3541666667, false, "3/15/24 8:30"},
    {"NumberThenText", "0.00;@", -0.5, false, "-0.50"},
    {"TextOnly", "@", 1234.5678, false, "1234.5678"},
    {"TwoTextSections", "@;@", 1234.5678, false, nullptr}, // one program reads none of it
    // '@' in a section for numbers: the numbers that fall to it refused, the others shown.
    {"TextAmongNumbers", "0;@;0", 1, false, "1"},
    {"NumberFallingToText", "#,##0;@;0", -1234.5, false, nullptr},
    // Fractions, built-in ids 12 and 13 among them; a whole number shows blanks the sheets
    // leave apart, and an exact half of the denominator's unit rounds apart.
    {"FractionOfOneDigit", "# ?/?", 0.5, false, " 1/2"},
    {"FractionOfOneDigitAndWhole", "# ?/?", 1.25, false, "1 1/4"},
    {"FractionInQuarters", "# ?/4", 3.75, false, "3 3/4"},
    {"FractionInEighths", "# ?/8", -0.4, false, "- 3/8"},
    {"FractionNearest", "# ?/?", 3.14159265358979, false, "3 1/7"},
    {"FractionInHundredths", "# ?\?/100", 3.75, false, "3 75/100"},
    // A whole number: its digits and a blank for each character of the fraction.
    {"FractionOfAWholeNumber", "# ?/?", 3, false, "3    "},
    {"FractionOfAWholeNumberWide", "# ??\?/???", 42, false, "42        "},
    {"FractionOfAWholeNegative", "# ?/?", -3, false, "-3    "},
    {"FractionOfZeroWithoutWhole", "?/?", 0, false, "0/1"},
    {"FractionOfAWholeNumberFixed", "# ?/8", 3, false, nullptr},
    {"FractionAtHalfAUnit", "0/4", 0.125, false, nullptr},
    {"FractionWithoutWhole", "0/4", 2.675, false, "11/4"},
    {"FractionOfMinusZero", "0/4", -0.0, false, nullptr},    // "0/4" and "0/1"
    {"FractionOfMinusZeroWithWhole", "# ?/?", -0.0, false, nullptr}, // "-0    ", "0    "
    {"FractionRoundingToMinusZero", "?/?", -0.001, false, nullptr},  // "0/1", "-0/1"
    // 0.1339285714285714 stands a hair nearer 1/8 than 1/7 (15/112 is as near to both): one
    // program shows "1/8", the other "1/7".
    {"FractionOfTwoEquallyNear", "?/?", 0.1339285714285714, false, nullptr},
    {"FractionOfTwoEquallyNearWhole", "# ?/?", 3.1339285714285714, false, nullptr},
    // The "Special" codes: literals among the digits of the whole part.
    {"ZipPlusFour", "00000-0000", 980526399, false, "98052-6399"},
    {"SocialSecurity", "000-00-0000", 123456789, false, "123-45-6789"},
    {"PhoneLong", "[<=9999999]###-####;(###) ###-####", 2125551234, false, "(212) 555-1234"},
    {"PhoneShort", "[<=9999999]###-####;(###) ###-####", 5551234, false, "555-1234"},
    {"ZipCode", "00000", 2134, false, "02134"},
    {"LiteralAmongGroupedDigits", "#,##0-0", 1234567, false, nullptr},
    // Currency tags of locales that write numbers as ours; of others, refused.
    {"YenOfJapan", "[$\xC2\xA5-411]#,##0", 1234, false,
     "\xA5"
     "1,234"},
    {"EuroOfIreland", "[$\xE2\x82\xAC-1809]#,##0.00", 12.5, false,
     "\x80"
     "12.50"},
    {"EuroOfGermany", "[$\xE2\x82\xAC-407]#,##0.00", 12.5, false, nullptr},
    {"EuroOfFrance", "[$\xE2\x82\xAC-40C]#,##0.00", 12.5, false, nullptr},
    {"CurrencyOfItsOwn", "[$USD]#,##0", 1234, false, "USD1,234"},
    // A date's '/' stays '/' under a prefix whose locale writes '/'; where it writes another
    // separator, one program writes that one ("15.03.2024"), the other the '/'.
    {"GermanDate", "[$-407]dd/mm/yyyy", 45366, false, nullptr},
    {"GermanDateAndTime", "[$-407]dd/mm/yy\\ hh:mm", 45366.3541666667, false, nullptr},
    {"DutchDate", "[$-413]dd/mm/yyyy", 47483, false, nullptr},
    {"SwissDate", "[$-807]dd/mm/yyyy", 45366, false, nullptr},
    {"GermanDateDotted", "[$-407]dd.mm.yyyy", 45366, false, "15.03.2024"},
    {"FrenchDate", "[$-40C]dd/mm/yyyy", 45366, false, "15/03/2024"},
    {"KoreanDate", "[$-412]yyyy/m/d", 45657.999, false, "2024/12/31"},
    {"SpanishDate", "[$-40A]dd/mm/yyyy", 45366, false, "15/03/2024"},
    {"SpanishNumber", "[$-40A]0.0", 42, false, nullptr}, // its marks not held
    // A fraction of a second in the decimal mark of the prefix's locale; of a locale not held,
    // refused.
    {"FrenchHundredths", "[$-40C]ss.00", 0.5000069, false, "00,60"},
    {"SwedishThousandths", "[$-41D]hh:mm:ss.000", 0.5000069, false, nullptr},
    {"CanadianDate", "[$-1009]m/d/yy h:mm", 45366.3541666667, false, nullptr},
    {"GermanDateEscaped", "[$-407]yyyy\\-mm\\-dd", 45366, false, "2024-03-15"},
    {"EnglishDateDotted", "[$-409]d\\.m\\.yyyy", 45366, false, "15.3.2024"},
    {"GermanNamesInFull", "[$-407]dddd, d. mmmm yyyy", 45366, false, "Freitag, 15. M\xE4rz 2024"},
    // A language's short months, where both programs shorten them alike.
    {"GermanShortMonth", "[$-407]d. mmm yyyy", 45366, false, nullptr}, // "Mär" and "Mrz"
    {"GermanShortMonthOfJanuary", "[$-407]d. mmm yy;@", 32874, false, "1. Jan 90"},
    {"GermanShortMonthOfOctober", "[$-407]mmm yy;@", 39000, false, "Okt 06"},
    {"AustrianShortMonth", "[$-C07]d-mmm-yy", 45657.999988, false, "31-Dez-24"},
    {"AustrianJanuary", "[$-C07]d-mmm-yy", 44927, false, nullptr},  // "J\xE4n" and "Jan"
    {"AustrianJanuaryInFull", "[$-C07]mmmm", 44927, false, nullptr}, // "J\xE4nner", "Januar"
    {"FrenchShortMonth", "[$-40C]d\\ mmm\\ yyyy;@", 45366, false, "15 mars 2024"},
    {"FrenchShortMonthWithAPoint", "[$-40C]d mmm yyyy", 45307, false, nullptr},
    {"DutchShortMonth", "[$-413]d-mmm-yy", 45366, false, "15-mrt-24"},
    {"ItalianHalfOfTheDay", "[$-410]h:mm AM/PM", 0.75, false, nullptr},
    {"CommaAmongDecimals", "0.0,0", 1234567.891, false, "1234567.89"},
    {"CommaAfterABlank", "0 ,", 1234567, false, nullptr},
    {"ThreeLettersOfElapsedHours", "[hhh]:mm", 1.5, false, nullptr},
    // Past 15 digits: below 2^53 one program shows every digit of the double, the other 15 and
    // zeros, so a whole number its 15 digits do not give is shown apart; General of a small
    // number of many digits too.
    {"DigitsBeyond15", "0", 9007199254740991, false, nullptr},
    {"SixteenDigitsOfAZip", "00000", 1234567890123456, false, nullptr},
    {"SixteenDigitsOfASocialSecurity", "000-00-0000", 1234567890123456, false, nullptr},
    {"SixteenDigitsOfAPercent", "0%", 12345678901234.56, false, nullptr},
    {"SixteenDigitsItsFifteenGive", "0", 1234567890123450, false, "1234567890123450"},
    {"DigitsAt2Pow53", "0", 9007199254740992, false, "9007199254740990"},
    {"DigitsBeyond15Grouped", "#,##0.00", 1.2345678901234566e17, false,
     "123,456,789,012,346,000.00"},
    {"ExactBeyond15", "0", 1e17, false, "100000000000000000"},
    {"GeneralSmallOfManyDigits", "General", 1.23456789e-09, false, nullptr},
    {"GeneralSmallOfFewDigits", "General", 1e-07, false, "0.0000001"},
    // Below 1e-4, the digits of General: one program shows all of them, the other rounds to
    // six with an exponent ("1.23457E-05") once they pass eleven characters.
    {"GeneralSmallOfSevenDigits", "General", 0.00001234567, false, nullptr},
    {"GeneralSmallOfSevenDigitsNegative", "General", -0.00001234567, false, nullptr},
    {"GeneralSmallWithinElevenCharacters", "General", 0.00001234, false, "0.00001234"},
    {"LargestDouble", "0.00E+00", 1.7976931348623157e308, false, nullptr}, // "INF" in one
    {"IsoDateSerial", "m/d/yyyy", 45366.3541666667, false, "3/15/2024"},
    // Zero under many percent signs is zero however the sheets scale it; another number not.
    {"ZeroUnderManyPercents", "0%%%", 0, false, "0%%%"},
    {"NumberUnderManyPercents", "0%%", 0.5, false, nullptr},
    // Families both programs show alike, each refused once.
    {"HashesWithoutGrouping", "##0.00", 12.5, false, "12.50"},
    {"HashesWithoutGroupingLarge", "##0", 1234567.891, false, "1234568"},
    {"HashesWithoutGroupingPercent", "##0.0%", 0.125, false, "12.5%"},
    {"HashesWithoutGroupingNegative", "##0.00_);(##0.00)", -98765.4321, false, "(98765.43)"},
    {"BlanksBeforeGroupedDigits", "#,??0.00", 12, false, " 12.00"},
    {"BlanksAmongGroups", "?,???", 12, false, "   12"},
    {"BlankBeforeGroupedDigits", "??,??0", 1234.5, false, " 1,235"},
    {"HalfOfTheDayInSmallLetters", "h:mm am/pm", 0.75, false, "6:00 PM"},
    {"DateAndHalfOfTheDayInSmallLetters", "m/d/yyyy h:mm am/pm", 45366.0416666667, false,
     "3/15/2024 1:00 AM"},
    {"TwoWholePlacesOfZeros", "00.0E+00", 12345, false, "01.2E+04"},
    {"ThreeWholePlacesOfZeros", "000.0E+00", 0.00123, false, "001.2E-03"},
    {"TwoWholePlacesOfOne", "00.00E+0", 1, false, "01.00E+0"},
    {"ExponentOfHashAndZero", "##0.0E+#0", 12345, false, "12.3E+3"},
    {"ExponentOfHash", "0E+#", 12345, false, "1E+4"},
    {"ExponentOfHashAtZero", "0E+#", 5, false, nullptr},
    // '?' places of an exponent leave a blank where it has fewer digits; after one whole place
    // one program shows a '0' for each place left over, '#' and '?' too.
    {"ExponentOfQuestionAndZero", "#0.0E+?0", 12.345, false, "12.3E+ 0"},
    {"NegativeExponentOfQuestionAndZero", "#0.0E+?0", 0.07, false, "7.0E- 2"},
    {"NegativeMantissaOfQuestionAndZero", "#0.0E+?0", -19.99, false, "-20.0E+ 0"},
    {"ExponentOfZeroAndQuestion", "0.0E+0?", 1234.5678, false, "1.2E+03"},
    {"ExponentOfTwoHashesAfterOnePlace", "0.0E+##", 1234.5678, false, nullptr}, // "03", "3"
    {"ExponentOfQuestionAfterOnePlace", "0.0E+?0", 1.5, false, nullptr},       // "00", " 0"
    {"ScientificHalfOfTheDigits", "0.00E+00", 1.045, false, "1.05E+00"},
    {"EuroOfTheFormatDialogs", "[$\xE2\x82\xAC-1]#,##0.00", 1234.5, false,
     "\x80"
     "1,234.50"},
    {"EuroOfTheGermanDialog", "[$\xE2\x82\xAC-2]\\ #,##0.00", 12.5, false, "\x80 12.50"},
    {"OtherDigitsInEnglish", "[DBNum1]0", 123, false, "123"},
    {"OtherDigitsOfJapanese", "[DBNum1][$-411]General", 123, false, nullptr},
    {"GermanMarks", "[$-407]##0.0E+0", 0.125, false, "125,0E-3"},
    {"FrenchMarks", "[$-40C]0.0", 42, false, "42,0"},
    {"FrenchThousands", "[$-40C]#,##0.0", 1234, false, nullptr},
    {"GermanMarksOfTheFirstSectionOnly", "0.0;[$-407]0.0", -5.5, false, nullptr},
    {"TenthsOfASecond", "ss.0", 0.0416608796, false, "59.5"},
    {"ElapsedSecondsOfManyDays", "[s]", 1000.0001, false, "86400009"},
    {"PercentAfterABlankOfAHalf", "0.0 %", 0.0005, false, "0.1 %"},
};

INSTANTIATE_TEST_SUITE_P(Issue, NumberFormatCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
