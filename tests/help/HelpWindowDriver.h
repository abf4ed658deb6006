#pragma once

// The help window driven as a user drives it.

#include "HelpService.h"

#include <QApplication>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

// The help window opened at `topic` (beside `window`, where one is given), nullptr when it did
// not open.
inline QWidget* OpenHelp(unsigned long topic, QWidget* window = nullptr) {
    ShowHelpTopic(window, topic);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "helpWindow" && top->isVisible())
            return top;
    return nullptr;
}

// Types `words` into the Search page and presses its Search button.
inline QHelpSearchEngine* Search(QWidget* help, const QString& words) {
    help->findChild<QTabWidget*>("helpTabs")->setCurrentIndex(2);
    auto* query = help->findChild<QHelpSearchQueryWidget*>("helpSearchQuery");
    query->setSearchInput(words);
    for (QPushButton* button : query->findChildren<QPushButton*>())
        if (QString(button->text()).remove('&') == "Search")
            button->click();
    return help->findChild<QHelpSearchEngine*>();
}
