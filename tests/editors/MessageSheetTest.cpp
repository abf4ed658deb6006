#include "MessageListFixture.h"
#include "TagDatabase.h"

#include "MessageTextEdit.h"
#include "MessageTextPage.h"
#include "MessageSheet.h"
#include "TagEntryDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>

namespace {

class MessageSheetTest : public MessageListTest {
protected:
    // Opens the list's sheet as the list's Add/Edit command does, on `number`.
    MessageSheet* Open(MessageListView* list, uint16_t number) {
        MsgListHooks().showEditSheet(*list, true, number);
        MessageSheet* sheet = EditSheetOf(*list);
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }
    static QString Title(MessageSheet* s) { return s->windowTitle(); }
    static QString AddText(MessageSheet* s) {
        return s->findChild<QPushButton*>("IDOK")->text();
    }
    static QString CancelText(MessageSheet* s) {
        return s->findChild<QPushButton*>("IDCANCEL")->text();
    }
    // Types into the active text of the sheet's page `page`.
    static void TypeText(MessageSheet* s, int page, const QString& text) {
        auto* tabs = s->findChild<QTabWidget*>("m_Tabs");
        tabs->setCurrentIndex(page);
        auto* editor = tabs->widget(page)->findChild<MessageTextEdit*>("m_Editor");
        editor->setFocus();
        QTest::keyClicks(editor, text);
    }
};

struct NumberingCase {
    const char* what;
    int kind;
    std::vector<int> numbers;
    bool sortByText; // the list sorted by its active texts, not by number
    int requested;
    const char* title;
    const char* button;
    const char* error; // "" when none
};

TEST_F(MessageSheetTest, LoadChoosesTheNumberAndTheMode) {
    std::vector<int> full;
    for (int n = 1; n <= 500; ++n)
        full.push_back(n);
    const NumberingCase cases[] = {
        {"empty project", 0, {}, false, 1, "Add New Message #1", "&Add", ""},
        {"a number above the limit takes the lowest free one", 0, {1, 2, 4}, false, 65001,
         "Add New Message #3", "&Add", ""},
        {"the lowest free one in a list sorted by text", 0, {4, 1, 2}, true, 0,
         "Add New Message #3", "&Add", ""},
        {"an existing number is edited", 0, {1, 2, 4}, false, 2, "Edit Message Details #2",
         "&Apply", ""},
        {"a free number is kept", 0, {1, 2, 4}, false, 9, "Add New Message #9", "&Add", ""},
        {"power-up numbers end at 500", 1, {1, 2}, false, 501, "Add New Power-Up Message #3",
         "&Add", ""},
        {"every power-up number in use", 1, full, false, 501, "Edit Power-Up Message Details #1",
         "&Apply", "ERR_MSG_02: Total messages limit reached."},
    };
    for (const NumberingCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        MessageList& list = theApp.Project().MessagesOfKind(c.kind);
        list.RemoveAll();
        for (int n : c.numbers)
            list.Add(Msg(static_cast<uint16_t>(n), "T" + std::to_string(10 - n % 10),
                         c.kind == 1 ? 3 : 0));
        if (c.sortByText)
            list.Sort(ProjectTags(), SORT_ACTIVE_TEXT);
        MessageListView* ctrl = List(c.kind);
        MessageSheet* sheet = Open(ctrl, static_cast<uint16_t>(c.requested));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(Title(sheet), c.title);
        EXPECT_EQ(AddText(sheet), c.button);
        EXPECT_EQ(m_prompter.Texts(),
                  *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        EXPECT_EQ(sheet->findChild<QTabWidget*>("m_Tabs")->count(), c.kind == 1 ? 1 : 3);
        m_lists.clear();
    }
}

TEST_F(MessageSheetTest, AddMovesToTheNextNumber) {
    for (bool nextExists : {false, true}) {
        SCOPED_TRACE(nextExists);
        theApp.Project().Messages().RemoveAll();
        theApp.SetCurrentMessage(Msg(1));
        theApp.Project().Messages().Add(Msg(1, "ONE"));
        if (nextExists)
            theApp.Project().Messages().Add(Msg(8, "EIGHT"));
        theApp.Project().Changes().SetMessagesModified(false);
        MessageListView* ctrl = List(0);
        MessageSheet* sheet = Open(ctrl, 7);
        TypeText(sheet, 1, "SEVEN");
        QTest::mouseClick(sheet->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{});
        EXPECT_EQ(Numbers(0), nextExists ? (std::vector<int>{1, 7, 8}) : (std::vector<int>{1, 7}));
        EXPECT_EQ(theApp.Project().Messages().GetByNumber(7).activeLine.GetDisplayText(ProjectTags()), "SEVEN");
        EXPECT_EQ(Title(sheet), nextExists ? "Edit Message Details #8" : "Add New Message #8");
        EXPECT_EQ(CancelText(sheet), "Close");
        EXPECT_TRUE(theApp.Project().Changes().MessagesModified());
        EXPECT_TRUE(sheet->IsUnchanged());
        // The next new message starts from the stored one.
        EXPECT_EQ(theApp.CurrentMessage().number, 7);
        EXPECT_EQ(ctrl->Model()->rowCount(), nextExists ? 3 : 2);
        m_lists.clear();
    }
}

TEST_F(MessageSheetTest, ApplyRewritesTheEditedMessageInPlace) {
    theApp.Project().Messages().Add(Msg(3, "OLD"));
    theApp.Project().Messages().Add(Msg(5, "KEEP"));
    MessageSheet* sheet = Open(List(0), 3);
    EXPECT_EQ(AddText(sheet), "&Apply");
    TypeText(sheet, 1, "X");
    EXPECT_FALSE(sheet->IsUnchanged());
    QTest::mouseClick(sheet->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    EXPECT_EQ(Numbers(0), (std::vector<int>{3, 5}));
    EXPECT_NE(theApp.Project().Messages().GetByNumber(3).activeLine.GetDisplayText(ProjectTags()).find('X'),
              std::string::npos);
    EXPECT_EQ(Title(sheet), "Edit Message Details #3");
    EXPECT_TRUE(m_sent.empty()); // OFF-LINE: nothing goes to the marquee
}

TEST_F(MessageSheetTest, RefusedStoreKeepsTheChangesAndStoresNothing) {
    theApp.Project().Messages().Add(Msg(3, "OLD"));
    MessageSheet* sheet = Open(List(0), 3);
    TypeText(sheet, 1, "NEW");
    // A scroll rate the page refuses.
    auto* page = sheet->findChild<QTabWidget*>("m_Tabs")->widget(1);
    Child<QCheckBox>(page, "m_EnableScrolling")->click();
    Child<QRadioButton>(page, "m_ScrollUp")->click();
    Child<QLineEdit>(page, "m_ScrollRate")->setText("100");
    sheet->findChild<QTabWidget*>("m_Tabs")->setCurrentIndex(0);
    QTest::mouseClick(sheet->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    EXPECT_EQ(m_prompter.Count(), 1u);
    EXPECT_EQ(theApp.Project().Messages().GetByNumber(3).activeLine.GetDisplayText(ProjectTags()), "OLD");
    EXPECT_FALSE(sheet->IsUnchanged());
    EXPECT_EQ(CancelText(sheet), "Cancel");
    EXPECT_FALSE(theApp.Project().Changes().MessagesModified());
    EXPECT_EQ(sheet->findChild<QTabWidget*>("m_Tabs")->currentIndex(), 1);
}

TEST_F(MessageSheetTest, NumberBeyondTheListIsRefused) {
    MessageSheet* sheet = Open(List(1), 1);
    TypeText(sheet, 0, "PU");
    auto* number = sheet->findChild<QLineEdit*>("m_MessageNumber");
    for (const char* text : {"501", "0", "65537"}) {
        SCOPED_TRACE(text);
        m_prompter.Clear();
        number->setText(text);
        EXPECT_FALSE(sheet->StoreMessage(true));
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"ERR_MSG_08: Incorrect Message Number"});
        EXPECT_EQ(theApp.Project().PowerUpMessages().GetCount(), 0);
    }
}

TEST_F(MessageSheetTest, OnlineSendFailureKeepsTheProjectModified) {
    theApp.SetProjectMode(PROJECT_MODE_ONLINE);
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        m_sendSucceeds = succeeds;
        m_sent.clear();
        theApp.Project().Changes().SetMessagesModified(false);
        theApp.Project().PowerUpMessages().RemoveAll();
        MessageSheet* sheet = Open(List(1), 4);
        TypeText(sheet, 0, "PU");
        QTest::mouseClick(sheet->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
        ASSERT_EQ(m_sent.size(), 1u);
        EXPECT_TRUE(m_sent[0].powerUp);
        EXPECT_EQ(m_sent[0].numbers, std::vector<uint16_t>{4});
        EXPECT_EQ(Numbers(1), std::vector<int>{4});
        EXPECT_TRUE(theApp.Project().Changes().MessagesModified());
        EXPECT_EQ(CancelText(sheet), succeeds ? "Close" : "Cancel");
        m_lists.clear();
    }
}

TEST_F(MessageSheetTest, LeavingAsksOnlyAfterAChange) {
    theApp.Project().Messages().Add(Msg(1, "A"));
    struct Case {
        const char* what;
        bool change;
        int answer;
        bool closed;
        bool stored;
    } cases[] = {
        {"unchanged closes at once", false, 0, true, false},
        {"No closes without storing", true, IDNO, true, false},
        {"Cancel keeps the sheet", true, IDCANCEL, false, false},
        {"Yes stores and keeps the sheet", true, IDYES, false, true},
    };
    // Cancel, and Escape typed in the message text: a keyboard user leaves by Escape.
    for (const bool escape : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(escape ? "Escape in the text" : "Cancel");
        m_prompter.Clear();
        theApp.Project().Messages().RemoveAll();
        theApp.Project().Messages().Add(Msg(1, "A"));
        MessageListView* ctrl = List(0);
        QPointer<MessageSheet> sheet = Open(ctrl, 1);
        if (c.change)
            TypeText(sheet, 1, "B");
        if (c.answer)
            m_prompter.Answer(c.answer);
        if (escape) {
            auto* tabs = sheet->findChild<QTabWidget*>("m_Tabs");
            tabs->setCurrentIndex(1);
            auto* editor = tabs->widget(1)->findChild<MessageTextEdit*>("m_Editor");
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_Escape);
        } else {
            QTest::mouseClick(sheet->findChild<QPushButton*>("IDCANCEL"), Qt::LeftButton);
        }
        QApplication::processEvents();
        EXPECT_EQ(m_prompter.Count(), c.change ? 1u : 0u);
        EXPECT_EQ(sheet.isNull() || !sheet->isVisible(), c.closed);
        EXPECT_EQ(EditSheetOf(*ctrl) == nullptr || !sheet->isVisible(), c.closed);
        EXPECT_EQ(theApp.Project().Messages().GetByNumber(1).activeLine.GetDisplayText(ProjectTags()) != "A",
                  c.stored);
        m_lists.clear();
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab change the page wherever the focus is on it, a drop-down list
// (which takes other keys for letters to look for) included.
TEST_F(MessageSheetTest, CtrlTabChangesThePageFromEveryField) {
    theApp.Project().Messages().Add(Msg(1, "A"));
    MessageSheet* sheet = Open(List(0), 1);
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    auto* tabs = sheet->findChild<QTabWidget*>("m_Tabs");
    for (const char* name : {"m_Condition", "m_Marquee", "m_MessageNumber", "m_MessageTag"}) {
        SCOPED_TRACE(name);
        tabs->setCurrentIndex(0);
        auto* field = tabs->widget(0)->findChild<QWidget*>(name);
        ASSERT_NE(field, nullptr);
        // Shown and enabled, as for a tag whose value is compared with limits.
        for (QWidget* w = field; w != tabs; w = w->parentWidget()) {
            w->setEnabled(true);
            w->show();
        }
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), 1);
        tabs->setCurrentIndex(0);
        field->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1);
    }
    tabs->setCurrentIndex(0);
}

