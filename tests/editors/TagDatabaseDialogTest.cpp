#include "EditorsFixture.h"

#include "AppGlobals.h"
#include "EmbeddedRecord.h"
#include "HelpProbe.h"
#include "ExpressionText.h"
#include "LumicadeApp.h"
#include "ProjectAttributes.h"
#include "ProjectOptions.h"
#include "CommandIds.h"
#include "TagCrossReferenceDlg.h"
#include "TagDatabaseCommands.h"
#include "TagDatabaseDialog.h"
#include "TagDatabaseModel.h"
#include "TagDetailsEntryDlg.h"
#include "TagSort.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using NameList = std::vector<std::string>;

// The dialog with its two questions of its own answered by the test.
class ScriptedTagDatabaseDialog : public TagDatabaseDialog {
public:
    ScriptedTagDatabaseDialog() : TagDatabaseDialog(theApp.Project()) {}
    uint32_t copies = 0;
    std::vector<std::string> logs;

protected:
    bool AskDuplicateCount(uint32_t* n) override {
        *n = copies;
        return true;
    }
    void ShowLog(const std::string& log) override { logs.push_back(log); }
};

class TagDatabaseTest : public RealPlcTest {
protected:
    void TearDown() override {
        m_dialog.reset();
        theApp.Project().MessagesOfKind(0).RemoveAll();
        theApp.Project().MessagesOfKind(1).RemoveAll();
        theApp.Project().Attributes().SetDefaults();
        g_DatabaseDlgOptions.SetDefaults();
        theApp.Project().Changes().SetTagsModified(false);
        RealPlcTest::TearDown();
    }

    // Opens the dialog on the tags added to ProjectTags() so far, as the command does (the
    // working copy is made at the dialog's first change).
    ScriptedTagDatabaseDialog& Open() {
        m_dialog = std::make_unique<ScriptedTagDatabaseDialog>();
        m_dialog->Tags().LoadWorkingCopy();
        m_dialog->OnInitDialog();
        return *m_dialog;
    }

    NameList Rows() const {
        NameList names;
        auto* model = static_cast<TagDatabaseModel*>(m_dialog->List()->model());
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(model->CellText(row, 1));
        return names;
    }

    void SelectRows(const std::vector<int>& rows) {
        QTableView* list = m_dialog->List();
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select |
                                               QItemSelectionModel::Rows);
    }

    Tag* WorkingTag(const std::string& name) {
        return m_dialog->Tags().FindTagByName(name, true);
    }

    // An expression tag of `name` that refers to the tags named in `text`.
    Tag* AddExpression(uint32_t index, const std::string& name, const std::string& text) {
        Tag* tag = Add(TAG_KIND_EXPRESSION, index, name, SIGNED_INT_32);
        std::string error;
        EXPECT_EQ(ParseExpressionText(tag->tokens, text, error), 0) << error;
        TagDatabase global{ProjectTags()};
        for (auto& token : tag->tokens)
            if (Tag* ref = global.FindTagByName(token.name, false))
                token.value = static_cast<int>(ref->index);
        tag->expressionText = text;
        tag->ioType = TAG_IO_READ_ONLY;
        return tag;
    }

    std::unique_ptr<ScriptedTagDatabaseDialog> m_dialog;
};

// ---- Help ----

TEST_F(TagDatabaseTest, F1OpensTheHelpWindowAtThePageOfTheDialog) {
    ScriptedTagDatabaseDialog& dialog = Open();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTest::keyClick(dialog.List(), Qt::Key_F1);
    EXPECT_EQ(TakeShownHelpPage(), "Tag Database");
}

// ---- Keys ----

