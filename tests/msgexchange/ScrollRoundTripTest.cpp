// Every scroll setting of a line survives the message export and import commands: export,
// import into an empty project, export again gives the same file, and the messages store the
// same bytes as before.
#include "MessageExchangeFixture.h"
#include "TagDatabase.h"

#include "CommandIds.h"
#include "MainView.h"
#include "MainFrame.h"
#include "MessageExchangeCommands.h"

#include <QProcess>

namespace {

// The four ways a line scrolls or not: off with either direction, upwards, left.
struct SCROLL_SETTING {
    uint8_t enable;
    uint8_t left;
};
constexpr SCROLL_SETTING kSettings[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

void SetScroll(MessageLine* line, SCROLL_SETTING s) {
    line->enableScrolling = s.enable;
    line->scrollLeft = s.left;
    line->scrollTopLine = 2;
    line->scrollBottomLine = 3;
    line->scrollLine = 3;
    line->scrollRate = 7;
}

class ScrollRoundTrip : public MessageExchangeTest {
protected:
    void SetUp() override {
        MessageExchangeTest::SetUp();
        m_frame = new MainFrame;
        theApp.SetMainWindow(m_frame, [this](bool resort) { m_frame->View()->Refresh(resort); });
        m_frame->View()->OnInitialUpdate(theApp.Project());
        InstallMessageExchangeCommands(theApp.Project());
    }
    void TearDown() override {
        theApp.SetMessageImporter(nullptr);
        theApp.SetMainWindow(nullptr, nullptr);
        delete m_frame;
        MessageExchangeTest::TearDown();
    }

    // Each active setting with each inactive setting, as the editor leaves them (numbers from
    // 1) and as a project file gives them back (numbers from 101); power-up messages likewise.
    void FillScrollMessages() {
        uint16_t n = 1;
        for (SCROLL_SETTING active : kSettings) {
            for (SCROLL_SETTING inactive : kSettings) {
                Message m = Msg(n);
                m.activeLine.text = "MOVE";
                m.allowInactive = 1;
                m.matchFrameLine = 0;
                m.inactiveLine.text = "STILL";
                SetScroll(&m.activeLine, active);
                SetScroll(&m.inactiveLine, inactive);
                theApp.Project().Messages().Add(m);
                theApp.Project().Messages().Add(Stored(m, uint16_t(n + 100)));
                ++n;
            }
            Message p = Msg(n, "", MSG_TYPE_POWER_UP);
            p.activeLine.text = "UP";
            SetScroll(&p.activeLine, active);
            theApp.Project().PowerUpMessages().Add(p);
            theApp.Project().PowerUpMessages().Add(Stored(p, uint16_t(n + 100)));
        }
    }
    static Message Stored(Message m, uint16_t number) {
        m.number = number;
        Message back;
        back.ReadRecord(m.BuildRecord(false, ProjectTags()));
        return back;
    }
    void RunExport(bool excel, int kind, const std::string& path) {
        m_paths.push_back(path);
        theApp.RunCommand(excel ? (kind ? ID_EXPORT_POWERUP_EXCEL : ID_EXPORT_MESSAGES_EXCEL)
                                : (kind ? ID_EXPORT_POWERUP_CSV : ID_EXPORT_MESSAGES_CSV));
    }
    // The import command, its question answered Yes and the paste dialog accepted.
    void RunImport(bool excel, int kind, const std::string& path) {
        m_prompter.Answer(IDYES);
        m_paths.push_back(path);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<MessagePasteDialog*>(QApplication::activeModalWidget()))
                QTimer::singleShot(0, d, &QDialog::accept);
        });
        poll.start(20);
        theApp.ImportMessages(excel, kind);
        poll.stop();
    }
    // The file's cells as a second reader gives them (a workbook) or its text.
    static std::string Content(bool excel, const std::string& path) {
        if (!excel)
            return ReadText(path);
        QProcess tool;
        tool.start("/usr/bin/python3",
                   {QString::fromStdString(std::string(MSGEXCHANGE_TEST_DIR) +
                                           "../exchange/sheet_tool.py"),
                    "dump", QString::fromStdString(path)});
        EXPECT_TRUE(tool.waitForFinished(60000));
        return tool.readAllStandardOutput().toStdString();
    }

    MainFrame* m_frame = nullptr;
};

TEST_F(ScrollRoundTrip, EverySettingComesBackAsItWent) {
    for (bool excel : {false, true}) {
        for (int kind : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (excel ? "workbook" : "csv") << " kind " << kind);
            theApp.Project().MessagesOfKind(0).RemoveAll();
            theApp.Project().MessagesOfKind(1).RemoveAll();
            FillScrollMessages();
            const std::vector<std::string> before = Records(kind, false);
            const char* suffix = excel ? ".xlsx" : ".csv";
            const std::string first = Path(std::string("first") + suffix);
            const std::string second = Path(std::string("second") + suffix);
            RunExport(excel, kind, first);
            // An empty project takes the file in.
            theApp.Project().MessagesOfKind(kind).RemoveAll();
            RunImport(excel, kind, first);
            EXPECT_EQ(Records(kind, false), before);
            RunExport(excel, kind, second);
            const std::string a = Content(excel, first);
            const std::string b = Content(excel, second);
            EXPECT_FALSE(a.empty());
            EXPECT_EQ(a, b);
        }
    }
}

} // namespace
