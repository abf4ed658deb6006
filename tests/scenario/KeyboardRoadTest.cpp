// The windows of the main roads and every plug-in's settings dialog gone through by keys alone:
// Tab, and Shift+Tab the other way round, reach each of their buttons; no list keeps the focus;
// and a screen reader has a name to say for each control that takes the focus.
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
#include <QDir>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace journey;

namespace {

// Tab and Shift+Tab reach every button of `window`, and every control of it has a name.
void ExpectReachedAndNamed(QWidget* window, const std::string& what) {
    tabchain::ExpectEveryButtonReached(window, what);
    tabchain::ExpectEveryControlNamed(window, what);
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
    script.When<StartDialog>("start dialog, as it opens", [&script](StartDialog* start) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(start));
        ExpectReachedAndNamed(start, "start dialog");
        NewOfflineProject(script, "Keys", "Dogwood");
    });
    StartProgram(p, "KeyboardRoad");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    WaitForProject(script);
    AddSeedTags({{"PUMP_RUN", TAG_KIND_INTERNAL, DISCRETE, {}},
                 {"TANK_HIGH", TAG_KIND_INTERNAL, DISCRETE, {}}});
    for (int n = 1; n <= 3; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.triggerTag = 1;
        m.activeLine.SetText("LINE SPEED LOW");
        theApp.Project().Messages().Add(m);
    }
    theApp.RefreshViews(false);

    // The message sheet and its preview.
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
    preview->close();
    CloseSheet(sheet);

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
                static_cast<QDialog*>(add)->reject();
            });
            QTest::mouseClick(addNewTag, Qt::LeftButton);
            static_cast<QDialog*>(expression)->reject();
        });
        QTest::mouseClick(define, Qt::LeftButton);
        Click(details, "IDCANCEL");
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
            details->close();
            static_cast<QDialog*>(settings)->reject();
        });
        QTest::mouseClick(setup, Qt::LeftButton);
        static_cast<QDialog*>(select)->reject();
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_SELECT_PLC)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();

    // Write Program To Marquee, Tag Cross Reference and Marquee Information.
    script.When<UploadProgressDlg>("Write Program To Marquee", [](UploadProgressDlg* d) {
        ExpectReachedAndNamed(d, "Write Program To Marquee");
        Click(d, "m_btnCancel");
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_TRANSFER)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    script.When<TagCrossReferenceDlg>("Tag Cross Reference", [](TagCrossReferenceDlg* d) {
        ExpectReachedAndNamed(d, "Tag Cross Reference");
        d->reject();
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_TAG_CROSS_REFERENCE)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    script.When<MarqueeInfoDialog>("Marquee Information", [](MarqueeInfoDialog* d) {
        ExpectReachedAndNamed(d, "Marquee Information");
        d->reject();
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_MARQUEE_INFORMATION)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();

    ExitProgram(p, prompter);
}

TEST(KeyboardRoad, TabReachesEveryButtonOfEveryPluginsSettingsDialog) {
    InstallProgramParts();
    const QFileInfoList files =
        QDir(LUMICADE_PLUGIN_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20);
    ScriptedPrompter prompter;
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
        WhenModalAbove(nullptr, [&seen, name](QWidget* dialog) {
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
            ExpectReachedAndNamed(dialog, name);
            static_cast<QDialog*>(dialog)->reject();
        });
        launch(path.c_str());
        EXPECT_TRUE(seen) << name << ": no settings dialog";
    }
}