// From a cell of the list of tags, Tab and Shift+Tab go on to the controls around it, and
// Ctrl+Tab does not move from cell to cell: the buttons are reached by keys alone.
TEST_F(TagDatabaseTest, TabLeavesTheListOfTags) {
    Add(TAG_KIND_INTERNAL, 1, "A");
    Add(TAG_KIND_INTERNAL, 2, "B");
    ScriptedTagDatabaseDialog& dialog = Open();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTableView* list = dialog.List();
    const struct {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        bool leaves;
    } cases[] = {
        {"Tab", Qt::NoModifier, true},
        {"Shift+Tab", Qt::ShiftModifier, true},
        {"Ctrl+Tab", Qt::ControlModifier, false},
        {"Ctrl+Shift+Tab", Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, (c.modifiers & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab,
                        c.modifiers);
        EXPECT_EQ(list->currentIndex(), list->model()->index(0, 0)) << "moved to another cell";
        EXPECT_EQ(QApplication::focusWidget() != list, c.leaves);
    }
}

// ---- Delete Selected Tags ----

TEST_F(TagDatabaseTest, DeleteSelectedTags) {
    struct DeleteCase {
        const char* what;
        std::vector<int> rows;
        std::vector<int> answers;
        NameList remaining;
        std::vector<std::string> prompts; // leading words of each box
    };
    // Rows: A, B (in use), C, SUM = [[D]] + 1, D (used only by SUM).
    const DeleteCase cases[] = {
        {"No to the first question", {0}, {IDNO}, {"A", "B", "C", "SUM", "D"}, {"Do you"}},
        {"single tag in use", {1}, {IDYES}, {"A", "B", "C", "SUM", "D"}, {"Do you", "Error T14"}},
        {"No to T15 stops", {0, 1, 2}, {IDYES, IDNO}, {"B", "C", "SUM", "D"},
         {"Do you", "Error T15"}},
        {"Yes to T15 goes on", {0, 1, 2}, {IDYES, IDYES}, {"B", "SUM", "D"},
         {"Do you", "Error T15"}},
        {"expression frees its operand first", {4, 3}, {IDYES}, {"A", "B", "C"}, {"Do you"}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTagServiceGlobals();
        Add(TAG_KIND_INTERNAL, 1, "A");
        Add(TAG_KIND_INTERNAL, 2, "B")->useCount = 1;
        Add(TAG_KIND_INTERNAL, 3, "C");
        Add(TAG_KIND_INTERNAL, 5, "D");
        AddExpression(4, "SUM", "[[D]] + 1");
        std::iter_swap(ProjectTags().end() - 1, ProjectTags().end() - 2); // SUM before D
        ProjectTags().back()->useCount = 1;                                 // D held by SUM
        Open();
        SelectRows(c.rows);
        m_prompter.Clear();
        for (int answer : c.answers)
            m_prompter.Answer(answer);
        m_dialog->DeleteSelectedTags();
        EXPECT_EQ(Rows(), c.remaining);
        ASSERT_EQ(m_prompter.Count(), c.prompts.size());
        for (size_t i = 0; i < c.prompts.size(); ++i)
            EXPECT_EQ(m_prompter.Texts()[i].rfind(c.prompts[i], 0), 0u) << m_prompter.Texts()[i];
        const bool deleted = c.remaining.size() < 5;
        EXPECT_EQ(m_dialog->IsModified(), deleted);
        EXPECT_EQ(Child<QLabel>(m_dialog.get(), "m_TotalCount")->text().toStdString(),
                  std::to_string(c.remaining.size()));
    }
}

// ---- Delete Unused Tags ----

TEST_F(TagDatabaseTest, DeleteUnusedCountsEveryUserAfresh) {
    Add(TAG_KIND_INTERNAL, 1, "TRIGGER");
    Add(TAG_KIND_INTERNAL, 2, "POWERUP");
    Add(TAG_KIND_INTERNAL, 3, "CLOCKYEAR");
    Add(TAG_KIND_INTERNAL, 4, "EMBEDDED");
    Add(TAG_KIND_INTERNAL, 5, "OPERAND");
    AddExpression(6, "IDLE", "[[OPERAND]] * 2");
    Add(TAG_KIND_INTERNAL, 7, "HELD");
    AddExpression(8, "SHOWN", "[[HELD]] + 1");
    Add(TAG_KIND_INTERNAL, 9, "LOOSE");
    Message message;
    message.number = 5;
    message.triggerTag = 1;
    EmbeddedItem item;
    item.kind = EMBED_NUMERIC;
    item.tagIndex = 4;
    message.activeLine.SetText("x" + BuildEmbeddedItem(item));
    theApp.Project().MessagesOfKind(0).Add(message);
    Message second;
    second.number = 6;
    second.triggerTag = 8;
    theApp.Project().MessagesOfKind(0).Add(second);
    Message powerUp;
    powerUp.number = 1;
    powerUp.triggerTag = 2;
    theApp.Project().MessagesOfKind(1).Add(powerUp);
    theApp.Project().Attributes().m_wYearTag = 3;

    // The working copy's counts say nothing is used: the recount must not believe them.
    Open();
    EXPECT_TRUE(Child<QPushButton>(m_dialog.get(), "m_DeleteUnused")->isEnabled());
    m_prompter.Answer(IDYES);
    m_dialog->DeleteUnusedTags();
    EXPECT_EQ(Rows(), (NameList{"TRIGGER", "POWERUP", "CLOCKYEAR", "EMBEDDED", "HELD", "SHOWN"}));
    EXPECT_TRUE(m_dialog->IsModified());

    m_prompter.Clear();
    m_prompter.Answer(IDYES);
    m_dialog->DeleteUnusedTags();
    EXPECT_EQ(m_prompter.Texts().back(), "There are no unused tags in the tag database.");

    ResetTagServiceGlobals();
    Open();
    EXPECT_FALSE(Child<QPushButton>(m_dialog.get(), "m_DeleteUnused")->isEnabled())
        << "no tag to delete";
    m_prompter.Clear();
    m_dialog->DeleteUnusedTags();
    EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{"Tag list is empty!"}));
}

TEST_F(TagDatabaseTest, OpeningCountsPowerUpMessagesAsUsers) {
    Add(TAG_KIND_INTERNAL, 1, "ONLYPOWERUP");
    Message powerUp;
    powerUp.number = 3;
    powerUp.triggerTag = 1;
    theApp.Project().MessagesOfKind(1).Add(powerUp);
    TagDatabase global{ProjectTags()};
    CountProjectTagUses(theApp.Project(), global, false);
    EXPECT_EQ(ProjectTags().front()->useCount, 1u);
}

// Messages read from the project's files (kept as their records) count as the same messages
// made in memory do: triggers and embedded items of both lines, of both lists.
TEST_F(TagDatabaseTest, MessagesReadFromFilesCountAsInMemory) {
    for (uint32_t i = 1; i <= 6; ++i)
        Add(TAG_KIND_INTERNAL, i, "T" + std::to_string(i));
    EmbeddedItem item;
    item.kind = EMBED_NUMERIC;
    for (uint16_t n = 1; n <= 40; ++n) {
        Message message;
        message.number = n;
        message.triggerTag = 1 + n % 3;
        item.tagIndex = static_cast<uint16_t>(4 + n % 2);
        message.activeLine.SetText("a" + BuildEmbeddedItem(item));
        item.tagIndex = 6;
        if (n % 4 == 0)
            message.inactiveLine.SetText("i" + BuildEmbeddedItem(item));
        theApp.Project().MessagesOfKind(n % 5 == 0 ? 1 : 0).Add(message);
    }
    auto counts = [] {
        TagDatabase global{ProjectTags()};
        CountProjectTagUses(theApp.Project(), global, false);
        std::vector<uint32_t> uses;
        for (const auto& tag : ProjectTags())
            uses.push_back(tag->useCount);
        return uses;
    };
    const std::vector<uint32_t> inMemory = counts();
    EXPECT_EQ(inMemory, (std::vector<uint32_t>{13, 14, 13, 20, 20, 10}));
    const std::string project = PrivateTempFolder() + "counted.grq";
    for (int kind : {0, 1}) {
        ASSERT_TRUE(theApp.Project().MessagesOfKind(kind).Save(project, kind == 1, theApp.Project().Tags()));
        ASSERT_TRUE(theApp.Project().MessagesOfKind(kind).Load(project, kind == 1));
    }
    EXPECT_EQ(counts(), inMemory);
}

