#include "MessageExchangeFixture.h"

#include "CommandAction.h"
#include "CsvText.h"
#include "EmbeddedRecord.h"
#include "ImportedCells.h"
#include "CommandIds.h"
#include "MainView.h"
#include "MainFrame.h"
#include "MessageExchangeCommands.h"
#include "TagLogDialog.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <filesystem>

#include <unistd.h>

namespace {

class MessageCsv : public MessageExchangeTest {
protected:
    void Export(int kind, const std::string& path) {
        m_paths.push_back(path);
        MessageExchange util(theApp.Project());
        util.ExportMessages(false, nullptr, kind);
    }
    // The import; `place` stands for the Message Paste dialog (placed: true).
    void Import(int kind, const std::string& path,
                const std::function<bool()>& place = [] { return true; }) {
        m_paths.push_back(path);
        MessageExchange util(theApp.Project());
        util.ImportMessages(false, nullptr, kind, place);
    }
};

TEST_F(MessageCsv, ExportImportPasteGivesTheOriginalMessages) {
    FillMessages();
    for (bool newModel : {false, true}) {
        g_byDeviceType = newModel ? 208 : 14;
        if (newModel) {
            // The newer models name a marquee group instead of a slave group and unit.
            for (int kind : {0, 1}) {
                MessageList& list = theApp.Project().MessagesOfKind(kind);
                for (int i = 0; i < list.GetCount(); ++i) {
                    Message m = list.GetAt(i);
                    m.slaveGroup = m.slaveUnit = 0;
                    list.Replace(m);
                }
            }
        }
        for (int kind : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "new " << newModel << " kind " << kind);
            m_prompter.Clear();
            const std::vector<std::string> before = Records(kind, newModel);
            const std::string path = Path("round.csv");
            const MessageList original = theApp.Project().MessagesOfKind(kind);
            Export(kind, path);
            theApp.CopiedList(kind).RemoveAll();
            Import(kind, path, [&] {
                EXPECT_EQ(theApp.CopiedList(kind).GetCount(), 3);
                EXPECT_EQ(m_prompter.Count(), 1u) << "success is told after the paste";
                theApp.Project().MessagesOfKind(kind).RemoveAll();
                return Paste(kind);
            });
            EXPECT_EQ(Records(kind, newModel), before);
            const std::string item = kind == 1 ? "Power-up Message" : "Message";
            EXPECT_EQ(m_prompter.Texts(),
                      (std::vector<std::string>{
                          "Successfully exported 3 " + item + "(s) to " + path + ".",
                          "Successfully imported 3 " + item + "(s) from file : " + path + "."}));
            theApp.Project().MessagesOfKind(kind) = original;
        }
    }
}

