// Every plug-in's settings dialog on a real screen, as the program opens it: it fits the screen,
// and its buttons are on the screen, never in the scroll area a dialog too tall for the screen
// gets for its fields; its help leaves its fields, their labels and its buttons in sight. The
// windows its own buttons open (a rack's details, say) fit the screen with their buttons on it
// too. The plug-ins are those of the plug-in folder. Each dialog is saved as PREFIX-plugin-NAME.png, its help, opened twice, as
// PREFIX-plugin-NAME-help.png and PREFIX-plugin-NAME-help-again.png, a window its buttons open
// as PREFIX-plugin-NAME-BUTTON.png (LUMICADE_ROAD_SHOTS); skipped offscreen.
#include "LookChecks.h"

#include "FileUtil.h"
#include "PlcPluginApi.h"
#include "ProgramParts.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>

using namespace journey;

namespace {

// The dialog's push buttons that show, each with whether a scroll area holds it.
void ExpectButtonsOnTheScreen(const QDialog* dialog) {
    const QRect room = dialog->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(dialog->frameGeometry()))
        << "frame " << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height()
        << " on a screen of " << room.width() << "x" << room.height();
    const QRect inside(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
    int buttons = 0;
    for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->window() != dialog)
            continue;
        bool scrolled = false;
        for (const QWidget* w = b->parentWidget(); w && w != dialog; w = w->parentWidget())
            scrolled = scrolled || qobject_cast<const QAbstractScrollArea*>(w);
        const std::string text = b->text().toStdString();
        if (scrolled) {
            // A button of the fields: the scroll area brings it into sight.
            EXPECT_NE(text, "OK");
            EXPECT_NE(text, "Cancel");
            EXPECT_NE(text, "Help");
            continue;
        }
        ++buttons;
        EXPECT_TRUE(inside.contains(OnScreen(b))) << "the button " << text << " is cut off";
        EXPECT_TRUE(room.contains(OnScreen(b))) << "the button " << text << " is off the screen";
    }
    EXPECT_GT(buttons, 0) << "no button outside the fields";
}

// Clicks each button of `dialog` that opens something of its own (its answers and help aside);
// a dialog that then opens above it is saved as PREFIX-plugin-NAME-BUTTON.png, checked as the
// settings dialog is, and closed. Returns the titles of those windows.
std::vector<std::string> ExpectWindowsOfItsButtonsOnTheScreen(QDialog* dialog,
                                                              const std::string& name) {
    std::vector<std::string> opened;
    // An entry of each list is chosen first, as a user does before asking for its details.
    for (QTableWidget* list : dialog->findChildren<QTableWidget*>())
        if (list->isVisible() && list->rowCount() > 0)
            list->setCurrentCell(0, 0);
    std::vector<QPointer<QPushButton>> buttons;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        buttons.emplace_back(button);
    for (const QPointer<QPushButton>& button : buttons) {
        if (!button || !dialog->isVisible())
            break;
        const QString text = button->text().remove('&');
        if (button->window() != dialog || !button->isVisible() || !button->isEnabled() ||
            qobject_cast<QDialogButtonBox*>(button->parentWidget()) ||
            QStringList{"OK", "Cancel", "Help", "Close"}.contains(text))
            continue;
        // A modal window that the click opens runs its own loop: it is looked at from a timer.
        const auto lookAt = [&](QDialog* window) {
            if (!qobject_cast<QFileDialog*>(window)) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
                opened.push_back(window->windowTitle().toStdString());
                SCOPED_TRACE(opened.back());
                Shot(QString::fromStdString("plugin-" + name + "-") +
                     QString(text).simplified().replace(QRegularExpression("[^A-Za-z0-9]+"), "-"));
                ExpectButtonsOnTheScreen(window);
            }
            window->reject();
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* above = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!above || above == dialog || !above->isVisible())
                return;
            poll.stop();
            lookAt(above);
        });
        QSet<QWidget*> shownBefore;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                shownBefore.insert(top);
        poll.start(50);
        QTest::mouseClick(button, Qt::LeftButton);
        poll.stop();
        // One that does not keep the settings dialog waiting (a list's entry, edited beside it).
        QTest::qWait(100);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QDialog*>(top);
                window && window != dialog && window->isVisible() && !shownBefore.contains(top))
                lookAt(window);
    }
    return opened;
}

} // namespace

TEST(ShowRoadWindows, EveryPluginsSettingsDialogFitsTheScreen) {
    if (!LookChecksCanRun())
        GTEST_SKIP() << "set LUMICADE_ROAD_SHOTS and run it in a window session";
    // The windows as the program has them.
    InstallProgramParts();
    const QFileInfoList files =
        QDir(LUMICADE_PLUGIN_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20);
    std::vector<std::string> subWindows; // looked at, as "plug-in > window"
    for (const QFileInfo& file : files) {
        const std::string name = file.completeBaseName().toStdString();
        SCOPED_TRACE(name);
        void* module = dlopen(file.filePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto launch = reinterpret_cast<PFN_LaunchObject>(dlsym(module, "LaunchObject"));
        // Left loaded, as the program leaves its plug-ins: what a dialog leaves to be deleted
        // later runs the plug-in's code.
        if (!launch)
            continue;
        const std::string path = PrivateTempFolder() + "look-" + name + ".atr";
        std::remove(path.c_str());
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || seen)
                return;
            seen = true;
            poll.stop();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            Shot(QString::fromStdString("plugin-" + name));
            ExpectButtonsOnTheScreen(dialog);
            // Its help, where it has one, leaves its fields, their labels and its buttons in
            // sight: opened twice, each time after the help of other windows was shown.
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible() && QString(b->text()).remove('&') == "Help") {
                    for (const char* round : {"", "-again"}) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        if (QWidget* help = ExpectHelpBeside(
                                dialog,
                                QString::fromStdString("plugin-" + name + "-help" + round),
                                nullptr))
                            help->close();
                    }
                    break;
                }
            for (const std::string& window : ExpectWindowsOfItsButtonsOnTheScreen(dialog, name))
                subWindows.push_back(name + " > " + window);
            dialog->reject();
        });
        poll.start(50);
        launch(path.c_str());
        poll.stop();
        EXPECT_TRUE(seen) << "no settings dialog";
    }
    // Among them the rack's dialog of the Remote I/O plug-in, opened by its list's button.
    EXPECT_TRUE(std::any_of(subWindows.begin(), subWindows.end(), [](const std::string& w) {
        return w.find("Maple > Rack Number") != std::string::npos;
    })) << "looked at: " << subWindows.size();
}
