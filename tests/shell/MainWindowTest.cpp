#include "HelpProbe.h"
#include "ShellFixture.h"

#include "../model/MessageTestSupport.h"
#include "../comm/CommFixture.h"

#include "AppServices.h"
#include "CommHooks.h"
#include "CommandAction.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "MainView.h"
#include "MenuCommands.h"
#include "MessageList.h"
#include "MessageListHeader.h"
#include "MessageListModel.h"
#include "MessageListView.h"
#include "ReadableColours.h"
#include "SettingsKeys.h"
#include "ShellStrings.h"
#include "SplashWindow.h"
#include "StringTable.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

using msgtest::AddTag;

namespace {

// A little-endian value image.
void SetValue(uint8_t image[4], uint32_t v) {
    for (int i = 0; i < 4; ++i)
        image[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool Contains(const std::vector<unsigned>& v, unsigned id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

// Every command id reachable from the frame's menu bar.
std::vector<unsigned> MenuIds(QWidget* menuBar) {
    std::vector<unsigned> ids;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu())
                walk(a->menu()->actions());
            else if (!a->isSeparator())
                ids.push_back(a->objectName().toUInt());
        }
    };
    walk(menuBar->actions());
    return ids;
}

} // namespace

TEST(UpdateRules, CommandByDeviceModeAndProject) {
    struct Case {
        unsigned id;
        uint8_t device;
        int mode;
        bool open;
        bool flash;
        bool enabled;
    } cases[] = {
        {ID_FILE_SAVE_PROJECT, 209, 0, false, false, false},
        {ID_FILE_SAVE_PROJECT, 209, 0, true, false, true},
        {ID_FILE_OPEN_PROJECT, 209, 0, false, false, true},
        {ID_MARQUEE_REBOOT, 209, 0, false, false, true}, // also without a project
        {ID_TIME_DATE, 209, 0, true, false, false},
        {ID_TIME_DATE, 14, 0, true, false, true},
        {ID_DIAGNOSTICS, 210, 2, true, false, false},
        {ID_DIAGNOSTICS, 15, 0, false, false, true},
        {ID_MARQUEE_DATABASE, 14, 0, true, false, false},
        {ID_MARQUEE_DATABASE, 208, 0, true, false, true},
        {ID_ETHERNET_SETUP, 15, 0, true, false, false},
        {ID_MONITOR_TAGS, 209, 0, true, false, false},
        {ID_MONITOR_TAGS, 209, 2, true, false, true},
        {ID_RAM_TO_FLASH, 14, 2, true, true, true},
        {ID_RAM_TO_FLASH, 14, 2, true, false, false}, // no program flash read
        {ID_RAM_TO_FLASH, 14, 0, true, true, false},  // not ON-LINE
        {ID_FLASH_TO_RAM, 209, 2, true, true, false}, // newer model
        {ID_FILE_TRANSFER, 209, 0, false, false, false},
        {ID_FILE_TRANSFER, 209, 0, true, false, true},
        {ID_COM_CONFIGURATION, 209, 0, false, false, true},
        {ID_COM_CONFIGURATION, 209, 2, true, false, false}, // ON-LINE without an option card
        {ID_PROJECT_ATTRIBUTES, 209, 0, false, false, true}, // also without a project
        {ID_PROJECT_ATTRIBUTES, 209, 0, true, false, true},
        {ID_SELECT_PLC, 209, 0, false, false, false},
        {ID_IMPORT_POWERUP_CSV, 14, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " type " << int(c.device) << " mode " << c.mode
                                        << (c.open ? " open" : " closed"));
        CommandContext context;
        context.deviceType = c.device;
        context.mode = c.mode;
        context.projectOpen = c.open;
        context.flashPresent = c.flash;
        EXPECT_EQ(CommandUpdate(c.id, context).enabled, c.enabled);
    }
}

TEST(UpdateRules, CheckedItemsAndPlcHelp) {
    CommandContext context;
    context.tagNameAsAddress = true;
    context.plcHelpShown = true;
    EXPECT_TRUE(CommandUpdate(ID_TAG_NAME_AS_ADDRESS, context).checked);
    const CommandState help = CommandUpdate(ID_SHOW_PLC_HELP, context);
    EXPECT_FALSE(help.enabled);
    EXPECT_FALSE(help.checked) << "unchecked unless PLC 1 keeps a register map";
    context.controlLogixPlc1 = true;
    EXPECT_TRUE(CommandUpdate(ID_SHOW_PLC_HELP, context).checked);
    context.mode = PROJECT_MODE_ONLINE;
    context.optionCardPlc = true;
    EXPECT_TRUE(CommandUpdate(ID_COM_CONFIGURATION, context).enabled);
}

TEST(UpdateRules, GateRunsForTheMarqueeCommandsOnly) {
    for (unsigned id : {ID_SET_GROUP_UNIT, ID_MARQUEE_INFORMATION, ID_MARQUEE_REBOOT,
                        ID_MARQUEE_CLEAR_PROGRAM, ID_UPDATE_PLC_DRIVER, ID_RAM_TO_FLASH,
                        ID_FLASH_TO_RAM, ID_TIME_DATE, ID_DIAGNOSTICS, ID_UPGRADE_FIRMWARE})
        EXPECT_TRUE(IsGatedCommand(id)) << id;
    for (unsigned id : {ID_MONITOR_TAGS, ID_ETHERNET_SETUP, ID_COM_CONFIGURATION, ID_FILE_TRANSFER,
                        ID_MARQUEE_DATABASE})
        EXPECT_FALSE(IsGatedCommand(id)) << id;
}