// The longest row the export writes, every column at its longest: a float trigger's widest
// values, names of the longest length, lines of the 200 bytes a line takes with quotes that
// the comma-delimited form doubles, four items on each line. The import reads it back whole:
// the message it gives writes the same record.
TEST_F(MessageCsv, TheLongestRowTheExportWritesReadsBackWhole) {
    const std::string longName(kMaxTagNameLength - 1, 'N');
    AddTag(30000, longName + "T", FLOATING_PT_32);
    for (int k = 0; k < 4; ++k) {
        AddTag(29990 + k, longName + char('A' + k), DISCRETE);
        AddTag(29980 + k, longName + char('E' + k), UNSIGNED_INT_32);
    }
    MarqueeComGroup group;
    group.id = 9;
    group.name = std::string(kMaxTagNameLength, 'G');
    theApp.Project().MarqueeGroups().push_back(group);

    const auto fillTo = [](MessageLine* line, const std::string& items) {
        // Quotes and letters up to the most bytes a line takes.
        line->text = items;
        for (size_t k = line->text.size(); k < kMaxLineTextBytes; ++k)
            line->text += k % 2 ? 'Q' : '"';
    };
    std::string discrete, numeric;
    for (int k = 0; k < 4; ++k) {
        // Four items with their texts in a line of 200 bytes.
        const std::string on = std::string(14, '"') + char('0' + k);
        const std::string off = std::string(14, ',') + char('5' + k);
        discrete += Bytes({0x1B, int(on.size() + off.size() + 6), 5, 29990 + k - 0x7500, 0x75}) +
                    on + '\0' + off + '\0';
        // Digits by their size, trailing spaces.
        numeric += Bytes({0x1B, 8, 6, 29980 + k - 0x7500, 0x75, 0, 0, 0, 2});
    }
    for (const bool newModel : {false, true}) {
        SCOPED_TRACE(newModel ? "newer models" : "older models");
        g_byDeviceType = newModel ? 208 : 14;
        Message m;
        m.number = kMaxMessageNumber;
        m.type = MSG_TYPE_PRIORITY;
        m.triggerTag = 30000;
        m.condition = COND_OUT_OF_RANGE;
        SetValue(m.lowValue, FLOATING_PT_32, "-10000000000");
        SetValue(m.highValue, FLOATING_PT_32, "-9999999000");
        m.log = m.print = 1;
        m.slaveGroup = newModel ? 0 : 15;
        m.slaveUnit = newModel ? 0 : 4095;
        m.marqueeGroupId = newModel ? 9 : 0;
        m.matchFrameLine = 0;
        m.allowInactive = 1;
        for (MessageLine* line : {&m.activeLine, &m.inactiveLine}) {
            line->frameUpperRow = line->frameLowerRow = 8;
            line->enableScrolling = 1;
            line->scrollTopLine = line->scrollBottomLine = line->scrollLine = 8;
            line->scrollRate = 99;
        }
        fillTo(&m.activeLine, discrete);
        fillTo(&m.inactiveLine, numeric);
        theApp.Project().Messages().RemoveAll();
        theApp.Project().Messages().Add(m);
        MessageRecordContext context = CurrentMessageRecordContext(ProjectTags());
        context.newModel = newModel;
        const std::string record = theApp.Project().Messages().GetAt(0).BuildRecord(false, context);

        const std::string path = Path("longest.csv");
        Export(0, path);
        theApp.CopiedList(0).RemoveAll();
        m_prompter.Clear();
        Import(0, path);
        ASSERT_TRUE(theApp.CopiedList(0).Contains(kMaxMessageNumber)) << m_prompter.Texts()[0];
        const Message back = theApp.CopiedList(0).GetByNumber(kMaxMessageNumber);
        MessageExchange written(theApp.Project()), read(theApp.Project());
        written.SetNewModel(newModel);
        read.SetNewModel(newModel);
        written.BuildRow(m);
        read.BuildRow(back);
        for (size_t c = 0; c < written.Cells().size(); ++c)
            EXPECT_TRUE(read.Cells()[c] == written.Cells()[c]) << "column " << c + 1;
        EXPECT_TRUE(back.BuildRecord(false, context) == record);
        EXPECT_EQ(m_prompter.Texts(),
                  std::vector<std::string>{"Successfully imported 1 Message(s) from file : " +
                                           path + "."});
    }
}

// A row ends at a CR LF, an LF or a CR alone (the line ends of older systems), as spreadsheet
// programs read them. A file without a row below its header, or without any byte, says why
// nothing was imported instead of a count of none.
TEST_F(MessageCsv, EveryKindOfLineEndEndsARow) {
    FillMessages();
    const std::vector<std::string> before = Records(0, false);
    const std::string path = Path("ends.csv");
    Export(0, path);
    const std::string exported = ReadText(path);
    const std::string header = exported.substr(0, exported.find("\r\n"));
    const auto withEnds = [&](const std::string& end) {
        std::string text = exported;
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += end.size())
            text.replace(at, 2, end);
        return text;
    };
    const std::string imported3 = "Successfully imported 3 Message(s) from file : " + path + ".";
    const struct {
        const char* name;
        std::string file;
        std::string told;
    } cases[] = {
        {"CR LF", exported, imported3},
        {"LF", withEnds("\n"), imported3},
        {"CR alone", withEnds("\r"), imported3},
        {"CR alone, none after the last row", withEnds("\r").substr(0, withEnds("\r").size() - 1),
         imported3},
        {"header alone, CR", header + "\r",
         "Nothing was imported: " + path + " holds no rows below its header line."},
        {"empty", "", "Nothing was imported: " + path + " is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter.Clear();
        theApp.CopiedList(0).RemoveAll();
        ASSERT_TRUE(WriteFileAtomic(path, c.file));
        bool placed = false;
        Import(0, path, [&] {
            theApp.Project().MessagesOfKind(0).RemoveAll();
            placed = Paste(0);
            return placed;
        });
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{c.told});
        if (c.told == imported3) {
            EXPECT_TRUE(placed);
            EXPECT_EQ(Records(0, false), before);
        } else {
            EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
        }
    }
}

