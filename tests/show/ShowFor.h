#pragma once

// How long show-window keeps a window up: LUMICADE_SHOW seconds.

#include <QTest>
#include <QWidget>

#include <cstdlib>

inline bool Showing() {
    return std::getenv("LUMICADE_SHOW") != nullptr;
}

// Shows `window` and keeps it up for LUMICADE_SHOW seconds.
inline void ShowFor(QWidget* window) {
    window->show();
    QTest::qWait(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000);
}