TEST(MessageRows, TextsForEachConditionKind) {
    ResetTagServiceGlobals();
    AddTag(1, "RUNNING", DISCRETE);
    AddTag(2, "LEVEL", UNSIGNED_INT_16);
    struct Case {
        const char* name;
        uint32_t tag;
        uint32_t condition;
        uint8_t discrete;
        std::vector<std::string> columns1to8;
    } cases[] = {
        {"discrete on",
         1,
         COND_EQUAL,
         1,
         {"RUNNING", "", "", "EVENT MESSAGE", "DISCRETE", "On", "", ""}},
        {"discrete off",
         1,
         COND_IN_RANGE,
         0,
         {"RUNNING", "", "", "EVENT MESSAGE", "DISCRETE", "Off", "", ""}},
        {"in range",
         2,
         COND_IN_RANGE,
         0,
         {"LEVEL", "", "", "EVENT MESSAGE", "UNSIGNED_INT_16", "In Range", "10", "90"}},
        {"out of range",
         2,
         COND_OUT_OF_RANGE,
         0,
         {"LEVEL", "", "", "EVENT MESSAGE", "UNSIGNED_INT_16", "Out of Range", "10", "90"}},
        {"equal",
         2,
         COND_EQUAL,
         0,
         {"LEVEL", "", "", "EVENT MESSAGE", "UNSIGNED_INT_16", "Equal", "10", ""}},
        {"greater than",
         2,
         COND_GREATER_THAN,
         0,
         {"LEVEL", "", "", "EVENT MESSAGE", "UNSIGNED_INT_16", "Greater Than", "10", ""}},
        {"missing tag",
         7,
         COND_EQUAL,
         0,
         {"<missing tag 7>", "", "", "EVENT MESSAGE", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Message m;
        m.number = 42;
        m.triggerTag = c.tag;
        m.condition = c.condition;
        m.discreteValue = c.discrete;
        SetValue(m.lowValue, 10);
        SetValue(m.highValue, 90);
        bool missing = false;
        const auto texts = MessageRowTexts(theApp.Project(), m, 0, false, &missing);
        ASSERT_EQ(texts.size(), 10u);
        EXPECT_EQ(texts[0], "42");
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.begin() + 9), c.columns1to8);
        EXPECT_EQ(missing, c.tag == 7);
    }
    ResetTagServiceGlobals();
}

TEST(MessageRows, PowerUpColumnsOfOlderAndNewerModels) {
    Message m;
    m.number = 3;
    m.type = MSG_TYPE_POWER_UP;
    m.slaveGroup = 2;
    m.slaveUnit = 17;
    m.marqueeGroupId = 1;
    m.activeLine.enableScrolling = 1;
    m.activeLine.scrollLeft = 1;
    m.activeLine.blinks = 1;
    theApp.Project().MarqueeGroups() = {MarqueeComGroup()};
    theApp.Project().MarqueeGroups()[0].id = 1;
    theApp.Project().MarqueeGroups()[0].name = "Master";
    const auto older = MessageRowTexts(theApp.Project(), m, 1, false);
    EXPECT_EQ(older[2], "02");
    EXPECT_EQ(older[3], "0017");
    EXPECT_EQ(older[4], "SCROLL LEFT");
    EXPECT_EQ(older[5], "NO");
    EXPECT_EQ(older[7], "YES");
    const auto newer = MessageRowTexts(theApp.Project(), m, 1, true);
    EXPECT_EQ(newer[2], "Master");
    EXPECT_EQ(newer[3], "");
    EXPECT_STREQ(MessageColumnHeading(1, 2, true), "Marquee or Marquee Group Name");
    EXPECT_STREQ(MessageColumnHeading(1, 2, false), "Group #");
    theApp.Project().MarqueeGroups().clear();
}

// A message whose condition is none of the conditions: the list model's data() shows no
// message box (a box inside a paint paints again); the model tells it once after the paint,
// and again only after a reset.
TEST(MessageRows, ADamagedConditionIsToldOnceAfterThePaint) {
    OpenProject project;
    AddTag(2, "LEVEL", UNSIGNED_INT_16, project.Tags());
    MessageList& list = project.MessagesOfKind(0);
    for (uint16_t number : {1, 2}) {
        Message m;
        m.number = number;
        m.triggerTag = 2;
        m.condition = 77;
        ASSERT_TRUE(list.Add(m));
    }
    MessageListModel model(project, 0);
    std::vector<std::string> told;
    QObject::connect(&model, &MessageListModel::MessagesToTell, [&](const ModelResult& report) {
        for (const ModelMessage& message : report.Messages())
            told.push_back(LoadResString(message.stringId));
    });
    ScriptedPrompter prompts;
    for (int pass = 0; pass < 3; ++pass)
        for (int row : {0, 1})
            EXPECT_EQ(model.data(model.index(row, 6), Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(prompts.Count(), 0u) << "no box from data()";
    QCoreApplication::processEvents();
    EXPECT_EQ(told, std::vector<std::string>{"Invalid argument type."});
    model.Reset();
    model.data(model.index(0, 6), Qt::DisplayRole);
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 2u);
}

TEST(MessageRows, ColumnToSortKey) {
    const int messages[10] = {0, 1, 2, 3, 4, 5, 6, 0, 0, 0};
    const int powerUp[8] = {0, 2, 9, -1, 10, 11, 12, 13};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(SortKeyForColumn(0, c), messages[c]) << c;
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(SortKeyForColumn(1, c), powerUp[c]) << c;
    // The arrow: key back to column; a key without a column keeps the previous one.
    EXPECT_EQ(ColumnForSortKey(1, 9, 0), 2);
    EXPECT_EQ(ColumnForSortKey(1, 1, 4), 4);
    EXPECT_EQ(ColumnForSortKey(0, 9, 3), 3);
}

TEST(MessageRows, NewMessageNumber) {
    struct Case {
        const char* name;
        int kind;
        std::vector<int> numbers;
        int expected;
    } cases[] = {
        {"empty list", 0, {}, 1},
        {"one above the highest", 0, {3, 9}, 10},
        {"highest at the top: lowest free", 0, {1, 2, 65000}, 3},
        {"power-up top at 500", 1, {1, 500}, 2},
        {"power-up in range", 1, {4}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageList list;
        for (int n : c.numbers) {
            Message m;
            m.number = static_cast<uint16_t>(n);
            list.Add(m);
        }
        EXPECT_EQ(NextMessageNumber(list, c.kind), c.expected);
    }
}

// The main window over the application object, without the splash.
class MainWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_oldDevice = g_byDeviceType;
        SplashWindow::Enable(false);
    }
    void TearDown() override {
        delete m_frame;
        SplashWindow::Enable(true);
        g_byDeviceType = m_oldDevice;
        theApp.SetStartDialogRunner(nullptr);
        ShellTest::TearDown();
    }
    MainFrame* MakeFrame() {
        InstallMarqueeCommunication(theApp.Project(), theApp.LinkSettings());
        m_frame = CreateMainFrame();
        theApp.SetStartDialogRunner(nullptr);
        m_frame->UpdateCommandUI();
        return m_frame;
    }
    MainFrame* m_frame = nullptr;
    uint8_t m_oldDevice = 209;
};

