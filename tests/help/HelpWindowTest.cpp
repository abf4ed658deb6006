// The help window: full-text search over the help's pages, and the windows shown for a person to
// look at (LUMICADE_SHOW=seconds with a display, e.g. through the screenshot tool).

#include "HelpProbe.h"
#include "HelpService.h"
#include "HelpTopics.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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

// The help of a window opens beside it, clear of its buttons, made smaller where the screen has
// no room for it beside the window, yet never below a size at which it can be read: a dialog
// in the middle of the screen with a button beside a field at its top and OK and Help at its
// bottom, all at its right; one that fills most of the screen, with buttons at its top, its left
// and along its bottom, where the help goes over the part of the dialog that holds no buttons;
// and one (as the start dialog) whose buttons leave no such room, where the help leaves its row
// of OK, Cancel and Help in sight.
TEST(HelpWindowTest, OpensClearOfTheButtonsOfTheWindowItIsAbout)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Button {
        const char* text;
        int x, y; // from the dialog's top-left corner, or, where negative, from its other corners
        bool inSight = true;
        QSize size = QSize(80, 24);
    };
    const struct {
        const char* dialog;
        QSize size;
        std::vector<Button> buttons;
    } cases[] = {
        {"in the middle",
         QSize(area.width() * 3 / 5, area.height() * 3 / 5),
         {{"Browse...", -100, 40}, {"OK", -190, -40}, {"Help", -100, -40}}},
        {"filling the screen",
         QSize(area.width() * 19 / 20, area.height() * 9 / 10),
         {{"Browse...", -100, 40},
          {"Browse...", -100, 80},
          {"Details...", 20, 200},
          {"< Back", -460, -40},
          {"Next >", -370, -40},
          {"OK", -280, -40},
          {"Cancel", -190, -40},
          {"Help", -100, -40}}},
        {"crowded with buttons",
         QSize(area.width() * 7 / 10, area.height() * 7 / 10),
         {{"Edit Program OFF-LINE", 20, 40, false, QSize(300, 60)},
          {"Edit Program ON-LINE", 20, 110, false, QSize(300, 60)},
          {"Browse...", -100, 40, false},
          {"View/Edit PLC Com Setup...", -200, 110, false, QSize(180, 24)},
          {"Browse...", -100, 150, false},
          {"OK", -370, -40},
          {"Help", -280, -40},
          {"Clear", -190, -40},
          {"Exit", -100, -40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        QDialog dialog;
        dialog.setGeometry(
            QRect(area.center() - QPoint(c.size.width() / 2, c.size.height() / 2), c.size));
        std::vector<QPushButton*> buttons;
        for (const Button& b : c.buttons) {
            buttons.push_back(new QPushButton(b.text, &dialog));
            buttons.back()->setGeometry(
                QRect(QPoint(b.x < 0 ? c.size.width() + b.x : b.x,
                             b.y < 0 ? c.size.height() + b.y : b.y),
                      b.size));
        }
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        ShowHelpTopic(&dialog, kHelpStartDialog);
        QWidget* help = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "helpWindow" && window->isVisible())
                help = window;
        ASSERT_NE(help, nullptr);
        const QRect placed = help->frameGeometry();
        EXPECT_TRUE(area.contains(placed));
        for (size_t i = 0; i < buttons.size(); ++i) {
            const QRect button(buttons[i]->mapToGlobal(QPoint(0, 0)), buttons[i]->size());
            if (c.buttons[i].inSight)
                EXPECT_FALSE(placed.intersects(button)) << "over " << c.buttons[i].text;
        }
        EXPECT_GE(help->width(), 480);
        EXPECT_GE(help->height(), 400);
        EXPECT_EQ(TakeShownHelpPage(), "Start dialog (Step 1: Project Information)");
    }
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
