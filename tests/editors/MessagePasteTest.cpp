#include "MessageListFixture.h"
#include "TagDatabase.h"

#include "MessagePasteDialog.h"
#include "TabChain.h"

#include <QAbstractItemView>

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

class MessagePasteTest : public MessageListTest {
protected:
    void Fill(int kind, const std::vector<int>& existing, const std::vector<int>& copied,
              bool sortByText) {
        for (int n : existing)
            theApp.Project().MessagesOfKind(kind).Add(
                Msg(uint16_t(n), "OLD" + std::to_string(100 - n)));
        if (sortByText)
            theApp.Project().MessagesOfKind(kind).Sort(ProjectTags(), SORT_ACTIVE_TEXT);
        // The copied list in an order of its own: the dialog sorts it.
        for (auto it = copied.rbegin(); it != copied.rend(); ++it)
            theApp.CopiedList(kind).Add(Msg(uint16_t(*it), "NEW" + std::to_string(*it)));
    }
};

struct PasteCase {
    const char* what;
    std::vector<int> existing;
    bool sortByText;
    std::vector<int> copied;
    const char* start;
    const char* mode; // radio name, "" for the default
    std::vector<int> answers;
    bool overlap;
    std::vector<int> newTexts; // numbers that hold a pasted text afterwards
    size_t prompts;
};

TEST_F(MessagePasteTest, PastePlacesTheCopiesByTheirSpacing) {
    const PasteCase cases[] = {
        {"spacing kept at a new start", {1}, false, {10, 11, 15}, "100", "", {}, false,
         {100, 101, 105}, 0},
        {"own numbers over themselves, confirmed one by one", {10, 11}, false, {10, 11}, "10",
         "", {IDYES, IDNO}, true, {10}, 2},
        {"own numbers, do not overwrite", {10, 11}, false, {10, 11}, "10",
         "IDC_DO_NOT_OVERWRITE", {}, true, {}, 0},
        {"overwrite silently", {10, 11}, false, {10, 11, 12}, "10", "IDC_OVERWRITE_SILENTLY",
         {}, true, {10, 11, 12}, 0},
        {"overlap found in a list sorted by text", {5, 20, 7}, true, {6, 7}, "6",
         "IDC_DO_NOT_OVERWRITE", {}, true, {6}, 0},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (int kind : {0, 1}) {
            theApp.Project().MessagesOfKind(kind).RemoveAll();
            theApp.CopiedList(kind).RemoveAll();
        }
        m_prompter.Clear();
        Fill(0, c.existing, c.copied, c.sortByText);
        MessagePasteDialog dialog(theApp.Project(), 0);
        auto* start = Child<QLineEdit>(&dialog, "IDC_START_NUMBER");
        EXPECT_EQ(start->text().toInt(), c.copied.front()) << "starts at its own number";
        start->setText(c.start);
        EXPECT_EQ(dialog.Overlaps(), c.overlap);
        EXPECT_EQ(Child<QRadioButton>(&dialog, "IDC_CONFIRM_OVERWRITE")->isEnabled(), c.overlap);
        if (*c.mode)
            Child<QRadioButton>(&dialog, c.mode)->click();
        for (int a : c.answers)
            m_prompter.Answer(a);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m_prompter.Count(), c.prompts) << ::testing::PrintToString(m_prompter.Texts());
        std::vector<int> pasted;
        for (int n : Numbers(0))
            if (theApp.Project()
                    .Messages()
                    .GetByNumber(uint16_t(n))
                    .activeLine.GetDisplayText(ProjectTags())
                    .rfind("NEW", 0) == 0)
                pasted.push_back(n);
        std::sort(pasted.begin(), pasted.end());
        EXPECT_EQ(pasted, c.newTexts);
        // The copies stay for another paste.
        EXPECT_EQ(theApp.CopiedList(0).GetCount(), int(c.copied.size()));
    }
}

TEST_F(MessagePasteTest, PreviewMergesByNumberWhateverTheListOrder) {
    for (bool sortByText : {false, true}) {
        SCOPED_TRACE(sortByText);
        theApp.Project().Messages().RemoveAll();
        theApp.CopiedList(0).RemoveAll();
        Fill(0, {3, 9, 5}, {4, 5}, sortByText);
        MessagePasteDialog dialog(theApp.Project(), 0);
        std::vector<std::pair<int, int>> rows;
        for (const PASTE_PREVIEW_ROW& r : dialog.PreviewRows())
            rows.push_back({r.existing, r.target});
        EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{3, 0}, {0, 4}, {5, 5}, {9, 0}}));
        EXPECT_TRUE(dialog.Overlaps());
    }
}