TEST_F(MainWindowTest, NewerModelMenuAndToolBar) {
    g_byDeviceType = 209;
    MainFrame* frame = MakeFrame();
    const auto menu = MenuIds(frame->menuBar());
    for (unsigned id : {ID_TIME_DATE, ID_DIAGNOSTICS, ID_RAM_TO_FLASH, ID_FLASH_TO_RAM})
        EXPECT_FALSE(Contains(menu, id)) << id;
    EXPECT_EQ(
        frame->menuBar()->findChild<QMenu*>("FLASH")->menuAction()->associatedObjects().size(), 0)
        << "the emptied FLASH pop-up is gone from its menu";
    for (unsigned id : {ID_MARQUEE_DATABASE, ID_ETHERNET_SETUP, ID_UPGRADE_SLAVE_FIRMWARE,
                        ID_FILE_OPEN_PROJECT, ID_APP_EXIT, ID_IMPORT_POWERUP_CSV})
        EXPECT_TRUE(Contains(menu, id)) << id;
    const QList<QAction*> tools = Child<QToolBar>(frame, "59392")->actions();
    EXPECT_FALSE(tools.contains(CommandAction(frame, ID_TIME_DATE)));
    ASSERT_TRUE(tools.contains(CommandAction(frame, ID_DIAGNOSTICS)));
    EXPECT_FALSE(CommandAction(frame, ID_DIAGNOSTICS)->isEnabled());
    EXPECT_TRUE(CommandAction(frame, ID_FILE_OPEN_PROJECT)->isEnabled());
    EXPECT_FALSE(CommandAction(frame, ID_FILE_SAVE_PROJECT)->isEnabled()) << "no project is open";
}

TEST_F(MainWindowTest, HelpTopicsShowsTheStartPageAndF1OnAMenuItemItsCommandsPage) {
    MainFrame* frame = MakeFrame();
    CommandAction(frame, ID_HELP_TOPICS)->trigger();
    EXPECT_EQ(TakeShownHelpPage(), "Lumicade Help");
    auto* file = frame->menuBar()->findChild<QMenu*>("File");
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(0, 0));
    file->setActiveAction(CommandAction(frame, ID_APP_EXIT));
    QTest::keyClick(file, Qt::Key_F1);
    EXPECT_FALSE(file->isVisible());
    EXPECT_EQ(TakeShownHelpPage(), "File commands");
}

// F1 in the main view opens the page of the button that has the focus, or of the lists; F1 on a
// highlighted item of a list's right-click menu, the page of that command.
TEST_F(MainWindowTest, F1OnTheListsTheirButtonsAndTheirMenuOpensTheirPages) {
    MainFrame* frame = MakeFrame();
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    theApp.Project().Messages().Add(TestMessage(5));
    theApp.RefreshViews(false);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    MessageListView* list = frame->View()->Messages();
    list->SelectRow(0);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_F1);
    EXPECT_EQ(TakeShownHelpPage(), "The main window");
    auto* deleteMessage = frame->View()->findChild<QPushButton*>("1002");
    ASSERT_TRUE(deleteMessage->isEnabled());
    deleteMessage->setFocus();
    QTest::keyClick(deleteMessage, Qt::Key_F1);
    EXPECT_EQ(TakeShownHelpPage(), "Message list commands");

    for (unsigned id : {ID_LIST_COPY_MESSAGES, ID_LIST_SORT_BY_NAME}) {
        SCOPED_TRACE(id);
        bool highlighted = false;
        QTimer::singleShot(0, [&] {
            auto* top = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* item = top ? top->findChild<QAction*>(QString::number(id)) : nullptr;
            auto* menu = item ? qobject_cast<QMenu*>(item->parent()) : nullptr;
            if (!menu) {
                if (top)
                    top->close();
                return;
            }
            if (menu != top) { // an item of a pop-up
                top->setActiveAction(menu->menuAction());
                menu->popup(QPoint(0, 0));
            }
            highlighted = item->isEnabled();
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_F1);
            top->close();
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                list->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list->viewport(), &click);
        EXPECT_TRUE(highlighted);
        EXPECT_EQ(TakeShownHelpPage(), "Message list commands");
    }
}

TEST_F(MainWindowTest, OlderModelMenuAndToolBar) {
    g_byDeviceType = 14;
    MainFrame* frame = MakeFrame();
    const auto menu = MenuIds(frame->menuBar());
    for (unsigned id : {ID_TIME_DATE, ID_DIAGNOSTICS, ID_RAM_TO_FLASH, ID_FLASH_TO_RAM})
        EXPECT_TRUE(Contains(menu, id)) << id;
    EXPECT_TRUE(
        Child<QToolBar>(frame, "59392")->actions().contains(CommandAction(frame, ID_TIME_DATE)));
    EXPECT_FALSE(CommandAction(frame, ID_MARQUEE_DATABASE)->isEnabled());
    EXPECT_FALSE(CommandAction(frame, ID_ETHERNET_SETUP)->isEnabled());
    EXPECT_FALSE(CommandAction(frame, ID_RAM_TO_FLASH)->isEnabled()) << "not ON-LINE";
}

