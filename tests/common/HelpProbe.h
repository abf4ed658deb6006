#pragma once

// The program's help window as a test sees it.

#include <QApplication>
#include <QTextBrowser>
#include <QWidget>

#include <string>

// The title of the page the help window shows, "" when it is not open. The window is closed,
// so that what the test does next meets no help window.
inline std::string TakeShownHelpPage()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "helpWindow" || !window->isVisible())
            continue;
        auto* page = window->findChild<QTextBrowser*>("helpBrowser");
        const std::string title = page ? page->documentTitle().toStdString() : std::string();
        window->close();
        return title;
    }
    return {};
}
