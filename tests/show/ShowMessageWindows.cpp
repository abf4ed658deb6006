// Shows the message windows for a person to look at (LUMICADE_SHOW=seconds with a display,
// e.g. through the screenshot tool); skipped otherwise.
#include "MessageListFixture.h"

#include "MessagePasteDialog.h"
#include "MessagePreviewDialog.h"
#include "MessageFindSheet.h"
#include "MessageSheet.h"

#include <QTabWidget>

#include <cstdlib>

namespace {

class ShowMessageWindows : public MessageListTest {
protected:
    void SetUp() override {
        if (!std::getenv("LUMICADE_SHOW"))
            GTEST_SKIP();
        MessageListTest::SetUp();
        for (int n = 1; n <= 6; ++n)
            theApp.Project().Messages().Add(
                Msg(uint16_t(n), "TANK " + std::to_string(n) + " HIGH ALARM"));
    }
    static void Wait() { QTest::qWait(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000); }
};

TEST_F(ShowMessageWindows, Sheet) {
    MessageListView* list = List(0);
    list->show();
    MsgListHooks().showEditSheet(*list, true, 2);
    if (const char* page = std::getenv("LUMICADE_PAGE"))
        EditSheetOf(*list)->findChild<QTabWidget*>("m_Tabs")->setCurrentIndex(std::atoi(page));
    Wait();
}

TEST_F(ShowMessageWindows, PowerUpSheet) {
    MessageListView* list = List(1);
    MsgListHooks().showEditSheet(*list, true, 1);
    Wait();
}

TEST_F(ShowMessageWindows, Paste) {
    for (int n : {3, 4, 9})
        theApp.CopiedList(0).Add(Msg(uint16_t(n), "COPY " + std::to_string(n)));
    MessagePasteDialog dialog(theApp.Project(), 0);
    dialog.show();
    Wait();
}

TEST_F(ShowMessageWindows, Find) {
    MessageListView* list = List(0);
    list->show();
    MsgListHooks().showFindSheet(*list, 0);
    Wait();
}

TEST_F(ShowMessageWindows, Preview) {
    MessageListView* list = List(0);
    theApp.SetPreviewShown(true);
    Message m = Msg(3, "TANK 3 HIGH");
    const std::string green("\x1B\x05\x0B\x1B" "C2", 6), yellow("\x1B\x05\x0B\x1B" "C3", 6);
    m.activeLine.text = "TANK 3\xFF" + green + "HIGH\xFF";
    m.inactiveLine.text = yellow + "OK\xFF";
    OpenPreview(*list, m);
    Wait();
}

} // namespace