TEST_F(MainWindowTest, ListsShowTheProjectAndDeleteAsksFirst) {
    MainFrame* frame = MakeFrame();
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    for (uint16_t n : {5, 2, 9})
        theApp.Project().Messages().Add(TestMessage(n));
    theApp.RefreshViews(false);
    MainView* view = frame->View();
    EXPECT_EQ(view->findChild<QLabel*>("1086")->text(), "Total Messages: 3");
    MessageListView* list = view->Messages();
    EXPECT_EQ(list->GetNextSelectedRow(-1), 2) << "after a refresh the last row is selected";
    EXPECT_TRUE(view->findChild<QPushButton*>("1002")->isEnabled());

    ScriptedPrompter prompts;
    prompts.Answer(IDNO);
    list->DeleteSelected();
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 3);
    prompts.Answer(IDYES);
    theApp.Project().Changes().SetMessagesModified(false);
    list->SelectRow(0);
    list->DeleteSelected();
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 2);
    EXPECT_TRUE(theApp.Project().Changes().MessagesModified());
    EXPECT_EQ(view->findChild<QLabel*>("1086")->text(), "Total Messages: 2");

    // ON-LINE, the message goes from the marquee first (command 50, its number high byte
    // first), then from the list.
    SimulatedLink link(theApp.LinkSettings());
    link.Start();
    const uint16_t first = list->NumberAt(0);
    const uint16_t second = list->NumberAt(1);
    link.sim.WithState([&](marqueesim::MarqueeState& s) {
        s.messages[first] = {1};
        s.messages[second] = {2};
    });
    theApp.SetProjectMode(PROJECT_MODE_ONLINE);
    prompts.Clear();
    prompts.Answer(IDYES);
    list->SelectRow(0);
    list->DeleteSelected();
    EXPECT_EQ(prompts.Texts(),
              std::vector<std::string>{LoadFormattedString(IDS_DELETE_SELECTED_MESSAGES)});
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 1);
    EXPECT_EQ(list->NumberAt(0), second);
    EXPECT_EQ(link.sim.State().messages.count(first), 0u);
    EXPECT_EQ(link.sim.State().messages.count(second), 1u);
    const auto received = link.sim.Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().header.code, 50);
    EXPECT_EQ(received.back().payload, (std::vector<uint8_t>{uint8_t(first >> 8), uint8_t(first)}));

    // A marquee that refuses the delete keeps the message, and so does the list.
    link.sim.InjectFault(1, marqueesim::SimFault{marqueesim::SimFault::Refuse, 3, 0, 50});
    prompts.Clear();
    prompts.Answer(IDYES);
    list->SelectRow(0);
    list->DeleteSelected();
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 1);
    EXPECT_EQ(link.sim.State().messages.count(second), 1u);
    EXPECT_EQ(prompts.Last().text,
              LoadFormattedString(IDS_DELETE_ON_MARQUEE_FAILED, "Message", int(second)));
    theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
}

// The commands no desktop theme has a picture for show the program's own SVG icons.
TEST_F(MainWindowTest, ToolBarCommandsWithoutThemeIconShowTheProgramsOwn) {
    MainFrame* frame = MakeFrame();
    const std::pair<unsigned, const char*> own[] = {
        {ID_DEFAULT_TAG_DATATYPE, "tag-default-type"},
        {ID_SET_GROUP_UNIT, "group-unit"},
        {ID_TAG_DATABASE, "tag-database"},
        {ID_EXPORT_TAGS_EXCEL, "export-tags-sheet"},
        {ID_EXPORT_TAGS_CSV, "export-tags-csv"},
        {ID_IMPORT_TAGS_EXCEL, "import-tags-sheet"},
        {ID_IMPORT_TAGS_CSV, "import-tags-csv"},
        {ID_EXPORT_MESSAGES_EXCEL, "export-messages-sheet"},
        {ID_EXPORT_MESSAGES_CSV, "export-messages-csv"},
        {ID_IMPORT_MESSAGES_EXCEL, "import-messages-sheet"},
        {ID_IMPORT_MESSAGES_CSV, "import-messages-csv"},
    };
    for (const auto& [id, name] : own) {
        SCOPED_TRACE(name);
        const QImage drawn = CommandAction(frame, id)->icon().pixmap(24, 24).toImage();
        const QImage svg =
            QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))).pixmap(24, 24).toImage();
        ASSERT_FALSE(svg.isNull());
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
                  svg.convertToFormat(QImage::Format_ARGB32));
        EXPECT_FALSE(CommandAction(frame, id)->toolTip().isEmpty());
    }
    EXPECT_FALSE(QIcon(QStringLiteral(":/icons/lumicade.svg")).pixmap(48, 48).isNull());
}

// Delete Message is greyed while no message is selected: before a project opens and after
// the list it had a selection in is emptied (a closed project).
TEST_F(MainWindowTest, DeleteMessageFollowsTheSelection) {
    MainFrame* frame = MakeFrame();
    auto* deleteMessage = frame->View()->findChild<QPushButton*>("1002");
    EXPECT_FALSE(deleteMessage->isEnabled());
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    theApp.Project().Messages().Add(TestMessage(5));
    theApp.RefreshViews(false);
    EXPECT_TRUE(deleteMessage->isEnabled());
    theApp.ReleaseProject();
    EXPECT_EQ(frame->View()->Messages()->SelectedCount(), 0);
    EXPECT_FALSE(deleteMessage->isEnabled());
}