// Uses counted from messages kept as their file records (read without making the messages)
// are those counted from the messages made of the same records.
TEST_F(TagDatabaseTest, UsesCountedFromRecordsAreThoseOfTheMessagesMadeOfThem) {
    for (uint32_t i = 1; i <= 6; ++i)
        Add(TAG_KIND_INTERNAL, i, "T" + std::to_string(i));
    auto item = [](uint8_t kind, uint16_t index) {
        EmbeddedItem it;
        it.kind = kind;
        it.tagIndex = index;
        return BuildEmbeddedItem(it);
    };
    auto message = [](uint16_t number, uint32_t type, uint32_t trigger, const std::string& active,
                      const std::string& inactive, bool allowInactive) {
        Message m;
        m.number = number;
        m.type = type;
        m.triggerTag = trigger;
        m.activeLine.SetText(active);
        m.inactiveLine.SetText(inactive);
        m.allowInactive = allowInactive;
        return m;
    };
    const std::string blanksAndColour = "\x93\x93" + std::string("\x1b\x05\x0b\x1b" "C3");
    struct CountCase {
        const char* what;
        int kind;  // the list: 0 messages, 1 power-up messages
        std::vector<Message> messages;
        std::vector<uint32_t> uses;  // of tags 1 to 6
    };
    const CountCase cases[] = {
        {"triggers",
         0,
         {message(1, MSG_TYPE_EVENT, 1, "a", "", true), message(2, MSG_TYPE_TIMED, 2, "b", "", true),
          message(3, MSG_TYPE_PRIORITY, 2, "c", "", false), message(4, MSG_TYPE_EVENT, 0, "", "", true)},
         {1, 2, 0, 0, 0, 0}},
        {"items in both lines",
         0,
         {message(1, MSG_TYPE_EVENT, 0, "x" + item(EMBED_DISCRETE, 3) + item(EMBED_NUMERIC, 4),
                  item(EMBED_STRING, 5) + "y", true)},
         {0, 0, 1, 1, 1, 0}},
        {"an inactive line the record does not hold",
         0,
         {message(1, MSG_TYPE_EVENT, 0, item(EMBED_NUMERIC, 4), item(EMBED_STRING, 5), false)},
         {0, 0, 0, 1, 0, 0}},
        {"power-up messages: no trigger, the active line only",
         1,
         {message(1, MSG_TYPE_POWER_UP, 1, item(EMBED_DISCRETE, 6), item(EMBED_STRING, 5), true),
          message(2, MSG_TYPE_POWER_UP, 0, "p" + item(EMBED_STRING, 6), "", true)},
         {0, 0, 0, 0, 0, 2}},
        {"narrow blanks and a colour before five items: the first four count",
         0,
         {message(1, MSG_TYPE_EVENT, 0,
                  blanksAndColour + item(EMBED_DISCRETE, 1) + item(EMBED_NUMERIC, 2) +
                      blanksAndColour + item(EMBED_STRING, 3) + item(EMBED_DISCRETE, 4) +
                      item(EMBED_NUMERIC, 5),
                  blanksAndColour + item(EMBED_TIME, 0) + item(EMBED_STRING, 1), true)},
         {2, 1, 1, 1, 0, 0}},
        {"indexes no tag has",
         0,
         {message(1, MSG_TYPE_EVENT, 9, item(EMBED_NUMERIC, 0) + item(EMBED_DISCRETE, 7), "", true)},
         {0, 0, 0, 0, 0, 0}},
    };
    auto counts = [] {
        TagDatabase global{ProjectTags()};
        CountProjectTagUses(theApp.Project(), global, false);
        std::vector<uint32_t> uses;
        for (const auto& tag : ProjectTags())
            uses.push_back(tag->useCount);
        return uses;
    };
    const std::string project = PrivateTempFolder() + "counted.grq";
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (int kind : {0, 1})
            theApp.Project().MessagesOfKind(kind).RemoveAll();
        MessageList& list = theApp.Project().MessagesOfKind(c.kind);
        for (const Message& m : c.messages)
            ASSERT_TRUE(list.Add(m));
        ASSERT_TRUE(list.Save(project, c.kind == 1, ProjectTags()));
        ASSERT_TRUE(list.Load(project, c.kind == 1));
        ASSERT_EQ(list.GetCount(), static_cast<int>(c.messages.size()));
        EXPECT_EQ(counts(), c.uses) << "from the records";
        MessageList made;
        for (int i = 0; i < list.GetCount(); ++i)
            made.Add(list.GetAt(i));
        list = made;
        EXPECT_EQ(counts(), c.uses) << "from the messages made of them";
        EXPECT_EQ(ProjectTags().size(), 6u);
    }
}

