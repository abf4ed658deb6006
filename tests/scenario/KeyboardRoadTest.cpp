// The windows of the main roads and every plug-in's settings dialog gone through by keys alone:
// Tab, and Shift+Tab the other way round, reach each of their buttons and come to a choice at
// its checked radio; no list keeps the focus; a screen reader has a name to say for each control
// that takes the focus, a field its own label's; and Escape from each control reaches the window,
// which it closes (the start dialog, whose only way out is Exit, stays).
#include "ProgramJourney.h"
#include "TabChain.h"

#include "MarqueeInfoDialog.h"
#include "PlcPluginApi.h"
#include "ScriptedPrompter.h"
#include "SeedTags.h"
#include "SelectPLC.h"
#include "TagCrossReferenceDlg.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <set>

using namespace journey;

namespace {

// Tab and Shift+Tab reach every button of `window`, every control of it has a name, and Escape
// reaches the window from each control.
void ExpectReachedAndNamed(QWidget* window, const std::string& what) {
    tabchain::ExpectEveryButtonReached(window, what);
    tabchain::ExpectEveryControlNamed(window, what);
    tabchain::ExpectEscapeReachesTheWindowFromEveryControl(window, what);
}

// Escape pressed where the focus is in `window` (on `focus` when given) closes it. One that
// stays is closed all the same, so that the road goes on.
void EscapeCloses(QWidget* window, const std::string& what, QWidget* focus = nullptr) {
    QPointer<QWidget> open(window);
    if (focus)
        focus->setFocus(Qt::TabFocusReason);
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at && at->window() == window ? at : window, Qt::Key_Escape);
    const auto closed = [&open] { return open.isNull() || !open->isVisible(); };
    EXPECT_TRUE(QTest::qWaitFor(closed, 5000)) << what << " stays open after Escape";
    if (!closed()) {
        if (auto* dialog = qobject_cast<QDialog*>(open.data()))
            dialog->reject();
        else
            open->close();
    }
}

// A window as a failure names it: its title, else its class.
std::string WindowName(const QWidget* window) {
    const QString title = window->windowTitle();
    return title.isEmpty() ? window->metaObject()->className() : title.toStdString();
}

// ExpectReachedAndNamed on each page of the window's tabs in turn: the controls of a page that
// does not show are walked when it shows.
void ExpectReachedAndNamedOnEveryPage(QWidget* window, const std::string& what) {
    ExpectReachedAndNamed(window, what);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window || !tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            const std::string page = what + ", page " + tabs->tabText(i).remove('&').toStdString();
            tabchain::ExpectEveryControlNamed(window, page);
            tabchain::ExpectEscapeReachesTheWindowFromEveryControl(window, page);
        }
        tabs->setCurrentIndex(shown);
    }
}

// While it lives, each modal window that shows above `below` (none: any) is walked as a user
// without a mouse goes through it (every page) and closed by Escape; Qt's own file chooser is
// closed unwalked. The windows walked are listed by name.
class ModalWalker {
public:
    ModalWalker(const QWidget* below, std::string where) : m_below(below), m_where(std::move(where)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    const std::vector<std::string>& Walked() const { return m_walked; }

private:
    // A window that opens while another is walked (a long job's window runs its job from
    // its first tick, which a walk lets pass) is walked then, within that walk: each walk runs
    // from a timer of its own, as a timer does not fire again while its own call runs.
    void Poll() {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || top == m_below || !top->isVisible() || m_walking.count(top))
            return;
        m_walking.insert(top);
        QTimer::singleShot(0, &m_context, [this, window = QPointer<QWidget>(top)] {
            if (!window)
                return;
            const std::string what = m_where + ": " + WindowName(window);
            if (QTest::qWaitForWindowExposed(window) && !qobject_cast<QFileDialog*>(window)) {
                m_walked.push_back(WindowName(window));
                ExpectReachedAndNamedOnEveryPage(window, what);
            }
            EscapeCloses(window, what);
            m_walking.erase(window);
        });
    }

    const QWidget* m_below;
    std::string m_where;
    QObject m_context; // of the walks due: none runs once the walker has gone
    QTimer m_timer;
    std::set<QWidget*> m_walking;
    std::vector<std::string> m_walked;
};

// The windows of the program that show and are not modal.
std::set<QWidget*> ModelessWindows() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isModal() && !qobject_cast<QMenu*>(w))
            shown.insert(w);
    return shown;
}

