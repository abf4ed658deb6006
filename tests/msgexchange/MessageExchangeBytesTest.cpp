// What the message exchange keeps of what it reads: every byte of a line text through both
// forms, numbers as the cell holds them, UTF-8 files, and the workbooks it cannot read.
#include "MessageExchangeFixture.h"

#include "Codepage.h"
#include "TagLogDialog.h"

#include <QProcess>
#include <QTimer>

namespace {

const std::string kHere = MSGEXCHANGE_TEST_DIR;

class MessageExchangeBytes : public MessageExchangeTest {
protected:
    void Export(bool excel, int kind, const std::string& path) {
        m_paths.push_back(path);
        MessageExchange util;
        util.ExportMessages(excel, nullptr, kind);
    }
    // The import, its messages placed in the list in place of what it held; the text of the
    // log viewer when it showed.
    std::string Import(bool excel, int kind, const std::string& path) {
        m_paths.push_back(path);
        std::string log;
        TakeNextLog(&log);
        MessageExchange util;
        util.ImportMessages(excel, nullptr, kind, [&] {
            theApp.Project().MessagesOfKind(kind).RemoveAll();
            return Paste(kind);
        });
        return log;
    }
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
        for (int b = from; b <= to; ++b)
            if (b != 0x1B) // ESC starts an item or a code, never a character of its own
                s.push_back(static_cast<char>(b));
        return s;
    }
};

// Messages whose lines hold every byte a line text can hold (control bytes with CR and LF,
// 0x80 to 0xFE, line ends and narrow blanks), texts that look like a workbook's escapes or the
// exchange text's own codes, and a text that starts with a quote: an export, then an import
// of it, then an export again gives the first export's bytes, in both forms.
TEST_F(MessageExchangeBytes, ARoundTripGivesTheFirstExportsBytes) {
    const std::vector<std::string> texts = {
        Range(0x01, 0x7F),
        Range(0x80, 0xFE) + "end",
        "_x0041_ _x005F_ _x005F_x0041_ x\ry a\r\nb\nc <EOL> <OL> ~ ^C2 ^Q",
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
            // A workbook's rows whose texts hold bytes 0x80 to 0xFF each give a notice (the
            // marquee shows them otherwise); no row is refused.
            const std::string log = Import(excel, kind, first);
            if (excel) {
                EXPECT_EQ(log.rfind("Read the worksheet ", 0), 0u) << log;
                EXPECT_EQ(log.find("Error"), std::string::npos) << log;
                EXPECT_NE(log.find("): the character \"\x80\" shows on the marquee as a "
                                   "blinking character 0x00, and the text blinks"),
                          std::string::npos)
                    << log;
            } else {
                EXPECT_EQ(log, "");
            }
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
    EXPECT_EQ(Import(true, 0, path),
              "Read the worksheet \"Messages\" of " + path + ".\r\n"
              "Error # 1: Message number \"1.5\" is not a whole number from 1 to 65000. \r\n"
              "Error # 2: Message number \"65000.4\" is not a whole number from 1 to 65000. \r\n");
    EXPECT_EQ(theApp.m_CopiedMsgList.GetCount(), 0);
}

// A UTF-8 file, with or without the byte-order mark, reads into the project's code page; a
// row with a character that has none is refused, naming it. A file in the code page itself
// (the exports' form) is read as it stands.
TEST_F(MessageExchangeBytes, Utf8FilesAreReadIntoTheCodePage) {
    MessageExchange util;
    util.SetNewModel(false);
    std::string text8 = JoinCsvCells(MessageSheetHeader(false)) + "\r\n";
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
    std::string refused = JoinCsvCells(util.Cells());
    refused.replace(refused.find("plain"), 5, "\xE6\xBC\xA2"); // U+6F22, no Windows-1252 form
    refused.replace(0, 1, "9");
    const struct {
        const char* name;
        std::string bytes;
        std::string log;
    } files[] = {
        {"utf8.csv", utf8.toStdString(), ""},
        {"bom.csv", "\xEF\xBB\xBF" + utf8.toStdString(), ""},
        {"refused.csv", utf8.toStdString() + refused + "\r\n",
         "Error # 1: Row 5 (message 9): the character U+6F22 has no Windows-1252 form. \r\n"},
        {"cp1252.csv", text8, ""},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Path(f.name);
        ASSERT_TRUE(WriteFileAtomic(path, f.bytes));
        theApp.m_CopiedMsgList.RemoveAll();
        EXPECT_EQ(Import(false, 0, path), f.log);
        ASSERT_EQ(theApp.Project().Messages().GetCount(), int(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(theApp.Project().Messages().GetByNumber(uint16_t(i + 1)).activeLine.text,
                      lines[i]);
    }
}

} // namespace
