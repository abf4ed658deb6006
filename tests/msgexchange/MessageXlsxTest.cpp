#include "MessageExchangeFixture.h"

#include "Codepage.h"
#include "ScratchFileSystem.h"

#include <QCryptographicHash>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

const std::string kHere = MSGEXCHANGE_TEST_DIR;

// Runs a python3 tool of the tests; its standard output.
std::string RunTool(const std::string& script, const QStringList& args) {
    QProcess tool;
    tool.start("/usr/bin/python3", QStringList{QString::fromStdString(script)} + args);
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput().toStdString();
}

class MessageXlsx : public MessageExchangeTest {
protected:
    void Export(int kind, const std::string& path) {
        m_paths.push_back(path);
        MessageExchange util(theApp.Project());
        util.ExportMessages(true, nullptr, kind);
    }
    // The import; `place` stands for the Message Paste dialog (placed: true).
    void Import(int kind, const std::string& path,
                const std::function<bool()>& place = [] { return true; }) {
        m_paths.push_back(path);
        MessageExchange util(theApp.Project());
        util.ImportMessages(true, nullptr, kind, place);
    }
    // 65,000 messages with items on both lines and a non-ASCII byte in every text.
    void FillFullSize() {
        theApp.Project().Messages().RemoveAll();
        for (int n = 1; n <= 65000; ++n) {
            Message m;
            m.number = static_cast<uint16_t>(n);
            m.type = static_cast<uint32_t>(n % 3);
            m.triggerTag = n % 2 ? kLevel : kPump;
            m.condition = COND_GREATER_THAN;
            m.lowValue[0] = static_cast<uint8_t>(n);
            m.activeLine.enableScrolling = n % 4 == 0;
            m.activeLine.text = "Tank " + std::to_string(n) + Bytes({0x93, 0x93}) +
                                Bytes({0x1B, 8, 6, kLevel, 0, 0, 5, 1, 1}) +
                                Bytes({0xFF, 0x1B, 5, 0x0B, 0x1B, 'C', '2'}) + "level, high at " +
                                Bytes({0x1B, 3, 8, 1});
            m.inactiveLine.text =
                "Tank " + std::to_string(n) + " normal" + Bytes({0x1B, 4, 7, kLabel, 0});
            theApp.Project().Messages().Add(m);
        }
    }
};

TEST_F(MessageXlsx, ExportImportPasteGivesTheOriginalMessages) {
    FillMessages();
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        m_prompter.Clear();
        const std::vector<std::string> before = Records(kind, false);
        // A folder whose name the project's code page cannot hold.
        std::filesystem::create_directories(Path("Projet été 漢字"));
        const std::string path = Path("Projet été 漢字/round.xlsx");
        const MessageList original = theApp.Project().MessagesOfKind(kind);
        Export(kind, path);
        theApp.CopiedList(kind).RemoveAll();
        Import(kind, path, [&] {
            EXPECT_EQ(m_prompter.Count(), 1u) << "success is told after the paste";
            theApp.Project().MessagesOfKind(kind).RemoveAll();
            return Paste(kind);
        });
        EXPECT_EQ(Records(kind, false), before);
        const std::string item = kind == 1 ? "Power-up Message" : "Message";
        EXPECT_EQ(m_prompter.Texts(),
                  (std::vector<std::string>{
                      "Successfully exported 3 " + item + "(s) to Excel file.",
                      "Successfully imported 3 " + item + "(s) from file: " + PathToText(path) +
                          "."}));
        theApp.Project().MessagesOfKind(kind) = original;
    }
    // The import asks for .xls and .xlsx files.
    ASSERT_FALSE(m_requests.empty());
    EXPECT_EQ(m_requests.back().title.toStdString(), "Read Power-up Message(s) Excel File");
    EXPECT_EQ(m_requests.back().filter.toStdString(),
              "Lumicade  Power-up Message (s) Excel Files (*.xls *.xlsx)");
}