// Every command of `menu` and of its submenus, with its place ("Setup > Project Attributes").
void CommandsOf(QMenu* menu, const QString& place,
                std::vector<std::pair<QAction*, std::string>>* commands) {
    for (QAction* action : menu->actions()) {
        const QString text = place + " > " + action->text().remove('&');
        if (action->menu())
            CommandsOf(action->menu(), text, commands);
        else if (!action->isSeparator())
            commands->push_back({action, text.toStdString()});
    }
}

// Runs `act` once on the modal window above `below` as soon as it shows, from a timer: a
// modal window's own event loop keeps the timer running.
void WhenModalAbove(const QWidget* below, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, below, act] {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || top == below || !top->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(top));
        act(top);
    });
    timer->start(20);
}

} // namespace

TEST(KeyboardRoad, TabReachesEveryButtonOfTheWindowsOfTheMainRoads) {
    Program p;
    ScriptedPrompter prompter;
    ModalScript script;
    script.When<StartDialog>("start dialog, as it opens", [&script, &prompter](StartDialog* start) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(start));
        ExpectReachedAndNamed(start, "start dialog");
        // Its only way out is Exit, which ends the program: Escape leaves it open, asking
        // nothing.
        const size_t asked = prompter.Texts().size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(start->isVisible());
        EXPECT_EQ(prompter.Texts().size(), asked);
        NewOfflineProject(script, "Keys", "Dogwood");
    });
    StartProgram(p, "KeyboardRoad");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    WaitForProject(script);
    AddSeedTags({{"PUMP_RUN", TAG_KIND_INTERNAL, DISCRETE, {}},
                 {"TANK_HIGH", TAG_KIND_INTERNAL, DISCRETE, {}},
                 {"TANK_LEVEL", TAG_KIND_INTERNAL, UNSIGNED_INT_16, {}}});
    // The third message shows when a number lies in a range.
    for (int n = 1; n <= 3; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.triggerTag = n == 3 ? 3 : 1;
        m.activeLine.SetText("LINE SPEED LOW");
        theApp.Project().Messages().Add(m);
    }
    theApp.RefreshViews(false);

    // The message sheet of a message shown by a number's range, and of one shown by a tag's
    // state, with its preview.
    MessageSheet* numeric = MessageSheetOfRow(p, 2);
    ASSERT_NE(numeric, nullptr);
    EXPECT_TRUE(Child<QLineEdit>(numeric, "m_LowLimit")->isVisible());
    ExpectReachedAndNamed(numeric, "message sheet with a numeric message tag");
    CloseSheet(numeric);
    MessageSheet* sheet = MessageSheetOfRow(p, 1);
    ASSERT_NE(sheet, nullptr);
    ExpectReachedAndNamed(sheet, "message sheet");
    auto* pages = Child<QTabWidget>(sheet, "m_Tabs");
    pages->setCurrentIndex(1);
    ExpectReachedAndNamed(sheet, "message sheet, Active Text");
    pages->setCurrentIndex(0);
    QTest::mouseClick(Child<QPushButton>(sheet, "IDC_PREVIEW"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return TopLevel("MessagePreviewDialog") != nullptr; }, 5000));
    QWidget* preview = TopLevel("MessagePreviewDialog");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    ExpectReachedAndNamed(preview, "message preview");
    EscapeCloses(preview, "message preview");
    QPointer<MessageSheet> sheetOpen(sheet);
    sheet->activateWindow();
    EscapeCloses(sheet, "message sheet");
    ASSERT_TRUE(QTest::qWaitFor([&sheetOpen] { return sheetOpen.isNull(); }, 5000));

    // The Tag Database with its rows, Add New Tag Details, the expression editor, Add New Tag.
    RunTagDatabase(p, script, [](TagDatabaseDialog* d) {
        d->List()->setFocus();
        d->List()->setCurrentIndex(d->List()->model()->index(0, 0));
        ExpectReachedAndNamed(d, "Tag Database");
        TagDetailsEntryDlg* details = NewTagWindow(d);
        ASSERT_NE(details, nullptr);
        ExpectReachedAndNamed(details, "Add New Tag Details");
        ChooseRadio(Child<QRadioButton>(details, "m_Expression"));
        ExpectReachedAndNamed(details, "Add New Tag Details with Expression");
        Child<QLineEdit>(details, "m_TagName")->setText("E");
        auto* define = Child<QPushButton>(details, "m_DefineExpression");
        WhenModalAbove(nullptr, [](QWidget* expression) {
            ExpectReachedAndNamed(expression, "expression editor");
            auto* addNewTag = Child<QPushButton>(expression, "2042");
            WhenModalAbove(expression, [](QWidget* add) {
                ExpectReachedAndNamed(add, "Add New Tag");
                EscapeCloses(add, "Add New Tag");
            });
            QTest::mouseClick(addNewTag, Qt::LeftButton);
            EscapeCloses(expression, "expression editor");
        });
        QTest::mouseClick(define, Qt::LeftButton);
        EscapeCloses(details, "Add New Tag Details");
    });

    // Select PLC, the plug-in's settings dialog with a row in its list, and Add PLC Details.
    script.When<SelectPLC>("Select PLC", [](SelectPLC* select) {
        ExpectReachedAndNamed(select, "Select PLC");
        auto* setup = Child<QPushButton>(select->Picker(1), "1012");
        WhenModalAbove(select, [](QWidget* settings) {
            ExpectReachedAndNamed(settings, "the plug-in's settings dialog");
            auto* addEdit = Child<QPushButton>(settings, "1009");
            QTest::mouseClick(addEdit, Qt::LeftButton);
            auto* details = settings->findChild<QDialog*>("13001");
            ASSERT_NE(details, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
            ExpectReachedAndNamed(details, "Add PLC Details");
            EscapeCloses(details, "Add PLC Details");
            EscapeCloses(settings, "the plug-in's settings dialog");
        });
        QTest::mouseClick(setup, Qt::LeftButton);
        EscapeCloses(select, "Select PLC");
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_SELECT_PLC)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();

    // Write Program To Marquee, Tag Cross Reference and Marquee Information.
    // Over Ethernet, with the focus on the link button where its address dialog leaves it.
    theApp.LinkSettings().mode = COMM_MODE_ETHERNET;
    script.When<UploadProgressDlg>("Write Program To Marquee", [](UploadProgressDlg* d) {
        ExpectReachedAndNamed(d, "Write Program To Marquee");
        EscapeCloses(d, "Write Program To Marquee", Child<QPushButton>(d, "IDC_LINK_BUTTON"));
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_TRANSFER)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    script.When<TagCrossReferenceDlg>("Tag Cross Reference", [](TagCrossReferenceDlg* d) {
        ExpectReachedAndNamed(d, "Tag Cross Reference");
        EscapeCloses(d, "Tag Cross Reference");
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_TAG_CROSS_REFERENCE)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    script.When<MarqueeInfoDialog>("Marquee Information", [](MarqueeInfoDialog* d) {
        ExpectReachedAndNamed(d, "Marquee Information");
        EscapeCloses(d, "Marquee Information");
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_MARQUEE_INFORMATION)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();

    // The help of the main window (F1) closes by Escape like the dialogs.
    p.frame->raise();
    p.frame->activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(p.frame));
    QTest::keyClick(p.frame->focusWidget() ? p.frame->focusWidget() : p.frame, Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([] { return TopLevel("helpWindow") != nullptr; }, 5000));
    QWidget* help = TopLevel("helpWindow");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    tabchain::ExpectEscapeReachesTheWindowFromEveryControl(help, "help");
    EscapeCloses(help, "help");

    ExitProgram(p, prompter);
}

// Every window that a command of the main menu opens, found by walking the menus (none listed
// by hand), and every window each of those opens first: Tab reaches its buttons, each control
// of each page has its name, and Escape from each control reaches the window, which it closes.
TEST(KeyboardRoad, EveryWindowOfEveryMenuIsWalkedByKeys) {
    Program p;
    ScriptedPrompter prompter;
    ModalScript script;
    NewOfflineProject(script, "Menus", "Dogwood");
    StartProgram(p, "KeyboardRoadMenus");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    WaitForProject(script);
    AddSeedTags({{"PUMP_RUN", TAG_KIND_INTERNAL, DISCRETE, {}},
                 {"TANK_LEVEL", TAG_KIND_INTERNAL, UNSIGNED_INT_16, {}}});
    Message m;
    m.number = 1;
    m.triggerTag = 1;
    m.activeLine.SetText("LINE SPEED LOW");
    theApp.Project().Messages().Add(m);
    theApp.RefreshViews(false);

    // The commands that open no window of their own: the start dialog (Open Project), walked
    // as the program starts, has Exit for its only way out; closing the project and the
    // program end the road; the switches of the view open nothing.
    const std::set<std::string> leftOut = {std::to_string(ID_FILE_OPEN_PROJECT),
                                           std::to_string(ID_FILE_CLOSE_PROJECT),
                                           std::to_string(ID_APP_EXIT)};
    std::vector<std::pair<QAction*, std::string>> commands;
    for (QAction* top : p.frame->menuBar()->actions())
        if (top->menu())
            CommandsOf(top->menu(), top->text().remove('&'), &commands);
    std::vector<std::string> walked;
    for (const auto& [action, place] : commands) {
        p.frame->UpdateCommandUI();
        if (leftOut.count(action->objectName().toStdString()) || action->isCheckable() ||
            !action->isEnabled())
            continue;
        SCOPED_TRACE(place);
        p.frame->raise();
        p.frame->activateWindow();
        const std::set<QWidget*> before = ModelessWindows();
        std::vector<std::string> modal;
        {
            ModalWalker walker(nullptr, place);
            action->trigger();
            QCoreApplication::processEvents();
            modal = walker.Walked();
        }
        for (const std::string& window : modal)
            walked.push_back(place + ": " + window);
        for (QWidget* window : ModelessWindows()) {
            if (before.count(window) || window == p.frame)
                continue;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            walked.push_back(place + ": " + WindowName(window));
            ExpectReachedAndNamedOnEveryPage(window, place + ": " + WindowName(window));
            EscapeCloses(window, place);
        }
    }
    // The windows of the menus that a user reaches most are among those walked.
    for (const char* window : {"Project Attributes", "Help", "Print Project"}) {
        EXPECT_TRUE(std::any_of(walked.begin(), walked.end(),
                                [window](const std::string& w) {
                                    return w.find(window) != std::string::npos;
                                }))
            << window << " was not walked";
    }
    ExitProgram(p, prompter);
}

TEST(KeyboardRoad, TabReachesEveryButtonOfEveryPluginsSettingsDialog) {
    InstallProgramParts();
    const QFileInfoList files =
        QDir(LUMICADE_PLUGIN_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20);
    ScriptedPrompter prompter;
    std::vector<std::string> subDialogs; // walked, as "plug-in > window"
    for (const QFileInfo& file : files) {
        const std::string name = file.completeBaseName().toStdString();
        void* module = dlopen(file.filePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto launch = reinterpret_cast<PFN_LaunchObject>(dlsym(module, "LaunchObject"));
        // Left loaded, as the program leaves its plug-ins.
        if (!launch)
            continue;
        const std::string path = PrivateTempFolder() + "keys-" + name + ".atr";
        std::remove(path.c_str());
        bool seen = false;
        WhenModalAbove(nullptr, [&seen, &subDialogs, name](QWidget* dialog) {
            seen = true;
            // Its lists hold rows: there Tab went from cell to cell and never left.
            for (QTableWidget* list : dialog->findChildren<QTableWidget*>()) {
                if (!list->isVisible())
                    continue;
                for (int row = list->rowCount(); row < 2; ++row) {
                    list->insertRow(row);
                    for (int c = 0; c < list->columnCount(); ++c)
                        list->setItem(row, c, new QTableWidgetItem(QStringLiteral("1")));
                }
                list->setFocus();
                list->setCurrentCell(0, 0);
            }
            ExpectReachedAndNamedOnEveryPage(dialog, name);
            // The windows its buttons open (the answers of the window itself aside).
            QPointer<QWidget> open(dialog);
            std::vector<QPointer<QPushButton>> buttons;
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                buttons.emplace_back(button);
            for (const QPointer<QPushButton>& button : buttons) {
                if (!button)
                    continue;
                const QString text = button->text().remove('&');
                if (!open || !dialog->isVisible() || button->window() != dialog ||
                    !button->isVisible() || !button->isEnabled() ||
                    qobject_cast<QDialogButtonBox*>(button->parentWidget()) ||
                    QStringList{"OK", "Cancel", "Help", "Close"}.contains(text))
                    continue;
                ModalWalker walker(dialog, name + " > " + text.toStdString());
                QTest::mouseClick(button, Qt::LeftButton);
                for (const std::string& window : walker.Walked())
                    subDialogs.push_back(name + " > " + window);
            }
            if (open && dialog->isVisible())
                EscapeCloses(dialog, name);
        });
        launch(path.c_str());
        EXPECT_TRUE(seen) << name << ": no settings dialog";
    }
    // Among them the rack's dialog of the Remote I/O plug-in, opened by Define.
    EXPECT_TRUE(std::any_of(subDialogs.begin(), subDialogs.end(), [](const std::string& w) {
        return w.find("Maple > Rack Number") != std::string::npos;
    })) << "walked: " << subDialogs.size();
}
