// The help window: full-text search over the help's pages, its place beside the windows it
// explains, and its text and links read in light and dark palettes.

#include "HelpProbe.h"
#include "HelpService.h"
#include "HelpWindowDriver.h"
#include "HelpTopics.h"
#include "ReadableStyle.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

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
        bool field = false; // an edit field rather than a button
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
        // As the start dialog on a 1280x800 screen: no room beside it; the help is made smaller
        // and goes above its fields rather than over them.
        {"with fields, filling most of the screen",
         QSize(area.width() * 7 / 10, area.height() * 72 / 100),
         {{"Project Location", 200, -150, true, QSize(240, 24), true},
          {"Project Name", 200, -110, true, QSize(240, 24), true},
          {"Browse...", -100, -150},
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
        std::vector<QWidget*> buttons;
        for (const Button& b : c.buttons) {
            if (b.field)
                buttons.push_back(new QLineEdit(b.text, &dialog));
            else
                buttons.push_back(new QPushButton(b.text, &dialog));
            buttons.back()->setGeometry(
                QRect(QPoint(b.x < 0 ? c.size.width() + b.x : b.x,
                             b.y < 0 ? c.size.height() + b.y : b.y),
                      b.size));
        }
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        QWidget* help = OpenHelp(kHelpStartDialog, &dialog);
        ASSERT_NE(help, nullptr);
        const QRect placed = help->frameGeometry();
        EXPECT_TRUE(area.contains(placed));
        for (size_t i = 0; i < buttons.size(); ++i) {
            const QRect button(buttons[i]->mapToGlobal(QPoint(0, 0)), buttons[i]->size());
            if (c.buttons[i].inSight) {
                EXPECT_FALSE(placed.intersects(button)) << "over " << c.buttons[i].text;
            }
        }
        EXPECT_GE(help->width(), 220);
        EXPECT_GE(help->height(), 180);
        EXPECT_EQ(TakeShownHelpPage(), "Start dialog (Step 1: Project Information)");
    }
}

