// Shows the editors' windows for a person to look at (LUMICADE_SHOW=1 with a display, e.g.
// through the screenshot tool); skipped otherwise.
#include "EditorsFixture.h"

#include "AddNewTagDlg.h"
#include "TagDefaultDialogs.h"
#include "TagEntryDialog.h"

#include <cstdlib>

namespace {

bool Showing() { return std::getenv("LUMICADE_SHOW") != nullptr; }

void ShowFor(QWidget* window)
{
    window->show();
    QTest::qWait(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000);
}

class ShowWindows : public RealPlcTest {};

TEST_F(ShowWindows, TagEntry)
{
    if (!Showing())
        GTEST_SKIP();
    ASSERT_TRUE(Select(20, 8));
    CTagDialogUtilities tags;
    CTagList tag;
    tag.name = "TANK LEVEL";
    tag.dataType = UNSIGNED_INT_16;
    tag.address = "40001";
    TAG_ENTRY_REQUEST request;
    request.addressType = 72;
    CTagEntryDialog dialog;
    dialog.Prepare(tags, tag, request);
    ShowFor(&dialog);
}

TEST_F(ShowWindows, AddNewTag)
{
    if (!Showing())
        GTEST_SKIP();
    ASSERT_TRUE(Select(20, 8));
    CTagDialogUtilities tags;
    CAddNewTagDlg dialog;
    dialog.SetTarget(&tags);
    ShowFor(&dialog);
}

TEST_F(ShowWindows, DefaultDatatype)
{
    if (!Showing())
        GTEST_SKIP();
    CTagDefaultDatatypeDlg dialog;
    ShowFor(&dialog);
}

TEST_F(ShowWindows, DuplicateTags)
{
    if (!Showing())
        GTEST_SKIP();
    CDlgDuplicateTags dialog;
    ShowFor(&dialog);
}

} // namespace