// The sheet opens as large as its pages ask where the screen allows: not at the two thirds of
// the screen a new window gets, where the text pages' hint lines were squeezed.
TEST_F(MessageSheetTest, OpensAsLargeAsItsPagesAsk) {
    MessageSheet* sheet = Open(List(0), 1);
    ASSERT_NE(sheet, nullptr);
    const QSize room = sheet->screen()->availableGeometry().size();
    const QSize wanted = sheet->sizeHint().boundedTo(room);
    EXPECT_GE(sheet->width(), wanted.width());
    EXPECT_GE(sheet->height(), wanted.height());
}

// The sheet, opened as the list opens it, enables the text editor's text, colour and size
// commands while it is open.
TEST_F(MessageSheetTest, SheetOpenFlagFollowsTheSheet) {
    MessageListView* ctrl = List(0);
    ctrl->ShowEditSheet(true);
    QPointer<MessageSheet> sheet = EditSheetOf(*ctrl);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(theApp.TextCommandsEnabled());
    EXPECT_TRUE(theApp.ColorSizeCommandsEnabled());
    EXPECT_TRUE(MsgListHooks().editSheetOpen(*ctrl));
    sheet->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_FALSE(theApp.TextCommandsEnabled());
    EXPECT_FALSE(theApp.ColorSizeCommandsEnabled());
    EXPECT_FALSE(MsgListHooks().editSheetOpen(*ctrl));
}

