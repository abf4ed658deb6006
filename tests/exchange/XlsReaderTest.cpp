// The .xls reader: every kind of cell, typed or as a formula's stored result, as the cells of a
// workbook range give it; the texts of both file versions; the sheet's declared size; the
// columns held as the workbook opens; damaged records.
#include "Workbook.h"
#include "WorkbookCells.h"
#include "FileUtil.h"
#include "SheetFixtures.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

const std::string kHere = EXCHANGE_TEST_DIR;

// A cell as "type/number/text" (SHEET_VALUE_TYPE by its number).
std::string Shown(const SheetValue& cell) {
    return std::to_string(cell.type) + "/" + SheetNumberText(cell.number) + "/" + cell.text;
}

class XlsReaderTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) { return m_dir.path().toStdString() + "/" + name; }

    // Runs odd_sheets.py with `arguments`.
    void OddSheets(const QStringList& arguments) {
        QProcess tool;
        tool.start("/usr/bin/python3",
                   QStringList{QString::fromStdString(kHere + "odd_sheets.py")} + arguments);
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    // The cells of worksheet 1 from A1 to the last used cell, one row a line, the cells
    // shown apart by " | "; "refused: " and the reason when the workbook does not open.
    std::string Cells(const std::string& path, long heldColumns = 0,
                      long longest = kMaxSheetCellText) {
        WorkbookFiles app;
        app.CreateDispatch();
        app.SetHeldColumns(heldColumns);
        app.SetLongestText(longest);
        Workbook book = app.WorkbooksOpen(path);
        if (!book.IsOpen())
            return "refused: " + app.GetOpenError();
        const SheetRange used = book.GetWorksheet(1).GetUsedRange();
        std::string shown;
        book.GetWorksheet(1).ReadRows(
            1, used.GetRow() + used.GetRows() - 1, used.GetColumn() + used.GetColumns() - 1,
            [&shown](long, const std::vector<SheetValue>& cells) {
                for (size_t c = 0; c < cells.size(); ++c)
                    shown += (c ? " | " : "") + Shown(cells[c]);
                shown += "\n";
            });
        return shown;
    }

    // The cells of column B by the names in column A.
    std::map<std::string, std::string> Named(const std::string& path) {
        WorkbookFiles app;
        app.CreateDispatch();
        app.SetHeldColumns(2);
        Workbook book = app.WorkbooksOpen(path);
        EXPECT_TRUE(book.IsOpen()) << app.GetOpenError();
        std::map<std::string, std::string> named;
        if (!book.IsOpen())
            return named;
        const SheetArray cells = book.GetWorksheet(1).GetUsedRange().GetValue();
        for (long r = 1; r <= cells.GetRows(); ++r)
            named[cells.At(r, 1).text] = Shown(cells.At(r, 2));
        return named;
    }

    QTemporaryDir m_dir;
};

const std::string kDate = std::to_string(SHEET_DATE) + "/";
const std::string kNumber = std::to_string(SHEET_NUMBER) + "/";
const std::string kBool = std::to_string(SHEET_BOOL) + "/";
const std::string kError = std::to_string(SHEET_ERROR) + "/0/";
const std::string kString = std::to_string(SHEET_STRING) + "/0/";
const std::string kNoCodepage = std::to_string(SHEET_NO_CODEPAGE) + "/0/";