TEST_F(MessageXlsx, EveryCellGoesToTheSheetAsText) {
    FillMessages();
    const std::string path = Path("cells.xlsx");
    Export(0, path);
    const std::string dump =
        RunTool(kHere + "../exchange/sheet_tool.py", {"dump", QString::fromStdString(path)});
    EXPECT_NE(dump.find("A1\tstr\tMessage Number\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("CV1\tstr\tInActive Embedded Tag4 padding (NUM_FILL)\n"),
              std::string::npos);
    EXPECT_NE(dump.find("A2\tstr\t3\n"), std::string::npos);
    EXPECT_NE(dump.find("O2\tstr\t^C2A~B<EOL>C\n"), std::string::npos);
    EXPECT_EQ(dump.find("\tint\t"), std::string::npos);
}

// Number cells (not texts) of another writer, in whole-number columns.
TEST_F(MessageXlsx, NumbersOfAnotherProgramAreRead) {
    Message m;
    m.number = 9;
    m.triggerTag = kTemp;
    m.condition = COND_GREATER_THAN;
    theApp.Project().Messages().Add(m);
    const std::string ours = Path("ours.xlsx");
    const std::string theirs = Path("theirs.xlsx");
    Export(0, ours);
    RunTool(kHere + "message_sheets.py",
            {"numbers", QString::fromStdString(ours), QString::fromStdString(theirs)});
    Import(0, theirs);
    ASSERT_EQ(theApp.CopiedList(0).GetCount(), 1);
    const Message back = theApp.CopiedList(0).GetAt(0);
    EXPECT_EQ(back.number, 5);
    uint8_t thirteen[4] = {};
    SetValue(thirteen, SIGNED_INT_16, "13");
    EXPECT_EQ(std::vector<uint8_t>(back.lowValue, back.lowValue + 4),
              std::vector<uint8_t>(thirteen, thirteen + 4));
}

TEST_F(MessageXlsx, AnOldSpreadsheetFileIsRead) {
    // Two messages of the older models: 3 (RUN Off, with a time item) and 11.
    Import(0, kHere + "data/messages.xls");
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Successfully imported 2 Message(s) from file: " + kHere +
                                        "data/messages.xls."}));
    ASSERT_EQ(theApp.CopiedList(0).GetCount(), 2);
    const Message three = theApp.CopiedList(0).GetByNumber(3);
    EXPECT_EQ(three.triggerTag, kRun);
    EXPECT_EQ(three.discreteValue, 0);
    EXPECT_EQ(three.inactiveLine.text, Bytes({'o', 'f', 'f', 0x1B, 3, 8, 2}));
    EXPECT_TRUE(theApp.CopiedList(0).Contains(11));
}

TEST_F(MessageXlsx, ASheetOfTheHeaderCellAloneHasNoMessages) {
    const std::string path = Path("a1.xlsx");
    RunTool(kHere + "message_sheets.py", {"a1", QString::fromStdString(path)});
    Import(1, path);
    // Not "Successfully imported 0": the sheet read is named, and that it holds no rows.
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Nothing was imported: the worksheet \"Sheet\" of " + path +
                                        " holds no rows below its header row."}));
    EXPECT_EQ(theApp.CopiedList(1).GetCount(), 0);
}

TEST_F(MessageXlsx, FilesThatAreNoWorkbooks) {
    // Neither .xls nor .xlsx.
    Import(0, Path("messages.csv"));
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Error T20: Unable to Open Excel File."}));
    EXPECT_EQ(m_prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONERROR));

    // A workbook that cannot be read ends the import with the file and the reason: nothing
    // is imported, and no comma-delimited road is offered for its bytes.
    std::string damaged;
    ASSERT_TRUE(ReadWholeFile(kHere + "../fuzz/corpus/spreadsheet/xlsx-damaged-deflate", damaged));
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } files[] = {
        {"bad.xlsx", "not a workbook", "it is not a workbook, or its zip directory is damaged"},
        {"damaged.xlsx", damaged.substr(1),
         "the part xl/worksheets/sheet1.xml is no well-formed XML (line 4: mismatched tag)"},
        {"bad.xls", std::string(600, 'x'), "it is not a readable .xls workbook"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Path(f.name);
        ASSERT_TRUE(WriteFileAtomic(path, f.bytes));
        m_prompter.Clear();
        m_requests.clear();
        Import(0, path);
        EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{"Unable to use the file " + path +
                                                                ": " + f.reason + "."}));
        EXPECT_EQ(m_prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
        EXPECT_EQ(m_requests.size(), 1u) << "no second file dialog";
        EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
    }
}

// A workbook that cannot be written where the user chose names the file and the reason; the
// comma-delimited form is not offered (the spreadsheet layer works) and an old file stays.
TEST_F(MessageXlsx, AFailedSaveSaysWhichFileAndWhy) {
    FillMessages();
    ScratchFileSystem scratch(Path("scratch"), 8 * 1024);
    ASSERT_TRUE(scratch.Ready());
    std::vector<std::pair<std::string, int>> cases = {{Path("no/such/folder.xlsx"), ENOENT}};
    const std::string old = scratch.Path("old.xlsx");
    ASSERT_TRUE(WriteFileAtomic(old, std::string("old")));
    if (scratch.Mounted())
        cases.push_back({old, ENOSPC}); // a disk too small for the workbook
    for (const auto& [path, error] : cases) {
        m_prompter.Clear();
        Export(0, path);
        EXPECT_EQ(m_prompter.Texts(),
                  std::vector<std::string>{"Unable to use the file " + path + ": " +
                                           std::strerror(error) + "."});
    }
    EXPECT_EQ(ReadText(old), "old");
}

TEST_F(MessageXlsx, AnItemOfAGoneTagEndsTheExport) {
    Message gone;
    gone.number = 40;
    gone.triggerTag = kRun;
    gone.activeLine.text = Bytes({0x1B, 4, 7, 99, 0});
    theApp.Project().Messages().Add(gone);
    Export(0, Path("never.xlsx"));
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Message 40 cannot be exported: an embedded item refers "
                                        "to a tag that is not in the Tag Database."}));
    EXPECT_EQ(m_requests.size(), 0u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("never.xlsx"))));
}

