// Shows the windows of the message export and import for a person to look at
// (LUMICADE_SHOW=seconds with a display, e.g. through the screenshot tool); skipped otherwise.
#include "MessageExchangeFixture.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

namespace {

class ShowMessageExchange : public MessageExchangeTest {
protected:
    void SetUp() override {
        if (!std::getenv("LUMICADE_SHOW"))
            GTEST_SKIP();
        MessageExchangeTest::SetUp();
        for (int n = 1; n <= 6; ++n)
            theApp.Project().Messages().Add(
                Msg(uint16_t(n), "TANK " + std::to_string(n) + " HIGH ALARM"));
        m_main.setWindowTitle("Lumicade");
        m_main.resize(900, 600);
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
        QTest::qWait(300); // the window manager places the window
        // Whatever modal window is up closes after the showing time.
        QTimer::singleShot(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
    }
    QWidget m_main;
};

// The save dialog over the progress window of a comma-delimited export.
TEST_F(ShowMessageExchange, ExportFileDialog) {
    SetExchangeFileHook(nullptr);
    MessageExchange util(theApp.Project());
    util.ExportMessages(false, &m_main, 0);
}

// The progress window while the file dialog would be up.
TEST_F(ShowMessageExchange, ProgressWindow) {
    SetExchangeFileHook([](const EXCHANGE_FILE_REQUEST&) {
        QTest::qWait(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000);
        return QString();
    });
    MessageExchange util(theApp.Project());
    util.ExportMessages(false, &m_main, 0);
}

// The question before an export whose messages hold characters that come back otherwise, and
// printer and slave strings, which the file has no form for.
TEST_F(ShowMessageExchange, TextsComeBackOtherwise) {
    const std::string texts[] = {"LEVEL ~ 40%",
                                 "PUMP ^C2 ON",
                                 "LINE 1<EOL>LINE 2",
                                 "A<OL>B",
                                 "^<PUMP> RUNNING",
                                 "CALL" + Bytes({0x1B, 6, 10, 'p', 'r', 'n', 0, 0xFF}) + "SHIFT" +
                                     Bytes({0x1B, 2, 11})};
    theApp.Project().Messages().RemoveAll();
    for (int n = 1; n <= 14; ++n) {
        Message m = Msg(uint16_t(n), texts[(n - 1) % 6]);
        if (n == 3) {
            m.allowInactive = 1;
            m.inactiveLine.text = "OFF~LINE";
        }
        theApp.Project().Messages().Add(m);
    }
    // The box the user sees, not the test's recorder.
    SetPrompter(nullptr);
    m_paths.push_back(Path("shown.csv"));
    MessageExchange util(theApp.Project());
    util.ExportMessages(false, &m_main, 0);
}

// The log of an import whose rows are cut short: by hand, and by a CR alone in a cell.
TEST_F(ShowMessageExchange, ShortRowsLog) {
    g_byDeviceType = 208;
    const auto row = [](int number, const std::string& text, size_t cells) {
        std::vector<std::string> all = RunRow(number);
        all[13] = text;
        all.resize(cells);
        std::string line;
        for (const std::string& cell : all)
            line += (line.empty() ? "" : ",") + cell;
        return line + "\n";
    };
    const std::string path = Path("short.csv");
    WriteFileAtomic(path, ExportedCsvLine(MessageSheetHeader(true)) + row(17, "short row", 14) +
                              row(18, "x\ry", 99) + row(19, "whole", 99));
    m_paths.push_back(path);
    MessageExchange util(theApp.Project());
    util.ImportMessages(false, &m_main, 0);
}

// The log of refused rows at the end of an import.
TEST_F(ShowMessageExchange, ImportLog) {
    std::string text = "header\r\n";
    for (int n = 1; n <= 3; ++n)
        text += std::to_string(n) + ",0,RUN,On,,,ALARM\r\n";
    text += "4,0,GONE,On,,,EVENT MESSAGE,NO,NO,YES,00,0000,YES,YES" + std::string(30, ',') + "\r\n";
    const std::string path = Path("bad.csv");
    WriteFileAtomic(path, text);
    m_paths.push_back(path);
    MessageExchange util(theApp.Project());
    util.ImportMessages(false, &m_main, 0);
}

} // namespace
