// Test main of every test executable: offscreen Qt, no real message box, and a format
// mismatch in any message fails the running test.
#include "FileUtil.h"
#include "FormatString.h"
#include "MessageBox.h"
#include "ModalGuard.h"
#include "TempBaseForTests.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Test discovery runs without the test's environment; a QApplication without a display
    // would abort.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The look checks run on a real display (scripts/setup.sh test): ctest gives every test
    // the offscreen platform, which this replaces.
    if (const char* look = std::getenv("LUMICADE_LOOK_PLATFORM"))
        setenv("QT_QPA_PLATFORM", look, 1);
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("Lumicade");

    // A message box that no test scripted must not wait for a user: answer its default.
    SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
    SetFormatMismatchHandler([](const std::string& what) { ADD_FAILURE() << "format mismatch: " << what; });

    // Each test process gets a temporary folder of its own.
    char base[] = "/tmp/lumicade-test-XXXXXX";
    if (mkdtemp(base))
        SetTempBaseForTests(base);

    // A modal window that nobody answers fails the running test, named, before ctest's
    // time-out (120 s) ends it without a word. Its limit is ctest's, not one of its own: a
    // window of a long job on a busy machine stays as long as the job takes. A person looking
    // at windows (LUMICADE_SHOW) keeps them as long as asked.
    std::unique_ptr<ModalGuard> guard;
    if (!std::getenv("LUMICADE_SHOW"))
        guard = std::make_unique<ModalGuard>(100000);

    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    // The application ends before the test's folder goes: what ends with it (the help window
    // and its search threads) still reads its files there.
    guard.reset();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    return rc;
}