// Every kind of cell, typed and as a formula's stored result, in both date systems: a number
// whose cell format shows a date is the date (a format of the workbook's own, or a built-in
// one), a boolean is one, an error names itself.
TEST_F(XlsReaderTest, EveryKindOfCellGivesItsValue) {
    for (const bool date1904 : {false, true}) {
        SCOPED_TRACE(date1904 ? "1904" : "1900");
        const std::string path = Path("kinds.xls");
        OddSheets(date1904 ? QStringList{"xlskinds", QString::fromStdString(path), "1904"}
                           : QStringList{"xlskinds", QString::fromStdString(path)});
        const std::map<std::string, std::string> cells = Named(path);
        // The serial day of 2024-03-15 in either system.
        const std::string day = date1904 ? "43904" : "45366";
        const std::map<std::string, std::string> expected = {
            {"NUMBER", kNumber + "12.5/"},
            {"WHOLE", kNumber + "100000/"},
            {"NEGATIVE", kNumber + "-7.25/"},
            {"HUGE", kNumber + "1e+300/"},
            {"DATE", kDate + day + "/2024-03-15"},
            {"DATETIME", kDate + day + ".354166666664/2024-03-15 08:30:00"},
            {"TIME", kDate + "0.3541666666666667/" + (date1904 ? "1904-01-01 " : "") + "08:30:00"},
            {"BUILTIN_DATE", kDate + "45366/" + (date1904 ? "2028-03-16" : "2024-03-15")},
            {"PERCENT", kNumber + "0.5/"},
            {"QUOTED_D", kNumber + "3/"},
            {"TRUE", kBool + "1/"},
            {"FALSE", kBool + "0/"},
            {"DIV0", kError + "#DIV/0!"},
            {"NA", kError + "#N/A"},
            {"TEXT", kString + "Caf\xE9"},
            {"OMEGA", kNoCodepage + "U+03A9"},
            {"LONG", kString + std::string(9000, '\xE9')},
            {"AFTER", kString + "after the long text"},
            {"LONE_LOW", kNoCodepage + "U+FFFD"},
            {"LONE_HIGH", kNoCodepage + "U+FFFD"},
            {"F_NUMBER", kNumber + "42/"},
            {"F_DATE", kDate + "45366/" + (date1904 ? "2028-03-16" : "2024-03-15")},
            {"F_BOOL", kBool + "1/"},
            {"F_ERROR", kError + "#DIV/0!"},
        };
        for (const auto& [name, value] : expected) {
            const auto found = cells.find(name);
            ASSERT_NE(found, cells.end()) << name;
            EXPECT_EQ(found->second.substr(0, 200), value.substr(0, 200)) << name;
            EXPECT_EQ(found->second.size(), value.size()) << name;
        }
    }
}

