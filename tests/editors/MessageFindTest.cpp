#include "MessageListFixture.h"

#include "MessageFindSheet.h"

#include <QLineEdit>

namespace {

TEST(MessageFindMatch, ModesAndCase) {
    struct Case {
        const char* line;
        const char* find;
        int mode;
        bool matchCase;
        bool matches;
    } cases[] = {
        {"TANK 3 HIGH ALARM", "alarm tank", FIND_ALL_WORDS, false, true},
        {"TANK 3 HIGH ALARM", "alarm tank", FIND_ALL_WORDS, true, false},
        {"TANK 3 HIGH ALARM", "alarm pump", FIND_ALL_WORDS, false, false},
        {"TANK 3 HIGH ALARM", "alarm pump", FIND_ANY_WORD, false, true},
        {"TANK 3 HIGH ALARM", "alarm tank", FIND_MATCH_EXACT, false, false},
        {"TANK 3 HIGH ALARM", "3 high", FIND_MATCH_EXACT, false, true},
        {"TANK 3 HIGH ALARM", "  high  ", FIND_MATCH_EXACT, false, true},
        // A run of blanks gives no word that matches everything.
        {"TANK 3 HIGH ALARM", "pump  valve", FIND_ANY_WORD, false, false},
        {"TANK 3 HIGH ALARM", "   ", FIND_MATCH_EXACT, false, false},
        {"TANK 3 HIGH ALARM", "   ", FIND_ANY_WORD, false, false},
        {"   ", "a", FIND_MATCH_EXACT, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageTextMatches(c.line, c.find, c.mode, c.matchCase), c.matches)
            << c.line << " / " << c.find << " / mode " << c.mode << " case " << c.matchCase;
}

class MessageFindTest : public MessageListTest {
protected:
    MessageFindSheet* Open(MessageListView* list) {
        MsgListHooks().showFindSheet(*list, 0);
        return FindSheetOf(*list);
    }
    static int Selected(MessageListView* list) { return list->GetNextSelectedRow(-1); }
};

TEST_F(MessageFindTest, StepsFromTheCurrentMessageAndWraps) {
    for (int n : {1, 2, 3, 4})
        theApp.Project().Messages().Add(
            Msg(uint16_t(n), n == 3 ? "" : (n % 2 ? "PUMP ON" : "TANK LOW")));
    MessageListView* list = List(0);
    list->SelectRow(0);
    MessageFindSheet* find = Open(list);
    ASSERT_NE(find, nullptr);
    find->m_strFindText = "pump";
    find->FindNext();
    EXPECT_EQ(Selected(list), 0) << "the current message is looked at first";
    EXPECT_EQ(m_prompter.Count(), 0u);
    // Row 1 does not match; row 2 has no text: the step ends on it.
    find->FindNext();
    EXPECT_EQ(Selected(list), 0);
    EXPECT_EQ(find->m_nSearchPosition, 2);
    // Row 3 does not match either: past the end the wrap question, No keeps the selection.
    m_prompter.Answer(IDNO);
    find->FindNext();
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"String not found!  Do you want to start from top to bottom?"});
    EXPECT_EQ(Selected(list), 0);
    m_prompter.Clear();
    m_prompter.Answer(IDYES);
    find->m_strFindText = "tank";
    find->FindNext();
    EXPECT_EQ(m_prompter.Count(), 1u);
    EXPECT_EQ(Selected(list), 1);
}

TEST_F(MessageFindTest, UpOrderWrapsToTheBottom) {
    for (int n : {1, 2, 3})
        theApp.Project().Messages().Add(Msg(uint16_t(n), "M" + std::to_string(n)));
    MessageListView* list = List(0);
    list->ClearSelection();
    MessageFindSheet* find = Open(list);
    find->m_nSearchOrder = 1;
    find->m_strFindText = "m3";
    m_prompter.Answer(IDYES);
    find->FindNext();
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"String not found! Do you want to start from bottom to top?"});
    EXPECT_EQ(Selected(list), 2);
}

TEST_F(MessageFindTest, BlanksAloneFindNothing) {
    theApp.Project().Messages().Add(Msg(1, "A B"));
    theApp.Project().Messages().Add(Msg(2, "C"));
    MessageListView* list = List(0);
    list->SelectRow(1);
    MessageFindSheet* find = Open(list);
    Child<QLineEdit>(find, "IDC_FIND_WHAT")->setText("   ");
    Click(find, "IDC_FIND_NEXT");
    EXPECT_EQ(m_prompter.Count(), 0u);
    EXPECT_EQ(Selected(list), 1);
}

TEST_F(MessageFindTest, FindAndSheetExcludeEachOther) {
    theApp.Project().Messages().Add(Msg(1, "A"));
    MessageListView* list = List(0);
    QPointer<MessageFindSheet> find = Open(list);
    ASSERT_FALSE(find.isNull());
    list->ShowEditSheet(true);
    EXPECT_EQ(EditSheetOf(*list), nullptr);
    find->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(find.isNull());
    list->ShowEditSheet(true);
    EXPECT_NE(EditSheetOf(*list), nullptr);
    list->ShowFindSheet(true, 0);
    EXPECT_EQ(FindSheetOf(*list), nullptr);
}

} // namespace
