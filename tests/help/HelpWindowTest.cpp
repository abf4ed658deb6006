// The help window: full-text search over the help's pages, and the windows shown for a person to
// look at (LUMICADE_SHOW=seconds with a display, e.g. through the screenshot tool).

#include "HelpProbe.h"
#include "HelpService.h"
#include "HelpTopics.h"

#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QWidget* OpenHelp(unsigned long topic)
{
    ShowHelpTopic(nullptr, topic);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "helpWindow" && window->isVisible())
            return window;
    return nullptr;
}

// Types `words` into the Search page and presses its Search button.
QHelpSearchEngine* Search(QWidget* help, const QString& words)
{
    help->findChild<QTabWidget*>("helpTabs")->setCurrentIndex(2);
    auto* query = help->findChild<QHelpSearchQueryWidget*>("helpSearchQuery");
    query->setSearchInput(words);
    for (QPushButton* button : query->findChildren<QPushButton*>())
        if (QString(button->text()).remove('&') == "Search")
            button->click();
    return help->findChild<QHelpSearchEngine*>();
}

void ShowFor(QWidget* window)
{
    window->raise();
    QTest::qWait(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000);
    window->close();
}

} // namespace

TEST(HelpWindowTest, SearchFindsThePagesThatHoldTheWords)
{
    QWidget* help = OpenHelp(kHelpGeneral);
    ASSERT_NE(help, nullptr);
    QHelpSearchEngine* search = Search(help, "Parity");
    ASSERT_NE(search, nullptr);
    // The pages are indexed on the first search, which runs again once they are.
    QTRY_VERIFY_WITH_TIMEOUT(search->searchResultCount() >= 5, 20000);
    bool pluginPage = false;
    for (const QHelpSearchResult& r : search->searchResults(0, search->searchResultCount()))
        pluginPage |= r.url().fileName().startsWith("plugin-");
    EXPECT_TRUE(pluginPage) << "the serial plug-ins' settings pages name the parity";
    Search(help, "nosuchwordanywhere");
    QTRY_COMPARE_WITH_TIMEOUT(search->searchResultCount(), 0, 20000);
    EXPECT_EQ(TakeShownHelpPage(), "Lumicade Help");
}

TEST(ShowHelpWindow, StartPage)
{
    if (!std::getenv("LUMICADE_SHOW"))
        GTEST_SKIP();
    ShowFor(OpenHelp(kHelpGeneral));
}

TEST(ShowHelpWindow, DialogPage)
{
    if (!std::getenv("LUMICADE_SHOW"))
        GTEST_SKIP();
    ShowFor(OpenHelp(kHelpTagDatabase));
}

TEST(ShowHelpWindow, SearchResults)
{
    if (!std::getenv("LUMICADE_SHOW"))
        GTEST_SKIP();
    QWidget* help = OpenHelp(kHelpGeneral);
    QHelpSearchEngine* search = Search(help, "baud rate");
    QTRY_VERIFY_WITH_TIMEOUT(search->searchResultCount() > 0, 20000);
    ShowFor(help);
}
