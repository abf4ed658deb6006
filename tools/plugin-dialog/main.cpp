// plugin-dialog NAME [PLCS] [details]
//
// Opens the settings dialog of the built plug-in NAME (bin/PLC_DLLs/NAME.so) with LaunchObject,
// as the program does, on a fresh attributes file in a temporary folder. With PLCS > 0 that
// many PLCs are added through the PLC Details window first (each with its own IP address);
// with "details" the PLC Details window is left open, else it is closed again. A test tool:
// it shows the windows so that they can be looked at, and decides nothing.

#include "PlcPluginApi.h"
#include "ResizableDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>

namespace {

// The button of the settings dialog that opens the PLC Details window for a new PLC.
QPushButton* AddButton(QDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        const QString text = button->text().remove('&');
        if (text.startsWith("Add") && button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

// The PLC Details window: the visible dialog other than the settings dialog.
QDialog* DetailsWindow(QDialog* settings) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (d && d != settings && d->isVisible())
            return d;
    }
    return nullptr;
}

// Fills the details' IP address and type and presses its default (apply) button.
void ApplyPlc(QDialog* details, int n) {
    for (const char* name : {"1002", "17020"})
        if (auto* ip = details->findChild<QLineEdit*>(name))
            ip->setText(QString("192.168.10.%1").arg(n));
    // One PLC of each type in turn, so that the list shows every type name.
    if (auto* type = details->findChild<QComboBox*>("1001"); type && type->count() > 0)
        type->setCurrentIndex((n - 1) % type->count());
    for (QPushButton* button : details->findChildren<QPushButton*>())
        if (button->isDefault()) {
            button->click();
            return;
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: plugin-dialog NAME [PLCS] [details]\n");
        return 2;
    }
    QApplication app(argc, argv);
    // As in the program: the dialog fits the screen.
    FitDialogsToScreen();
    const std::string path = std::string(LUMICADE_PLUGIN_DIR) + "/" + argv[1] + ".so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto launch = reinterpret_cast<PFN_LaunchObject>(dlsym(module, "LaunchObject"));
    if (!launch) {
        std::fprintf(stderr, "no LaunchObject in %s\n", path.c_str());
        return 1;
    }
    const int plcs = argc > 2 ? std::atoi(argv[2]) : 0;
    const bool keepDetails = argc > 3 && std::strcmp(argv[3], "details") == 0;

    QTemporaryDir folder;
    const std::string atr = folder.path().toStdString() + "/Plant.atr";
    // One step every 150 ms: open the details window where none is open (a modal one runs its
    // own loop inside the click, where the next step finds it), apply one PLC, and at the end
    // close the details window or leave it open.
    static std::function<void(int)> step;
    step = [plcs, keepDetails](int n) {
        auto* settings = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        while (settings && settings->parentWidget())
            settings = qobject_cast<QDialog*>(settings->parentWidget());
        if (!settings)
            return;
        QDialog* details = DetailsWindow(settings);
        QPushButton* add = AddButton(settings);
        if (n > plcs) {
            if (details && !keepDetails)
                details->reject();
            else if (!details && keepDetails && add)
                add->click();
            return;
        }
        QTimer::singleShot(150, [n, details] { step(details ? n + 1 : n); });
        if (details)
            ApplyPlc(details, n);
        else if (add)
            add->click();
    };
    QTimer::singleShot(500, [] { step(1); });
    launch(atr.c_str());
    return 0;
}