TEST_F(MessageSheetTest, UseCountsAfterStoresEqualARecount) {
    AddTag(2, "NAME", ASCII_STRING);
    // Message 1: trigger RUN and a STRING item on NAME; the template starts from it.
    Message first = Msg(1);
    first.activeLine.text = std::string("A\x1B\x04\x07\x02\x00", 6) + "\xFF";
    theApp.Project().Messages().Add(first);
    theApp.SetCurrentMessage(first);
    RecountProjectTagUses(theApp.Project());
    ASSERT_EQ(Uses(1), 1u);
    ASSERT_EQ(Uses(2), 1u);
    MessageSheet* sheet = Open(List(0), 2);
    for (int added = 0; added < 2; ++added)
        QTest::mouseClick(sheet->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    ASSERT_EQ(Numbers(0), (std::vector<int>{1, 2, 3}));
    const uint32_t run = Uses(1), name = Uses(2);
    RecountProjectTagUses(theApp.Project());
    EXPECT_EQ(run, Uses(1));
    EXPECT_EQ(name, Uses(2));
    EXPECT_EQ(Uses(1), 3u);
    EXPECT_EQ(Uses(2), 3u);
}


// The project's tags as a text: name, index and uses of each.
std::string ProjectTagsText() {
    std::string text;
    for (const auto& tag : ProjectTags())
        text += tag->name + "#" + std::to_string(tag->index) + "/" +
                std::to_string(tag->useCount) + " ";
    return text;
}

// Tab through the Message Tag on the tag it holds changes nothing (Escape then closes the sheet
// without a question); on another tag typed there the sheet holds a change.
TEST_F(MessageSheetTest, LeavingTheMessageTagChangesTheSheetOnlyForAnotherTag) {
    struct Case {
        const char* what;
        uint8_t triggerType;
        const char* typed; // nullptr: left as it is
        bool changed;
    } cases[] = {
        {"a discrete tag left as it is", DISCRETE, nullptr, false},
        {"a number's tag left as it is", UNSIGNED_INT_16, nullptr, false},
        {"another number's tag typed", UNSIGNED_INT_16, "DEPTH", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        ResetTagServiceGlobals();
        AddTag(kRun, "RUN", DISCRETE);
        AddTag(2, "LEVEL", UNSIGNED_INT_16);
        AddTag(3, "DEPTH", UNSIGNED_INT_16);
        theApp.Project().Messages().RemoveAll();
        Message m = Msg(1, "A");
        m.triggerTag = c.triggerType == DISCRETE ? kRun : 2;
        theApp.Project().Messages().Add(m);
        RecountProjectTagUses(theApp.Project());
        MessageSheet* sheet = Open(List(0), 1);
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        auto* combo = sheet->findChild<QComboBox*>("m_MessageTag");
        combo->setFocus(Qt::TabFocusReason);
        if (c.typed) {
            combo->lineEdit()->clear();
            QTest::keyClicks(combo, c.typed);
        }
        QTest::keyClick(combo, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), combo);
        EXPECT_EQ(sheet->IsUnchanged(), !c.changed);
        m_prompter.Answer(IDNO);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(m_prompter.Count(), c.changed ? 1u : 0u)
            << ::testing::PrintToString(m_prompter.Texts());
        m_lists.clear();
    }
}

// The tag changes made in the sheet (a tag chosen or defined in the Message Tag combo) stay
// in the sheet until the message is stored: the combo shows them at once, leaving without
// storing drops them, Apply stores them with the uses a recount gives.
TEST_F(MessageSheetTest, TagChangesReachTheProjectOnlyWhenStored) {
    struct Case {
        const char* what;
        bool newTag;
        bool store;
    } cases[] = {
        {"another tag chosen, then left without storing", false, false},
        {"another tag chosen, then applied", false, true},
        {"a new tag defined, then left without storing", true, false},
        {"a new tag defined, then applied", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        ResetTagServiceGlobals();
        AddTag(kRun, "RUN", DISCRETE);
        AddTag(2, "LEVEL", DISCRETE);
        theApp.Project().Messages().RemoveAll();
        theApp.Project().Messages().Add(Msg(1, "A"));
        RecountProjectTagUses(theApp.Project());
        const std::string before = ProjectTagsText();
        ASSERT_EQ(before, "RUN#1/1 LEVEL#2/0 ");

        MessageSheet* sheet = Open(List(0), 1);
        auto* combo = sheet->findChild<QComboBox*>("m_MessageTag");
        ASSERT_NE(combo, nullptr);
        const char* chosen = c.newTag ? "NEWTAG" : "LEVEL";
        if (c.newTag) {
            // The Tag Entry dialog defines the typed name as an internal tag.
            bool defined = false;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* d = qobject_cast<TagEntryDialog*>(QApplication::activeModalWidget());
                if (defined || !d || !d->isVisible())
                    return;
                defined = true;
                QTest::mouseClick(d->findChild<QRadioButton*>("m_InternalTag"), Qt::LeftButton);
                QTest::mouseClick(d->findChild<QPushButton*>("1"), Qt::LeftButton);
                if (d->isVisible()) {
                    ADD_FAILURE() << "Tag Entry refused: " << ::testing::PrintToString(m_prompter.Texts());
                    d->reject();
                }
            });
            answer.start(10);
            sheet->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
            combo->setFocus(Qt::MouseFocusReason);
            combo->lineEdit()->clear();
            QTest::keyClicks(combo, chosen);
            QTest::keyClick(combo, Qt::Key_Tab);
            EXPECT_TRUE(defined);
        } else {
            const int row = combo->findText(chosen);
            ASSERT_GE(row, 0);
            combo->setCurrentIndex(row);
            emit combo->activated(row);
        }
        EXPECT_EQ(combo->currentText().toStdString(), chosen);
        EXPECT_GE(combo->findText(chosen), 0) << "the combo lists the tag";
        EXPECT_EQ(ProjectTagsText(), before) << "the project's tags changed before a store";

        if (c.store) {
            QTest::mouseClick(sheet->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
            const std::string stored = ProjectTagsText();
            EXPECT_EQ(stored, c.newTag ? "RUN#1/0 LEVEL#2/0 NEWTAG#3/1 " : "RUN#1/0 LEVEL#2/1 ");
            RecountProjectTagUses(theApp.Project());
            EXPECT_EQ(ProjectTagsText(), stored);
        } else {
            m_prompter.Answer(IDNO);
            QTest::mouseClick(sheet->findChild<QPushButton*>("IDCANCEL"), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(ProjectTagsText(), before);
        }
        EXPECT_EQ(m_prompter.Count(), c.store ? 0u : 1u) << ::testing::PrintToString(m_prompter.Texts());
        m_lists.clear();
    }
}

} // namespace

namespace {

TEST_F(MessageSheetTest, PreviewStoresANewMessageAndShowsIt) {
    theApp.Project().Messages().Add(Msg(1, "A"));
    MessageListView* ctrl = List(0);
    MessageSheet* sheet = Open(ctrl, 2);
    TypeText(sheet, 1, "NEW");
    QTest::mouseClick(sheet->findChild<QPushButton*>("IDC_PREVIEW"), Qt::LeftButton);
    EXPECT_EQ(Numbers(0), (std::vector<int>{1, 2}));
    EXPECT_EQ(Title(sheet), "Edit Message Details #2");
    EXPECT_EQ(theApp.PreviewShown(), 1);
    auto* preview = ctrl->findChild<QDialog*>("MessagePreviewDialog");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "Message Preview on Slave [Message # 2]");
}

// A message the sheet cannot store (no trigger tag) is not previewed: the user is told which
// field to fill, and no preview of the last stored state opens.
TEST_F(MessageSheetTest, PreviewOfAMessageWithoutTagOpensNoPreview) {
    theApp.SetCurrentMessage(Message());
    MessageListView* ctrl = List(0);
    MessageSheet* sheet = Open(ctrl, 1);
    TypeText(sheet, 1, "NEW");
    m_prompter.Clear();
    QTest::mouseClick(sheet->findChild<QPushButton*>("IDC_PREVIEW"), Qt::LeftButton);
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Define a valid tag for  MESSAGE TAG"});
    EXPECT_EQ(ctrl->findChild<QDialog*>("MessagePreviewDialog"), nullptr);
    EXPECT_EQ(theApp.PreviewShown(), 0);
    EXPECT_TRUE(Numbers(0).empty());
}

} // namespace

