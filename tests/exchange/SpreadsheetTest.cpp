// The spreadsheet layer: .xlsx written by us and read by a second reader, .xlsx written by
// that reader's library and read by us, the shipped .xls fixture, and the failures.
#include "ExcelAutomation.h"
#include "FileUtil.h"
#include "ExchangeFileDialog.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

const std::string kToolDir = EXCHANGE_TEST_DIR;

// Runs the second reader/writer; its standard output.
std::string SheetTool(const std::string& mode, const std::string& path) {
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(kToolDir + "sheet_tool.py"),
                                    QString::fromStdString(mode), QString::fromStdString(path)});
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput().toStdString();
}

class SpreadsheetTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) { return m_dir.path().toStdString() + "/" + name; }

    // The writing sequence of the exports: add, sheet 1, A1 resized, the array as its value.
    CExcelWorkbook WriteRows(CExcelApplication& app, const std::vector<std::vector<std::string>>& rows) {
        EXPECT_TRUE(app.CreateDispatch());
        CExcelWorkbook book = app.WorkbooksAdd();
        CExcelRange range = book.GetWorksheet(1).GetRange("A1", "A1").Resize(long(rows.size()), 3);
        CSheetArray cells(long(rows.size()), 3, 0);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                cells.PutString(long(r), long(c), rows[r][c]);
        range.SetValue(cells);
        return book;
    }

    QTemporaryDir m_dir;
};

TEST_F(SpreadsheetTest, WrittenWorkbookReadsBackInASecondReader) {
    CExcelApplication app;
    // "Caf\xE9" is Windows-1252; the file holds UTF-8. A short row leaves its cells empty.
    CExcelWorkbook book = WriteRows(app, {{"TAG NAME", "ADDRESS/EXP", "WRITE TAG"},
                                          {"Caf\xE9", "a,b \"c\"", "[[DEST]]"},
                                          {"ONLY", "", ""}});
    ASSERT_TRUE(book.SaveAs(Path("out.xlsx")));
    EXPECT_EQ(SheetTool("dump", Path("out.xlsx")),
              "A1\tstr\tTAG NAME\nB1\tstr\tADDRESS/EXP\nC1\tstr\tWRITE TAG\n"
              "A2\tstr\tCaf\xC3\xA9\nB2\tstr\ta,b \"c\"\nC2\tstr\t[[DEST]]\n"
              "A3\tstr\tONLY\n");
    // And our own reader gives the same cells back.
    CExcelWorkbook again = app.WorkbooksOpen(Path("out.xlsx"));
    ASSERT_TRUE(again.IsOpen()) << app.GetOpenError();
    const CExcelRange used = again.GetWorksheet(1).GetUsedRange();
    EXPECT_EQ(used.GetRows(), 3);
    EXPECT_EQ(used.GetColumns(), 3);
    const CSheetArray cells = used.GetValue();
    EXPECT_EQ(cells.At(2, 1).text, "Caf\xE9");
    EXPECT_EQ(cells.At(2, 2).text, "a,b \"c\"");
    EXPECT_EQ(cells.At(3, 2).type, SHEET_EMPTY);
}

TEST_F(SpreadsheetTest, ReadsAWorkbookOfTheSecondWriter) {
    SheetTool("write", Path("in.xlsx"));
    CExcelApplication app;
    ASSERT_TRUE(app.CreateDispatch());
    CExcelWorkbook book = app.WorkbooksOpen(Path("in.xlsx"));
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    // The used range starts where the values start.
    const CExcelRange used = book.GetWorksheet(1).GetUsedRange();
    EXPECT_EQ(used.GetRow(), 3);
    EXPECT_EQ(used.GetColumn(), 2);
    EXPECT_EQ(used.GetRows(), 2);
    EXPECT_EQ(used.GetColumns(), 4);
    // Read from A1 to the last used cell, as the imports do.
    const CSheetArray cells =
        book.GetWorksheet(1).GetRange("A1", "A1").Resize(used.GetRow() + used.GetRows() - 1,
                                                         used.GetColumn() + used.GetColumns() - 1)
            .GetValue();
    ASSERT_EQ(cells.GetUpperBound(1), 4);
    ASSERT_EQ(cells.GetUpperBound(2), 5);
    EXPECT_EQ(cells.At(1, 1).type, SHEET_EMPTY);
    EXPECT_EQ(cells.At(3, 2).type, SHEET_STRING);
    EXPECT_EQ(cells.At(3, 2).text, "TANK");
    EXPECT_EQ(cells.At(3, 3).type, SHEET_NUMBER);
    EXPECT_DOUBLE_EQ(cells.At(3, 3).number, 12.4);
    EXPECT_EQ(cells.At(3, 4).type, SHEET_BOOL);
    EXPECT_EQ(cells.At(3, 5).type, SHEET_DATE);
    EXPECT_EQ(cells.At(4, 2).text, "Caf\xE9, \"quoted\"");
    EXPECT_DOUBLE_EQ(cells.At(4, 3).number, 7);
    book.Close(1);
    app.Quit();
}