// A file larger than the comma-delimited file of any project is refused at once, its size
// named, without a byte of it read (the file here is sparse: reading it would take seconds).
TEST_F(MessageCsv, AFileLargerThanAnyProjectsIsRefusedUnread) {
    const std::string path = Path("huge.csv");
    ASSERT_TRUE(WriteFileAtomic(path, "Message Number\r\n"));
    ASSERT_EQ(::truncate(path.c_str(), off_t(kMaxCsvFileBytes + 1)), 0);
    Import(0, path);
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Nothing was imported: " + path + " holds " +
                                       std::to_string(kMaxCsvFileBytes + 1) +
                                       " bytes, more than the comma-delimited file of any "
                                       "project (at most " + std::to_string(kMaxCsvFileBytes) +
                                       " bytes)."});
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
}

TEST_F(MessageCsv, ExportWritesTheHeaderAndOneLinePerMessage) {
    // An empty list gives the header alone and a count of 0.
    const std::string path = Path("empty.csv");
    Export(0, path);
    EXPECT_EQ(ReadText(path), ExportedCsvLine(MessageSheetHeader(false)));
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Successfully exported 0 Message(s) to " + path + "."}));
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].save);
    EXPECT_EQ(m_requests[0].title.toStdString(), "Save Message(s) in CSV Format");
    EXPECT_EQ(m_requests[0].filter.toStdString(), "Lumicade  Message (s) CSV Files (*.csv)");
    EXPECT_EQ(m_requests[0].defaultSuffix.toStdString(), "csv");

    // Power-up messages: their own columns and item name.
    FillMessages();
    const std::string pu = Path("pu.csv");
    Export(1, pu);
    const std::string text = ReadText(pu);
    EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), ExportedCsvLine(PowerUpSheetHeader(false)));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(m_requests.back().title.toStdString(), "Save Power-up Message(s) in CSV Format");
    EXPECT_EQ(m_prompter.Last().text, "Successfully exported 3 Power-up Message(s) to " + pu + ".");
}

TEST_F(MessageCsv, ExportFailuresWriteNoFile) {
    FillMessages();
    // Cancel: nothing asked, nothing written.
    Export(0, "");
    EXPECT_EQ(m_prompter.Count(), 0u);

    // A folder that does not exist.
    const std::string missing = Path("no/such/folder.csv");
    Export(0, missing);
    EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{"Unable to use the file " + missing +
                                                            ": No such file or directory."}));

    // An embedded item whose tag has gone ends the export and leaves the old file whole.
    const std::string path = Path("keep.csv");
    ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
    Message gone;
    gone.number = 40;
    gone.triggerTag = kRun;
    gone.activeLine.text = Bytes({0x1B, 4, 7, 99, 0});
    theApp.Project().Messages().Add(gone);
    m_prompter.Clear();
    Export(0, path);
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Message 40 cannot be exported: an embedded item refers "
                                        "to a tag that is not in the Tag Database."}));
    EXPECT_EQ(ReadText(path), "old");
}

TEST_F(MessageCsv, RefusedRowsAreListedAndTheOthersTaken) {
    const std::vector<std::string> header = MessageSheetHeader(false);
    MessageExchange util(theApp.Project());
    util.SetNewModel(false);
    Message m;
    m.triggerTag = kRun;
    std::string text = ExportedCsvLine(header);
    for (uint16_t n : {5, 6}) {
        m.number = n;
        util.BuildRow(m);
        util.WriteCsvRow(&text);
    }
    util.Cells()[2] = "NOPE";
    util.Cells()[0] = "9";
    std::string bad;
    util.WriteCsvRow(&bad);
    text.insert(text.find("\r\n") + 2, bad); // first data line refused
    text += "\r\n";                          // an empty line
    text += std::string(110, ',') + "\n";    // too many cells, LF alone
    const std::string path = Path("mixed.csv");
    ASSERT_TRUE(WriteFileAtomic(path, text));

    std::string log;
    QTimer::singleShot(0, [&log] {
        if (auto* d = qobject_cast<TagLogDialog*>(QApplication::activeModalWidget())) {
            log = d->m_strLog;
            d->accept();
        }
    });
    Import(0, path);
    EXPECT_EQ(
        log, "Error # 1: Tag details for Message #9 is not valid.\n\nReason: Tag does not exist "
             "in Tag Database.\n \r\n"
             "Error # 2: Row 5 (no message number): the row has 1 cells; it needs at least 29. \r\n"
             "Error # 3: The row has more than 102 cells. \r\n");
    EXPECT_EQ(m_prompter.Count(), 0u);
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 2);
}