// The dialog reads the project's tags until its first change: each change goes to the working
// copy alone (the list shows it, the project's tags stay as they were) and reaches the
// project's tags only when the copy is committed.
TEST_F(TagDatabaseTest, ChangesReachTheProjectOnlyWhenCommitted) {
    struct ChangeCase {
        const char* what;
        std::function<void(ScriptedTagDatabaseDialog&)> change;
        NameList rows;
    };
    const ChangeCase cases[] = {
        {"sort by name",
         [](ScriptedTagDatabaseDialog& d) { d.SortList(kSortKeyName); },
         {"A", "B", "C"}},
        {"delete a selected tag",
         [this](ScriptedTagDatabaseDialog& d) {
             SelectRows({1});
             m_prompter.Answer(IDYES);
             d.DeleteSelectedTags();
         },
         {"C", "A"}},
        {"delete the unused tags",
         [this](ScriptedTagDatabaseDialog& d) {
             m_prompter.Answer(IDYES);
             d.DeleteUnusedTags();
         },
         {"C"}},
        {"duplicate a tag",
         [this](ScriptedTagDatabaseDialog& d) {
             d.copies = 1;
             SelectRows({2});
             d.DuplicateTag();
         },
         {"C", "B", "A", "A_1"}},
    };
    Message user;  // of tag C
    user.number = 1;
    user.triggerTag = 1;
    theApp.Project().MessagesOfKind(0).Add(user);
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTagServiceGlobals();
        Add(TAG_KIND_INTERNAL, 1, "C")->useCount = 1;
        Add(TAG_KIND_INTERNAL, 2, "B");
        Add(TAG_KIND_INTERNAL, 3, "A");
        auto projectNames = [] {
            NameList names;
            for (const auto& tag : ProjectTags())
                names.push_back(tag->name);
            return names;
        };
        Open().show();
        EXPECT_EQ(Rows(), (NameList{"C", "B", "A"}));
        m_prompter.Clear();
        c.change(*m_dialog);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(projectNames(), (NameList{"C", "B", "A"}));
        m_dialog->Tags().CommitWorkingCopy();
        EXPECT_EQ(projectNames(), c.rows);
        m_dialog.reset();
    }
}

// Closing the dialog while it shows: the list hides inside the dialog's destructor and asks
// its model for rows then. By that time the model must be gone from the list, since the tags
// it reads are the dialog's own and are already destroyed.
TEST_F(TagDatabaseTest, ListLetsGoOfTheTagsBeforeTheyGo) {
    struct HideWatch : QObject {
        bool modelAtHide = false;
        bool hidden = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Hide) {
                hidden = true;
                modelAtHide = dynamic_cast<TagDatabaseModel*>(
                                  static_cast<QTableView*>(watched)->model()) != nullptr;
            }
            return false;
        }
    } watch;
    Add(TAG_KIND_INTERNAL, 1, "A");
    Open().show();
    m_dialog->List()->installEventFilter(&watch);
    m_dialog.reset();
    EXPECT_TRUE(watch.hidden);
    EXPECT_FALSE(watch.modelAtHide);
}

// ---- Duplicate ----

TEST_F(TagDatabaseTest, DuplicateNaming) {
    struct DuplicateCase {
        const char* what;
        std::string source;
        NameList existing;
        uint32_t copies;
        NameList added;
        bool skippedMessage;
    };
    const std::string long38(38, 'L');
    const DuplicateCase cases[] = {
        {"three copies", "VALVE", {}, 3, {"VALVE_1", "VALVE_2", "VALVE_3"}, false},
        {"a taken name is skipped", "VALVE", {"valve_2"}, 3, {"VALVE_1", "VALVE_3"}, true},
        {"names past 40 characters", long38, {}, 10, {long38 + "_1", long38 + "_9"}, true},
        {"zero copies", "VALVE", {}, 0, {}, false},
    };
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTagServiceGlobals();
        Add(TAG_KIND_INTERNAL, 1, c.source)->useCount = 2;
        uint32_t index = 2;
        for (const std::string& name : c.existing)
            Add(TAG_KIND_INTERNAL, index++, name);
        Open();
        m_dialog->copies = c.copies;
        SelectRows({0});
        m_prompter.Clear();
        m_dialog->DuplicateTag();
        NameList rows = Rows();
        const NameList added(rows.begin() + 1 + static_cast<long>(c.existing.size()), rows.end());
        if (c.source == long38) // only _1 to _9 fit
            EXPECT_EQ(added.size(), 9u);
        else
            EXPECT_EQ(added, c.added);
        EXPECT_EQ(m_prompter.Count(), c.skippedMessage ? 1u : 0u);
        EXPECT_EQ(m_dialog->IsModified(), !added.empty());
        for (size_t i = 0; i < added.size(); ++i) {
            const Tag* copy = WorkingTag(added[i]);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->useCount, 0u);
            EXPECT_EQ(copy->index, index + i); // highest + 1 each
        }
    }
}

TEST_F(TagDatabaseTest, DuplicatedExpressionHoldsItsOperandsAndDestination) {
    Add(TAG_KIND_INTERNAL, 1, "IN");
    Add(TAG_KIND_INTERNAL, 2, "OUT");
    Tag* expr = AddExpression(3, "CALC", "[[IN]] + 1");
    expr->destinationIndex = 2;
    expr->noDestination = 0;
    Open();
    m_dialog->copies = 2;
    SelectRows({2});
    m_dialog->DuplicateTag();
    EXPECT_EQ(WorkingTag("IN")->useCount, 2u);
    EXPECT_EQ(WorkingTag("OUT")->useCount, 2u);
    // Deleting a copy gives back exactly what it took.
    SelectRows({3});
    m_prompter.Answer(IDYES);
    m_dialog->DeleteSelectedTags();
    EXPECT_EQ(WorkingTag("IN")->useCount, 1u);
    EXPECT_EQ(WorkingTag("OUT")->useCount, 1u);
}

// ---- Find and replace ----

