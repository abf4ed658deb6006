// Numbers in the value columns of the tag import: every whole number a column takes lands as
// it was, in every form of the file; a value the column does not take refuses its row with a
// line that names the row, the cell, the value and what the column takes.
#include "TagExchangeFixture.h"
#include "SheetFixtures.h"
#include "TagImportJob.h"
#include "TagTypes.h"
#include "ValueTypes.h"
#include "Vocabulary.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kHere = EXCHANGE_TEST_DIR;

// The whole numbers around each power of ten (one less, itself, one more) that a type's
// values take, from its smallest to its largest, and those two.
std::vector<long long> WholeNumbersAroundPowersOfTen(uint8_t type) {
    const ValueTypeUtilities values(type);
    const auto largest = static_cast<long long>(std::stod(values.GetMaxValueText()));
    const auto smallest = static_cast<long long>(std::stod(values.GetMinValueText()));
    std::vector<long long> numbers = {0, smallest, largest};
    for (long long power = 1; power <= largest; power *= 10)
        for (const long long n : {power - 1, power, power + 1})
            for (const long long signedN : {n, -n})
                if (signedN >= smallest && signedN <= largest)
                    numbers.push_back(signedN);
    return numbers;
}

// The image of a value text as the tag keeps it.
std::vector<uint8_t> Image(uint8_t type, const std::string& text) {
    uint8_t image[4] = {};
    ValueTypeUtilities(type).TextToImage(text, image);
    return {image, image + 4};
}

class ImportedNumbersTest : public TagExchangeTest {
protected:
    using Cell = SheetCell;
    static Cell Text(std::string text) { return {std::move(text), 0, false}; }
    static Cell Number(double number) { return {"", number, true}; }

    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // Writes the header and the rows as an .xlsx workbook (libxlsxwriter).
    void WriteXlsx(const std::string& path, const std::vector<std::vector<Cell>>& rows) {
        WriteSheetXlsx(path,
                       std::vector<std::string>(g_TagExchangeHeaders,
                                                g_TagExchangeHeaders + kTagExchangeColumns),
                       rows);
    }
    // Copies an .xlsx workbook into an .xls one (python3-xlwt).
    static void CopyToXls(const std::string& xlsx, const std::string& xls) {
        CopyXlsxToXls(kHere + "odd_sheets.py", xlsx, xls);
    }
    // The workbook of the rows in each form the import reads: its logs, one per form.
    std::vector<std::string> ImportEachForm(const std::vector<std::vector<Cell>>& rows) {
        std::vector<std::string> logs;
        const std::string xlsx = Path("numbers.xlsx");
        const std::string xls = Path("numbers.xls");
        WriteXlsx(xlsx, rows);
        CopyToXls(xlsx, xls);
        for (const std::string& path : {xlsx, xls}) {
            ResetTagServiceGlobals();
            logs.push_back(ImportWorkbook(path));
        }
        return logs;
    }

    QTemporaryDir m_dir;
};

// Every whole number around each power of ten that an initial value of each numeric type
// takes, and every character count around a power of ten, in number cells of an .xlsx and an
// .xls workbook: each lands as it was, with its retentive flag.
TEST_F(ImportedNumbersTest, WholeNumbersInNumberCellsLandAsTheyWere) {
    struct Expected {
        std::string name;
        uint8_t type;
        std::string value; // the initial value's text, or the character count's
    };
    std::vector<Expected> expected;
    std::vector<std::vector<Cell>> rows;
    for (uint8_t type = DISCRETE; type <= FLOATING_PT_32; ++type)
        for (const long long n : WholeNumbersAroundPowersOfTen(type)) {
            const std::string name = "N" + std::to_string(rows.size());
            expected.push_back({name, type, std::to_string(n)});
            rows.push_back({Text(name), Text(g_TagDataTypeNames[2 * type]), Text(""), Text(""),
                            Number(double(n)), Text("YES"), Text("INTERNAL")});
        }
    for (const long long count : {2LL, 10LL, 12LL, 38LL, 40LL}) {
        const std::string name = "C" + std::to_string(count);
        expected.push_back({name, ASCII_STRING, std::to_string(count)});
        rows.push_back({Text(name), Text("ASCII_STRING"), Text(""), Number(double(count))});
    }
    ASSERT_GT(rows.size(), 150u);
    for (const std::string& log : ImportEachForm(rows)) {
        EXPECT_EQ(log, "");
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.name + " " + e.value);
            const Tag* tag = Find(e.name);
            ASSERT_NE(tag, nullptr);
            if (e.type == ASCII_STRING) {
                EXPECT_EQ(std::to_string(tag->charCount), e.value);
                continue;
            }
            ASSERT_TRUE(tag->hasInitialValue);
            EXPECT_EQ(std::vector<uint8_t>(tag->initialValue.begin(), tag->initialValue.end()),
                      Image(e.type, e.value));
            EXPECT_EQ(tag->retentive, 1);
        }
    }
}

