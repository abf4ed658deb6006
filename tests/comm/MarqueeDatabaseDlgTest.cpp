// The Marquee Database dialog and its two editors: adding, editing, grouping and deleting
// entries of the table in place, with the editors' checks and the refusals of a delete.
#include "MessageList.h"
#include "CommandSet.h"
#include "MarqueeComGroupDlg.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include "AppGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <numeric>

namespace {

MarqueeComGroup Marquee(int id, const std::string& name, int unit = 1) {
    MarqueeComGroup e;
    e.id = id;
    e.name = name;
    e.address.unit = unit;
    return e;
}

MarqueeComGroup Group(int id, const std::string& name, std::vector<int> members) {
    MarqueeComGroup e;
    e.id = id;
    e.name = name;
    e.members = std::move(members);
    return e;
}

// Runs `act` on the next modal dialog of type T that opens (an editor opened by a button).
template <typename T> void OnNextModal(std::function<void(T&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dlg = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dlg);
        }
    });
    poll->start(5);
}

void SelectRows(QTableWidget* list, const std::vector<int>& rows) {
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<std::string> Column(QTableWidget* list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts.push_back(list->item(row, column)->text().toStdString());
    return texts;
}

std::vector<int> Ids(const std::vector<MarqueeComGroup>& table) {
    std::vector<int> ids;
    for (const auto& e : table)
        ids.push_back(e.id);
    return ids;
}

class MarqueeDatabaseDlgTest : public ::testing::Test {
protected:
    // The dialog over the test's table and messages, shown.
    std::unique_ptr<MarqueeComGroupDlg> Open(int mode = PROJECT_MODE_OFFLINE) {
        auto dlg = std::make_unique<MarqueeComGroupDlg>();
        dlg->m_pTable = &table;
        dlg->m_pMessages = &messages;
        dlg->m_pPowerUpMessages = &powerUp;
        dlg->m_nWorkingMode = mode;
        dlg->show();
        return dlg;
    }

    std::vector<MarqueeComGroup> table;
    MessageList messages;
    MessageList powerUp;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(MarqueeDatabaseDlgTest, AddAndGroupThroughTheEditors) {
    table = {Marquee(4, "Master"), Marquee(2, "Door")};
    auto dlg = Open();
    EXPECT_EQ(Column(dlg->m_list, 1), (std::vector<std::string>{"1-1", "1-1"}));

    OnNextModal<AddEditIPDlg>([](AddEditIPDlg& editor) {
        EXPECT_EQ(editor.windowTitle(), "Add Marquee Address");
        EXPECT_FALSE(editor.m_ipSection->isVisible());
        editor.m_name->setText("Hall");
        editor.m_group->setCurrentIndex(3);
        editor.m_unit->setText("7");
        Click(&editor, "1");
    });
    Click(dlg.get(), "m_btnAdd");
    // The new id follows the highest, not the last entry's.
    EXPECT_EQ(Ids(table), (std::vector<int>{4, 2, 5}));
    EXPECT_EQ(Column(dlg->m_list, 1), (std::vector<std::string>{"1-1", "1-1", "3-7"}));

    SelectRows(dlg->m_list, {0, 2});
    OnNextModal<AddEditIPGroupDlg>([](AddEditIPGroupDlg& editor) {
        EXPECT_EQ(Column(editor.m_members, 0), (std::vector<std::string>{"Master", "Hall"}));
        EXPECT_EQ(Column(editor.m_source, 0), std::vector<std::string>{"Door"});
        editor.m_name->setText("Front");
        Click(&editor, "1");
    });
    Click(dlg.get(), "m_btnGroup");
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[3].id, 6);
    EXPECT_EQ(table[3].members, (std::vector<int>{4, 5}));
    EXPECT_EQ(Column(dlg->m_list, 1).back(), "1-1; 3-7");

    // Editing a member rewrites the group's address as well.
    SelectRows(dlg->m_list, {2});
    OnNextModal<AddEditIPDlg>([](AddEditIPDlg& editor) {
        EXPECT_EQ(editor.windowTitle(), "Edit Marquee Address");
        EXPECT_EQ(editor.m_name->text(), "Hall");
        editor.m_unit->setText("9");
        Click(&editor, "1");
    });
    Click(dlg.get(), "m_btnEdit");
    EXPECT_EQ(table[2].address.unit, 9);
    EXPECT_EQ(Column(dlg->m_list, 1), (std::vector<std::string>{"1-1", "1-1", "3-9", "1-1; 3-9"}));
}

TEST_F(MarqueeDatabaseDlgTest, MarqueeEditorChecks) {
    table = {Marquee(1, "Master"), Group(2, "All", {1})};
    const struct {
        const char* what;
        std::string name;
        const char* unit;
        std::vector<std::string> prompts;
        bool accepted;
        int storedUnit;
    } cases[] = {
        {"empty name", "", "5", {"Name cannot be empty!"}, false, 0},
        {"unit 4096", "Gate", "4096", {"Unit Number is out of range"}, false, 0},
        {"name of a marquee in other case",
         "MASTER",
         "5",
         {"'MASTER' is already in use.\nPlease specify another name!"},
         false,
         0},
        {"name of a group",
         "all",
         "5",
         {"'all' is already in use.\nPlease specify another name!"},
         false,
         0},
        {"empty unit reads 0", "Gate", "", {}, true, 0},
        {"unit 4095", "Gate", "4095", {}, true, 4095},
        {"name one too long for its record",
         std::string(184, 'n'),
         "5",
         {"The name is too long: a Marquee's name may have at most 183 characters."},
         false,
         0},
        {"longest name", std::string(183, 'n'), "5", {}, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.Clear();
        AddEditIPDlg editor;
        editor.m_pTable = &table;
        editor.show();
        editor.m_name->setText(QString::fromStdString(c.name));
        editor.m_unit->setText(c.unit);
        Click(&editor, "1");
        EXPECT_EQ(prompter.Texts(), c.prompts);
        EXPECT_EQ(editor.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(editor.m_entry.address.unit, c.storedUnit);
        }
    }

    // An entry addressed by IP keeps its address; group and unit are not edited.
    AddEditIPDlg editor;
    editor.m_pTable = &table;
    editor.m_entry = Marquee(1, "Master");
    editor.m_entry.address.ipFlag = 1;
    editor.show();
    EXPECT_FALSE(editor.m_unit->isEnabled());
    EXPECT_FALSE(editor.m_group->isEnabled());
    prompter.Clear();
    Click(&editor, "1");
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Invalid IP Address!"});
}

// What the editors accept is what the marquee group write can carry: a group's record holds
// its name and its marquees in one frame, and the limits are said where they are typed.
TEST_F(MarqueeDatabaseDlgTest, EditorsRefuseWhatNoFrameCarries) {
    for (int id = 1; id <= 95; ++id)
        table.push_back(Marquee(id, "M" + std::to_string(id)));
    const struct {
        const char* what;
        int members;
        size_t nameLength;
        std::string prompt; // empty: accepted
    } cases[] = {
        {"two marquees, longest name", 2, 185, ""},
        {"two marquees, name one too long", 2, 186,
         "The name is too long: with 2 Marquees in it, this Marquee Group's name may have at "
         "most 185 characters."},
        {"94 marquees", 94, 1, ""},
        {"95 marquees", 95, 1, "A Marquee Group may hold at most 94 Marquees; this one holds 95."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.Clear();
        AddEditIPGroupDlg editor;
        editor.m_pTable = &table;
        editor.show();
        std::vector<int> rows(static_cast<size_t>(c.members));
        std::iota(rows.begin(), rows.end(), 0);
        SelectRows(editor.m_source, rows);
        Click(&editor, "m_btnAdd");
        editor.m_name->setText(QString(static_cast<qsizetype>(c.nameLength), 'g'));
        Click(&editor, "1");
        EXPECT_EQ(editor.isVisible(), !c.prompt.empty());
        EXPECT_EQ(prompter.Texts(), c.prompt.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.prompt});
        // The group write agrees: what the editor took goes into a frame.
        MarqueeComGroup group = Group(500, std::string(c.nameLength, 'g'), {});
        for (int id = 1; id <= c.members; ++id)
            group.members.push_back(id);
        std::vector<std::vector<uint8_t>> frames;
        EXPECT_EQ(BuildMarqueeGroupFrames({group}, frames), c.prompt.empty());
    }
}

TEST_F(MarqueeDatabaseDlgTest, GroupEditorStoresTheMembersOfGroupsItHolds) {
    // A, B = {C, D}, C, D: a group of A and B holds A, C and D.
    table = {Marquee(1, "A"), Group(2, "B", {3, 4}), Marquee(3, "C"), Marquee(4, "D")};
    AddEditIPGroupDlg editor;
    editor.m_pTable = &table;
    editor.show();
    EXPECT_EQ(editor.windowTitle(), "Add Marquee Group");
    editor.m_name->setText("G");
    Click(&editor, "1");
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"There are no IPs to put into this Marquee Group!"});
    SelectRows(editor.m_source, {0, 1, 3});
    Click(&editor, "m_btnAdd");
    SelectRows(editor.m_members, {2});
    Click(&editor, "m_btnRemove");
    EXPECT_EQ(Column(editor.m_members, 0), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Column(editor.m_source, 0), (std::vector<std::string>{"C", "D"}));
    prompter.Clear();
    Click(&editor, "1");
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_EQ(editor.m_entry.members, (std::vector<int>{1, 3, 4}));

    // Editing a group leaves the group itself out of both lists.
    AddEditIPGroupDlg edit;
    edit.m_pTable = &table;
    edit.m_entry = table[1];
    edit.show();
    EXPECT_EQ(edit.windowTitle(), "Edit Marquee Group");
    EXPECT_EQ(Column(edit.m_members, 0), (std::vector<std::string>{"C", "D"}));
    EXPECT_EQ(Column(edit.m_source, 0), std::vector<std::string>{"A"});
}

