// Rows of the message import that went around the column table's rule: each lands as the sheet
// shows it or the log names its cell and why.
#include "EmbeddedRecord.h"
#include "FileUtil.h"
#include "LineExchangeText.h"
#include "MessageExchangeFixture.h"
#include "SheetFixtures.h"
#include "Codepage.h"
#include "CsvText.h"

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
    // Makes message 7 (triggered by RUN) with these texts the project's only message, and a file
    // "old" where the export will write (out.csv or out.xlsx): its path.
    std::string OneMessageAndAnOldFile(bool excel, const std::string& active,
                                       const std::string& inactive, bool allowInactive) {
        theApp.Project().Messages().RemoveAll();
        Message m;
        m.number = 7;
        m.triggerTag = kRun;
        m.activeLine.text = active;
        m.inactiveLine.text = inactive;
        m.allowInactive = allowInactive;
        theApp.Project().Messages().Add(m);
        const std::string path = Path(excel ? "out.xlsx" : "out.csv");
        EXPECT_TRUE(WriteFileAtomic(path, "old"));
        return path;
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

    // A row without a message number is told as such, never as "(message )".
    row[0] = "";
    EXPECT_EQ(Import({row}),
              "Error # 1: Message number \"\" is not a whole number from 1 to 65000. \r\n"
              "Notice: row 2 (no message number): the cell D2 is empty; the message takes On.\r\n"
              "Notice: row 2 (no message number): the cell H2 is empty; the message takes "
              "YES.\r\n");
}

