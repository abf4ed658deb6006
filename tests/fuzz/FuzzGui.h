#pragma once

// The application object for targets that build windows: offscreen unless the run names
// another platform, made once for the whole run.

#include <QApplication>

namespace fuzz {

inline QApplication& Gui() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace fuzz
