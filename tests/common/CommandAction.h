#pragma once

#include <QAction>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The main window's action of a command id (its objectName is the id); a missing one fails
// the test.
inline QAction* CommandAction(QWidget* window, unsigned id)
{
    auto* action = window->findChild<QAction*>(QString::number(id));
    EXPECT_NE(action, nullptr) << id;
    return action;
}