// An item's ON and Off texts are bound together by its count byte (249 characters), not 40
// each; one character more refuses the row naming both cells. The line that holds the item
// takes 200 bytes, the item's among them: "Pump " and the item's own 7 bytes leave 188.
TEST_F(MessageImportRules, OnAndOffTextsAreBoundTogether) {
    const size_t text = Column("AM Text");
    const size_t name = Column("Active Embedded Tag1 Name");
    std::vector<std::vector<std::string>> rows;
    for (const size_t on : {41u, 120u, 188u, 189u, 249u, 250u}) {
        std::vector<std::string> row = RunRow(int(on));
        row[text] = "Pump ^<PUMP>";
        row[name] = "<PUMP>";
        row[name + 1] = std::string(on <= 160 ? on : on - 40, 'R');
        row[name + 2] = std::string(on <= 160 ? 0 : 40, 'S');
        rows.push_back(row);
    }
    const auto tooLong = [](int row, int bytes) {
        return "Error # " + std::to_string(row - 4) + ": Row " + std::to_string(row) +
               " (message " + (row == 5 ? "189" : "249") + "): the cell N" + std::to_string(row) +
               " gives a line that the message editor does not take: Length of current message "
               "= " + std::to_string(bytes) +
               ". Length of message should not exceed 200 characters including the embed "
               "commands. \r\n";
    };
    EXPECT_EQ(Import(rows), tooLong(5, 201) + tooLong(6, 261) +
                                "Error # 3: Row 7 (message 250): the cells AS7 and AT7 hold 250 "
                                "characters together, but an item holds ON and Off texts of up to "
                                "249 characters together. \r\n");
    for (const int on : {41, 120, 188}) {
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

// A line takes 200 bytes, its items and settings included, as the message editor takes: a
// longer one is refused naming its text cell and the bound in the editor's words, whatever the
// characters of the cell spell it with ("<EOL>" is one byte). The record the marquee gets would
// carry the line behind a count byte that wraps.
TEST_F(MessageImportRules, ALineLongerThanTheEditorTakesIsRefusedByCell) {
    const size_t text = Column("AM Text");
    const size_t inactive = Column("IAM Text");
    std::string lineEnds;
    for (int k = 0; k < 40; ++k)
        lineEnds += "ABCD<EOL>";
    const struct {
        int number;
        std::string active;
        std::string inactive; // with Allow Inactive Text YES where not empty
        const char* cell;     // the cell the refusal names, or nullptr when the row lands
        size_t bytes;         // the bytes of the line: the refused one's, or the landed one's
    } cases[] = {
        {1, std::string(200, 'A'), "", nullptr, 200},
        {2, std::string(201, 'A'), "", "N3", 201},
        {3, std::string(255, 'A'), "", "N4", 255},
        {4, std::string(300, 'A'), "", "N5", 300},
        {5, lineEnds, "", nullptr, 200},
        {6, "^C2" + std::string(194, 'A'), "", nullptr, 200},
        {7, "^C2" + std::string(195, 'A'), "", "N8", 201},
        {8, "short", std::string(200, 'I'), nullptr, 5},
        {9, "short", std::string(201, 'I'), "AC10", 201},
    };
    std::vector<std::vector<std::string>> rows;
    std::string expected;
    int errors = 0;
    for (const auto& c : cases) {
        std::vector<std::string> row = RunRow(c.number);
        row[text] = c.active;
        if (!c.inactive.empty()) {
            row[Column("Allow Inactive Text")] = "YES";
            row[inactive] = c.inactive;
        }
        rows.push_back(row);
        if (c.cell)
            expected += "Error # " + std::to_string(++errors) + ": Row " +
                        std::to_string(c.number + 1) + " (message " + std::to_string(c.number) +
                        "): the cell " + c.cell + " gives a line that the message editor does "
                        "not take: Length of current message = " + std::to_string(c.bytes) +
                        ". Length of message should not exceed 200 characters including the "
                        "embed commands. \r\n";
    }
    EXPECT_EQ(Import(rows), expected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_EQ(theApp.CopiedList(0).Contains(uint16_t(c.number)), c.cell == nullptr);
        if (!c.cell) {
            EXPECT_EQ(theApp.CopiedList(0).GetByNumber(uint16_t(c.number)).activeLine.text.size(),
                      c.bytes);
        }
    }
}

// A text the marquee shows (a line text, an item's ON or Off text) that holds a character whose
// byte the line text keeps as a code (0xFF ends a display line, ESC starts an item or a
// setting) is refused naming the cell and the character, on the comma-delimited road in
// Windows-1252 and in UTF-8 and in a workbook: "BLA\xFF" landed as "BLA" and a line end,
// "A\xFF" "B" as two lines.
TEST_F(MessageImportRules, ACharacterTheLineTextKeepsAsACodeIsRefusedByCell) {
    const size_t text = Column("AM Text");
    const size_t name = Column("Active Embedded Tag1 Name");
    const std::string lineEnd = "whose byte the marquee reads as the end of a display line";
    const struct {
        const char* cell;
        size_t column;
        std::string text;
        std::string reason;
    } cases[] = {
        {"N", text, "BLA\xFF", "the character \"\xFF\" (0xFF), " + lineEnd},
        {"N", text, "\xFF", "the character \"\xFF\" (0xFF), " + lineEnd},
        {"N", text, "A\xFF" "B", "the character \"\xFF\" (0xFF), " + lineEnd},
        {"N", text, "A\x1B" "B",
         "the character 0x1B (ESC), whose byte the marquee reads as the start of an embedded "
         "item or a setting"},
        {"AS", name + 1, "ON\xFF", "the character \"\xFF\" (0xFF), " + lineEnd},
        {"AT", name + 2, "\x1B" "OFF",
         "the character 0x1B (ESC), whose byte the marquee reads as the start of an embedded "
         "item or a setting"},
    };
    std::vector<std::vector<std::string>> rows;
    std::string expected;
    std::vector<std::string> lines; // each case's line of the log, its number aside
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<std::string> row = RunRow(int(i) + 1);
        row[text] = "Pump ^<PUMP>";
        row[name] = "<PUMP>";
        row[name + 1] = "ON";
        row[name + 2] = "OFF";
        row[cases[i].column] = cases[i].text;
        rows.push_back(row);
        lines.push_back(": Row " + std::to_string(i + 2) + " (message " + std::to_string(i + 1) +
                        "): the cell " + cases[i].cell + std::to_string(i + 2) + " holds " +
                        cases[i].reason + ". \r\n");
        expected += "Error # " + std::to_string(i + 1) + lines.back();
    }
    // Windows-1252, as the export writes it.
    EXPECT_EQ(Import(rows), "The file was read as Windows-1252.\r\n" + expected);
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
    // UTF-8 behind its byte-order mark.
    std::string csv = ExportedCsvLine(MessageSheetHeader(true));
    for (const auto& row : rows)
        csv += ExportedCsvLine(row);
    const std::string utf8Path = Path("utf8.csv");
    ASSERT_TRUE(WriteFileAtomic(utf8Path, "\xEF\xBB\xBF" + ToQString(csv).toUtf8().toStdString()));
    m_paths.push_back(utf8Path);
    std::string log;
    TakeNextLog(&log);
    MessageExchange(theApp.Project()).ImportMessages(false, nullptr, 0, [] { return true; });
    EXPECT_EQ(log, "The file was read as UTF-8.\r\n" + expected);
    // A workbook, and its copy as .xls.
    std::vector<std::vector<SheetCell>> cells;
    for (const auto& row : rows) {
        cells.emplace_back();
        for (const std::string& cell : row)
            cells.back().push_back({ToQString(cell).toUtf8().toStdString()});
    }
    const std::string xlsx = Path("codes.xlsx");
    WriteSheetXlsx(xlsx, MessageSheetHeader(true), cells);
    const std::string xls = Path("codes.xls");
    CopyXlsxToXls(std::string(MSGEXCHANGE_TEST_DIR) + "../exchange/odd_sheets.py", xlsx, xls);
    // The .xls copy writes ESC as the escape of the workbook it was copied from: its rows
    // hold no ESC.
    for (const std::string& book : {xlsx, xls}) {
        SCOPED_TRACE(book);
        m_paths.push_back(book);
        TakeNextLog(&log);
        theApp.CopiedList(0).RemoveAll();
        MessageExchange(theApp.Project()).ImportMessages(true, nullptr, 0, [] { return true; });
        for (size_t i = 0; i < lines.size(); ++i) {
            if (book == xls && cases[i].text.find('\x1B') != std::string::npos)
                continue;
            EXPECT_NE(log.find(lines[i]), std::string::npos) << log;
            EXPECT_FALSE(theApp.CopiedList(0).Contains(uint16_t(i + 1)));
        }
    }
}

// No message stops the export of the others. A row that the import would refuse is named in
// the question before the file is written, with the reason: a line longer than the message
// editor takes, or an ON or Off text with a byte that the line text keeps as a code; on OK the
// file holds every message, and its import refuses that row alone. A discrete item without
// texts comes back in the five bytes the editor keeps it in, so that a line at the bound goes
// and comes back whole; an item that the import builds anew for a tag of another type is
// counted as it comes back. A line that comes back exactly as long as a line takes lands. An
// inactive text that the message does not show is never read back.
TEST_F(MessageImportRules, ARowItsImportWouldRefuseIsNamedAndStopsNoExport) {
    const std::string item = Bytes({0x1B, 0, 5, int(kPump), 0});
    const auto discrete = [&](const std::string& on, const std::string& off) {
        std::string r = item + on + std::string(1, '\0') + off + std::string(1, '\0');
        r[1] = char(r.size() - 1);
        return r;
    };
    // A discrete item without texts as the message editor keeps it: five bytes.
    const std::string shortItem = Bytes({0x1B, 4, 5, int(kPump), 0});
    // The same item of a tag that is numeric now.
    const std::string levelAsDiscrete = Bytes({0x1B, 4, 5, int(kLevel), 0});
    const std::string refused = ", so the import refuses the row";
    const struct {
        const char* what;
        std::string active;
        std::string inactive;
        bool allowInactive;
        std::string told; // "" when nothing is told and the message comes back whole
    } cases[] = {
        {"a line longer than a line takes", std::string(201, 'A'), "", true,
         "its active text takes 201 bytes with its embedded items as the import reads it back, "
         "and a line takes at most 200" +
             refused},
        {"a discrete item without texts at the bound", std::string(195, 'A') + shortItem, "", true,
         ""},
        {"the same with the editor's final line end", std::string(194, 'A') + shortItem + "\xFF",
         "", true, ""},
        // The editor's size change (count byte 3) comes back in the import's form (4), which
        // the marquee reads alike: nothing is told.
        {"a size change as the editor writes it",
         "A" + Bytes({0x1B, 3, 0x0B, 0x1B, '1'}) + "B\xFF", "", true, ""},
        {"a long inactive text not shown", "ok", std::string(201, 'A'), false, ""},
        {"a line end in an ON text", "P" + discrete("ON\xFF", "OFF"), "", true,
         "an embedded item of its active text holds the character \"\xFF\" (0xFF) in its ON or "
         "Off text, whose byte the marquee reads as the end of a display line" +
             refused},
        {"an ESC in an Off text", "P" + discrete("ON", "\x1B"), "", true,
         "an embedded item of its active text holds the character 0x1B (ESC) in its ON or Off "
         "text, whose byte the marquee reads as the start of an embedded item or a setting" +
             refused},
        {"a colour spelled that makes the line as long as a line takes",
         std::string(194, 'A') + "^C2", "", true,
         "its active text holds \"^C2\" (comes back as a colour)"},
        // The import builds the item anew from the tag's type: a numeric item is longer.
        {"a discrete item of a numeric tag", std::string(195, 'A') + levelAsDiscrete, "", true,
         "its active text takes 204 bytes with its embedded items as the import reads it back, "
         "and a line takes at most 200" +
             refused},
        {"a colour spelled that makes the line too long", std::string(197, 'A') + "^C2", "", true,
         "its active text holds \"^C2\" (comes back as a colour); its active text takes 203 "
         "bytes with its embedded items as the import reads it back, and a line takes at most "
         "200" +
             refused},
    };
    for (const bool excel : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (excel ? ", .xlsx" : ", comma-delimited"));
            const std::string path =
                OneMessageAndAnOldFile(excel, c.active, c.inactive, c.allowInactive);
            Message other;
            other.number = 8;
            other.triggerTag = kRun;
            other.activeLine.text = "fine";
            theApp.Project().Messages().Add(other);
            m_prompter.Clear();
            Export(excel, 0, path);
            std::vector<std::string> said = m_prompter.Texts();
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said.back().rfind("Successfully exported 2 Message(s)", 0), 0u)
                << said.back();
            if (c.told.empty())
                EXPECT_EQ(said.size(), 1u) << said[0];
            else
                EXPECT_EQ(said[0], "1 Message(s) do not come back as they are when the exported "
                                   "file is imported:\n\nMessage 7: " +
                                       c.told +
                                       ".\n\nExport every Message anyway? OK writes the file "
                                       "with every one; Cancel writes no file.");
            const Message sent = theApp.Project().Messages().GetByNumber(7);
            theApp.CopiedList(0).RemoveAll();
            const std::string log = ImportAndPaste(excel, 0, path);
            ASSERT_TRUE(theApp.Project().Messages().Contains(8));
            if (!c.told.ends_with(refused)) {
                EXPECT_EQ(log.find("Error"), std::string::npos) << log;
                ASSERT_TRUE(theApp.Project().Messages().Contains(7));
                const std::string back = theApp.Project().Messages().GetByNumber(7).activeLine.text;
                // A final line end is not written; a size change comes back in the import's
                // form.
                std::string expected = sent.activeLine.text;
                if (expected.ends_with('\xFF'))
                    expected.pop_back();
                ReplaceBytes(&expected, Bytes({0x1B, 3, 0x0B, 0x1B}), Bytes({0x1B, 4, 0x0B, 0x1B}));
                if (c.told.empty()) {
                    EXPECT_EQ(back, expected);
                }
                continue;
            }
            EXPECT_NE(log.find("Error # 1: Row 2 (message 7): "), std::string::npos) << log;
            EXPECT_EQ(log.find("Error # 2"), std::string::npos) << log;
            EXPECT_FALSE(theApp.Project().Messages().Contains(7));
        }
    }
}

