// Shows the tag exchange windows for a person to look at (LUMICADE_SHOW=seconds); skipped
// otherwise.
#include "LongJobDialog.h"
#include "ExchangeFileDialog.h"
#include "MessageBox.h"
#include "TagDatabase.h"
#include "TagLogDialog.h"
#include "TagsImportFromExcelDlg.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int ShowSeconds() {
    const char* show = std::getenv("LUMICADE_SHOW");
    return show ? std::atoi(show) : 0;
}

TEST(ShowTagExchange, TagsImportFromExcelDlg) {
    if (!ShowSeconds())
        GTEST_SKIP();
    TagsImportFromExcelDlg dialog;
    dialog.m_columnNames = {"TAG NAME",      "TAG DATATYPE",   "ADDRESS/EXP",  "# OF CHARACTERS",
                            "INITIAL VALUE", "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"};
    dialog.show();
    QTest::qWait(ShowSeconds() * 1000);
}

// The export's window as its last step leaves it, shown while the success box waits.
TEST(ShowTagExchange, TagExportProgress) {
    if (!ShowSeconds())
        GTEST_SKIP();
    ResetTagServiceGlobals();
    for (uint32_t i = 1; i <= 500; ++i) {
        auto tag = std::make_unique<Tag>();
        tag->kind = TAG_KIND_INTERNAL;
        tag->index = i;
        tag->name = "TAG_" + std::to_string(i);
        ProjectTags().push_back(std::move(tag));
    }
    QTemporaryDir dir;
    ScopedExchangeFileHook hook([&dir](const EXCHANGE_FILE_REQUEST&) {
        return dir.path() + "/tags.csv";
    });
    const Prompter previous = SetPrompter([](const PromptRequest&) {
        QTest::qWait(ShowSeconds() * 1000);
        return IDOK;
    });
    LongJobDialog dialog(PROGRESS_JOB_EXPORT_TAGS_CSV);
    dialog.m_pTags = &ProjectTags();
    dialog.exec();
    SetPrompter(previous);
    ResetTagServiceGlobals();
}

TEST(ShowTagExchange, TagLogDialog) {
    if (!ShowSeconds())
        GTEST_SKIP();
    std::string log = "Tag import from Excel\r\n\r\n";
    for (int i = 1; i <= 30; ++i)
        log += std::to_string(i) + "  Row " + std::to_string(i + 1) +
               ": Address 4000x is not valid for the PLC; the tag was imported as internal.\r\n";
    TagLogDialog dialog(log);
    dialog.show();
    QTest::qWait(ShowSeconds() * 1000);
}

} // namespace
