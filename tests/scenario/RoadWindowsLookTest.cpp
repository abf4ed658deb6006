// The windows of the main roads in a real window session, for a person to look at: the start
// dialog (with two long serial port names), the main window with a project, the
// message sheet with its help and its preview, the Tag Database and its help, Add New Tag
// Details before and after Expression is chosen, the expression editor with its help and Add
// New Tag, Select PLC with a plug-in's settings dialog, its help and its Add PLC Details, and
// Write Program To Marquee with its help. With LUMICADE_ROAD_SHOTS=PREFIX (and a display) each
// is saved as PREFIX-NAME.png, and each window is checked to leave its opener and its owner's
// buttons in sight, each help to leave the fields and texts of its window readable; skipped
// otherwise.
#include "LookChecks.h"
#include "ProgramJourney.h"

#include "HelpTopics.h"
#include "MarqueeInfoDialog.h"
#include "ScriptedPrompter.h"
#include "SeedTags.h"
#include "SelectPLC.h"
#include "ShellServices.h"
#include "TagCrossReferenceDlg.h"
#include "WindowPlacement.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

using namespace journey;

namespace {

// How much of its owner a window must leave in sight.
enum class Spares {
    Buttons,
    // Its opener; the owner's buttons too where the screen is at least 1280x800 (at scale 1.25,
    // 1024x640, no place of the window misses them all: the expression editor and Add New Tag
    // Details are 436 + 326 px high and 841 + 806 px wide; Select PLC, the plug-in's settings
    // dialog and Add PLC Details 1,356 px wide). The buttons it covers are listed.
    ButtonsOnALargeScreen,
};

// `window` leaves `opener` and the buttons of `owner`'s window in sight.
void ExpectClearOf(const QWidget* window, const QWidget* owner, const QWidget* opener,
                   const char* what, Spares spares = Spares::Buttons) {
    SCOPED_TRACE(what);
    const QRect frame = window->frameGeometry();
    // The frames, for rows of the placement test.
    const auto text = [](const QRect& r) {
        return QStringLiteral("(%1, %2, %3x%4)")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    std::printf("%s: %s beside %s, opener %s, its owner's controls:", what, qPrintable(text(frame)),
                qPrintable(text(owner->window()->frameGeometry())),
                opener ? qPrintable(text(OnScreen(opener))) : "none");
    for (const QRect& r : ControlsOnScreen(owner->window()))
        std::printf(" %s", qPrintable(text(r)));
    std::printf("\n");
    if (opener) {
        EXPECT_FALSE(frame.intersects(OnScreen(opener)))
            << "over its opener " << opener->objectName().toStdString();
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const bool buttons =
        spares == Spares::Buttons || (screen.width() >= 1280 && screen.height() >= 800);
    for (const QAbstractButton* button : owner->window()->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->window() != owner->window())
            continue;
        if (!buttons) {
            if (frame.intersects(OnScreen(button)))
                std::printf("  covers the button %s\n", qPrintable(button->text()));
            continue;
        }
        EXPECT_FALSE(frame.intersects(OnScreen(button)))
            << "over the button " << button->text().toStdString() << " of "
            << owner->window()->windowTitle().toStdString();
    }
}

// Runs `act` once on the window `find` gives as soon as it shows, from a timer: a modal
// window's own event loop keeps the timer running.
void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        QWidget* w = find();
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        act(w);
    });
    timer->start(20);
}

// The modal window on top when it is not `below`.
std::function<QWidget*()> ModalAbove(const QWidget* below) {
    return [below]() -> QWidget* {
        QWidget* top = QApplication::activeModalWidget();
        return top != below ? top : nullptr;
    };
}

const char* const kTexts[] = {
    "PUMP 1 RUNNING",
    "TANK LEVEL HIGH - STOP FILLING",
    "HYDRAULIC OIL TEMPERATURE HIGH - CHECK THE COOLER",
    "CONVEYOR STOPPED AT STATION 4",
    "LINE SPEED LOW",
};

} // namespace

