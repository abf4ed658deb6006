// What the message import makes of each kind of workbook cell: a workbook written by the test
// (libxlsxwriter; python3-openpyxl for a formula without its result) holds one message row
// with one cell set apart, and each cell gives either what was meant or a log line naming it.
#include "MessageExchangeFixture.h"

#include "TagLogDialog.h"

#include <QProcess>
#include <QTimer>

#include <xlsxwriter.h>

namespace {

const std::string kHere = MSGEXCHANGE_TEST_DIR;

class MessageSheetCells : public MessageExchangeTest {
protected:
    static constexpr uint32_t kFlow = 6; // FLOATING_PT_32

    void SetUp() override {
        MessageExchangeTest::SetUp();
        AddTag(kFlow, "FLOW", FLOATING_PT_32);
    }
    // The cells of message 7, triggered by FLOW above 1.5, with an active text.
    std::vector<std::string> Row() {
        Message m;
        m.number = 7;
        m.triggerTag = kFlow;
        m.condition = COND_GREATER_THAN;
        SetValue(m.lowValue, FLOATING_PT_32, "1.5");
        m.activeLine.text = "Pump";
        MessageExchange util(theApp.Project());
        util.SetNewModel(false);
        util.BuildRow(m);
        return util.Cells();
    }
    // A workbook of the header and the row; `cell` writes the cell set apart (row 1, column
    // from 0) and may add sheets before the one of the rows.
    void Write(const std::string& path, const std::function<void(lxw_workbook*, lxw_worksheet*)>& first,
               long column, const std::function<void(lxw_workbook*, lxw_worksheet*, long)>& cell) {
        lxw_workbook* book = workbook_new(path.c_str());
        if (first)
            first(book, nullptr);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const std::vector<std::string>& header = MessageSheetHeader(false);
        for (size_t c = 0; c < header.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].c_str(), nullptr);
        const std::vector<std::string> row = Row();
        for (size_t c = 0; c < row.size(); ++c)
            if (long(c) != column && !row[c].empty())
                worksheet_write_string(sheet, 1, lxw_col_t(c), row[c].c_str(), nullptr);
        if (cell)
            cell(book, sheet, column);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    std::string Import(const std::string& path) {
        m_paths.push_back(path);
        std::string log;
        TakeNextLog(&log);
        theApp.CopiedList(0).RemoveAll();
        MessageExchange util(theApp.Project());
        util.ImportMessages(true, nullptr, 0, [] { return true; });
        return log;
    }
    static void Tool(const QStringList& args) {
        QProcess tool;
        tool.start("/usr/bin/python3",
                   QStringList{QString::fromStdString(kHere + "../exchange/odd_sheets.py")} + args);
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
};

constexpr long kLow = 4;   // E: Low Value
constexpr long kText = 14; // O: AM Text

TEST_F(MessageSheetCells, EachCellGivesItsValueOrALineThatNamesIt) {
    const auto text = [](const char* t) {
        return [t](lxw_workbook*, lxw_worksheet* s, long c) {
            worksheet_write_string(s, 1, lxw_col_t(c), t, nullptr);
        };
    };
    const auto number = [](double n) {
        return [n](lxw_workbook*, lxw_worksheet* s, long c) {
            worksheet_write_number(s, 1, lxw_col_t(c), n, nullptr);
        };
    };
    const auto date = [](lxw_workbook* b, lxw_worksheet* s, long c) {
        lxw_format* format = workbook_add_format(b);
        format_set_num_format(format, "yyyy-mm-dd");
        worksheet_write_number(s, 1, lxw_col_t(c), 45366, format);
    };
    const auto formula = [](lxw_workbook*, lxw_worksheet* s, long c) {
        worksheet_write_formula(s, 1, lxw_col_t(c), "=\"Hot\"&\"!\"", nullptr);
    };
    const std::string longText(5000, 'x');
    uint8_t twelve[4] = {};
    SetValue(twelve, FLOATING_PT_32, "12.75");
    const std::string refused = "Error # 1: Row 2 (message 7): ";
    const std::string formulaLine =
        refused + "the cell O2 holds a formula whose result the file does not carry; open the "
                  "file in a spreadsheet program, save it and import it again. \r\n";
    const struct {
        const char* name;
        long column;
        std::function<void(lxw_workbook*, lxw_worksheet*, long)> cell;
        const char* tool; // a second step: "formula" or "index" on the written workbook
        std::string log;  // after the line that names the sheet; "" when no log shows
        std::string activeText;
        bool lowIsTwelve;
        const char* trigger = nullptr;
    } cases[] = {
        {"a fraction on a floating-point tag", kLow, number(12.75), nullptr, "", "Pump", true},
        {"a fraction on a whole-number tag", kLow, number(12.75), nullptr,
         refused + "the cell E2 holds 12.75, a fraction, but the column takes whole numbers from -32768 to 32767. \r\n", "",
         false, "TEMP"},
        {"no Windows-1252 form", kText, text("\xCE\xA9mega \xE6\xBC\xA2\xE5\xAD\x97"), nullptr,
         refused + "the character U+03A9 in the cell O2 has no Windows-1252 form. \r\n", "", false},
        {"a formula of one writer", kText, formula, nullptr, formulaLine, "", false},
        {"a formula of another writer", kText, text("x"), "formula", formulaLine, "", false},
        {"a date", kText, date, nullptr, "", "2024-03-15", false},
        {"a character the marquee shows otherwise", kText, text("Temp\xC3\xA9rature"), nullptr,
         "Notice: row 2 (message 7): the character \"\xE9\" shows on the marquee as a blinking "
         "\"i\", and the text blinks from there on.\r\n",
         "Temp\xE9rature", false},
        {"a text longer than the column takes", kText, text(longText.c_str()), nullptr,
         refused + "the cell O2 holds 5000 characters, more than the column takes. \r\n", "", false},
        {"a shared text the workbook does not hold", kText, text("x"), "index",
         refused + "the cell O2 names a shared text that the workbook does not hold. \r\n", "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("cells.xlsx");
        const std::string written = c.tool ? Path("written.xlsx") : path;
        Write(written, nullptr, c.column, [&](lxw_workbook* b, lxw_worksheet* s, long column) {
            c.cell(b, s, column);
            if (c.trigger)
                worksheet_write_string(s, 1, 2, c.trigger, nullptr);
        });
        if (c.tool && std::string(c.tool) == "formula")
            Tool({"formula", QString::fromStdString(written), QString::fromStdString(path), "O2",
                  "=\"Hot\"&\"!\""});
        else if (c.tool)
            Tool({"index", QString::fromStdString(written), QString::fromStdString(path), "O2"});
        const std::string log = Import(path);
        EXPECT_EQ(log, c.log.empty() ? "" : "Read the worksheet \"Sheet1\" of " + path + ".\r\n" + c.log);
        const bool taken = c.log.empty() || c.log.rfind("Notice", 0) == 0;
        ASSERT_EQ(theApp.CopiedList(0).GetCount(), taken ? 1 : 0);
        if (!taken)
            continue;
        const Message m = theApp.CopiedList(0).GetAt(0);
        EXPECT_EQ(m.activeLine.text, c.activeText);
        if (c.lowIsTwelve) {
            EXPECT_EQ(std::vector<uint8_t>(m.lowValue, m.lowValue + 4),
                      std::vector<uint8_t>(twelve, twelve + 4));
        }
    }
}

// With another sheet placed first, that sheet is read: it holds no table, and nothing is
// imported; the message names the sheet and its first cell that is not the table's header.
TEST_F(MessageSheetCells, TheSheetReadIsNamed) {
    const std::string path = Path("two.xlsx");
    Write(path,
          [](lxw_workbook* b, lxw_worksheet*) {
              lxw_worksheet* notes = workbook_add_worksheet(b, "Notes");
              worksheet_write_string(notes, 0, 0, "Notes", nullptr);
              worksheet_write_string(notes, 1, 0, "see the next sheet", nullptr);
          },
          -1, nullptr);
    EXPECT_EQ(Import(path), "");
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{
                  "Nothing was imported: row 1 of the worksheet \"Notes\" of " + path +
                  " is not the header of the table: the cell A1 holds the header \"Notes\", where "
                  "the table has \"Message Number\". The import reads each column under the "
                  "header the table gives it."});
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
}

// The formula cells of an .xls workbook saved by a spreadsheet program give the results it
// stored with them: message 4's text (="Total "&(2+3)) and message 5's low value (=10*10).
TEST_F(MessageSheetCells, FormulaCellsOfAnXlsWorkbookGiveTheirStoredResults) {
    g_byDeviceType = 208; // the workbook has the newer models' columns
    const std::string log = Import(kHere + "data/calc-formulas-messages.xls");
    EXPECT_EQ(log.find("N5"), std::string::npos) << log;
    EXPECT_EQ(log.find("E6"), std::string::npos) << log;
    ASSERT_TRUE(theApp.CopiedList(0).Contains(4));
    ASSERT_TRUE(theApp.CopiedList(0).Contains(5));
    EXPECT_EQ(theApp.CopiedList(0).GetByNumber(4).activeLine.text, "Total 5");
    const Message five = theApp.CopiedList(0).GetByNumber(5);
    uint8_t hundred[4] = {};
    SetValue(hundred, UNSIGNED_INT_16, "100");
    EXPECT_EQ(std::vector<uint8_t>(five.lowValue, five.lowValue + 4),
              std::vector<uint8_t>(hundred, hundred + 4));
}

} // namespace