// The cells of the shipped workbooks, as spreadsheet programs wrote them or with records
// patched by hand: formula results of every kind (LibreOffice Calc), a BIFF5 workbook's text
// result, STRING records holding a surrogate pair, Latin-1, an empty text, and texts cut short
// (a formula whose result cannot be read), and a NUL inside a text, kept for the import to
// refuse.
TEST_F(XlsReaderTest, ShippedWorkbooksGiveTheirCells) {
    const struct {
        const char* file;
        const char* cell;
        std::string shown;
    } cases[] = {
        {"calc-tag-formulas-date-bool-error.xls", "E2", kNumber + "42/"},
        {"calc-tag-formulas-date-bool-error.xls", "E3", kString + "ABCD"},
        {"calc-tag-formulas-date-bool-error.xls", "E4", kError + "#DIV/0!"},
        {"calc-tag-formulas-date-bool-error.xls", "E5", kBool + "1/"},
        {"calc-tag-formulas-date-bool-error.xls", "E6", kString},
        {"calc-tag-formulas-date-bool-error.xls", "E13", kError + "#N/A"},
        {"calc-tag-formulas-date-bool-error.xls", "E14", kBool + "0/"},
        {"calc-tag-formulas-date-bool-error.xls", "E15", kDate + "45366/2024-03-15"},
        {"biff5-formula.xls", "A1", kString + "Text"},
        {"biff5-formula.xls", "B2", kNumber + "42/"},
        {"biff5-formula.xls", "B3", kString + "Hello"},
        {"kinds.xls", "A2", kNoCodepage + "U+1F600"},
        {"kinds.xls", "A3", kString + "caf\xE9"},
        // An empty text result in a workbook that no engine calculated (no RECALCID): the
        // result of a writer that stores none.
        {"kinds.xls", "A6", std::to_string(SHEET_NO_VALUE) + "/0/"},
        {"kinds.xls", "A8", kString},
        {"kinds.xls", "A9", std::to_string(SHEET_NO_VALUE) + "/0/"},
        {"kinds.xls", "A10", std::to_string(SHEET_NO_VALUE) + "/0/"},
        {"tags-nul.xls", "F2", kString + std::string("YE\0S", 4)},
        {"tags-nul.xls", "A4", kString + std::string("XN_NAME\0Z", 9)},
        {"tags.xls", "A3", kString + "Caf\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.cell);
        WorkbookFiles app;
        app.CreateDispatch();
        Workbook book = app.WorkbooksOpen(kHere + "data/" + c.file);
        ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
        const SheetArray cell = book.GetWorksheet(1).GetRange(c.cell, c.cell).GetValue();
        EXPECT_EQ(Shown(cell.At(1, 1)).substr(0, c.shown.size() + 8), c.shown);
    }
}

// One sheet of a spreadsheet program saved as .xls and as .xlsx (whose zip entries carry data
// descriptors) gives the same cells on both roads: numbers, texts, formula results of every
// kind, dates.
TEST_F(XlsReaderTest, TheSameSheetGivesTheSameCellsAsXlsAndAsXlsx) {
    const std::string xls = Cells(kHere + "data/calc-tag-formulas-date-bool-error.xls");
    EXPECT_EQ(xls, Cells(kHere + "data/calc-tag-formulas-date-bool-error.xlsx"));
    EXPECT_NE(xls.find(kError + "#DIV/0!"), std::string::npos) << xls;
}

// The texts of a BIFF5 workbook, typed and a formula's result, are read in the workbook's
// code page: the same byte is another character in each.
TEST_F(XlsReaderTest, Biff5TextsAreReadInTheWorkbooksCodePage) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(kHere + "data/biff5-formula.xls", bytes));
    // The texts (and the formula's own copy of its text) with an accented letter.
    const auto replace = [&bytes](const std::string& from, const std::string& to) {
        size_t replaced = 0;
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
            bytes.replace(at, from.size(), to);
            ++replaced;
        }
        ASSERT_GT(replaced, 0u) << from;
    };
    replace("Hello", "H\xE9llo");
    replace("Text", "T\xE9xt");
    const std::string codepage("\x42\x00\x02\x00\xE4\x04", 6); // CODEPAGE 1252
    const struct {
        uint16_t codepage;
        std::string shown;
    } cases[] = {
        {1252, kString + "T\xE9xt | " + kString + "H\xE9llo"},
        {1251, kNoCodepage + "U+0439 | " + kNoCodepage + "U+0439"},   // Cyrillic
        {10000, kString + "T\xC8xt | " + kString + "H\xC8llo"},      // Mac Roman
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codepage);
        std::string patched = bytes;
        const size_t at = patched.find(codepage);
        ASSERT_NE(at, std::string::npos);
        patched[at + 4] = char(c.codepage & 0xFF);
        patched[at + 5] = char(c.codepage >> 8);
        ASSERT_TRUE(WriteFileAtomic(Path("biff5.xls"), patched));
        WorkbookFiles app;
        app.CreateDispatch();
        Workbook book = app.WorkbooksOpen(Path("biff5.xls"));
        ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
        const SheetArray cells = book.GetWorksheet(1).GetRange("A1", "B3").GetValue();
        EXPECT_EQ(Shown(cells.At(1, 1)) + " | " + Shown(cells.At(3, 2)), c.shown);
    }
}

// A sheet that declares more cells than a workbook may hold is refused from its DIMENSIONS
// record, before any of its cells is read.
TEST_F(XlsReaderTest, ASheetDeclaringTooManyCellsIsRefused) {
    EXPECT_EQ(Cells(kHere + "data/xls-dimension-65536x256.xls", 8),
              "refused: the first worksheet holds more than 8000000 cells");
}