TEST_F(MainWindowTest, MissingTriggerTagsAreToldOncePerFilling) {
    MainFrame* frame = MakeFrame();
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    AddTag(1, "RUNNING", DISCRETE);
    for (uint16_t n : {1, 2, 3}) {
        Message m = TestMessage(n);
        m.triggerTag = n == 1 ? 1 : 6 + n; // messages 2 and 3 name the missing tags 8 and 9
        m.activeLine.SetText("LINE " + std::to_string(n));
        theApp.Project().Messages().Add(m);
    }
    Message powerUp = TestMessage(1);
    powerUp.type = MSG_TYPE_POWER_UP;
    theApp.Project().PowerUpMessages().Add(powerUp);
    const std::vector<std::string> once{LoadResString(IDS_TAG_DETAILS_MISSING)};
    ASSERT_EQ(once.front(), "Unable to get tag details.");

    ScriptedPrompter prompts;
    theApp.RefreshViews(false);
    EXPECT_EQ(prompts.Texts(), once);
    // The rows keep number, texts and type, with the marker in the tag column.
    MessageListView* list = frame->View()->Messages();
    const auto cell = [list](int row, int column) {
        return list->model()->index(row, column).data().toString().toStdString();
    };
    EXPECT_EQ(cell(1, 0), "2");
    EXPECT_EQ(cell(1, 1), "<missing tag 8>");
    EXPECT_EQ(cell(1, 2), "LINE 2");
    EXPECT_EQ(cell(1, 4), "EVENT MESSAGE");
    EXPECT_EQ(cell(0, 1), "RUNNING");
    // The marker is red that reads on the list in a light and in a dark theme.
    const QPalette before = QApplication::palette();
    for (const QColor& base : {QColor(Qt::white), QColor(0x3d, 0x3d, 0x3d)}) {
        QPalette theme = before;
        theme.setColor(QPalette::Base, base);
        QApplication::setPalette(theme);
        const QColor marker =
            list->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>();
        EXPECT_GE(ContrastRatio(marker, base), kReadableContrast) << base.name().toStdString();
        EXPECT_GT(marker.red(), std::max(marker.green(), marker.blue()) + 64)
            << base.name().toStdString();
    }
    QApplication::setPalette(before);
    // Each filling tells it once more, not once per row.
    prompts.Clear();
    list->FillRows();
    EXPECT_EQ(prompts.Texts(), once);

    // With every tag present nothing is said.
    prompts.Clear();
    AddTag(8, "EIGHT", DISCRETE);
    AddTag(9, "NINE", DISCRETE);
    theApp.RefreshViews(false);
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(MainWindowTest, ColumnClickSortsThroughTheList) {
    MainFrame* frame = MakeFrame();
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    const char* texts[] = {"charlie", "alpha", "bravo"};
    for (uint16_t n = 1; n <= 3; ++n) {
        Message m = TestMessage(n);
        m.activeLine.SetText(texts[n - 1]);
        theApp.Project().Messages().Add(m);
    }
    theApp.RefreshViews(false);
    MessageListView* list = frame->View()->Messages();
    list->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(list->NumberAt(0), 2);
    EXPECT_EQ(list->SortColumn(), 2);
    list->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(list->NumberAt(0), 1) << "the same column again reverses";
    list->horizontalHeader()->sectionClicked(8);
    EXPECT_EQ(list->NumberAt(0), 1);
    EXPECT_EQ(list->NumberAt(2), 3) << "columns 7 to 9 sort by number";
    EXPECT_EQ(list->SortColumn(), 0);
}

// The power-up list takes the room its rows need (two rows at least, at most 35 % of the
// height); the messages take the rest.
TEST_F(MainWindowTest, ThePowerUpListTakesTheRoomItsRowsNeed) {
    MainView standalone;
    MainView* view = &standalone;
    view->OnInitialUpdate(theApp.Project());
    view->resize(1264, 700);
    view->show();
    auto* messages = view->findChild<QGroupBox*>("1005");
    auto* powerUp = view->findChild<QGroupBox*>("1006");
    const int twoRows = view->PowerUpMessages()->HeightForRows(2) + 40;
    EXPECT_EQ(powerUp->height(), twoRows) << "an empty list takes two rows";
    EXPECT_LT(powerUp->height(), view->height() / 5);
    EXPECT_EQ(powerUp->y(), messages->geometry().bottom() + 1 + 10);
    EXPECT_EQ(powerUp->geometry().bottom(), view->height() - 1 - 8);
    EXPECT_EQ(view->Messages()->geometry(), messages->rect().adjusted(20, 20, -20, -20));

    for (int n = 1; n <= 60; ++n) {
        Message m = TestMessage(static_cast<uint16_t>(n));
        m.type = MSG_TYPE_POWER_UP;
        theApp.Project().PowerUpMessages().Add(m);
    }
    view->PowerUpMessages()->FillRows();
    EXPECT_GT(powerUp->height(), twoRows);
    EXPECT_LE(powerUp->height(), static_cast<int>((view->height() - messages->y() - 8) * 0.35));
    theApp.Project().PowerUpMessages().RemoveAll();
}

TEST_F(MainWindowTest, SplashClosesAndTheStartDialogOpens) {
    SplashWindow::Enable(true);
    QPixmap picture(40, 20);
    picture.fill(Qt::black);
    SplashWindow::SetPictureForTests(&picture);
    int started = 0;
    m_frame = new MainFrame;
    theApp.SetMainWindow(m_frame, nullptr);
    theApp.SetStartDialogRunner([&](StartDialogResult& r) {
        ++started;
        r.m_nMode = PROJECT_MODE_NONE;
    });
    SplashWindow::ShowAtStartup(m_frame);
    ASSERT_NE(SplashWindow::Current(), nullptr);
    QTest::keyClick(SplashWindow::Current(), Qt::Key_Space);
    EXPECT_EQ(started, 0) << "the first press ends the waiting; the splash stays a second";
    ASSERT_NE(SplashWindow::Current(), nullptr);
    EXPECT_FALSE(SplashWindow::Current()->IsWaiting());
    EXPECT_TRUE(QTest::qWaitFor([&] { return started == 1; }, 3000));

    // Without a picture the start dialog follows at once.
    SplashWindow::SetPictureForTests(nullptr);
    SplashWindow::ShowAtStartup(m_frame);
    EXPECT_TRUE(QTest::qWaitFor([&] { return started == 2; }, 1000));
    SplashWindow::SetPictureForTests(nullptr);
}

namespace {

// What a header paints, as its style is asked to paint it: each heading's text with the
// rectangle and flags it is drawn with, and the sort arrows.
class PaintedHeadings : public QProxyStyle {
public:
    struct Text {
        QString text;
        QRect rect;
        int flags;
    };

    PaintedHeadings() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text, QPalette::ColorRole role) const override {
        texts.push_back({text, rect, flags});
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorHeaderArrow)
            arrows.push_back(option->rect);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    mutable std::vector<Text> texts;
    mutable std::vector<QRect> arrows;
};

// Each shown heading of `header` is painted whole: its text not cut short, inside the room it
// is drawn in (on as many lines as the header has room for), and clear of the sort arrow.
void ExpectHeadingsWhole(QHeaderView* header) {
    PaintedHeadings painted;
    header->setStyle(&painted);
    static_cast<void>(header->grab());
    header->setStyle(nullptr);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString heading = header->model()->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(heading.toStdString());
        const int left = header->sectionViewportPosition(c);
        const int right = left + header->sectionSize(c) - 1;
        const auto text = std::find_if(painted.texts.begin(), painted.texts.end(), [&](auto& t) {
            return t.rect.left() >= left && t.rect.left() <= right;
        });
        ASSERT_NE(text, painted.texts.end()) << "not painted";
        EXPECT_EQ(text->text, heading) << "cut";
        const QRect used = header->fontMetrics().boundingRect(text->rect, text->flags, text->text);
        EXPECT_LE(used.width(), text->rect.width()) << "wider than its room";
        EXPECT_LE(used.height(), text->rect.height()) << "more lines than the header has";
        EXPECT_LE(used.right(), right) << "past its column";
        for (const QRect& arrow : painted.arrows)
            EXPECT_FALSE(used.intersects(arrow)) << "under the sort arrow";
    }
}

} // namespace