TEST_F(MarqueeDatabaseDlgTest, DeleteRefusals) {
    const char kKeepOne[] = "Atleast one Marquee has to be defined";
    Message m;
    m.number = 12;
    m.type = MSG_TYPE_EVENT;
    m.marqueeGroupId = 1;
    messages.Add(m);
    Message p;
    p.number = 3;
    p.type = MSG_TYPE_POWER_UP;
    p.marqueeGroupId = 5;
    powerUp.Add(p);
    const struct {
        const char* what;
        std::vector<MarqueeComGroup> table;
        std::vector<int> rows;
        std::vector<int> answers;
        std::vector<std::string> prompts;
        std::vector<int> left;
    } cases[] = {
        {"the only entry", {Marquee(2, "B")}, {0}, {}, {kKeepOne}, {2}},
        {"answered No",
         {Marquee(2, "B"), Marquee(3, "C")},
         {0},
         {IDNO},
         {"Are you sure you wanted to delete the selected item?"},
         {2, 3}},
        {"used by message 12",
         {Marquee(1, "A"), Marquee(2, "B")},
         {0},
         {IDYES},
         {"Are you sure you wanted to delete the selected item?",
          "Can not delete Marquee \"A\" \nReason: Messgae # 12 contains this Marquee."},
         {1, 2}},
        {"group used by a power-up message",
         {Marquee(2, "B"), Group(5, "G", {2})},
         {1},
         {IDYES},
         {"Are you sure you wanted to delete the selected item?",
          "Can not delete Marquee Group \"G\" \nReason: Power-Up Messgae # 3 contains this "
          "Marquee Group."},
         {2, 5}},
        {"member of a group",
         {Marquee(2, "B"), Marquee(3, "C"), Group(6, "G", {3})},
         {1},
         {IDYES},
         {"Are you sure you wanted to delete the selected item?",
          "Can not delete Marquee \"C\" \nReason: Marquee Group \"G\" contains this Marquee."},
         {2, 3, 6}},
        // Deleting every row stops at the last marquee; the ones before stay deleted.
        {"all rows",
         {Marquee(2, "B"), Marquee(3, "C"), Marquee(4, "D")},
         {0, 1, 2},
         {IDYES},
         {"Are you sure you want to delete the 3 seleted items?", kKeepOne},
         {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table = c.table;
        prompter.Clear();
        for (int a : c.answers)
            prompter.Answer(a);
        auto dlg = Open();
        SelectRows(dlg->m_list, c.rows);
        QTest::keyClick(dlg->m_list, Qt::Key_Delete);
        EXPECT_EQ(prompter.Texts(), c.prompts);
        EXPECT_EQ(Ids(table), c.left);
        EXPECT_EQ(dlg->m_list->rowCount(), int(c.left.size()));
    }
}

TEST_F(MarqueeDatabaseDlgTest, OnlineWorkShowsTheTableButChangesNothing) {
    table = {Marquee(1, "A"), Marquee(2, "B")};
    auto dlg = Open(PROJECT_MODE_ONLINE);
    EXPECT_EQ(Column(dlg->m_list, 0), (std::vector<std::string>{"A", "B"}));
    SelectRows(dlg->m_list, {0});
    for (QPushButton* b : {dlg->m_btnAdd, dlg->m_btnEdit, dlg->m_btnDelete, dlg->m_btnGroup})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    dlg->OnDelete();
    dlg->OnAdd();
    dlg->OnEdit();
    dlg->OnCreateGroup();
    EXPECT_EQ(Ids(table), (std::vector<int>{1, 2}));
    EXPECT_TRUE(prompter.Texts().empty());

    // Outside ON-LINE work the buttons follow the selection.
    auto offline = Open();
    const struct {
        std::vector<int> rows;
        bool edit, remove;
    } states[] = {{{}, false, false}, {{0}, true, true}, {{0, 1}, false, true}};
    for (const auto& s : states) {
        SelectRows(offline->m_list, s.rows);
        EXPECT_TRUE(offline->m_btnAdd->isEnabled());
        EXPECT_EQ(offline->m_btnEdit->isEnabled(), s.edit);
        EXPECT_EQ(offline->m_btnDelete->isEnabled(), s.remove);
        EXPECT_TRUE(offline->m_btnGroup->isEnabled());
    }
}

TEST_F(MarqueeDatabaseDlgTest, DoubleClickEditsTheRowOrAddsBelowTheRows) {
    table = {Marquee(1, "A"), Marquee(2, "B")};
    auto dlg = Open();
    std::vector<std::string> opened;
    const auto cancel = [&](AddEditIPDlg& editor) {
        opened.push_back(editor.windowTitle().toStdString() + ":" +
                         editor.m_name->text().toStdString());
        Click(&editor, "2");
    };
    OnNextModal<AddEditIPDlg>(cancel);
    const QRect row1 = dlg->m_list->visualRect(dlg->m_list->model()->index(1, 0));
    QTest::mouseDClick(dlg->m_list->viewport(), Qt::LeftButton, {}, row1.center());
    OnNextModal<AddEditIPDlg>(cancel);
    QTest::mouseDClick(dlg->m_list->viewport(), Qt::LeftButton, {},
                       QPoint(5, dlg->m_list->viewport()->height() - 5));
    EXPECT_EQ(opened, (std::vector<std::string>{"Edit Marquee Address:B", "Add Marquee Address:"}));
    EXPECT_EQ(Ids(table), (std::vector<int>{1, 2}));
}

// A chain of 8,000 groups, each holding the next, the last holding one marquee: the dialog and
// the group editor list every entry with its address (each group's is the marquee's).
TEST_F(MarqueeDatabaseDlgTest, AChainOfThousandsOfGroupsOpens) {
    const int groups = 8000;
    for (int id = 1; id <= groups; ++id)
        table.push_back(Group(id, "G" + std::to_string(id), {id + 1}));
    table.push_back(Marquee(groups + 1, "End", 7));
    auto dlg = Open();
    ASSERT_EQ(dlg->m_list->rowCount(), groups + 1);
    const std::vector<std::string> addresses = Column(dlg->m_list, 1);
    EXPECT_EQ(std::count(addresses.begin(), addresses.end(), "1-7"), groups + 1);
    EXPECT_EQ(dlg->m_list->item(groups - 1, 0)->text(), "G8000");

    AddEditIPGroupDlg editor;
    editor.m_pTable = &table;
    editor.m_entry = table[0];
    editor.show();
    EXPECT_EQ(Column(editor.m_members, 1), std::vector<std::string>{"1-7"});
    EXPECT_EQ(editor.m_source->rowCount(), groups - 1);
}