// Rows of one number make one message (the later row wins): the count tells how many messages
// landed, not how many rows were read. A hand-written cell that starts with a quote but is not
// in the quoted form stands as it is.
TEST_F(MessageCsv, TheCountSaysWhatLanded) {
    MessageExchange util(theApp.Project());
    util.SetNewModel(false);
    std::string text = ExportedCsvLine(MessageSheetHeader(false));
    Message m;
    m.triggerTag = kRun;
    for (uint16_t n : {5, 6, 5, 7, 6}) {
        m.number = n;
        util.BuildRow(m);
        util.WriteCsvRow(&text);
    }
    text += "7,0,RUN,On,,,EVENT MESSAGE,NO,NO,YES,00,0000,YES,NO,\"STOP\" NOW" +
            std::string(29, ',') + "\r\n";
    const std::string path = Path("repeats.csv");
    ASSERT_TRUE(WriteFileAtomic(path, text));
    // Each row that takes the place of an earlier one says which.
    std::string log;
    TakeNextLog(&log);
    Import(0, path);
    EXPECT_EQ(log, "Notice: row 4 (message 5): it takes the place of row 2, which has the same "
                   "message number.\r\n"
                   "Notice: row 6 (message 6): it takes the place of row 3, which has the same "
                   "message number.\r\n"
                   "Notice: row 7 (message 7): it takes the place of row 5, which has the same "
                   "message number.\r\n");
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Successfully imported 3 Message(s) "
                                                           "from file : " + path + "."});
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 3);
    EXPECT_EQ(theApp.CopiedList(0).GetByNumber(7).activeLine.text, "\"STOP\" NOW");
}

TEST_F(MessageCsv, CommandsAreRoutedAndImportAsksFirst) {
    InstallMessageExchangeCommands(theApp.Project());
    for (unsigned id : {ID_EXPORT_MESSAGES_EXCEL, ID_EXPORT_MESSAGES_CSV, ID_EXPORT_POWERUP_EXCEL,
                        ID_EXPORT_POWERUP_CSV})
        EXPECT_TRUE(theApp.HasCommandHandler(id)) << id;
    ASSERT_TRUE(theApp.HasMessageImporter());
    theApp.CopiedList(0).Add(Msg(4));
    // Yes, then the file dialog is cancelled: the copied list stays empty.
    m_prompter.Answer(IDYES);
    theApp.ImportMessages(false, 0);
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
    ASSERT_EQ(m_prompter.Count(), 1u);
    EXPECT_EQ(m_prompter.Last().text.rfind("Please ensure that Tag Database", 0), 0u);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].title.toStdString(), "Read Message(s) CSV File");
    // No: nothing is emptied or read.
    theApp.CopiedList(1).Add(Msg(4, "", MSG_TYPE_POWER_UP));
    m_prompter.Answer(IDNO);
    theApp.ImportMessages(false, 1);
    EXPECT_EQ(theApp.CopiedList(1).GetCount(), 1);
    EXPECT_EQ(m_requests.size(), 1u);
    theApp.SetMessageImporter(nullptr);
}