TEST_F(TagDatabaseTest, ReplaceLogsTooLongNamesAndRenamesExpressions) {
    const std::string longName = std::string(36, 'X') + "PUMP"; // 40 characters
    Add(TAG_KIND_INTERNAL, 1, "PUMP1");
    Add(TAG_KIND_INTERNAL, 2, longName);
    Add(TAG_KIND_INTERNAL, 3, "MOTOR2");
    Add(TAG_KIND_INTERNAL, 4, "PUMP2");
    AddExpression(5, "TOTAL", "[[PUMP1]] + [[PUMP2]]");
    Open();
    Child<QCheckBox>(m_dialog.get(), "m_SearchReplace")->setChecked(true);
    Child<QLineEdit>(m_dialog.get(), "m_Find")->setText(" pump ");
    Child<QLineEdit>(m_dialog.get(), "m_ReplaceWith")->setText("motor");

    SelectRows({1});
    int entry = 0;
    const std::string log = m_dialog->ReplaceInSelected(&entry);
    EXPECT_EQ(log, "1.  Text \"PUMP\" could not be replaced in tag \"" + longName +
                       "\".\r\nReason: Tag name exceeds maximum 40 character limit.\r\n\r\n");
    EXPECT_EQ(Rows()[1], longName);

    m_prompter.Clear();
    m_dialog->OnReplaceAll();
    // PUMP2 -> MOTOR2 collides; PUMP1 is renamed and the expression follows.
    EXPECT_EQ(Rows(), (NameList{"MOTOR1", longName, "MOTOR2", "PUMP2", "TOTAL"}));
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Error T01:  Tag name already exists."}));
    ASSERT_EQ(m_dialog->logs.size(), 1u);
    EXPECT_EQ(m_dialog->logs.front().rfind("1.  Text \"PUMP\"", 0), 0u);
    EXPECT_EQ(WorkingTag("TOTAL")->expressionText.find("PUMP1"), std::string::npos);
    EXPECT_NE(WorkingTag("TOTAL")->expressionText.find("MOTOR1"), std::string::npos);
    EXPECT_TRUE(m_dialog->IsModified());
}

TEST_F(TagDatabaseTest, FindNextWrapsOnlyWhenAsked) {
    Add(TAG_KIND_INTERNAL, 1, "TANK1");
    Add(TAG_KIND_INTERNAL, 2, "VALVE");
    Add(TAG_KIND_INTERNAL, 3, "TANK2");
    Open();
    Child<QLineEdit>(m_dialog.get(), "m_Find")->setText("tank");
    m_dialog->FindNext();
    EXPECT_EQ(m_dialog->SelectedRows(), std::vector<int>{0});
    m_dialog->FindNext();
    EXPECT_EQ(m_dialog->SelectedRows(), std::vector<int>{2});
    m_prompter.Answer(IDYES);
    m_dialog->FindNext();
    EXPECT_EQ(m_prompter.Texts().back(), "Tag not found. \n Start from the start?");
    EXPECT_EQ(m_dialog->SelectedRows(), std::vector<int>{0});
    SelectRows({2});
    m_prompter.Answer(IDNO);
    m_dialog->FindNext();
    EXPECT_EQ(m_dialog->SelectedRows(), std::vector<int>{2});

    // A single row that does not match asks nothing.
    ResetTagServiceGlobals();
    Add(TAG_KIND_INTERNAL, 1, "VALVE");
    Open();
    Child<QLineEdit>(m_dialog.get(), "m_Find")->setText("tank");
    m_prompter.Clear();
    m_dialog->FindNext();
    EXPECT_EQ(m_prompter.Count(), 0u);
}

// ---- Sorting ----