// The marquee list shows what the message will be sent to: a message that names no entry of
// the marquee database (a new one) shows the first entry and stores it; one that names an
// entry shows that entry.
TEST_F(MessageSheetTest, MarqueeListShowsTheEntryTheMessageWillStore) {
    const std::vector<MarqueeComGroup> saved = theApp.Project().MarqueeGroups();
    theApp.Project().MarqueeGroups().clear();
    for (auto [id, name] : {std::pair<uint32_t, const char*>{1, "Master"}, {2, "Dock"}}) {
        MarqueeComGroup entry;
        entry.id = id;
        entry.name = name;
        theApp.Project().MarqueeGroups().push_back(entry);
    }
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Message onDock = Msg(2, "DOCK", kind == 1 ? 3 : 0);
        onDock.marqueeGroupId = 2;
        theApp.Project().MessagesOfKind(kind).Add(onDock);
        Message current = theApp.CurrentMessage();
        current.marqueeGroupId = 0;
        theApp.SetCurrentMessage(current);
        MessageListView* ctrl = List(kind);
        MessageSheet* sheet = Open(ctrl, 1);
        // The first page holds the list: the attributes page, or the power-up text page.
        auto* marquee =
            sheet->findChild<QTabWidget*>("m_Tabs")->widget(0)->findChild<QComboBox*>("m_Marquee");
        ASSERT_NE(marquee, nullptr);
        EXPECT_EQ(marquee->currentText(), "Master") << "a new message";
        TypeText(sheet, kind == 0 ? 1 : 0, "ONE");
        QTest::mouseClick(sheet->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
        EXPECT_EQ(theApp.Project().MessagesOfKind(kind).GetByNumber(1).marqueeGroupId, 1u);
        EXPECT_EQ(marquee->currentText(), "Dock") << "message 2 is loaded after the add";
        m_lists.clear();
    }
    theApp.Project().MarqueeGroups() = saved;
}