TEST_F(MessageCsv, ImportCommandOfTheMainWindowEndsInThePasteDialog) {
    FillMessages();
    const std::string path = Path("menu.csv");
    Export(0, path);
    theApp.Project().Messages().RemoveAll();
    m_prompter.Clear();

    auto* frame = new MainFrame;
    theApp.SetMainWindow(frame, [frame](bool resort) { frame->View()->Refresh(resort); });
    frame->View()->OnInitialUpdate(theApp.Project());
    InstallMessageExchangeCommands(theApp.Project());
    const int wasOpen = g_bProjectOpen;
    g_bProjectOpen = 1;
    frame->UpdateCommandUI();
    EXPECT_TRUE(CommandAction(frame, ID_IMPORT_MESSAGES_CSV)->isEnabled());
    EXPECT_TRUE(CommandAction(frame, ID_EXPORT_POWERUP_EXCEL)->isEnabled());

    // The progress window lets events run while it shows: wait for the paste dialog itself.
    // Success is told only once the paste dialog has placed the messages: not before it, and
    // not when it is cancelled.
    const std::string imported = "Successfully imported 3 Message(s) from file : " + path + ".";
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "pasted" : "paste cancelled");
        m_prompter.Clear();
        m_prompter.Answer(IDYES);
        m_paths.push_back(path);
        bool pasted = false;
        size_t toldBefore = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<MessagePasteDialog*>(QApplication::activeModalWidget())) {
                pasted = true;
                toldBefore = m_prompter.Count();
                QTimer::singleShot(0, d, accept ? &QDialog::accept : &QDialog::reject);
            }
        });
        poll.start(20);
        frame->OnCommand(ID_IMPORT_MESSAGES_CSV);
        poll.stop();
        EXPECT_TRUE(pasted);
        EXPECT_EQ(toldBefore, 1u) << "only the question before the import";
        if (accept)
            EXPECT_EQ(m_prompter.Last().text, imported);
        else
            EXPECT_EQ(m_prompter.Count(), 1u);
    }
    EXPECT_EQ(Numbers(0), (std::vector<int>{3, 10, 11}));
    EXPECT_EQ(frame->View()->Messages()->Model()->rowCount(), 3);

    g_bProjectOpen = wasOpen;
    theApp.SetMessageImporter(nullptr);
    theApp.SetMainWindow(nullptr, nullptr);
    delete frame;
}

// A cell that holds a NUL byte refuses its row with a line naming the byte and the cell, wherever
// the byte stands in it; the rows around it land.
TEST_F(MessageCsv, ACellWithANulByteRefusesItsRow) {
    using namespace std::string_literals;
    const struct {
        size_t column; // from 0
        std::string text;
    } cases[] = {
        {7, "YES\0\0"s},  // Log: "YES" would have been read as NO
        {12, "YE\0\0S"s}, // Allow Inactive
        {4, "\0\0" "1"s}, // Low Value: would have been read as 0
        {13, "a\0b"s},     // AM Text
        {0, "2\0"s},       // the message number itself
    };
    Message m;
    m.triggerTag = kLevel;
    m.condition = COND_GREATER_THAN;
    SetValue(m.lowValue, UNSIGNED_INT_16, "600");
    m.activeLine.text = "Pump";
    MessageExchange util(theApp.Project());
    util.SetNewModel(false);
    std::string csv = ExportedCsvLine(MessageSheetHeader(false));
    std::string log;
    for (size_t k = 0; k <= std::size(cases); ++k) {
        m.number = uint16_t(k + 1);
        util.BuildRow(m);
        std::vector<std::string> cells = util.Cells();
        if (k < std::size(cases)) {
            const auto& c = cases[k];
            cells[c.column] = c.text;
            const std::string row = std::to_string(k + 2);
            const std::string cell = std::string(1, char('A' + c.column)) + row;
            // The message as the number cell names it, without its NUL bytes.
            const std::string number = c.column == 0 ? "2" : std::to_string(k + 1);
            log += "Error # " + std::to_string(k + 1) + ": Row " + row + " (message " + number +
                   "): the cell " + cell +
                   " holds the byte 0x00 (NUL), which no column takes. \r\n";
        }
        csv += ExportedCsvLine(cells);
    }
    const std::string path = Path("nul.csv");
    ASSERT_TRUE(WriteFileAtomic(path, csv));
    std::string shown;
    TakeNextLog(&shown);
    Import(0, path);
    EXPECT_EQ(shown, log);
    ASSERT_EQ(theApp.CopiedList(0).GetCount(), 1);
    EXPECT_EQ(theApp.CopiedList(0).GetAt(0).number, std::size(cases) + 1);
}

// A file of UTF-16 text (its byte-order mark, either byte order) is refused whole with a message
// that names UTF-16 and what the import takes; nothing is imported.
TEST_F(MessageCsv, UnicodeOfTwoBytesIsRefusedByName) {
    FillMessages();
    const std::string path = Path("wide.csv");
    Export(0, path);
    const std::string text = ReadText(path);
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        std::string wide = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : text)
            wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        ASSERT_TRUE(WriteFileAtomic(path, wide));
        m_prompter.Clear();
        theApp.CopiedList(0).RemoveAll();
        Import(0, path);
        EXPECT_EQ(m_prompter.Texts(),
                  std::vector<std::string>{
                      path + " is UTF-16 text, which the import does not read: nothing was "
                             "imported. Save it as comma-delimited text in UTF-8 or "
                             "Windows-1252 and import it again."});
        EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
    }
}

} // namespace
