// Shows the windows that write a project into the simulated marquee and read one back, as they
// end, for a person to look at (LUMICADE_SHOW=seconds with a display, e.g. through the screenshot
// tool).
#include "ReadProjectFixture.h"
#include "WriteProgramFixture.h"

#include "DownloadProgressDlg.h"

#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

class ShowWriteProgram : public WriteProgramTest {};
class ShowReadProject : public ReadProjectTest {};

} // namespace

// The dialog after a whole write, for a person to look at (LUMICADE_SHOW=seconds with a
// display, e.g. through the screenshot tool); skipped otherwise.
TEST_F(ShowWriteProgram, AfterAWholeWrite) {
    const char* seconds = std::getenv("LUMICADE_SHOW");
    if (!seconds)
        GTEST_SKIP();
    Prepare(true, 209);
    UploadProgressDlg dlg(linkSettings);
    QTimer::singleShot(0, &dlg, [&] {
        Click(&dlg, "m_btnStart");
        QTest::qWait(std::atoi(seconds) * 1000);
        Click(&dlg, "m_btnCancel");
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
}

// The dialog after a read that failed at the messages' list, for a person to look at
// (LUMICADE_SHOW=seconds with a display, e.g. through the screenshot tool); skipped otherwise.
TEST_F(ShowReadProject, AfterAFailedRead) {
    if (!std::getenv("LUMICADE_SHOW"))
        GTEST_SKIP();
    WriteSample();
    sim.InjectFault(1, marqueesim::SimFault::Reply(53, {}));
    DownloadProgressDlg dlg(linkSettings);
    dlg.m_strBasePath = m_base;
    QTimer::singleShot(0, &dlg, [&] { Click(&dlg, "IDC_START"); });
    QTimer::singleShot(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000, &dlg,
                       [&] { Click(&dlg, "IDC_ABORT"); });
    dlg.RunAndSucceeded();
}