TEST_F(TagDatabaseTest, SortReversesOnTheSameKeyAndKeepsTheSelection) {
    ASSERT_TRUE(Select(20, 8));
    AddPlc(TAG_KIND_PLC1, 1, "R5", UNSIGNED_INT_16, "40005");
    Add(TAG_KIND_INTERNAL, 2, "ZONE");
    AddPlc(TAG_KIND_PLC1, 3, "COIL", DISCRETE, "1");
    AddPlc(TAG_KIND_PLC1, 4, "R2", UNSIGNED_INT_16, "40002");
    Add(TAG_KIND_INTERNAL, 5, "ALPHA");
    Open();
    auto* model = static_cast<TagDatabaseModel*>(m_dialog->List()->model());
    SelectRows({3});
    QHeaderView* header = m_dialog->List()->horizontalHeader();
    emit header->sectionClicked(3);
    EXPECT_EQ(Rows(), (NameList{"ALPHA", "ZONE", "COIL", "R2", "R5"}));
    EXPECT_EQ(m_dialog->SelectedRows(), std::vector<int>{3}); // R2 stays selected
    EXPECT_FALSE(model->headerData(3, Qt::Horizontal, Qt::DecorationRole).isNull());
    emit header->sectionClicked(7); // the same key again: reversed
    EXPECT_EQ(Rows(), (NameList{"R5", "R2", "COIL", "ZONE", "ALPHA"}));
    emit header->sectionClicked(1);
    EXPECT_EQ(Rows(), (NameList{"ALPHA", "COIL", "R2", "R5", "ZONE"}));
    EXPECT_TRUE(model->headerData(3, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_EQ(model->CellText(0, 0), "1"); // the number column counts rows
    emit header->sectionClicked(4);        // not sortable
    EXPECT_EQ(Rows(), (NameList{"ALPHA", "COIL", "R2", "R5", "ZONE"}));

    ResetTagServiceGlobals();
    Add(TAG_KIND_INTERNAL, 1, "ONLY");
    Open();
    m_dialog->SortList("TagName");
    EXPECT_TRUE(static_cast<TagDatabaseModel*>(m_dialog->List()->model())
                    ->headerData(1, Qt::Horizontal, Qt::DecorationRole)
                    .isNull());
}

// ---- Index repair ----

TEST_F(TagDatabaseTest, IndexRepairGivesTheLaterDuplicateTheSmallestFreeIndex) {
    for (uint32_t i = 1; i <= 10; ++i)
        Add(TAG_KIND_INTERNAL, i, "T" + std::to_string(i));
    Add(TAG_KIND_INTERNAL, 7, "SECOND7");
    Open();
    m_dialog->RepairIndexes();
    EXPECT_EQ(m_prompter.Texts().back(), "ReIndexed");
    EXPECT_EQ(WorkingTag("T7")->index, 7u);
    EXPECT_EQ(WorkingTag("SECOND7")->index, 11u);
    EXPECT_TRUE(m_dialog->IsModified());
    m_dialog->RepairIndexes();
    EXPECT_EQ(m_prompter.Texts().back(), "Nothing to ReIndex");

    // A gap is filled first.
    ResetTagServiceGlobals();
    for (uint32_t i : {1u, 3u, 3u})
        Add(TAG_KIND_INTERNAL, i, "G" + std::to_string(ProjectTags().size()));
    Open();
    m_dialog->RepairIndexes();
    EXPECT_EQ(WorkingTag("G2")->index, 2u);
}

// ---- OK and Cancel ----

TEST_F(TagDatabaseTest, CancelAsksAfterAHighlightSwitchAndOkKeepsTheOptions) {
    Add(TAG_KIND_INTERNAL, 1, "A");
    Open();
    Child<QCheckBox>(m_dialog.get(), "m_HighlightUnused")->click();
    m_prompter.Answer(IDNO);
    m_dialog->reject();
    EXPECT_EQ(m_prompter.Texts().back(),
              "You would loose all the modifications done.\nDo you want to continue?");
    EXPECT_EQ(m_dialog->result(), 0);
    auto* model = m_dialog->List()->model();
    EXPECT_EQ(model->data(model->index(0, 1), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 255, 0));
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0, 0, 255));

    m_dialog->List()->horizontalHeader()->resizeSection(1, 177);
    m_dialog->accept();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(g_DatabaseDlgOptions.m_wColumnWidths[1], 177);
    EXPECT_EQ(g_DatabaseDlgOptions.m_byOption2, 1);
    EXPECT_TRUE(theApp.Project().Changes().TagsModified());
}

// ---- The tag details window ----

class TagDetailsTest : public TagDatabaseTest {
protected:
    TagDetailsEntryDlg* Details(int row) {
        if (row >= 0)
            SelectRows({row});
        else
            m_dialog->List()->clearSelection();
        m_dialog->OnAddEdit();
        return m_dialog->findChild<TagDetailsEntryDlg*>("TagDetailsEntryDlg");
    }
    void Fill(TagDetailsEntryDlg* details, const char* name, int kind, uint32_t dataType,
              const char* address, int chars = 2) {
        Child<QLineEdit>(details, "m_TagName")->setText(name);
        const char* radios[] = {"m_PlcTag", "m_Plc2Tag", "m_InternalTag", "m_Expression"};
        Child<QAbstractButton>(details, radios[kind])->click();
        auto* combo = Child<QComboBox>(details, "m_DataType");
        combo->setCurrentIndex(combo->findData(dataType));
        emit combo->activated(combo->currentIndex());
        Child<QSpinBox>(details, "m_NumOfChars")->setValue(chars);
        Child<QLineEdit>(details, "m_Address")->setText(address);
    }
};

TEST_F(TagDetailsTest, ApplyChecksInOrder) {
    struct ApplyCase {
        const char* what;
        const char* name;
        int kind;
        uint32_t dataType;
        const char* address;
        int chars;
        const char* initial; // nullptr: box unchecked
        std::vector<std::string> messages;
        const char* focus; // objectName of the focused field on failure, "" on success
        uint32_t storedKind = 0;
        uint8_t storedIo = 0;
    };
    const ApplyCase cases[] = {
        {"empty name", "  ", 0, UNSIGNED_INT_16, "40001", 2, nullptr,
         {"Error T03:  Tag name cannot be empty."}, "m_TagName"},
        {"name taken", "existing", 2, UNSIGNED_INT_16, "", 2, nullptr,
         {"Error T01:  Tag name already exists."}, "m_TagName"},
        {"expression without one", "E", 3, UNSIGNED_INT_16, "", 2, nullptr,
         {"You must define expression."}, "m_DefineExpression"},
        {"not an address", "P", 0, UNSIGNED_INT_16, "NOPE", 2, nullptr, {}, "m_Address"},
        {"odd characters", "S", 2, ASCII_STRING, "", 7, nullptr,
         {"Error T06:  Number of Characters must be even and valid range is 2 to 40."},
         "m_NumOfChars"},
        {"bad initial value", "V", 2, UNSIGNED_INT_16, "", 2, "abc",
         {"Initial Value is not valid with selected datatype."}, "m_InitialValue"},
        {"PLC tag without address is internal", "I", 0, UNSIGNED_INT_16, "", 2, nullptr, {}, "",
         TAG_KIND_INTERNAL, TAG_IO_READ_WRITE},
        {"PLC address", "R1", 0, BCD_INT_16, " 40001 ", 2, "12", {}, "", TAG_KIND_PLC1,
         TAG_IO_READ_WRITE},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTagServiceGlobals();
        ASSERT_TRUE(Select(20, 8));
        Add(TAG_KIND_INTERNAL, 1, "EXISTING");
        Open();
        TagDetailsEntryDlg* details = Details(-1);
        ASSERT_NE(details, nullptr);
        details->show();
        QApplication::setActiveWindow(details);
        EXPECT_EQ(details->windowTitle(), "Add New Tag Details");
        Fill(details, c.name, c.kind, c.dataType, c.address, c.chars);
        Child<QCheckBox>(details, "m_HasInitialValue")->setChecked(c.initial != nullptr);
        if (c.initial)
            Child<QLineEdit>(details, "m_InitialValue")->setText(c.initial);
        m_prompter.Clear();
        details->OnApplyChanges();
        if (*c.focus) {
            EXPECT_EQ(m_dialog->WorkingCopy().size(), 1u);
            if (!c.messages.empty()) {
                EXPECT_EQ(m_prompter.Texts(), c.messages);
            }
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->objectName().toStdString(), c.focus);
            EXPECT_FALSE(m_dialog->IsModified());
            continue;
        }
        ASSERT_EQ(m_dialog->WorkingCopy().size(), 2u);
        const Tag& tag = *m_dialog->WorkingCopy().back();
        EXPECT_EQ(tag.index, 2u);
        EXPECT_EQ(tag.kind, c.storedKind);
        EXPECT_EQ(tag.ioType, c.storedIo);
        EXPECT_EQ(tag.dataType, c.dataType);
        EXPECT_EQ(tag.hasInitialValue, c.initial ? 1 : 0);
        EXPECT_EQ(g_DefaultTagDataType, c.dataType);
        EXPECT_TRUE(m_dialog->IsModified());
        EXPECT_EQ(Rows().back(), c.name);
        // The window is ready for the next new tag.
        EXPECT_TRUE(Child<QLineEdit>(details, "m_TagName")->text().isEmpty());
        if (c.storedKind == TAG_KIND_PLC1) {
            EXPECT_EQ(tag.address, "40001");
        }
    }
}