// An initial value that the tag's data type does not take (out of its range, a fraction on a
// whole-number tag, no number) refuses its row with a line naming the row, the cell, the value
// and what the column takes, on the comma-delimited road as in each workbook form; nothing of
// that row lands, and the rows around it do.
TEST_F(ImportedNumbersTest, AValueTheTypeDoesNotTakeRefusesItsRowOnEveryRoad) {
    const struct {
        const char* type;
        Cell value;
        std::string shown;
        std::string takes;
    } cases[] = {
        {"UNSIGNED_INT_16", Number(70000), "70000", "whole numbers from 0 to 65535"},
        {"UNSIGNED_INT_16", Number(-1), "-1", "whole numbers from 0 to 65535"},
        {"UNSIGNED_INT_16", Number(7.999999999999999), "7.999999999999999, a fraction",
         "whole numbers from 0 to 65535"},
        {"SIGNED_INT_8", Number(-129), "-129", "whole numbers from -128 to 127"},
        {"SIGNED_INT_32", Number(2147483648.0), "2147483648",
         "whole numbers from -2147483648 to 2147483647"},
        {"BCD_INT_32", Number(1e8), "100000000", "whole numbers from 0 to 99999999"},
        {"DISCRETE", Number(2), "2", "whole numbers from 0 to 1"},
        {"FLOATING_PT_32", Number(1e40), "1e+40", "numbers from -10000000000 to 10000000000"},
        {"FLOATING_PT_32", Number(1e300), "1e+300", "numbers from -10000000000 to 10000000000"},
    };
    std::vector<std::vector<Cell>> rows;
    std::vector<std::string> refusals;
    for (const auto& c : cases) {
        const std::string row = std::to_string(rows.size() + 2);
        rows.push_back({Text("V" + row), Text(c.type), Text(""), Text(""), c.value, Text("NO"),
                        Text("INTERNAL")});
        refusals.push_back(std::to_string(rows.size()) + "  Row " + row +
                           " is not imported: the cell E" + row + " holds " + c.shown +
                           ", but the column takes " + c.takes + ".\r\n\r\n");
    }
    rows.push_back({Text("GOOD"), Text("UNSIGNED_INT_16"), Text(""), Text(""), Number(5),
                    Text("NO"), Text("INTERNAL")});
    rows.push_back({Text("FINE"), Text("FLOATING_PT_32"), Text(""), Text(""), Number(-1e10),
                    Text("YES"), Text("INTERNAL")});
    // The comma-delimited form holds the texts that the number cells give.
    std::string csv = "TAG NAME,TAG DATATYPE,ADDRESS/EXP,# OF CHARACTERS,INITIAL VALUE,"
                      "RETENTIVE FLAG,PLC /INT/EXP,WRITE TAG\r\n";
    for (const std::vector<Cell>& row : rows) {
        for (const Cell& cell : row)
            csv += (cell.isNumber ? SheetNumberText(cell.number) : cell.text) + ",";
        csv += "\r\n";
    }
    std::vector<std::string> logs = ImportEachForm(rows);
    ResetTagServiceGlobals();
    TAG_CSV_IMPORT options;
    options.kind = "Tag";
    logs.push_back(TagImportJob(ProjectTags()).ImportCsv(csv, options, {}).log);
    for (size_t road = 0; road < logs.size(); ++road) {
        SCOPED_TRACE(road);
        std::string expected;
        for (const std::string& refusal : refusals)
            expected += refusal + (road == 2 ? "\r\n" : ""); // the comma-delimited log's own
        EXPECT_EQ(logs[road], expected);
    }
    // The tags of the comma-delimited road, the last one read.
    ASSERT_EQ(ProjectTags().size(), 2u);
    EXPECT_EQ(Find("GOOD")->initialValue, (std::array<uint8_t, 4>{5, 0, 0, 0}));
    EXPECT_EQ(Find("GOOD")->retentive, 0);
    EXPECT_EQ(std::vector<uint8_t>(Find("FINE")->initialValue.begin(),
                                   Find("FINE")->initialValue.end()),
              Image(FLOATING_PT_32, "-10000000000"));
    EXPECT_EQ(Find("FINE")->retentive, 1);
}

