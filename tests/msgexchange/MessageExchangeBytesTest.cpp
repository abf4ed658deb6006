// What the message exchange keeps of what it reads: every byte of a line text through both
// forms, numbers as the cell holds them, UTF-8 files, and the workbooks it cannot read.
#include "MessageExchangeFixture.h"

#include "Codepage.h"
#include "TagLogDialog.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

const std::string kHere = MSGEXCHANGE_TEST_DIR;

class MessageExchangeBytes : public MessageExchangeTest {
protected:
    // The bytes of a workbook's parts but its creation time.
    static std::string Digest(const std::string& path) {
        QProcess tool;
        tool.start("/usr/bin/python3", {QString::fromStdString(kHere + "../exchange/sheet_tool.py"),
                                        "digest", QString::fromStdString(path)});
        EXPECT_TRUE(tool.waitForFinished(60000));
        return tool.readAllStandardOutput().toStdString();
    }
    static std::string Range(int from, int to) {
        std::string s;
        // ESC starts an item or a code, never a character of its own; '~' is the exchange
        // text's comma, which the export does not write for a character.
        for (int b = from; b <= to; ++b)
            if (b != 0x1B && b != '~')
                s.push_back(static_cast<char>(b));
        return s;
    }
};

// Messages whose lines hold every byte a line text can hold as a character (control bytes with
// CR and LF, 0x80 to 0xFE; '~' aside, the exchange text's comma), line ends and narrow blanks,
// texts that look like a workbook's escapes or come near the exchange text's own codes, and a
// text that starts with a quote: an export, then an import of it, then an export again gives
// the first export's bytes, in both forms. A row holding bytes 0x80 to 0xFF gives a notice on
// both roads (the marquee shows them otherwise).
TEST_F(MessageExchangeBytes, ARoundTripGivesTheFirstExportsBytes) {
    const std::vector<std::string> texts = {
        Range(0x01, 0x7F),
        Range(0x80, 0xFE) + "end",
        "_x0041_ _x005F_ _x005F_x0041_ x\ry a\r\nb\nc <EO <O ^C ^C4 ^Q ^< <",
        "\"quoted\" at the start, and a comma",
        std::string("line\xFFtwo\x93three"),
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        Message m;
        m.number = static_cast<uint16_t>(i + 1);
        m.triggerTag = kRun;
        m.activeLine.text = texts[i];
        m.inactiveLine.text = texts[(i + 1) % texts.size()];
        theApp.Project().Messages().Add(m);
        Message p = m;
        p.type = MSG_TYPE_POWER_UP;
        theApp.Project().PowerUpMessages().Add(p);
    }
    for (bool excel : {false, true}) {
        for (int kind : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (excel ? "xlsx" : "csv") << " kind " << kind);
            const std::string first = Path(excel ? "first.xlsx" : "first.csv");
            const std::string second = Path(excel ? "second.xlsx" : "second.csv");
            const MessageList original = theApp.Project().MessagesOfKind(kind);
            Export(excel, kind, first);
            theApp.CopiedList(kind).RemoveAll();
            // The rows whose texts hold bytes 0x80 to 0xFF each give a notice (the marquee
            // shows them otherwise), on both roads; no row is refused.
            const std::string log = ImportAndPaste(excel, kind, first);
            EXPECT_EQ(log.rfind(excel ? "Read the worksheet " : "The file was read as UTF-8.", 0),
                      0u)
                << log;
            EXPECT_EQ(log.find("Error"), std::string::npos) << log;
            EXPECT_NE(log.find("): the character \"\x80\" shows on the marquee as a "
                               "blinking character 0x00, and the text blinks"),
                      std::string::npos)
                << log;
            EXPECT_EQ(theApp.Project().MessagesOfKind(kind).GetCount(), int(texts.size()));
            Export(excel, kind, second);
            if (excel)
                EXPECT_EQ(Digest(second), Digest(first));
            else
                EXPECT_TRUE(ReadText(second) == ReadText(first));
            theApp.Project().MessagesOfKind(kind) = original;
        }
    }
}

// A number cell with a fraction is refused as its text would be in a comma-delimited file,
// not rounded onto another message's number.
TEST_F(MessageExchangeBytes, ANumberWithAFractionIsRefused) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(kHere + "../fuzz/corpus/spreadsheet/xlsx-number-fraction", bytes));
    const std::string path = Path("fraction.xlsx");
    ASSERT_TRUE(WriteFileAtomic(path, bytes.substr(1)));
    EXPECT_EQ(
        ImportAndPaste(true, 0, path),
        "Read the worksheet \"Messages\" of " + path +
            ".\r\n"
            "Error # 1: Row 2 (message 1.5): the cell A2 holds 1.5, a fraction, but the column "
            "takes whole numbers from 1 to 65000. \r\n"
            "Error # 2: Row 3 (message 65000.4): the cell A3 holds 65000.4, but the column "
            "takes whole numbers from 1 to 65000. \r\n");
    EXPECT_EQ(theApp.CopiedList(0).GetCount(), 0);
}