// F1 in Add New Tag Details and in Edit Tag Details opens their page, as the Help button does,
// and the page names the buttons each of them shows.
TEST_F(TagDetailsTest, F1OpensThePageOfTheDetails) {
    Add(TAG_KIND_INTERNAL, 1, "PUMP_RUN", DISCRETE);
    Open();
    for (const int row : {-1, 0}) {
        SCOPED_TRACE(row < 0 ? "adding" : "editing");
        TagDetailsEntryDlg* details = Details(row);
        ASSERT_NE(details, nullptr);
        details->show();
        QApplication::setActiveWindow(details);
        QLineEdit* name = Child<QLineEdit>(details, "m_TagName");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F1);
        const std::string page = ShownHelpText();
        EXPECT_EQ(TakeShownHelpPage(), "Tag details (Add New Tag Details, Edit Tag Details)");
        for (const QPushButton* b : details->findChildren<QPushButton*>()) {
            const QString text = QString(b->text()).remove('&').remove("...");
            if (b->isVisible() && text != "Help") {
                EXPECT_NE(page.find(text.toStdString()), std::string::npos)
                    << details->windowTitle().toStdString() << ": the page does not name "
                    << text.toStdString();
            }
        }
        details->close();
    }
}

// A new expression tag is defined through Define Expression...: nothing uses it yet, so its
// expression needs no write tag, and it is stored read-only.
TEST_F(TagDetailsTest, ANewExpressionNeedsNoWriteTag) {
    Open();
    TagDetailsEntryDlg* details = Details(-1);
    ASSERT_NE(details, nullptr);
    details->show();
    Child<QLineEdit>(details, "m_TagName")->setText("E");
    Child<QAbstractButton>(details, "m_Expression")->click();
    bool closed = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->objectName(), "381");
        QWidget* editor = Child<QWidget>(dialog, "1976");
        editor->setFocus();
        QTest::keyClicks(editor, "1+2");
        Child<QAbstractButton>(dialog, "1")->click();
        closed = !dialog->isVisible();
        if (!closed)
            Child<QAbstractButton>(dialog, "2")->click();
    });
    Child<QAbstractButton>(details, "m_DefineExpression")->click();
    EXPECT_TRUE(closed) << ::testing::PrintToString(m_prompter.Texts());
    EXPECT_EQ(m_prompter.Count(), 0u);
    EXPECT_EQ(Child<QLineEdit>(details, "m_Address")->text().toStdString(), "1+2");

    details->OnApplyChanges();
    Tag* tag = WorkingTag("E");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->kind, TAG_KIND_EXPRESSION);
    EXPECT_EQ(tag->ioType, TAG_IO_READ_ONLY);
    EXPECT_EQ(tag->destinationIndex, 0u);
    EXPECT_EQ(tag->expressionText, "1+2");
}

// The details window opens beside the list, not over it, and inside the screen, also when the
// dialog stands against the right edge of the screen.
TEST_F(TagDetailsTest, OpensBesideTheDialogInsideTheScreen) {
    ASSERT_TRUE(Select(20, 8));
    Open();
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    const int width = std::min(m_dialog->width(), room.width() / 2);
    m_dialog->setMinimumSize(0, 0);
    m_dialog->resize(width, m_dialog->height());
    m_dialog->move(room.right() + 1 - m_dialog->frameGeometry().width(), room.top());
    QApplication::processEvents();
    TagDetailsEntryDlg* details = Details(-1);
    ASSERT_NE(details, nullptr);
    const QRect placed = details->frameGeometry();
    EXPECT_TRUE(room.contains(placed)) << placed.x() << "," << placed.y();
    if (placed.width() + m_dialog->frameGeometry().width() <= room.width()) {
        EXPECT_FALSE(placed.intersects(m_dialog->frameGeometry()));
    }
}