// A heading gets a second line only where two lines hold it whole: in a column narrower than
// that it stays on one line, cut with "…" (wrapped, it would run onto a third line or past its
// column). Each column shows the same heading, in the room of one line, two lines, and less.
TEST(MessageListHeaderTest, AHeadingTwoLinesCannotHoldIsCutOnOneLine) {
    const QString heading = "Marquee or Marquee Group Name";
    QStandardItemModel model(1, 3);
    for (int c = 0; c < 3; ++c)
        model.setHeaderData(c, Qt::Horizontal, heading);
    MessageListHeader header;
    header.setModel(&model);
    header.SetLines(2);
    const int widths[] = {header.WholeWidth(heading, false, 1),
                          header.WholeWidth(heading, false, 2),
                          header.WholeWidth(heading, false, 2) - 24};
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        header.resizeSection(c, widths[c]);
        total += widths[c];
    }
    header.resize(total, header.sizeHint().height());
    PaintedHeadings painted;
    header.setStyle(&painted);
    static_cast<void>(header.grab());
    header.setStyle(nullptr);
    const int line = std::max(header.fontMetrics().lineSpacing(), header.fontMetrics().height());
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(widths[c]);
        const int left = header.sectionViewportPosition(c);
        const auto text = std::find_if(painted.texts.begin(), painted.texts.end(), [&](auto& t) {
            return t.rect.left() >= left && t.rect.left() < left + widths[c];
        });
        ASSERT_NE(text, painted.texts.end()) << "not painted";
        const QRect used = header.fontMetrics().boundingRect(text->rect, text->flags, text->text);
        EXPECT_LE(used.width(), text->rect.width()) << "wider than its room";
        EXPECT_LE(used.right(), left + widths[c] - 1) << "past its column";
        if (c < 2) {
            EXPECT_EQ(text->text, heading) << "cut where it fits";
            EXPECT_LE(used.height(), (c + 1) * line) << "more lines than it needs";
        } else {
            EXPECT_TRUE(text->text.endsWith(QChar(0x2026))) << text->text.toStdString();
            EXPECT_LE(used.height(), line) << "wrapped although two lines do not hold it";
        }
    }
}