// A window that shows a list and the details of what it lists, with room beside it narrower
// than the contents and a page take side by side (Tag Cross Reference at scale 1.25): the help
// goes there, showing the page alone, rather than over the list or the details; made wide again,
// it shows its contents beside the page.
TEST(HelpWindowTest, BesideAListItShowsThePageAloneRatherThanCoverIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.setGeometry(area.left(), area.top(), area.width() - 300, area.height() * 9 / 10);
    auto* layout = new QGridLayout(&dialog);
    layout->addWidget(new QLabel("Address:"), 0, 0);
    layout->addWidget(new QLabel("40001"), 0, 1);
    layout->addWidget(new QLabel("Data Type:"), 1, 0);
    layout->addWidget(new QLabel("DISCRETE"), 1, 1);
    auto* list = new QListWidget;
    for (int n = 1; n <= 30; ++n)
        list->addItem(QString("Message %1").arg(n));
    layout->addWidget(list, 2, 0, 1, 2);
    auto* close = new QPushButton("Close");
    layout->addWidget(close, 3, 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QWidget* help = OpenHelp(kHelpStartDialog, &dialog);
    ASSERT_NE(help, nullptr);
    const QRect placed = help->frameGeometry();
    EXPECT_TRUE(area.contains(placed));
    for (const QWidget* w : dialog.findChildren<QWidget*>())
        if (qobject_cast<const QLabel*>(w) || w == list || w == close) {
            EXPECT_FALSE(placed.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                << "over " << w->metaObject()->className();
        }
    EXPECT_LT(help->width(), 480);
    auto* splitter = help->findChild<QSplitter*>("helpSplitter");
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->sizes().value(0), 0) << "the contents fold away";
    help->resize(760, help->height());
    QTRY_VERIFY(splitter->sizes().value(0) >= 230);
    EXPECT_EQ(TakeShownHelpPage(), "Start dialog (Step 1: Project Information)");
    help->close();
}

// The help's frame lies inside the screen's available area, and it is never larger than that
// area, whatever size and place an earlier opening or the user left it at and whatever window
// it is opened for: with no window, beside a dialog at each edge of the screen, and beside one
// as large as the screen. Each is opened twice, after the others: the offscreen platform's
// screen is smaller than the size the help opens at where there is room (960x680 and its frame).
TEST(HelpWindowTest, ItsFrameIsOnTheScreenWhateverItWasLeftAt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize dialogSize(area.width() * 2 / 5, area.height() * 2 / 5);
    const struct {
        const char* what;
        std::optional<QRect> dialog; // none: the help opened without a window
    } windows[] = {
        {"without a window", std::nullopt},
        {"beside a dialog at the bottom-right corner",
         QRect(area.bottomRight() - QPoint(dialogSize.width(), dialogSize.height()) + QPoint(1, 1),
               dialogSize)},
        {"beside a dialog at the top-left corner", QRect(area.topLeft(), dialogSize)},
        {"beside a dialog at the foot of the screen",
         QRect(QPoint(area.left() + area.width() / 4, area.bottom() + 1 - dialogSize.height()),
               dialogSize)},
        {"beside a dialog as large as the screen", area},
    };
    // Where the help was left: larger than the screen and mostly below it (as the help once
    // stood), or off its left and top.
    const QRect leftAt[] = {
        QRect(area.left() + area.width() / 4, area.bottom() - 100, area.width() + 200,
              area.height() + 100),
        QRect(area.left() - 500, area.top() - 400, area.width() * 2, area.height() / 2),
    };
    for (int round = 0; round < 2; ++round)
        for (const QRect& left : leftAt)
            for (const auto& w : windows) {
                SCOPED_TRACE(w.what);
                QDialog dialog;
                if (w.dialog) {
                    dialog.setGeometry(*w.dialog);
                    new QPushButton("OK", &dialog);
                    dialog.show();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                }
                QWidget* help = OpenHelp(kHelpTagDatabase);
                ASSERT_NE(help, nullptr);
                help->setGeometry(left);
                ASSERT_GT(help->width(), area.width()) << "the test's place is kept";
                help->close();
                help = OpenHelp(kHelpStartDialog, w.dialog ? &dialog : nullptr);
                ASSERT_NE(help, nullptr);
                QCoreApplication::processEvents();
                EXPECT_TRUE(area.contains(help->frameGeometry()))
                    << "frame (" << help->frameGeometry().x() << ", " << help->frameGeometry().y()
                    << ", " << help->width() << "x" << help->height() << ")";
                EXPECT_GE(help->width(), 220);
                EXPECT_GE(help->height(), 180);
                EXPECT_EQ(TakeShownHelpPage(), "Start dialog (Step 1: Project Information)");
            }
}

namespace {

// A dialog as those whose help is read while they are worked in: a name to type, an option to
// tick and a button.
struct WorkingDialog {
    explicit WorkingDialog(QWidget* parent) : dialog(parent) {
        auto* layout = new QVBoxLayout(&dialog);
        name = new QLineEdit(&dialog);
        option = new QCheckBox("Highlight", &dialog);
        clear = new QPushButton("Clear", &dialog);
        layout->addWidget(name);
        layout->addWidget(option);
        layout->addWidget(clear);
        QObject::connect(clear, &QPushButton::clicked, [this] { ++clears; });
        dialog.resize(360, 200);
    }
    QDialog dialog;
    QLineEdit* name;
    QCheckBox* option;
    QPushButton* clear;
    int clears = 0;
};

// A click at the middle of `widget`, sent to its window as the window system sends it: a
// window that a modal one blocks drops it.
void ClickThroughWindow(QWidget* widget, QPoint at = {-1, -1}) {
    if (at.x() < 0)
        at = widget->rect().center();
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), at));
}

// What a user can do in the dialog: tick its option, press its button and type its name.
void ExpectUsable(WorkingDialog& w) {
    const bool ticked = w.option->isChecked();
    ClickThroughWindow(w.option, QPoint(6, w.option->height() / 2)); // on its box
    EXPECT_NE(w.option->isChecked(), ticked) << "the option takes a click";
    const int clears = w.clears;
    ClickThroughWindow(w.clear);
    EXPECT_EQ(w.clears, clears + 1) << "the button takes a click";
    w.name->setFocus();
    w.name->clear();
    QTest::keyClick(w.dialog.windowHandle(), Qt::Key_A);
    EXPECT_EQ(w.name->text(), "a") << "the name takes typing";
}

QWidget* ShownHelp() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "helpWindow" && window->isVisible())
            return window;
    return nullptr;
}