TEST_F(TagDetailsTest, EditingRenamesReferencesAndCloseAsksOnlyForUnappliedWork) {
    Add(TAG_KIND_INTERNAL, 1, "PUMP1")->useCount = 1;
    AddExpression(2, "FLOW", "[[PUMP1]] * 3");
    Open();
    TagDetailsEntryDlg* details = Details(0);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->windowTitle(), "Edit Tag Details");
    EXPECT_FALSE(Child<QComboBox>(details, "m_DataType")->isEnabled()); // in use
    Child<QLineEdit>(details, "m_TagName")->setText("pump2");
    details->OnApplyChanges();
    EXPECT_EQ(Rows(), (NameList{"PUMP2", "FLOW"}));
    EXPECT_NE(WorkingTag("FLOW")->expressionText.find("PUMP2"), std::string::npos);

    // A typed but unapplied change of an existing tag closes without a question.
    Child<QLineEdit>(details, "m_Address")->setText("anything");
    m_prompter.Clear();
    EXPECT_TRUE(details->TryClose());
    EXPECT_EQ(m_prompter.Count(), 0u);

    // A new tag with a typed name asks.
    Details(-1);
    Child<QLineEdit>(details, "m_TagName")->setText("NEW");
    m_prompter.Answer(IDNO);
    EXPECT_FALSE(details->TryClose());
    EXPECT_EQ(m_prompter.Texts().back().rfind("You have pressed Close button.", 0), 0u);
    // An untouched new tag does not.
    Child<QLineEdit>(details, "m_TagName")->clear();
    m_prompter.Clear();
    EXPECT_TRUE(details->TryClose());
    EXPECT_EQ(m_prompter.Count(), 0u);
}

// ---- Cross reference ----

TEST_F(TagDatabaseTest, CrossReferenceRows) {
    Add(TAG_KIND_INTERNAL, 1, "LEVEL");
    Add(TAG_KIND_INTERNAL, 2, "CLOCK");
    AddExpression(3, "DOUBLE", "[[LEVEL]] * 2");
    Message five;
    five.number = 5;
    five.triggerTag = 1;
    theApp.Project().MessagesOfKind(0).Add(five);
    Message seven;
    seven.number = 7;
    EmbeddedItem item;
    item.kind = EMBED_NUMERIC;
    item.tagIndex = 1;
    seven.activeLine.SetText("a" + BuildEmbeddedItem(item) + "b" + BuildEmbeddedItem(item));
    theApp.Project().MessagesOfKind(0).Add(seven);
    theApp.Project().Attributes().m_wYearTag = 2;

    TagCrossReferenceDlg dialog(theApp.Project());
    auto* combo = Child<QComboBox>(&dialog, "m_TagName");
    auto* list = Child<QTableWidget>(&dialog, "m_References");
    combo->setCurrentIndex(combo->findText("LEVEL"));
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(2, 0)->text(), "3");
    EXPECT_TRUE(list->item(0, 1)->text().startsWith("Message 5"));
    EXPECT_TRUE(list->item(0, 1)->text().endsWith("(Display Condition)"));
    EXPECT_TRUE(list->item(1, 1)->text().contains("(Embedded Tag)"));
    EXPECT_EQ(Child<QLabel>(&dialog, "m_Address")->text(), "<Internal>");

    combo->setCurrentIndex(combo->findText("CLOCK"));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 1)->text(), "Year");

    combo->setCurrentIndex(combo->findText("DOUBLE"));
    EXPECT_EQ(Child<QLabel>(&dialog, "m_Address")->text(), "[[LEVEL]] * 2");
    EXPECT_EQ(list->rowCount(), 0);

    // A typed name and Enter refresh without closing.
    combo->setEditText("nothing");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Child<QLabel>(&dialog, "m_Address")->text(), "N/A");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

} // namespace

namespace {

TEST_F(TagDatabaseTest, CommandRecountsRunsTheDialogAndCommitsOnOk) {
    // The commands keep the link settings they are handed for as long as they are installed.
    static LinkSettings link;
    InstallTagDatabaseCommands(theApp.Project(), link);
    EXPECT_TRUE(theApp.HasCommandHandler(ID_TAG_DATABASE));
    EXPECT_TRUE(theApp.HasCommandHandler(ID_TAG_CROSS_REFERENCE));
    Add(TAG_KIND_INTERNAL, 1, "USED");
    Add(TAG_KIND_INTERNAL, 2, "SPARE");
    Message message;
    message.number = 1;
    message.triggerTag = 1;
    theApp.Project().MessagesOfKind(0).Add(message);

    // In the dialog: highlight unused tags (the recount shows SPARE alone unused), delete
    // the unused tags, OK.
    bool sawCounts = false;
    QTimer::singleShot(0, [&sawCounts] {
        auto* dialog = qobject_cast<TagDatabaseDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        sawCounts = dialog->Tags().FindTagByName("USED", true)->useCount == 1 &&
                    dialog->Tags().FindTagByName("SPARE", true)->useCount == 0;
        dialog->DeleteUnusedTags();
        dialog->accept();
    });
    m_prompter.Answer(IDYES);
    EXPECT_TRUE(RunTagDatabaseCommand(theApp.Project(), link, nullptr));
    EXPECT_TRUE(sawCounts);
    ASSERT_EQ(ProjectTags().size(), 1u);
    EXPECT_EQ(ProjectTags().front()->name, "USED");
    EXPECT_TRUE(theApp.Project().Changes().TagsModified());

    // Cancel leaves the tag database as it was.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TagDatabaseDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->WorkingCopy().front()->name = "CHANGED";
        dialog->reject();
    });
    EXPECT_FALSE(RunTagDatabaseCommand(theApp.Project(), link, nullptr));
    EXPECT_EQ(ProjectTags().front()->name, "USED");
}

} // namespace
