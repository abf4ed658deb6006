// Every plug-in's settings dialog on a real screen, as the program opens it: it fits the screen,
// and its buttons are on the screen, never in the scroll area a dialog too tall for the screen
// gets for its fields; its help leaves its fields, their labels and its buttons in sight. The
// plug-ins are those of the plug-in folder. Each dialog is saved as PREFIX-plugin-NAME.png, its
// help, opened twice, as PREFIX-plugin-NAME-help.png and PREFIX-plugin-NAME-help-again.png
// (LUMICADE_ROAD_SHOTS); skipped offscreen.
#include "LookChecks.h"

#include "FileUtil.h"
#include "PlcPluginApi.h"
#include "ProgramParts.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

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

} // namespace

TEST(ShowRoadWindows, EveryPluginsSettingsDialogFitsTheScreen) {
    if (!LookChecksCanRun())
        GTEST_SKIP() << "set LUMICADE_ROAD_SHOTS and run it in a window session";
    // The windows as the program has them.
    InstallProgramParts();
    const QFileInfoList files =
        QDir(LUMICADE_PLUGIN_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20);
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
            dialog->reject();
        });
        poll.start(50);
        launch(path.c_str());
        poll.stop();
        EXPECT_TRUE(seen) << "no settings dialog";
    }
}
