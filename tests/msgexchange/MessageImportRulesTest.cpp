// Rows of the message import that went around the column table's rule: each lands as the sheet
// shows it or the log names its cell and why.
#include "EmbeddedRecord.h"
#include "FileUtil.h"
#include "MessageExchangeFixture.h"

namespace {

class MessageImportRules : public MessageExchangeTest {
protected:
    void SetUp() override {
        MessageExchangeTest::SetUp();
        g_byDeviceType = 208; // the newer models' columns
    }
    // Imports the rows under the table's header: the log.
    std::string Import(const std::vector<std::vector<std::string>>& rows,
                       std::vector<std::string> header = MessageSheetHeader(true)) {
        std::string csv = ExportedCsvLine(header);
        for (const auto& row : rows)
            csv += ExportedCsvLine(row);
        const std::string path = Path("rules.csv");
        EXPECT_TRUE(WriteFileAtomic(path, csv));
        m_paths.push_back(path);
        std::string log;
        TakeNextLog(&log);
        theApp.CopiedList(0).RemoveAll();
        MessageExchange util(theApp.Project());
        util.ImportMessages(false, nullptr, 0, [] { return true; });
        return log;
    }
    static size_t Column(const std::string& header) {
        const std::vector<std::string>& all = MessageSheetHeader(true);
        return size_t(std::find(all.begin(), all.end(), header) - all.begin());
    }
};

// A string tag triggers no message: its row is refused naming the tag's cell, where its low
// value landed as 0 before.
TEST_F(MessageImportRules, AStringTagTriggersNoMessage) {
    std::vector<std::string> row = RunRow(1);
    row[2] = "LABEL";
    row[3] = "Equal";
    row[4] = "HELLO";
    EXPECT_EQ(Import({row}), "Error # 1: Row 2 (message 1): the cell C2 names LABEL, a string "
                             "tag, which cannot trigger a message. \r\n");
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
}

// The columns are read under their headers: a file whose headers stand in another order is
// refused, naming the first column that differs; case and blanks aside, the headers are the
// table's.
TEST_F(MessageImportRules, AColumnUnderAnotherHeaderRefusesTheFile) {
    std::vector<std::string> header = MessageSheetHeader(true);
    std::swap(header[Column("Log")], header[Column("Print")]);
    std::vector<std::string> row = RunRow(1);
    row[Column("Log")] = "YES";
    EXPECT_EQ(Import({row}, header), "");
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
    ASSERT_EQ(m_prompter.Texts().size(), 1u);
    EXPECT_EQ(m_prompter.Texts()[0],
              "Nothing was imported: the first line of " + Path("rules.csv") +
                  " is not the header of the table: the cell H1 holds the header \"Print\", where "
                  "the table has \"Log\". The import reads each column under the header the "
                  "table gives it.");
    m_prompter.Clear();
    header = MessageSheetHeader(true);
    for (std::string& text : header)
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    header[0] = " Message  Number ";
    EXPECT_EQ(Import({row}, header), "");
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 1);
}

// An empty cell takes a value inside its column's range; an empty condition or Log cell that
// gives the message a value of its own is told.
TEST_F(MessageImportRules, EmptyCellsTakeValuesTheirColumnsTake) {
    std::vector<std::string> row = RunRow(1);
    row[Column("AM Vantor Frame Upper Row")] = "";
    row[Column("AM Vantor Frame Lower Row")] = "";
    row[Column("Display Condition")] = "";
    row[Column("Log")] = "";
    EXPECT_EQ(Import({row}), "Notice: row 2 (message 1): the cell D2 is empty; the message takes "
                             "On.\r\n"
                             "Notice: row 2 (message 1): the cell H2 is empty; the message takes "
                             "YES.\r\n");
    ASSERT_EQ(theApp.CopiedList(0).GetCount(), 1);
    const Message& m = theApp.CopiedList(0).GetByNumber(1);
    EXPECT_EQ(m.activeLine.frameUpperRow, 1);
    EXPECT_EQ(m.activeLine.frameLowerRow, 4);
    EXPECT_EQ(m.log, 1);
    EXPECT_EQ(m.discreteValue, 1);
}

// An item's ON and Off texts are bound together by its count byte (249 characters), not 40
// each; one character more refuses the row naming both cells.
TEST_F(MessageImportRules, OnAndOffTextsAreBoundTogether) {
    const size_t text = Column("AM Text");
    const size_t name = Column("Active Embedded Tag1 Name");
    std::vector<std::vector<std::string>> rows;
    for (const size_t on : {41u, 120u, 200u, 249u, 250u}) {
        std::vector<std::string> row = RunRow(int(on));
        row[text] = "Pump ^<PUMP>";
        row[name] = "<PUMP>";
        row[name + 1] = std::string(on <= 200 ? on : on - 40, 'R');
        row[name + 2] = std::string(on <= 200 ? 0 : 40, 'S');
        rows.push_back(row);
    }
    EXPECT_EQ(Import(rows), "Error # 1: Row 6 (message 250): the cells AS6 and AT6 hold 250 "
                            "characters together, but an item holds ON and Off texts of up to 249 "
                            "characters together. \r\n");
    for (const int on : {41, 120, 200, 249}) {
        ASSERT_TRUE(theApp.CopiedList(0).Contains(uint16_t(on))) << on;
        MessageExchange util(theApp.Project());
        util.SetNewModel(true);
        util.BuildRow(theApp.CopiedList(0).GetByNumber(uint16_t(on)));
        EXPECT_EQ(util.Cells()[name + 1].size() + util.Cells()[name + 2].size(), size_t(on));
    }
}

// A line text that names an item no group of the row gives ("^<LEVEL>" without a group, or a
// group of another case) is refused naming its cell: it would land as the characters of the
// name.
TEST_F(MessageImportRules, AnItemNoGroupGivesIsRefused) {
    const size_t text = Column("AM Text");
    const size_t name = Column("Active Embedded Tag1 Name");
    std::vector<std::string> none = RunRow(1);
    none[text] = "Level ^<LEVEL>";
    std::vector<std::string> otherCase = RunRow(2);
    otherCase[text] = "Level ^<LEVEL>";
    otherCase[name] = "<level>";
    otherCase[name + 3] = "Unsigned Decimal";
    otherCase[name + 4] = "AUTOSIZE";
    otherCase[name + 6] = "LEADING ZEROS";
    std::vector<std::string> given = otherCase;
    given[0] = "3";
    given[name] = "<LEVEL>";
    EXPECT_EQ(Import({none, otherCase, given}),
              "Error # 1: Row 2 (message 1): the cell N2 names the item ^<LEVEL>, which no item "
              "of the row gives. \r\n"
              "Error # 2: Row 3 (message 2): the cell N3 names the item ^<LEVEL>, which no item "
              "of the row gives. \r\n");
    EXPECT_TRUE(theApp.CopiedList(0).Contains(3));
}

// A type the import does not know names its row and cell.
TEST_F(MessageImportRules, AnUnknownTypeNamesItsCell) {
    std::vector<std::string> row = RunRow(1);
    row[Column("Message Type")] = "ALARM";
    EXPECT_EQ(Import({row}), "Error # 1: Row 2 (message 1): the cell G2 holds ALARM: Not a valid "
                             "Message Type. \r\n");
}

} // namespace