// The formula cells of an .xls workbook give the results the file stores with them: a workbook
// saved by a spreadsheet program (COUNT's initial value is =40+2), and one whose second
// formula stores an error, which is given as that error, not as a result the file lacks.
TEST_F(ImportedNumbersTest, FormulaCellsOfAnXlsWorkbookGiveTheirStoredResults) {
    std::string log = ImportWorkbook(kHere + "data/calc-formulas-tags.xls");
    EXPECT_EQ(log.find("E8"), std::string::npos) << log;
    const Tag* count = Find("COUNT");
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(count->hasInitialValue);
    EXPECT_EQ(count->initialValue, (std::array<uint8_t, 4>{42, 0, 0, 0}));
    EXPECT_EQ(count->retentive, 0);

    ResetTagServiceGlobals();
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(kHere + "odd_sheets.py"), "xlsresults",
                                    QString::fromStdString(Path("results.xls"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    WorkbookFiles files;
    files.CreateDispatch();
    Workbook results = files.WorkbooksOpen(Path("results.xls"));
    ASSERT_TRUE(results.IsOpen()) << files.GetOpenError();
    const SheetArray cells = results.GetWorksheet(1).GetRange("E2", "E3").GetValue();
    EXPECT_EQ(cells.At(1, 1).type, SHEET_NUMBER);
    EXPECT_EQ(cells.At(1, 1).number, 42);
    EXPECT_EQ(cells.At(2, 1).type, SHEET_ERROR);
    EXPECT_EQ(cells.At(2, 1).text, "#DIV/0!");
    log = ImportWorkbook(Path("results.xls"));
    EXPECT_EQ(log.find("does not carry"), std::string::npos) << log;
    EXPECT_EQ(Find("ANSWER")->initialValue, (std::array<uint8_t, 4>{42, 0, 0, 0}));
    EXPECT_EQ(Find("ANSWER")->retentive, 1);
}

// A formula of an .xls workbook whose result is a date gives the date, as the .xlsx and the
// comma-delimited forms of the same sheet do: a whole-number column refuses it, naming the
// cell, where it took the date's serial number before.
TEST_F(ImportedNumbersTest, AnXlsFormulaWhoseResultIsADateGivesTheDate) {
    const std::string log = ImportWorkbook(kHere + "data/calc-tag-formulas-date-bool-error.xls");
    EXPECT_NE(log.find("Row 15 is not imported: the cell E15 holds 2024-03-15, which is not a "
                       "number; the column takes whole numbers."),
              std::string::npos)
        << log;
    EXPECT_EQ(Find("F_DATE"), nullptr);
}

// A NUL inside a text of an .xls workbook stays in the cell's text, so that its row is refused
// naming the cell, not imported with the text cut at the NUL.
TEST_F(ImportedNumbersTest, ANulInAnXlsTextRefusesItsRow) {
    const std::string log = ImportWorkbook(kHere + "data/tags-nul.xls");
    for (const char* line : {"Row 2 is not imported: the cell F2 holds the byte 0x00 (NUL)",
                             "Row 3 is not imported: the cell E3 holds the byte 0x00 (NUL)",
                             "Row 4 is not imported: the cell A4 holds the byte 0x00 (NUL)"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(ProjectTags().size(), 1u);
}

} // namespace