// The rows of an .xls sheet come from the cells its opening pass held (the columns the import
// takes), and rows of more columns from a further pass over the file: both the sheet's cells.
TEST_F(XlsReaderTest, RowsOfHeldColumnsAndOfMoreColumnsAreTheCellsOfTheFile) {
    const long kRows = 300, kColumns = 12;
    std::vector<std::vector<SheetCell>> rows;
    std::string expected;
    for (long r = 2; r <= kRows + 1; ++r) {
        std::vector<SheetCell> row;
        for (long c = 1; c <= kColumns; ++c) {
            SheetCell cell;
            if ((r + c) % 5 == 0) {
                // left empty
            } else if (c % 3 == 0) {
                cell.text = "R" + std::to_string(r) + "C" + std::to_string(c);
            } else {
                cell.isNumber = true;
                cell.number = double(r * 100 + c) / 4;
            }
            row.push_back(cell);
            expected += (c > 1 ? " | " : "") +
                        (cell.isNumber    ? kNumber + SheetNumberText(cell.number) + "/"
                         : cell.text.empty() ? std::string("0/0/")
                                             : kString + cell.text);
        }
        expected += "\n";
        rows.push_back(row);
    }
    std::vector<std::string> header;
    std::string head;
    for (long c = 1; c <= kColumns; ++c) {
        header.push_back("H" + std::to_string(c));
        head += (c > 1 ? " | " : "") + kString + header.back();
    }
    WriteSheetXlsx(Path("wide.xlsx"), header, rows);
    CopyXlsxToXls(kHere + "odd_sheets.py", Path("wide.xlsx"), Path("wide.xls"));

    EXPECT_EQ(Cells(Path("wide.xls"), 4), head + "\n" + expected);
    EXPECT_EQ(Cells(Path("wide.xls"), 0), head + "\n" + expected);
    // The held columns are handed without the file.
    WorkbookFiles app;
    app.CreateDispatch();
    app.SetHeldColumns(4);
    Workbook book = app.WorkbooksOpen(Path("wide.xls"));
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("wide.xls"))));
    long handed = 0;
    book.GetWorksheet(1).ReadRows(2, kRows + 1, 4, [&](long r, const std::vector<SheetValue>& cells) {
        ++handed;
        EXPECT_EQ(Shown(cells[2]), (r + 3) % 5 == 0 ? "0/0/"
                                                    : kString + "R" + std::to_string(r) + "C3");
    });
    EXPECT_EQ(handed, kRows);
}

// Records whose lengths or references do not hold: the file is refused with the reason, or the
// one cell given as what it is, never a read beyond the bytes.
TEST_F(XlsReaderTest, DamagedRecordsAreRefused) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(kHere + "data/tags.xls", bytes));
    const std::string damaged = "refused: it is a damaged .xls workbook";
    const struct {
        const char* name;
        std::string find;  // once in the file
        size_t at;         // where in it the patch goes
        std::string patch;
        std::string shown; // what Cells() gives, or the start of it
    } cases[] = {
        {"a cell record longer than the stream", std::string("\x7e\x02\x0a\x00", 4), 2,
         std::string("\xff\x0f", 2), damaged},
        {"a shared string longer than its records", std::string("\x08\x00\x00TAG NAME", 11),
         0, std::string("\xff\x7f", 2), damaged},
        {"a sheet beyond the stream", std::string("\x85\x00\x0c\x00", 4), 4,
         std::string("\x00\x00\x00\x7f", 4), "refused: the first worksheet cannot be read"},
        {"a shared string the workbook does not hold",
         std::string("\xfd\x00\x0a\x00\x01\x00\x00\x00", 8), 10,
         std::string("\xff\xff\xff\x00", 4),
         kString + "TAG NAME | " + kString + "TAG DATATYPE | " + kString + "ADDRESS/EXP | " +
             kString + "# OF CHARACTERS | " + kString + "INITIAL VALUE | " + kString +
             "RETENTIVE FLAG | " + kString + "PLC /INT/EXP | " + kString + "WRITE TAG\n" +
             std::to_string(SHEET_BAD_STRING) + "/16777215/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t at = bytes.find(c.find);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find(c.find, at + 1), std::string::npos);
        std::string patched = bytes;
        patched.replace(at + c.at, c.patch.size(), c.patch);
        ASSERT_TRUE(WriteFileAtomic(Path("damaged.xls"), patched));
        for (const long held : {0L, 8L})
            EXPECT_EQ(Cells(Path("damaged.xls"), held).substr(0, c.shown.size()), c.shown);
    }
}

} // namespace