namespace {

// The tool tip the list shows over the cell of `row` and `column`, empty for none.
QString CellToolTip(QTableView* list, int row, int column) {
    QToolTip::hideText();
    static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint at = list->visualRect(list->model()->index(row, column)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// A project of a few hundred messages in the main window of a 1280x800 screen at scale 1 and
// 1.25 (1024x640): every heading reads whole, on two lines where one gives it too little room,
// and every column fits the list. At scale 1 every column also shows what it holds whole; at
// 1.25 the widest cells are cut first, ending in "…", with their whole text as tool tip. With
// LUMICADE_SHOW_SECONDS set the window stays up that long at each size (to look at it); with
// LUMICADE_KEEP_PROJECT_AS the project is also packed into that file.
TEST_F(MainWindowTest, SeveralHundredMessagesAreReadable) {
    MainFrame* frame = MakeFrame();
    ASSERT_TRUE(Open(m_root + "plant.lcm"));
    const char* names[] = {"MOTOR_RUNNING", "TANK_LEVEL", "LINE_SPEED", "OVEN_TEMP", "DOOR_OPEN"};
    const uint8_t types[] = {DISCRETE, UNSIGNED_INT_16, SIGNED_INT_32, SIGNED_INT_16, DISCRETE};
    for (uint32_t i = 0; i < 5; ++i)
        AddTag(100 + i, names[i], types[i]);
    const char* words[] = {"Conveyor stopped", "Tank level high", "Line speed low",
                           "Oven temperature out of range", "Door open - check interlock"};
    for (int n = 1; n <= 300; ++n) {
        Message m = TestMessage(static_cast<uint16_t>(n));
        m.triggerTag = 100 + n % 5;
        m.condition = static_cast<uint32_t>(n % 6);
        m.discreteValue = n % 2;
        m.type = static_cast<uint32_t>(n % 3);
        SetValue(m.lowValue, static_cast<uint32_t>(n));
        SetValue(m.highValue, static_cast<uint32_t>(n * 3));
        m.marqueeGroupId = 1;
        m.activeLine.SetText(std::string(words[n % 5]) + " #" + std::to_string(n));
        m.inactiveLine.SetText("Cleared " + std::to_string(n));
        theApp.Project().Messages().Add(m);
    }
    for (int n = 1; n <= 12; ++n) {
        Message m = TestMessage(static_cast<uint16_t>(n));
        m.type = MSG_TYPE_POWER_UP;
        m.marqueeGroupId = 1;
        m.activeLine.SetText("Starting up, step " + std::to_string(n));
        theApp.Project().PowerUpMessages().Add(m);
    }
    theApp.RefreshViews(false);
    MessageListView* messages = frame->View()->Messages();
    MessageListView* powerUp = frame->View()->PowerUpMessages();
    EXPECT_EQ(messages->model()->rowCount(), 300);
    EXPECT_EQ(powerUp->model()->rowCount(), 12);

    const struct {
        const char* screen;
        QSize window;
        bool messagesWhole; // every cell of the messages list shows what it holds whole
    } cases[] = {
        {"1280x800 at scale 1", {1280, 800}, true},
        {"1280x800 at scale 1.25", {1024, 640}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        frame->resize(c.window);
        frame->show();
        QApplication::processEvents();
        for (MessageListView* list : {messages, powerUp}) {
            SCOPED_TRACE(list == messages ? "messages" : "power-up messages");
            QHeaderView* header = list->horizontalHeader();
            EXPECT_LE(header->length(), list->viewport()->width()) << "the last column is clipped";
            ExpectHeadingsWhole(header);
            // What the columns hold: whole, or where the list is too narrow, the texts cut (the
            // longest first): the other columns show what they hold whole. The room left goes
            // to the texts: no other column is wider than what it holds and its heading on one
            // line need.
            auto* view = static_cast<QAbstractItemView*>(list);
            const auto* headings = static_cast<const MessageListHeader*>(header);
            const std::vector<int> texts = list == messages ? std::vector<int>{2, 3}
                                                            : std::vector<int>{1};
            int narrowestCut = INT_MAX;
            for (int col = 0; col < header->count(); ++col) {
                if (header->isSectionHidden(col))
                    continue;
                SCOPED_TRACE(header->model()->headerData(col, Qt::Horizontal).toString().toStdString());
                const int holds = view->sizeHintForColumn(col);
                const bool text = std::find(texts.begin(), texts.end(), col) != texts.end();
                if (header->sectionSize(col) < holds)
                    narrowestCut = std::min(narrowestCut, header->sectionSize(col));
                if (text)
                    continue;
                EXPECT_GE(header->sectionSize(col), holds) << "cut while the texts could give room";
                const QString heading = header->model()->headerData(col, Qt::Horizontal).toString();
                // (A few pixels more for a column of fixed words, which has room for the widest
                // of them with a margin of its own.)
                EXPECT_LE(header->sectionSize(col),
                          std::max(holds, headings->WholeWidth(heading, true, 1)) + 8)
                    << "wider than it needs while the texts take the room left";
            }
            if (c.messagesWhole || list == powerUp) {
                EXPECT_EQ(narrowestCut, INT_MAX) << "what a column holds is cut";
            }
        }
        // Message 3's active text is the longest; message 5's the shortest. A cut cell's tool
        // tip gives its whole text, a whole cell has none.
        const QModelIndex longest = messages->model()->index(2, 2);
        const QString whole = QStringLiteral("Oven temperature out of range #3");
        ASSERT_EQ(longest.data().toString(), whole);
        const bool cut = messages->columnWidth(2) < messages->sizeHintForIndex(longest).width();
        EXPECT_EQ(cut, !c.messagesWhole) << "Active Text is the column cut";
        EXPECT_EQ(CellToolTip(messages, 2, 2), cut ? whole : QString());
        EXPECT_EQ(CellToolTip(messages, 4, 0), QString());
        if (const char* seconds = std::getenv("LUMICADE_SHOW_SECONDS"))
            QTest::qWait(1000 * std::atoi(seconds));
    }
    QToolTip::hideText();
    if (const char* keep = std::getenv("LUMICADE_KEEP_PROJECT_AS")) {
        ASSERT_TRUE(theApp.SaveProject());
        theApp.CopyProjectTo(keep, false);
    }
}

// A plant's project in the main window at 1280 px: the list's columns get their width from what
// they hold once the window has its size (the rows were filled before it had one): a long
// Active Text is whole while the empty InActive Text column keeps to its heading, and every
// column fits the list, the last one too. An import of a longer text widens its column again,
// as far as the other columns and the headings, which stay whole, leave room, and leaves its
// first message selected and in sight, not the list's last row.
TEST_F(MainWindowTest, ColumnsFitWhatTheyHoldAndAnImportShowsItsFirstMessage) {
    MainFrame* frame = MakeFrame();
    ASSERT_TRUE(Open(m_root + "plant.lcm"));
    AddTag(100, "HYD_OIL_TEMP", DISCRETE);
    const std::string longest = "HYDRAULIC OIL TEMPERATURE HIGH - CHECK THE COOLER";
    for (int n = 1; n <= 200; ++n) {
        Message m = TestMessage(static_cast<uint16_t>(n));
        m.triggerTag = 100;
        m.marqueeGroupId = 1;
        m.activeLine.SetText(n == 150 ? longest : "PUMP " + std::to_string(n) + " RUNNING");
        theApp.Project().Messages().Add(m);
    }
    theApp.RefreshViews(false);
    frame->resize(1280, 800);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    MessageListView* list = frame->View()->Messages();
    QHeaderView* header = list->horizontalHeader();
    const auto textWidth = [list](const std::string& text) {
        return list->fontMetrics().horizontalAdvance(QString::fromStdString(text));
    };
    // Active Text shows its longest text whole, or where the headings leave too little room
    // for that, the room the other columns leave: they show what they hold whole.
    const auto expectColumnsFit = [&](const std::string& longestText) {
        int others = 0;
        for (int c = 0; c < header->count(); ++c)
            if (c != 2 && !header->isSectionHidden(c)) {
                EXPECT_GE(header->sectionSize(c),
                          static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c))
                    << c << " is cut";
                others += header->sectionSize(c);
            }
        EXPECT_GE(header->sectionSize(2),
                  std::min(textWidth(longestText), list->viewport()->width() - others - 1))
            << "Active Text is cut";
        EXPECT_LT(header->sectionSize(3), header->sectionSize(2) / 2)
            << "the empty InActive Text column is as wide";
        EXPECT_LE(header->length(), list->viewport()->width()) << "the last column is clipped";
        EXPECT_FALSE(header->isSectionHidden(9));
        ExpectHeadingsWhole(header);
    };
    expectColumnsFit(longest);
    const int before = header->sectionSize(2);

    // The import places messages 120 to 129 through the paste; 125 is longer than any before.
    const std::string imported = "LUBRICATION PRESSURE LOW ON GEARBOX 2 - STOP THE LINE NOW";
    MsgListEditorHooks& hooks = MsgListHooks();
    const auto savedPaste = hooks.pasteMessages;
    hooks.pasteMessages = [](MessageListView& into, std::vector<uint16_t>* placed) {
        MessageList& copied = theApp.CopiedList(into.Kind());
        for (int i = 0; i < copied.GetCount(); ++i) {
            const Message m = copied.GetAt(i);
            into.List().Replace(m);
            placed->push_back(m.number);
        }
        return true;
    };
    theApp.SetMessageImporter(
        [&imported](bool, int, MessageList& copied, const std::function<bool()>& paste) {
            for (int n = 129; n >= 120; --n) {
                Message m = TestMessage(static_cast<uint16_t>(n));
                m.triggerTag = 100;
                m.activeLine.SetText(n == 125 ? imported : "IMPORTED " + std::to_string(n));
                copied.Add(m);
            }
            paste();
        });
    {
        ScriptedPrompter prompts;
        prompts.Answer(IDYES);
        theApp.ImportMessages(false, 0);
    }
    theApp.SetMessageImporter(nullptr);
    hooks.pasteMessages = savedPaste;
    QApplication::processEvents();
    expectColumnsFit(imported);
    EXPECT_GT(header->sectionSize(2), before) << "Active Text kept its width";
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(list->NumberAt(selected.front().row()), 120);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(selected.front())))
        << "the first imported message is out of sight";
}

TEST_F(MainWindowTest, GatedCommandsRunOnlyWhenTheLinkOpens) {
    MainFrame* frame = MakeFrame();
    int reboots = 0;
    theApp.SetCommandHandler(ID_MARQUEE_REBOOT, [&] { ++reboots; });
    const int oldMode = theApp.LinkSettings().mode;
    const std::string oldPort = theApp.LinkSettings().comPort;
    theApp.LinkSettings().mode = COMM_MODE_SERIAL;
    theApp.LinkSettings().comPort = m_root + "no-such-port";
    {
        ScriptedPrompter prompts; // whatever the link layer reports is answered
        frame->OnCommand(ID_MARQUEE_REBOOT);
        EXPECT_EQ(reboots, 0) << "a link that does not open stops the command";
    }
    {
        ScriptedPrompter prompts;
        theApp.SetProjectMode(PROJECT_MODE_ONLINE);
        frame->OnCommand(ID_MARQUEE_REBOOT);
        EXPECT_EQ(reboots, 1) << "ON-LINE the gate opens no link";
        EXPECT_EQ(prompts.Count(), 0u);
    }
    theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
    theApp.SetCommandHandler(ID_MARQUEE_REBOOT, nullptr);
    theApp.LinkSettings().mode = oldMode;
    theApp.LinkSettings().comPort = oldPort;
}

// A command that runs out of memory (a huge file opened or imported) is stopped, the user is
// told in the system's words, and the program goes on.
TEST_F(MainWindowTest, ACommandThatRunsOutOfMemoryIsToldAndTheProgramGoesOn) {
    constexpr unsigned kCommand = 0xFFF0;
    int runs = 0;
    theApp.SetCommandHandler(kCommand, [&runs] {
        if (++runs == 1)
            throw std::bad_alloc();
    });
    ScriptedPrompter prompts;
    EXPECT_NO_THROW(theApp.RunCommand(kCommand));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "The command was stopped before its end: " +
                                       std::string(std::strerror(ENOMEM)) +
                                       ". The files on the disk are as they were.");
    theApp.RunCommand(kCommand);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(prompts.Count(), 1u);
    theApp.SetCommandHandler(kCommand, nullptr);
}

