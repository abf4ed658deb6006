// Shows the help window for a person to look at (LUMICADE_SHOW=seconds with a display, e.g.
// through the screenshot tool): its start page, a window's page, and search results.
#include "HelpTopics.h"
#include "HelpWindowDriver.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void ShowFor(QWidget* window)
{
    window->raise();
    QTest::qWait(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000);
    window->close();
}

} // namespace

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