TEST_F(SpreadsheetTest, ReadsTheXlsFixture) {
    CExcelApplication app;
    ASSERT_TRUE(app.CreateDispatch());
    CExcelWorkbook book = app.WorkbooksOpen(kToolDir + "data/tags.xls");
    ASSERT_TRUE(book.IsOpen()) << app.GetOpenError();
    const CExcelRange used = book.GetWorksheet(1).GetUsedRange();
    EXPECT_EQ(used.GetRows(), 4);
    EXPECT_EQ(used.GetColumns(), 8);
    const CSheetArray cells = used.GetValue();
    EXPECT_EQ(cells.At(1, 8).text, "WRITE TAG");
    EXPECT_EQ(cells.At(2, 1).text, "TANK_LEVEL");
    EXPECT_EQ(cells.At(2, 4).type, SHEET_EMPTY);
    EXPECT_EQ(cells.At(3, 1).text, "Caf\xE9");
    EXPECT_EQ(cells.At(3, 4).type, SHEET_NUMBER);
    EXPECT_DOUBLE_EQ(cells.At(3, 4).number, 20);
    EXPECT_DOUBLE_EQ(cells.At(4, 1).number, 12.4);
    EXPECT_EQ(cells.At(4, 2).type, SHEET_DATE);
}

TEST_F(SpreadsheetTest, FilesThatAreNoWorkbookAreNotOpened) {
    ASSERT_TRUE(WriteFileAtomic(Path("text.xlsx"), std::string("TAG NAME,TAG DATATYPE\r\n")));
    ASSERT_TRUE(WriteFileAtomic(Path("text.xls"), std::string(600, 'x')));
    CExcelApplication app;
    ASSERT_TRUE(app.CreateDispatch());
    for (const char* name : {"text.xlsx", "text.xls", "missing.xlsx"}) {
        EXPECT_FALSE(app.WorkbooksOpen(Path(name)).IsOpen()) << name;
        EXPECT_FALSE(app.GetOpenError().empty()) << name;
    }
    // A closed workbook refuses further calls with the status error.
    CExcelWorkbook book = app.WorkbooksAdd();
    CExcelWorksheet sheet = book.GetWorksheet(1);
    book.Close(1);
    EXPECT_THROW(sheet.GetUsedRange(), CSheetException);
}

// Damaged .xls files on which the system's .xls reader overruns its buffers: the read runs
// in a child process, so the file is refused with a reason and the program goes on.
TEST_F(SpreadsheetTest, XlsFilesThatBreakTheReaderAreRefused) {
    CExcelApplication app;
    ASSERT_TRUE(app.CreateDispatch());
    for (const char* name : {"xls-freexl-open-heap-overflow", "xls-freexl-open-iconv-stack-underflow"}) {
        const std::string source = kToolDir + "../fuzz/corpus/spreadsheet/" + name;
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(source, bytes)) << source;
        ASSERT_TRUE(WriteFileAtomic(Path("damaged.xls"), bytes));
        EXPECT_FALSE(app.WorkbooksOpen(Path("damaged.xls")).IsOpen()) << name;
        EXPECT_FALSE(app.GetOpenError().empty()) << name;
    }
    // The reader still reads a sound file afterwards.
    EXPECT_TRUE(app.WorkbooksOpen(kToolDir + "data/tags.xls").IsOpen());
}

TEST_F(SpreadsheetTest, EmptySheetUsesTheCellA1) {
    CExcelApplication app;
    ASSERT_TRUE(app.CreateDispatch());
    CExcelWorkbook book = app.WorkbooksAdd();
    ASSERT_TRUE(book.SaveAs(Path("empty.xlsx")));
    CExcelWorkbook again = app.WorkbooksOpen(Path("empty.xlsx"));
    ASSERT_TRUE(again.IsOpen()) << app.GetOpenError();
    const CExcelRange used = again.GetWorksheet(1).GetUsedRange();
    EXPECT_EQ(used.GetCount(), 1);
    EXPECT_EQ(used.GetRow(), 1);
    EXPECT_EQ(used.GetColumn(), 1);
}