// A character that the exchange text gives back as something else ("~" stands for a comma,
// "^C2" for a colour, "<OL>" for a narrow blank, "^<PUMP>" for an item), or an item that the
// file has no form for (a printer or slave string), stops no export: before the file is written
// the user is told which message holds which, and how it comes back, and chooses to go on (the
// default: the file holds every message) or to write no file.
TEST_F(MessageImportRules, TextsThatComeBackOtherwiseAreToldBeforeTheFileIsWritten) {
    const std::string printer = Bytes({0x1B, 6, 10, 'p', 'r', 'n', 0});
    const std::string emptySlave = Bytes({0x1B, 2, 11});
    // The file written comes back as the case says.
    const auto comesBack = [&](bool excel, const std::string& path, const std::string& back) {
        if (back.empty())
            return;
        theApp.CopiedList(0).RemoveAll();
        const std::string log = ImportAndPaste(excel, 0, path);
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
        ASSERT_TRUE(theApp.Project().Messages().Contains(7));
        EXPECT_EQ(theApp.Project().Messages().GetByNumber(7).activeLine.text, back);
    };
    const std::string question =
        "1 Message(s) do not come back as they are when the exported file is imported:\n\n"
        "Message 7: %s.\n\nExport every Message anyway? OK writes the file with every one; "
        "Cancel writes no file.";
    const struct {
        const char* what;
        std::string active;
        std::string inactive;
        bool allowInactive;
        std::string told; // "" when nothing is told
        std::string back; // what the import gives back for the active text, where checked
    } cases[] = {
        {"plain characters and codes", "A,B" + Bytes({0xFF, 0x93}) + "C^D<E<O", "x~y", false, "",
         ""},
        // "^<EOL>" and "^<OL>" name no item: the line end and the narrow blank come back.
        {"a caret before a line end and before a narrow blank",
         "a^" + Bytes({0xFF}) + "b^" + Bytes({0x93}), "", true, "",
         "a^" + Bytes({0xFF}) + "b^" + Bytes({0x93})},
        {"a tilde, twice", "A~B~", "", true, "its active text holds \"~\" (comes back as \",\")",
         ""},
        {"a colour code spelled", "^C2", "", true,
         "its active text holds \"^C2\" (comes back as a colour)", ""},
        {"a narrow blank spelled", "x<OL>y", "", true,
         "its active text holds \"<OL>\" (comes back as a narrow blank)", ""},
        {"a line end spelled", "ok", "A<EOL>", true,
         "its inactive text holds \"<EOL>\" (comes back as a line end)", ""},
        {"blink and size spelled", "^X1a^S3", "", true,
         "its active text holds \"^X1\" (comes back as a blink setting), \"^S3\" (comes back as "
         "a character size)",
         ""},
        {"a time item spelled", "^<HH:MM_24>", "", true,
         "its active text holds \"^<HH:MM_24>\" (comes back as a time item)", ""},
        {"an item spelled", "^<PUMP>", "", true,
         "its active text holds \"^<PUMP>\" (comes back as the embedded item of the tag PUMP, "
         "and the row is refused where the message has none)",
         ""},
        {"both texts", "a~", "<OL>", true,
         "its active text holds \"~\" (comes back as \",\"); its inactive text holds \"<OL>\" "
         "(comes back as a narrow blank)",
         ""},
        // The file has no form for a printer or a slave string: its bare "^" comes back as a
        // character, or with the characters after it as the code they spell.
        {"a printer string", "a" + printer + "b", "", true,
         "its active text holds a printer string, which the file has no form for (comes back "
         "as \"^\")",
         "a^b"},
        {"a slave string before a line end, a printer string before a narrow blank",
         emptySlave + Bytes({0xFF}) + printer + Bytes({0x93}), "", true,
         "its active text holds a slave string, which the file has no form for (comes back as "
         "\"^\"), a printer string, which the file has no form for (comes back as \"^\")",
         "^" + Bytes({0xFF}) + "^" + Bytes({0x93})},
        {"a printer string before characters that spell a colour", printer + "C2", "", true,
         "its active text holds a printer string, which the file has no form for (its \"^\" "
         "and the characters after it come back as a colour)",
         Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2'})},
        {"a time item of a format without a token", "t" + Bytes({0x1B, 3, 8, 7}), "", true,
         "its active text holds a time item, which the file has no form for (comes back as "
         "\"^\")",
         "t^"},
    };
    for (const bool excel : {false, true}) {
        for (const auto& c : cases) {
            for (const int answer : {IDOK, IDCANCEL}) {
                SCOPED_TRACE(std::string(c.what) + (excel ? ", .xlsx" : ", comma-delimited") +
                             (answer == IDOK ? ", OK" : ", Cancel"));
                if (c.told.empty() && answer == IDCANCEL)
                    continue;
                const std::string path =
                    OneMessageAndAnOldFile(excel, c.active, c.inactive, c.allowInactive);
                m_prompter.Clear();
                m_prompter.Answer(answer);
                Export(excel, 0, path);
                const std::vector<std::string> said = m_prompter.Texts();
                if (c.told.empty()) {
                    ASSERT_EQ(said.size(), 1u);
                    EXPECT_EQ(said[0].rfind("Successfully exported 1 Message(s)", 0), 0u)
                        << said[0];
                    EXPECT_NE(ReadText(path), "old");
                    comesBack(excel, path, c.back);
                    continue;
                }
                ASSERT_FALSE(said.empty());
                std::string expected = question;
                expected.replace(expected.find("%s"), 2, c.told);
                EXPECT_EQ(said[0], expected);
                EXPECT_EQ(m_prompter.Prompts()[0].type,
                          unsigned(MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON1));
                if (answer == IDCANCEL) {
                    EXPECT_EQ(said.size(), 1u);
                    EXPECT_EQ(ReadText(path), "old");
                    m_paths.clear(); // a workbook not written asked for no file
                    continue;
                }
                ASSERT_EQ(said.size(), 2u);
                EXPECT_EQ(said[1].rfind("Successfully exported 1 Message(s)", 0), 0u) << said[1];
                EXPECT_NE(ReadText(path), "old");
                comesBack(excel, path, c.back);
            }
        }
    }
}

// The question names the first ten messages and counts the others; the file then holds every
// message. A message that cannot be written at all (an item whose tag has gone) still ends the
// export, before anything is asked.
TEST_F(MessageImportRules, TheQuestionNamesTenMessagesAndTheFileHoldsThemAll) {
    Message m;
    m.triggerTag = kRun;
    m.activeLine.text = "a~b";
    for (uint16_t n = 1; n <= 12; ++n) {
        m.number = n;
        theApp.Project().Messages().Add(m);
    }
    m.number = 13;
    m.activeLine.text = "plain";
    theApp.Project().Messages().Add(m);
    for (const bool excel : {false, true}) {
        SCOPED_TRACE(excel ? ".xlsx" : "comma-delimited");
        const std::string path = Path(excel ? "all.xlsx" : "all.csv");
        m_prompter.Clear();
        Export(excel, 0, path);
        ASSERT_EQ(m_prompter.Count(), 2u);
        std::string named;
        for (int n = 1; n <= 10; ++n)
            named += "Message " + std::to_string(n) +
                     ": its active text holds \"~\" (comes back as \",\").\n";
        EXPECT_EQ(m_prompter.Texts()[0],
                  "12 Message(s) do not come back as they are when the exported file is "
                  "imported:\n\n" +
                      named +
                      "... and 2 more Message(s).\n\nExport every Message anyway? OK writes the "
                      "file with every one; Cancel writes no file.");
        theApp.CopiedList(0).RemoveAll();
        m_paths.push_back(path);
        MessageExchange util(theApp.Project());
        util.ImportMessages(excel, nullptr, 0, [] { return true; });
        EXPECT_EQ(theApp.CopiedList(0).GetCount(), 13);
        EXPECT_EQ(theApp.CopiedList(0).GetByNumber(12).activeLine.text, "a,b");
    }

    Message gone;
    gone.number = 40;
    gone.triggerTag = kRun;
    gone.activeLine.text = Bytes({0x1B, 4, 7, 99, 0});
    theApp.Project().Messages().Add(gone);
    for (const bool excel : {false, true}) {
        SCOPED_TRACE(excel ? ".xlsx" : "comma-delimited");
        const std::string path = Path(excel ? "gone.xlsx" : "gone.csv");
        ASSERT_TRUE(WriteFileAtomic(path, "old"));
        m_prompter.Clear();
        Export(excel, 0, path);
        EXPECT_EQ(m_prompter.Texts(),
                  (std::vector<std::string>{"Message 40 cannot be exported: an embedded item "
                                            "refers to a tag that is not in the Tag Database."}));
        EXPECT_EQ(ReadText(path), "old");
        m_paths.clear();
    }
}

// A header cell that differs from the table's by a character that shows as a blank or as
// nothing names that character: it looks like the table's header.
TEST_F(MessageImportRules, AHeaderWithAnInvisibleCharacterNamesIt) {
    const struct {
        std::string header;
        std::string named;
    } cases[] = {
        {"Message\xA0Number", "its character 8 is U+00A0 NO-BREAK SPACE"},
        {"Message Num\xAD" "ber", "its character 12 is U+00AD SOFT HYPHEN"},
        {"Message\x01 Number", "its character 8 is U+0001 (a control character)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        std::vector<std::string> header = MessageSheetHeader(true);
        header[0] = c.header;
        m_prompter.Clear();
        EXPECT_EQ(Import({RunRow(1)}, header), "");
        EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
        EXPECT_EQ(m_prompter.Texts(),
                  std::vector<std::string>{
                      "Nothing was imported: the first line of " + Path("rules.csv") +
                      " is not the header of the table: the cell A1 holds the header \"" +
                      c.header + "\", where the table has \"Message Number\"; " + c.named +
                      ". The import reads each column under the header the table gives it."});
    }
}

// A file whose bytes spell as many UTF-8 characters as bytes that are no UTF-8 reads either
// way: it is read as Windows-1252, the reading that refuses no row ("\xC3\xA9" and "\xE9" in
// one text land as written), and the log says how it was read and which line decided.
TEST_F(MessageImportRules, AFileThatReadsEitherWayIsReadForNoRefusedRow) {
    std::vector<std::string> row = RunRow(1);
    row[Column("AM Text")] = "\xC3\xA9 and \xE9 alone";
    EXPECT_EQ(Import({row, RunRow(2)}),
              "The file was read as Windows-1252, though it holds UTF-8 characters too: line 2 "
              "holds the byte 0xE9, which is not UTF-8. Characters beyond ASCII may show "
              "otherwise than in the program that wrote the file.\r\n"
              "Notice: row 2 (message 1): the character \"\xC3\" shows on the marquee as a "
              "blinking \"C\", and the text blinks from there on.\r\n");
    ASSERT_EQ(theApp.CopiedList(0).GetCount(), 2);
    EXPECT_EQ(theApp.CopiedList(0).GetByNumber(1).activeLine.text, "\xC3\xA9 and \xE9 alone");
}

// Only the rows that can land tell how a file was written: a UTF-8 "é" in a row that lands and
// a byte that is no UTF-8 in a row refused anyway (its number is no number) read the file as
// UTF-8; the other way round, the UTF-8 characters of a refused row do not make the file UTF-8
// and refuse the row that lands with its Windows-1252 "é".
TEST_F(MessageImportRules, OnlyRowsThatLandTellTheEncoding) {
    const struct {
        const char* what;
        std::string landing; // the text of the row that lands
        std::string refused; // the text of the row refused for its number
        std::string landed;  // the text it lands with
    } cases[] = {
        {"UTF-8 beside a refused stray byte", "caf\xC3\xA9", "\xE9", "caf\xE9"},
        {"a stray byte beside refused UTF-8", "caf\xE9", "\xC3\xA9\xC3\xA8", "caf\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> landing = RunRow(1), refused = RunRow(2);
        landing[Column("AM Text")] = c.landing;
        refused[Column("AM Text")] = c.refused;
        refused[0] = "x";
        const std::string log = Import({landing, refused});
        EXPECT_NE(log.find("Error # 1: "), std::string::npos) << log;
        EXPECT_EQ(log.find("Error # 2: "), std::string::npos) << log;
        ASSERT_EQ(theApp.CopiedList(0).GetCount(), 1);
        EXPECT_EQ(theApp.CopiedList(0).GetByNumber(1).activeLine.text, c.landed);
    }
}

// A row of too few cells is refused naming its row and message, as every row error does, or as
// a row without a message number where its first cell is empty. A CR alone in a cell that is
// not in quotes (as two spreadsheet libraries write a line break) ends the row there: the log
// names the line of the file for the row it cut and for the row its rest began, and the rows
// after them are taken. After a row whose quoted cell goes on over two lines, a row refused is
// named by its line of the file too.
TEST_F(MessageImportRules, AShortRowIsNamedAndACrAloneIsFound) {
    const auto join = [](const std::vector<std::string>& cells) {
        std::string line;
        for (const std::string& cell : cells)
            line += (line.empty() ? "" : ",") + cell;
        return line + "\n";
    };
    std::vector<std::string> shortRow = RunRow(17), cut = RunRow(18);
    shortRow.resize(Column("AM Text") + 1);
    shortRow.back() = "short row";
    cut[Column("AM Text")] = "x\ry";
    const std::string path = Path("rules.csv");
    std::vector<std::string> twoLines = RunRow(20);
    twoLines[Column("AM Text")] = "two\r\nlines";
    ASSERT_TRUE(WriteFileAtomic(path, ExportedCsvLine(MessageSheetHeader(true)) + join(shortRow) +
                                          join(cut) + join(RunRow(19)) + ExportedCsvLine(twoLines) +
                                          ",,,\r\n"));
    m_paths.push_back(path);
    std::string log;
    TakeNextLog(&log);
    theApp.CopiedList(0).RemoveAll();
    MessageExchange(theApp.Project()).ImportMessages(false, nullptr, 0, [] { return true; });
    const std::string splits = " a line break in a cell that is not in quotes ends the row there";
    EXPECT_EQ(log.substr(0, log.find("Error # 3")),
              "Error # 1: Row 2 (message 17): the row has 14 cells; it needs at least 28. \r\n"
              "Error # 2: Row 3 (message 18): the row has 14 cells; it needs at least 28. The "
              "row is line 3 of the file, which ends at a CR alone:" +
                  splits + ", and the rest of the cell begins the next row. \r\n");
    const size_t rest = log.find("Error # 3: Row 4 (message y): ");
    ASSERT_NE(rest, std::string::npos) << log;
    EXPECT_NE(log.find(" The row is line 4 of the file, after a line that ends at a CR alone:" +
                           splits + ", and the rest of the cell begins this row. \r\n",
                       rest),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Error # 4: Row 7 (no message number): the row has 4 cells; it needs at "
                       "least 28. The row is line 8 of the file. \r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Error # 5"), std::string::npos) << log;
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 2);
    EXPECT_TRUE(theApp.CopiedList(0).Contains(19));
    EXPECT_EQ(theApp.CopiedList(0).GetByNumber(20).activeLine.text, "two\r\nlines");
}

// After a row whose quoted cell goes on over two lines, every row refused is named by its line
// of the file, on the last line of its refusal: a character without a Windows-1252 form in a
// file read as UTF-8, and a tag that the database does not have (a refusal whose text ends in
// a line end).
TEST_F(MessageImportRules, ARowRefusedAfterACellOverTwoLinesIsNamedByItsLine) {
    std::vector<std::string> twoLines = RunRow(20), noForm = RunRow(9), noTag = RunRow(10);
    twoLines[Column("AM Text")] = "two\r\nlines";
    noForm[Column("AM Text")] = "\xCE\xA9"; // U+03A9 in UTF-8
    noTag[Column("Monitored Tagname")] = "NO_SUCH_TAG";
    const std::string path = Path("lines.csv");
    ASSERT_TRUE(WriteFileAtomic(path, "\xEF\xBB\xBF" + ExportedCsvLine(MessageSheetHeader(true)) +
                                          ExportedCsvLine(twoLines) + ExportedCsvLine(noForm) +
                                          ExportedCsvLine(noTag)));
    m_paths.push_back(path);
    std::string log;
    TakeNextLog(&log);
    theApp.CopiedList(0).RemoveAll();
    MessageExchange(theApp.Project()).ImportMessages(false, nullptr, 0, [] { return true; });
    EXPECT_EQ(log, "The file was read as UTF-8.\r\n"
                   "Error # 1: Row 3 (message 9): the character U+03A9 has no Windows-1252 form. "
                   "The row is line 4 of the file. \r\n"
                   "Error # 2: Tag details for Message #10 is not valid.\n\nReason: Tag does not "
                   "exist in Tag Database. The row is line 5 of the file.\n \r\n");
}

// A row refused as longer than any row names the bound that refused it: a quoted cell that goes
// on over line ends for more than a cell holds (70 kB of short lines), or a line longer than any
// row.
TEST_F(MessageImportRules, ARowTooLongNamesTheBoundThatRefusedIt) {
    std::string lines;
    while (lines.size() < 70000)
        lines += "some words\r\n";
    const std::string path = Path("long.csv");
    ASSERT_TRUE(WriteFileAtomic(path, ExportedCsvLine(MessageSheetHeader(true)) + "1,\"" + lines +
                                          "\"\r\n" + std::string(kMaxCsvLineBytes + 1, 'x') +
                                          "\r\n"));
    m_paths.push_back(path);
    std::string log;
    TakeNextLog(&log);
    MessageExchange(theApp.Project()).ImportMessages(false, nullptr, 0, [] { return true; });
    const std::string lineAfter = std::to_string(3 + std::count(lines.begin(), lines.end(), '\n'));
    EXPECT_EQ(log, "Error # 1: Line 2 is not imported: a quoted cell that starts on it goes on "
                   "over line ends for more than 65536 bytes, more than any cell holds. \r\n"
                   "Error # 2: Line " + lineAfter + " is not imported: it holds more than "
                   "4194304 bytes, more than any row holds. \r\n");
}

} // namespace
