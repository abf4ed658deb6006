// show-window [NAME [SECONDS]]: shows a window of the program for a person to look at, on the
// display the program finds (a real X session, e.g. through the screenshot tool), for SECONDS
// seconds (5 when not given). NAME is one of the names it lists when started without one
// ("ShowTagExchange.TagLogDialog"), or a pattern of them ("ShowSetupDialogs.*"). The windows
// are shown with sample data, as the program's own tests set it up; nothing is checked.
#include "MessageBox.h"
#include "TempBaseForTests.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("Lumicade");
    // A message box answers its default at once: the window asked for is the one to look at.
    SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
    char base[] = "/tmp/lumicade-show-XXXXXX";
    if (mkdtemp(base))
        SetTempBaseForTests(base);

    std::vector<std::string> args{argv[0]};
    if (argc < 2) {
        std::printf("usage: show-window NAME [SECONDS]; the names:\n");
        args.push_back("--gtest_list_tests");
    } else {
        setenv("LUMICADE_SHOW", argc > 2 ? argv[2] : "5", 1);
        // The sample reports go to a PDF rather than a window.
        setenv("LUMICADE_SHOW_PDF", (std::string(base) + "/sample-reports.pdf").c_str(), 0);
        args.push_back(std::string("--gtest_filter=") + argv[1]);
    }
    std::vector<char*> pointers;
    for (std::string& a : args)
        pointers.push_back(a.data());
    int count = static_cast<int>(pointers.size());
    ::testing::InitGoogleTest(&count, pointers.data());
    const int rc = RUN_ALL_TESTS();
    app.reset();
    std::error_code ec;
    const char* pdf = std::getenv("LUMICADE_SHOW_PDF");
    if (pdf && std::filesystem::exists(pdf, ec))
        std::printf("the sample reports: %s\n", pdf);
    else
        std::filesystem::remove_all(base, ec);
    return rc;
}