// Rows are read from the parser straight into the import when the sheet's cells come in
// order; a sheet whose rows stand in another order (here reversed, in an archive stored
// without compression) gives the same messages.
TEST_F(MessageXlsx, RowsInAnyOrderGiveTheSameMessages) {
    FillMessages();
    const std::vector<std::string> before = Records(0, false);
    const std::string path = Path("ordered.xlsx");
    const std::string reversed = Path("reversed.xlsx");
    Export(0, path);
    RunTool(kHere + "../exchange/sheet_tool.py",
            {"reorder", QString::fromStdString(path), QString::fromStdString(reversed)});
    for (const std::string& file : {path, reversed}) {
        SCOPED_TRACE(file);
        m_prompter.Clear();
        theApp.CopiedList(0).RemoveAll();
        Import(0, file, [&] {
            theApp.Project().MessagesOfKind(0).RemoveAll();
            return Paste(0);
        });
        EXPECT_EQ(Records(0, false), before);
        EXPECT_EQ(m_prompter.Texts(),
                  (std::vector<std::string>{"Successfully imported 3 Message(s) from file: " +
                                            PathToText(file) + "."}));
    }
}

// A sheet in order that names its last row is read in one pass; a sheet that turns out
// otherwise part-way (its dimension names another last row, or names none, or its last rows
// stand the other way round) drops what that pass took and gives the same messages, and
// nothing else, as the sheet it came from.
TEST_F(MessageXlsx, ASheetThatIsNotAsItSaysGivesTheSameMessages) {
    FillMessages();
    const std::vector<std::string> before = Records(0, false);
    const std::string path = Path("ordered.xlsx");
    Export(0, path);
    const char* const changes[] = {"dimension=A1:CU4", "dimension=A1:CU3", "dimension=A1:CU9",
                                   "dimension=", "swap"};
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        const std::string altered = Path("altered.xlsx");
        RunTool(kHere + "../exchange/sheet_tool.py",
                {"alter", QString::fromStdString(path), QString::fromStdString(altered), change});
        m_prompter.Clear();
        theApp.CopiedList(0).RemoveAll();
        Import(0, altered, [&] {
            theApp.Project().MessagesOfKind(0).RemoveAll();
            return Paste(0);
        });
        EXPECT_EQ(Records(0, false), before);
        EXPECT_EQ(m_prompter.Texts(),
                  (std::vector<std::string>{"Successfully imported 3 Message(s) from file: " +
                                            PathToText(altered) + "."}));
    }
}

// A full-size export (65,000 messages, items on both lines, a non-ASCII byte in every text)
// gives the workbook, part for part, that the writer gave before its rows were streamed to
// the file (only the creation time in docProps/core.xml differs between runs).
TEST_F(MessageXlsx, AFullSizeExportKeepsItsBytes) {
    FillFullSize();
    const std::string path = Path("full.xlsx");
    Export(0, path);
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Successfully exported 65000 Message(s) to Excel file."}));
    const std::string digest =
        RunTool(kHere + "../exchange/sheet_tool.py", {"digest", QString::fromStdString(path)});
    EXPECT_EQ(digest, "0e09006e41742de0516f5c409b128a3dafd487a0425cdcfaa38ed528516d15d1\n");
}

// The same list exported as a comma-delimited file gives the bytes the writer gave before
// its rows were appended in place.
TEST_F(MessageXlsx, AFullSizeCsvExportKeepsItsBytes) {
    FillFullSize();
    const std::string path = Path("full.csv");
    m_paths.push_back(path);
    MessageExchange util(theApp.Project());
    util.ExportMessages(false, nullptr, 0);
    const QByteArray bytes = QByteArray::fromStdString(ReadText(path));
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
              "86cdb8ab155a775123c06ccccb6371a29b547422da0d834265f48a6998b87c1b");
}

// The full-size comma-delimited file read back gives messages that export to the same bytes.
TEST_F(MessageXlsx, AFullSizeCsvImportGivesTheExportedMessages) {
    FillFullSize();
    const std::string path = Path("full.csv");
    m_paths.push_back(path);
    MessageExchange exporter(theApp.Project());
    exporter.ExportMessages(false, nullptr, 0);
    theApp.CopiedList(0).RemoveAll();
    m_paths.push_back(path);
    MessageExchange importer(theApp.Project());
    importer.ImportMessages(false, nullptr, 0, [] { return true; });
    ASSERT_EQ(theApp.CopiedList(0).GetCount(), 65000);
    theApp.Project().Messages() = theApp.CopiedList(0);
    const std::string again = Path("again.csv");
    m_paths.push_back(again);
    MessageExchange reexporter(theApp.Project());
    reexporter.ExportMessages(false, nullptr, 0);
    const std::string first = ReadText(path), second = ReadText(again);
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

} // namespace