// While the message sheet is open it greys the whole main menu: none of the File, Marquee or
// Setup commands can run behind it, from the menu or from the tool bar.
TEST_F(MainWindowTest, TheGreyedMainMenuGreysItsCommandsUntilItIsEnabledAgain) {
    MainFrame* frame = MakeFrame();
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    frame->UpdateCommandUI();
    const unsigned ids[] = {ID_FILE_OPEN_PROJECT, ID_FILE_CLOSE_PROJECT, ID_FILE_TRANSFER,
                            ID_MARQUEE_REBOOT, ID_FILE_SAVE_PROJECT, ID_FILE_COPY_PROJECT_AS};
    for (unsigned id : ids)
        ASSERT_TRUE(CommandAction(frame, id)->isEnabled()) << id;
    EnableMainMenu(false, static_cast<unsigned>(-1));
    for (unsigned id : ids)
        EXPECT_FALSE(CommandAction(frame, id)->isEnabled()) << id;
    for (QAction* top : frame->menuBar()->actions())
        EXPECT_FALSE(top->isEnabled()) << top->text().toStdString();
    frame->UpdateCommandUI();
    EXPECT_FALSE(CommandAction(frame, ID_FILE_CLOSE_PROJECT)->isEnabled())
        << "the idle update keeps it";
    EnableMainMenu(true, static_cast<unsigned>(-1));
    for (unsigned id : ids)
        EXPECT_TRUE(CommandAction(frame, id)->isEnabled()) << id;
    for (QAction* top : frame->menuBar()->actions())
        EXPECT_TRUE(top->isEnabled()) << top->text().toStdString();
}

TEST_F(MainWindowTest, CancelAtCloseKeepsTheWindowAndSavesTheToolBarState) {
    MainFrame* frame = MakeFrame();
    frame->show();
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    theApp.Project().Changes().SetMessagesModified();
    ScriptedPrompter prompts;
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(g_bProjectOpen);
    auto settings = theApp.OpenSettings();
    settings->beginGroup(SettingsKeys::kToolBarState);
    EXPECT_FALSE(settings->value(SettingsKeys::kToolBarStateValue).toByteArray().isEmpty());
}

TEST_F(MainWindowTest, ImportMessagesAsksFirst) {
    MakeFrame();
    int reads = 0;
    theApp.SetMessageImporter([&](bool excel, int kind, MessageList& into,
                                  const std::function<bool()>&) {
        ++reads;
        EXPECT_TRUE(excel);
        EXPECT_EQ(kind, 1);
        into.Add(TestMessage(77));
    });
    theApp.CopiedList(1).RemoveAll();
    theApp.CopiedList(1).Add(TestMessage(5));
    {
        ScriptedPrompter prompts;
        prompts.Answer(IDNO);
        theApp.ImportMessages(true, 1);
        EXPECT_EQ(prompts.Last().text, LoadResString(IDS_IMPORT_MESSAGES_ASK));
        EXPECT_EQ(reads, 0);
        EXPECT_TRUE(theApp.CopiedList(1).Find(5)) << "No changes nothing";
    }
    {
        ScriptedPrompter prompts;
        prompts.Answer(IDYES);
        theApp.ImportMessages(true, 1);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(theApp.CopiedList(1).GetCount(), 1);
        EXPECT_TRUE(theApp.CopiedList(1).Find(77));
    }
    theApp.SetMessageImporter(nullptr);
    theApp.CopiedList(1).RemoveAll();
}