TEST(ShowRoadWindows, EachWindowOfTheMainRoadsLeavesItsOpenersButtonsInSight) {
    if (!LookChecksCanRun())
        GTEST_SKIP() << "set LUMICADE_ROAD_SHOTS and run it in a window session";
    Program p;
    ScriptedPrompter prompter;
    ModalScript script;
    // Two USB serial adapters listed by their stable names.
    SetSerialPortEnumerationForTests([] {
        return std::vector<std::string>{
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
            "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0"};
    });
    // The new project is chosen once the start dialog has been looked at: a step waiting for
    // the same dialog would otherwise run while this one waits for its windows to show.
    script.When<StartDialog>("start dialog, as it opens", [&script](const StartDialog* start) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(const_cast<StartDialog*>(start)));
        Shot("start");
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(
            start->frameGeometry()))
            << "the start dialog fits the screen";
        // Its help goes beside it, made smaller rather than over its fields. At scale 1.25 the
        // dialog fills the screen, and no place of the help's least size misses all its texts
        // (its headings, the maker's address): it hides the least of them it can.
        HelpBeside(const_cast<StartDialog*>(start), "start-help", nullptr, Texts::AsItCan);
        NewOfflineProject(script, "Roads", "Dogwood");
    });
    StartProgram(p, "ShowRoadWindows");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    WaitForProject(script);

    // A project as a plant has it: long active texts, no inactive texts.
    AddSeedTags({{"PUMP_RUN", TAG_KIND_INTERNAL, DISCRETE, {}}});
    for (int n = 1; n <= 60; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.triggerTag = 1;
        m.activeLine.SetText(kTexts[n % 5]);
        theApp.Project().Messages().Add(m);
    }
    theApp.RefreshViews(false);
    Shot("main");

    // The message sheet of a message, its text page, and its preview.
    MessageSheet* sheet = MessageSheetOfRow(p, 2);
    ASSERT_NE(sheet, nullptr);
    TextEditor(sheet);
    Shot("sheet");
    // Its help (from its Help button) leaves the message and its settings readable.
    QTest::mouseClick(Child<QPushButton>(sheet, "IDHELP"), Qt::LeftButton);
    if (QWidget* help = ExpectHelpBeside(sheet, "sheet-help", p.frame))
        help->close();
    auto* previewButton = Child<QPushButton>(sheet, "IDC_PREVIEW");
    QTest::mouseClick(previewButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return TopLevel("MessagePreviewDialog") != nullptr; }, 5000));
    QWidget* preview = TopLevel("MessagePreviewDialog");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    Shot("sheet-preview");
    ExpectClearOf(preview, sheet, previewButton, "message preview");
    preview->close();
    CloseSheet(sheet);

    // The Tag Database, Add New Tag Details, the expression editor and Add New Tag.
    RunTagDatabase(p, script, [](TagDatabaseDialog* d) {
        Shot("tagdb");
        HelpBeside(d, "tagdb-help");
        TagDetailsEntryDlg* details = NewTagWindow(d);
        ASSERT_NE(details, nullptr);
        Shot("tag-details");
        // F1 there, and its Help button while the help is open for the Tag Database: the help
        // is placed again for the details, clear of their buttons and of the Tag Database's.
        HelpBeside(details, "tag-details-help", d);
        ShowContextHelp(d, kHelpTagDatabase);
        ASSERT_NE(ExpectHelpBeside(d, "tagdb-help-again", nullptr), nullptr);
        for (QPushButton* b : details->findChildren<QPushButton*>())
            if (b->text() == "Help")
                QTest::mouseClick(b, Qt::LeftButton);
        if (QWidget* help = ExpectHelpBeside(details, "tag-details-help-button", d))
            help->close();
        // With a style of larger controls (Adwaita) at scale 1.25 the Tag Database fills the
        // screen and no place of the details misses all of its buttons: its opener stays clear.
        ExpectClearOf(details, d, Child<QPushButton>(d, "m_AddEdit"), "Add New Tag Details",
                      Spares::ButtonsOnALargeScreen);
        ChooseRadio(Child<QRadioButton>(details, "m_Expression"));
        // Grown with the choice, it is placed again (checked below).
        static_cast<void>(QTest::qWaitFor(
            [details, d] {
                return !details->frameGeometry().intersects(
                    OnScreen(Child<QPushButton>(d, "m_AddEdit")));
            },
            2000));
        Shot("tag-details-expression");
        ExpectClearOf(details, d, Child<QPushButton>(d, "m_AddEdit"),
                      "Add New Tag Details with Expression", Spares::ButtonsOnALargeScreen);
        Child<QLineEdit>(details, "m_TagName")->setText("E");
        auto* define = Child<QPushButton>(details, "m_DefineExpression");
        WhenShown(ModalAbove(nullptr), [details, define](QWidget* expression) {
            Shot("expression");
            HelpBeside(expression, "expression-help", details);
            ExpectClearOf(expression, details, define, "expression editor",
                          Spares::ButtonsOnALargeScreen);
            auto* addNewTag = Child<QPushButton>(expression, "2042");
            WhenShown(ModalAbove(expression), [expression, addNewTag](QWidget* add) {
                Shot("add-new-tag");
                ExpectClearOf(add, expression, addNewTag, "Add New Tag");
                static_cast<QDialog*>(add)->reject();
            });
            QTest::mouseClick(addNewTag, Qt::LeftButton);
            static_cast<QDialog*>(expression)->reject();
        });
        QTest::mouseClick(define, Qt::LeftButton);
        Click(details, "IDCANCEL");
    });

    // Select PLC, the plug-in's settings dialog and its Add PLC Details.
    script.When<SelectPLC>("Select PLC", [](SelectPLC* select) {
        Shot("select-plc");
        auto* setup = Child<QPushButton>(select->Picker(1), "1012");
        // The settings dialog opened several times: its help never covers its buttons nor
        // those of Select PLC, however often it was opened.
        for (int round = 1; round <= 3; ++round) {
            WhenShown(ModalAbove(select), [select, round](QWidget* settings) {
                const std::string name = "plugin-help-" + std::to_string(round);
                HelpBeside(settings, name.c_str(), select);
                static_cast<QDialog*>(settings)->reject();
            });
            setup->setFocus();
            QTest::mouseClick(setup, Qt::LeftButton);
        }
        WhenShown(ModalAbove(select), [select, setup](QWidget* settings) {
            Shot("plugin");
            ExpectClearOf(settings, select, setup, "the plug-in's settings dialog");
            HelpBeside(settings, "plugin-help", select);
            auto* addEdit = Child<QPushButton>(settings, "1009");
            addEdit->setFocus();
            QTest::mouseClick(addEdit, Qt::LeftButton);
            QWidget* details = settings->findChild<QDialog*>("13001");
            ASSERT_NE(details, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
            Shot("plc-details");
            ExpectClearOf(details, settings, addEdit, "Add PLC Details");
            // Select PLC's OK and Cancel too: the chain started there.
            ExpectClearOf(details, select, nullptr, "Add PLC Details over Select PLC");
            details->close();
            static_cast<QDialog*>(settings)->reject();
        });
        setup->setFocus();
        QTest::mouseClick(setup, Qt::LeftButton);
        // Every plug-in chosen there in turn, its settings dialog opened from it: its help
        // (where it has a Help button) never covers Select PLC's buttons either. Choosing a
        // plug-in changes only the dialog's working copies; Cancel leaves the project's PLC.
        auto* makers = Child<QComboBox>(select->Picker(1), "2193");
        auto* models = Child<QComboBox>(select->Picker(1), "1981");
        std::set<std::string> opened;
        for (int maker = 0; maker < makers->count(); ++maker) {
            makers->setCurrentIndex(maker);
            for (int model = 0; model < models->count(); ++model) {
                models->setCurrentIndex(model);
                const std::string name = models->itemText(model).toStdString();
                // A plug-in listed under two makers (its own and "Ethernet Drivers") once.
                if (!opened.insert(name).second)
                    continue;
                QString file = models->itemText(model);
                file.replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
                SCOPED_TRACE(name);
                bool seen = false;
                WhenShown(ModalAbove(select), [select, setup, name, file,
                                               &seen](QWidget* settings) {
                    seen = true;
                    // The dialog itself beside Select PLC, clear of its buttons, on every
                    // screen of at least 1024x640 (a smaller one, 1024x768 at scale 1.25, has
                    // no place for the largest of them, 662x525, that misses the settings
                    // button).
                    const QSize screen = QGuiApplication::primaryScreen()->size();
                    if (screen.width() >= 1024 && screen.height() >= 640)
                        ExpectClearOf(settings, select, setup, name.c_str());
                    for (QPushButton* b : settings->findChildren<QPushButton*>())
                        if (b->isVisible() && QString(b->text()).remove('&') == "Help") {
                            QTest::mouseClick(b, Qt::LeftButton);
                            if (QWidget* help = ExpectHelpBeside(
                                    settings, "select-plugin-help-" + file,
                                    select))
                                help->close();
                            break;
                        }
                    static_cast<QDialog*>(settings)->reject();
                });
                setup->setFocus();
                QTest::mouseClick(setup, Qt::LeftButton);
                EXPECT_TRUE(seen) << "no settings dialog";
            }
        }
        static_cast<QDialog*>(select)->reject();
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_SELECT_PLC)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();

    // File > Transfer to Marquee: the write dialog.
    script.When<UploadProgressDlg>("Write Program To Marquee", [](UploadProgressDlg* d) {
        Shot("write");
        HelpBeside(d, "write-help", d->parentWidget());
        Click(d, "m_btnCancel");
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_TRANSFER)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();

    // Tag > Cross Reference and Marquee > Information: their help leaves what they show, and
    // the labels that name it, readable.
    script.When<TagCrossReferenceDlg>("Tag Cross Reference", [](TagCrossReferenceDlg* d) {
        Shot("cross-reference");
        HelpBeside(d, "cross-reference-help", d->parentWidget());
        d->reject();
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_TAG_CROSS_REFERENCE)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    script.When<MarqueeInfoDialog>("Marquee Information", [](MarqueeInfoDialog* d) {
        Shot("marquee-info");
        HelpBeside(d, "marquee-info-help", d->parentWidget());
        d->reject();
    });
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_MARQUEE_INFORMATION)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();

    ExitProgram(p, prompter);
    SetSerialPortEnumerationForTests({});
}