// The overlap preview with its rows gives Tab and Shift+Tab on to the buttons, and every field
// has a name for a screen reader.
TEST_F(MessagePasteTest, TabLeavesThePreviewAndEveryFieldIsNamed) {
    theApp.Project().Messages().RemoveAll();
    theApp.CopiedList(0).RemoveAll();
    Fill(0, {3, 9, 5}, {4, 5}, false);
    MessagePasteDialog dialog(theApp.Project(), 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* preview = dialog.findChild<QAbstractItemView*>("IDC_OVERLAP_PREVIEW");
    ASSERT_NE(preview, nullptr);
    ASSERT_GT(preview->model()->rowCount(), 1);
    preview->setFocus();
    preview->setCurrentIndex(preview->model()->index(0, 0));
    tabchain::ExpectEveryButtonReached(&dialog, "Message Paste");
    tabchain::ExpectEveryControlNamed(&dialog, "Message Paste");
}

TEST_F(MessagePasteTest, StartNumbersThatCannotHoldTheCopiesAreRefused) {
    struct Case {
        const char* what;
        int kind;
        const char* start;
        std::string message;
    } cases[] = {
        {"empty", 0, "", "ERR_MSG_08: Incorrect Message Number"},
        {"zero", 0, "0",
         "ERR_MSG_08: Incorrect Message Number\nThe messages would be pasted at 0 to 5; message "
         "numbers run from 1 to 65000."},
        {"past 65000", 0, "64999",
         "ERR_MSG_08: Incorrect Message Number\nThe messages would be pasted at 64999 to "
         "65004; message numbers run from 1 to 65000."},
        {"power-up past 500", 1, "497",
         "ERR_MSG_08: Incorrect Message Number\nThe messages would be pasted at 497 to 502; "
         "message numbers run from 1 to 500."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        theApp.CopiedList(c.kind).RemoveAll();
        theApp.Project().MessagesOfKind(c.kind).RemoveAll();
        Fill(c.kind, {}, {10, 15}, false);
        MessagePasteDialog dialog(theApp.Project(), c.kind);
        Child<QLineEdit>(&dialog, "IDC_START_NUMBER")->setText(c.start);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(theApp.Project().MessagesOfKind(c.kind).GetCount(), 0);
    }
}

TEST_F(MessagePasteTest, DeclinedReplaceKeepsTheTagUses) {
    AddTag(2, "STOP", DISCRETE);
    Message old = Msg(10, "OLD");
    old.triggerTag = 1;
    theApp.Project().Messages().Add(old);
    Message copy = Msg(10, "NEW");
    copy.triggerTag = 2;
    theApp.CopiedList(0).Add(copy);
    RecountProjectTagUses(theApp.Project());
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        m_prompter.Answer(answer);
        MessagePasteDialog dialog(theApp.Project(), 0);
        dialog.accept();
        EXPECT_EQ(Uses(1), answer == IDNO ? 1u : 0u);
        EXPECT_EQ(Uses(2), answer == IDNO ? 0u : 1u);
    }
}

TEST_F(MessagePasteTest, OnlinePasteSendsWhatWasPlaced) {
    theApp.SetProjectMode(PROJECT_MODE_ONLINE);
    m_sendSucceeds = false;
    Fill(1, {2}, {1, 2, 3}, false);
    m_prompter.Answers({IDNO});
    MessagePasteDialog dialog(theApp.Project(), 1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_TRUE(m_sent[0].powerUp);
    EXPECT_EQ(m_sent[0].numbers, (std::vector<uint16_t>{1, 3}));
    EXPECT_EQ(Numbers(1), (std::vector<int>{1, 2, 3}));
}

TEST_F(MessagePasteTest, ListPasteCommandRefillsAndMarksModified) {
    Fill(0, {1}, {4}, false);
    MessageListView* list = List(0);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<MessagePasteDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    list->PasteMessages();
    EXPECT_EQ(list->Model()->rowCount(), 2);
    EXPECT_TRUE(theApp.Project().Changes().MessagesModified());
}

} // namespace