// The help window's tabs take a click (the window is not blocked).
void ExpectHelpUsable(QWidget* help) {
    auto* tabs = help->findChild<QTabWidget*>("helpTabs");
    ASSERT_NE(tabs, nullptr);
    const int other = tabs->currentIndex() == 1 ? 0 : 1;
    ClickThroughWindow(tabs->tabBar(), tabs->tabBar()->tabRect(other).center());
    EXPECT_EQ(tabs->currentIndex(), other) << "the help takes a click";
}

} // namespace

// A modal dialog and its help are used side by side: the dialog still takes clicks and typing
// while its help is open, the help takes clicks too, the help follows F1 into a dialog opened
// above the first, and it closes with the dialog it was opened from, to open again later.
TEST(HelpWindowTest, ModalDialogStaysUsableWhileItsHelpIsOpen)
{
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "a dialog opened from a dialog" : "a dialog");
        WorkingDialog outer(nullptr);
        bool checked = false;
        QTimer::singleShot(0, &outer.dialog, [&] {
            ShowHelpTopic(&outer.dialog, kHelpStartDialog);
            QWidget* help = ShownHelp();
            if (!help) {
                ADD_FAILURE() << "no help shown";
                outer.dialog.reject();
                return;
            }
            ExpectUsable(outer);
            ExpectHelpUsable(help);
            if (nested) {
                WorkingDialog inner(&outer.dialog);
                QTimer::singleShot(0, &inner.dialog, [&] {
                    ShowHelpTopic(&inner.dialog, kHelpTagDatabase);
                    if (QWidget* again = ShownHelp()) {
                        ExpectUsable(inner);
                        ExpectHelpUsable(again);
                    } else {
                        ADD_FAILURE() << "no help shown above the second dialog";
                    }
                    inner.dialog.accept();
                });
                inner.dialog.exec();
                EXPECT_EQ(ShownHelp(), nullptr) << "closed with the dialog above";
                ShowHelpTopic(&outer.dialog, kHelpStartDialog);
                EXPECT_NE(ShownHelp(), nullptr);
                ExpectUsable(outer);
            }
            checked = true;
            outer.dialog.accept();
        });
        outer.dialog.exec();
        EXPECT_TRUE(checked);
        EXPECT_EQ(ShownHelp(), nullptr) << "closed with its dialog";
        // The one help window lives on for the next request.
        ASSERT_NE(OpenHelp(kHelpGeneral), nullptr);
        EXPECT_EQ(TakeShownHelpPage(), "Lumicade Help");
    }
}

// Every text and link of a help page reads at 4.5:1 or more on the page, in a light and in a
// dark palette whose link colour is the default pure blue (1.8:1 on a dark page).
TEST(HelpWindowTest, TextAndLinksReadInLightAndDarkPalettes)
{
    const QPalette before = QApplication::palette();
    const struct {
        const char* what;
        QColor page, text, link;
    } palettes[] = {
        {"light", Qt::white, Qt::black, QColor(0, 0, 255)},
        {"dark", QColor(0x24, 0x24, 0x24), QColor(0xee, 0xee, 0xee), QColor(0, 0, 255)},
    };
    for (const auto& c : palettes) {
        SCOPED_TRACE(c.what);
        QPalette palette = before;
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(g, QPalette::Base, c.page);
            palette.setColor(g, QPalette::Text, c.text);
            palette.setColor(g, QPalette::Link, c.link);
            palette.setColor(g, QPalette::LinkVisited, c.link);
        }
        QWidget* help = OpenHelp(kHelpStartDialog);
        ASSERT_NE(help, nullptr);
        // The theme changes while the help is open.
        help->setPalette(palette);
        auto* page = help->findChild<QTextBrowser*>("helpBrowser");
        ASSERT_NE(page, nullptr);
        const QColor background = page->palette().color(QPalette::Base);
        int links = 0;
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                // Without a colour of its own, a link is drawn in the palette's link colour.
                const QColor ink = format.foreground().style() != Qt::NoBrush
                                       ? format.foreground().color()
                                       : page->palette().color(format.isAnchor() ? QPalette::Link
                                                                                 : QPalette::Text);
                links += format.isAnchor() ? 1 : 0;
                EXPECT_GE(ContrastRatio(ink, background), 4.5)
                    << it.fragment().text().toStdString() << " in " << ink.name().toStdString()
                    << " on " << background.name().toStdString();
            }
        EXPECT_GT(links, 0) << "a page with links";
        help->setPalette(before);
        help->close();
    }
}
