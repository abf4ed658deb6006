#pragma once

// The program's help window as a test sees it.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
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

// The text of the page the help window shows, "" when it is not open; the window stays open.
inline std::string ShownHelpText()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "helpWindow" || !window->isVisible())
            continue;
        auto* page = window->findChild<QTextBrowser*>("helpBrowser");
        return page ? page->toPlainText().toStdString() : std::string();
    }
    return {};
}

// The heading of the section the help window was opened at, "" when it was opened at no section
// or the section's heading is out of sight.
inline std::string ShownHelpSection()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "helpWindow" || !window->isVisible())
            continue;
        auto* page = window->findChild<QTextBrowser*>("helpBrowser");
        const QString name = page ? page->source().fragment() : QString();
        if (name.isEmpty())
            return {};
        QTextDocument* doc = page->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (!it.fragment().charFormat().anchorNames().contains(name))
                    continue;
                const QRectF at = doc->documentLayout()->blockBoundingRect(block);
                const int top = page->verticalScrollBar()->value();
                const bool seen = at.top() >= top && at.bottom() <= top + page->viewport()->height();
                return seen ? block.text().toStdString() : std::string();
            }
    }
    return {};
}