// A UTF-8 file, with or without the byte-order mark, reads into the project's code page; a
// row with a character that has none is refused, naming it. A file in the code page itself
// (the exports' form) is read as it stands.
TEST_F(MessageExchangeBytes, Utf8FilesAreReadIntoTheCodePage) {
    MessageExchange util(theApp.Project());
    util.SetNewModel(false);
    std::string text8 = ExportedCsvLine(MessageSheetHeader(false));
    Message m;
    m.triggerTag = kRun;
    const std::vector<std::string> lines = {"Caf\xE9 \x80 5", "\x93\xE9t\xE9", "plain"};
    for (size_t i = 0; i < lines.size(); ++i) {
        m.number = static_cast<uint16_t>(i + 1);
        m.activeLine.text = lines[i];
        util.BuildRow(m);
        util.WriteCsvRow(&text8);
    }
    const QByteArray utf8 = ToQString(text8).toUtf8();
    std::string refused;
    util.WriteCsvRow(&refused);
    refused.replace(refused.find("plain"), 5, "\xE6\xBC\xA2"); // U+6F22, no Windows-1252 form
    refused.replace(0, 1, "9");
    // Each row with a character the marquee shows otherwise is told.
    const std::string notices = "Notice: row 2 (message 1): the character \"\xE9\" shows on the "
                                "marquee as a blinking \"i\", and the text blinks from there "
                                "on.\r\n"
                                "Notice: row 3 (message 2): the character \"\xE9\" shows on the "
                                "marquee as a blinking \"i\", and the text blinks from there "
                                "on.\r\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string log;
    } files[] = {
        {"utf8.csv", utf8.toStdString(), "The file was read as UTF-8.\r\n" + notices},
        {"bom.csv", "\xEF\xBB\xBF" + utf8.toStdString(),
         "The file was read as UTF-8.\r\n" + notices},
        {"refused.csv", utf8.toStdString() + refused,
         "The file was read as UTF-8.\r\n"
         "Error # 1: Row 5 (message 9): the character U+6F22 has no Windows-1252 form. \r\n" +
             notices},
        {"cp1252.csv", text8, "The file was read as Windows-1252.\r\n" + notices},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Path(f.name);
        ASSERT_TRUE(WriteFileAtomic(path, f.bytes));
        theApp.CopiedList(0).RemoveAll();
        EXPECT_EQ(ImportAndPaste(false, 0, path), f.log);
        ASSERT_EQ(theApp.Project().Messages().GetCount(), int(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(theApp.Project().Messages().GetByNumber(uint16_t(i + 1)).activeLine.text,
                      lines[i]);
    }
}

// Rows as a user may leave them: a text cell that opens a quote and does not close it on its
// line leaves its row one line (the cell standing as it is), and the rows after it are read
// as rows, whole or cut short.
TEST_F(MessageExchangeBytes, AnOpenQuoteLeavesTheRowsAfterItWhole) {
    MessageExchange util(theApp.Project());
    util.SetNewModel(false);
    const std::string header = ExportedCsvLine(MessageSheetHeader(false));
    // A message's row with its Active Text cell as it stands in the file.
    const auto row = [&](int number, const std::string& textCell, bool cutShort) {
        Message m;
        m.number = static_cast<uint16_t>(number);
        m.triggerTag = kRun;
        util.BuildRow(m);
        std::vector<std::string> cells = util.Cells();
        cells[14] = textCell;
        if (cutShort)
            cells.resize(15);
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i)
            line += (i ? "," : "") + cells[i];
        return line + "\r\n";
    };
    for (bool cutShort : {false, true}) {
        SCOPED_TRACE(cutShort ? "the open quote ends its row" : "cells follow the open quote");
        const std::string path = Path("open-quote.csv");
        ASSERT_TRUE(WriteFileAtomic(path, header + row(801, "\"opens a quote", cutShort) +
                                              row(802, "good row", false) +
                                              row(803, "screen 12\"", false)));
        theApp.CopiedList(0).RemoveAll();
        const std::string log = ImportAndPaste(false, 0, path);
        MessageList& list = theApp.Project().Messages();
        EXPECT_EQ(list.GetByNumber(802).activeLine.text, "good row");
        EXPECT_EQ(list.GetByNumber(803).activeLine.text, "screen 12\"");
        if (cutShort) {
            EXPECT_EQ(list.GetCount(), 2);
            EXPECT_TRUE(log.starts_with("Error # 1: Row 2 (message 801): the row has 15 cells"))
                << log;
            EXPECT_EQ(log.find("Error # 2"), std::string::npos) << log;
        } else {
            EXPECT_EQ(list.GetCount(), 3);
            EXPECT_EQ(list.GetByNumber(801).activeLine.text, "\"opens a quote");
            EXPECT_EQ(log, "");
        }
    }
}