TEST_F(SpreadsheetTest, HandingToTheUserAsksWhereAndWrites) {
    CExcelApplication app;
    WriteRows(app, {{"A", "B", "C"}});
    std::vector<EXCHANGE_FILE_REQUEST> asked;
    QString answer;
    CScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST& r) {
        asked.push_back(r);
        return answer;
    });
    // Cancel writes nothing.
    EXPECT_EQ(app.HandToUser(nullptr, "Tags.xlsx"), SHEET_HANDOVER_CANCELLED);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].defaultSuffix, "xlsx");
    // A folder that does not exist cannot take the file; an old file elsewhere stays whole.
    answer = QString::fromStdString(Path("no/such/folder/Tags.xlsx"));
    EXPECT_EQ(app.HandToUser(nullptr), SHEET_HANDOVER_WRITE_FAILED);
    ASSERT_TRUE(WriteFileAtomic(Path("old.xlsx"), std::string("old")));
    ::chmod(Path("old.xlsx").c_str(), 0444);
    answer = QString::fromStdString(Path("old.xlsx"));
    // Refused for a file without write bits (even for root), and left whole.
    EXPECT_EQ(app.HandToUser(nullptr), SHEET_HANDOVER_WRITE_FAILED);
    EXPECT_EQ(ReadBytes(Path("old.xlsx")), Bytes({'o', 'l', 'd'}));
    answer = QString::fromStdString(Path("Tags.xlsx"));
    EXPECT_EQ(app.HandToUser(nullptr), SHEET_HANDOVER_SAVED);
    EXPECT_EQ(SheetTool("dump", Path("Tags.xlsx")), "A1\tstr\tA\nB1\tstr\tB\nC1\tstr\tC\n");
}

TEST_F(SpreadsheetTest, ExceptionBoxes) {
    ScriptedPrompter prompter;
    const CSheetException status(CSheetException::STATUS, SHEET_E_BADINDEX, "");
    const CSheetException dispatch(CSheetException::DISPATCH, 0x3EC, "Bad range");
    const std::runtime_error other("x");
    ShowSheetException(&status);
    ShowSheetException(&dispatch);
    ShowSheetException(&other);
    ASSERT_EQ(prompter.Count(), 3u);
    EXPECT_EQ(prompter.Prompts()[0].text, "COleException. SCODE: 8002000b.");
    EXPECT_EQ(prompter.Prompts()[0].caption, "COleException");
    EXPECT_EQ(prompter.Prompts()[1].text,
              "COleDispatchException. SCODE: 000003ec, Description: \"Bad range\".");
    EXPECT_EQ(prompter.Prompts()[1].caption, "COleDispatchException");
    EXPECT_EQ(prompter.Prompts()[2].text, "General Exception caught.");
    EXPECT_EQ(prompter.Prompts()[2].caption, "Catch-All");
}

TEST_F(SpreadsheetTest, BoundsAndCellNames) {
    struct Case {
        long row, column;
        const char* name;
    } cases[] = {{1, 1, "A1"}, {3, 26, "Z3"}, {3, 28, "AB3"}, {9, 702, "ZZ9"}, {1, 703, "AAA1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SheetCellName(c.row, c.column), c.name);
        long row = 0, column = 0;
        ASSERT_TRUE(ParseSheetCellName(c.name, &row, &column)) << c.name;
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
    long row = 0, column = 0;
    for (const char* bad : {"", "A", "1", "A0", "A1B", "XFE1", "A1048577"})
        EXPECT_FALSE(ParseSheetCellName(bad, &row, &column)) << bad;
    CSheetArray cells(2, 3, 1);
    EXPECT_NO_THROW(cells.At(2, 3));
    EXPECT_THROW(cells.At(0, 1), CSheetException);
    EXPECT_THROW(cells.At(3, 1), CSheetException);
    // A range far beyond what fits in memory is refused, not allocated.
    CExcelApplication app;
    ASSERT_TRUE(app.CreateDispatch());
    CExcelRange huge = app.WorkbooksAdd().GetWorksheet(1).GetRange("A1", "A1").Resize(1048576, 16384);
    EXPECT_THROW(huge.GetValue(), CSheetException);
}

} // namespace