// Empty lines are rows, each refused with its entry: however many there are, the rows around
// them are taken, and the log names every one of them.
TEST_F(MessageExchangeBytes, EmptyLinesAreRefusedRowsHoweverMany) {
    const std::string header = ExportedCsvLine(MessageSheetHeader(false));
    const auto line = [](int number) {
        return std::to_string(number) + ",0,RUN,On,,,EVENT MESSAGE,NO,NO,YES,00,0000,YES,NO,TEXT" +
               std::string(29, ',') + "\r\n";
    };
    for (const size_t empty : {2000ul, 6000ul, 60000ul}) {
        SCOPED_TRACE(empty);
        std::string lines;
        for (size_t k = 0; k < empty; ++k)
            lines += k % 2 ? "\n" : "\r\n";
        const std::string path = Path("empty-lines.csv");
        ASSERT_TRUE(WriteFileAtomic(path, header + line(801) + lines + line(802)));
        theApp.CopiedList(0).RemoveAll();
        const std::string log = ImportAndPaste(false, 0, path);
        MessageList& list = theApp.Project().Messages();
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetByNumber(802).activeLine.text, "TEXT");
        // One entry a line, the last naming the last empty row; none counted only.
        EXPECT_EQ(size_t(std::count(log.begin(), log.end(), '\n')), empty);
        EXPECT_NE(log.find("Error # " + std::to_string(empty) + ": Row " +
                           std::to_string(empty + 2) + " "),
                  std::string::npos);
        EXPECT_EQ(log.find("... and "), std::string::npos);
    }
}

// How a file's bytes are read: a file of valid UTF-8 that holds characters beyond ASCII is
// UTF-8 (the comma-delimited form spreadsheet programs write, without a byte-order mark),
// whatever its characters; one that is not UTF-8 is Windows-1252, the form of our exports; a
// file marked UTF-8 refuses a line that is not UTF-8, naming it, and takes the others. A log
// says which encoding was read.
TEST_F(MessageExchangeBytes, HowTheBytesOfAFileAreRead) {
    const std::string header = ExportedCsvLine(MessageSheetHeader(false));
    const auto line = [](int number, const std::string& text) {
        return std::to_string(number) + ",0,RUN,On,,,EVENT MESSAGE,NO,NO,YES,00,0000,YES,NO," +
               text + std::string(29, ',') + "\r\n";
    };
    const struct {
        const char* name;
        std::string bytes; // the line texts of the file
        std::string read;  // as the project holds them
        std::string encoding;
    } cases[] = {
        {"UTF-8 of Latin-1 letters", "caf\xC3\xA9", "caf\xE9", "UTF-8"},
        {"UTF-8 of a degree sign", "20 \xC2\xB0" "C", "20 \xB0" "C", "UTF-8"},
        {"UTF-8 of a euro sign", "5 \xE2\x82\xAC", "5 \x80", "UTF-8"},
        {"Windows-1252", "caf\xE9", "caf\xE9", "Windows-1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.Project().Messages().RemoveAll();
        const std::string path = Path("encoding.csv");
        // A second row without a tag of its own makes the log show.
        ASSERT_TRUE(WriteFileAtomic(path, header + line(1, c.bytes) +
                                              "2,0,NOPE,On,,,EVENT MESSAGE,NO,NO,YES,00,0000,"
                                              "YES,NO,x" + std::string(29, ',') + "\r\n"));
        theApp.CopiedList(0).RemoveAll();
        const std::string log = ImportAndPaste(false, 0, path);
        EXPECT_EQ(log.substr(0, log.find("\r\n")), "The file was read as " + c.encoding + ".");
        ASSERT_EQ(theApp.Project().Messages().GetCount(), 1);
        EXPECT_EQ(theApp.Project().Messages().GetByNumber(1).activeLine.text, c.read);
    }

    MessageExchange util(theApp.Project());
    util.SetNewModel(false);
    std::string marked = "\xEF\xBB\xBF" + ExportedCsvLine(MessageSheetHeader(false));
    for (const auto& [number, text] : {std::pair<int, const char*>{1, "caf\xE9"}, {2, "ok"}}) {
        Message m;
        m.number = static_cast<uint16_t>(number);
        m.triggerTag = kRun;
        m.activeLine.text = text;
        util.BuildRow(m);
        util.WriteCsvRow(&marked);
    }
    const std::string path = Path("marked.csv");
    ASSERT_TRUE(WriteFileAtomic(path, marked));
    theApp.CopiedList(0).RemoveAll();
    EXPECT_EQ(ImportAndPaste(false, 0, path),
              "The file was read as UTF-8.\r\n"
              "Error # 1: Line 2 of a file marked UTF-8 is not UTF-8. \r\n");
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 1);
    EXPECT_EQ(theApp.Project().Messages().GetByNumber(2).activeLine.text, "ok");
}

} // namespace
