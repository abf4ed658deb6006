// A resizable dialog keeps its first size as its minimum and shows a size grip; a fixed-size one
// keeps its layout's size; one too tall for its screen fits it with its buttons in sight.
#include "ResizableDialog.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QLabel>
#include <QScreen>
#include <QSizeGrip>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(ResizableDialog, CannotBeMadeSmallerThanItsFirstSize)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel("stretches with the dialog");
    layout->addWidget(label);
    MakeResizable(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QSize first = dialog.size();
    EXPECT_EQ(dialog.minimumSize(), first);
    EXPECT_NE(dialog.findChild<QSizeGrip*>(), nullptr);

    dialog.resize(first.width() / 2, first.height() / 2);
    EXPECT_EQ(dialog.size(), first);
    // Larger is allowed, and the layout stretches its child with it.
    dialog.resize(first.width() + 200, first.height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(first.width() + 200, first.height() + 100));
    EXPECT_GT(label->width(), first.width());
}

// A fixed-size dialog keeps its layout's size and shows no minimise or maximise box; one that
// chose a frame without a system menu keeps that choice.
TEST(FixedSizeDialog, KeepsItsSizeWithoutMinimiseOrMaximise)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("a fixed dialog"));
    MakeFixedSize(&dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QSize first = dialog.size();
    EXPECT_EQ(dialog.minimumSize(), first);
    EXPECT_EQ(dialog.maximumSize(), first);

    QDialog noMenu;
    noMenu.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    MakeFixedSize(&noMenu);
    EXPECT_FALSE(noMenu.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(noMenu.windowFlags() & Qt::WindowSystemMenuHint);
}

// A window shown beside its owner covers none of it and stays inside the screen: at the
// owner's right where there is room, else at its left, else at the screen's edge.
TEST(ShowBesideOwner, BesideTheOwnerAndInsideTheScreen)
{
    QWidget owner;
    owner.resize(200, 150);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect area = owner.screen()->availableGeometry();
    struct Case {
        const char* where;
        QPoint ownerAt;
        bool right;
    } cases[] = {
        {"room at the right", area.topLeft() + QPoint(10, 10), true},
        {"owner at the right edge", QPoint(area.right() - 210, area.top() + 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        owner.move(c.ownerAt);
        QApplication::processEvents();
        QDialog window(&owner);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel("details"));
        ShowBesideOwner(&window, &owner);
        const QRect placed = window.frameGeometry();
        const QRect ownerFrame = owner.frameGeometry();
        EXPECT_FALSE(placed.intersects(ownerFrame));
        EXPECT_TRUE(area.contains(placed));
        EXPECT_EQ(placed.left() > ownerFrame.right(), c.right);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    }
    // An owner as wide as the screen: the window overlaps it but stays on the screen.
    owner.setGeometry(area);
    QApplication::processEvents();
    QDialog window(&owner);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("details"));
    ShowBesideOwner(&window, &owner);
    EXPECT_TRUE(area.contains(window.frameGeometry()));
}

// A fixed-size dialog too tall for its screen fits it with its OK and Cancel on the screen:
// a list gives up height where that is enough; else the fields scroll above the buttons. A
// dialog that fits stays as it is.
TEST(FitToScreen, ATallDialogKeepsItsButtonsOnTheScreen)
{
    const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
    const int line = QFontMetrics(QApplication::font()).height();
    struct FitCase {
        const char* what;
        int beyond;    // how far the dialog's fields reach below the screen's bottom (< 0: above)
        bool scrolled; // the fields end up in a scroll area
    };
    const FitCase cases[] = {
        {"fits: unchanged", -200, false},
        {"the list gives up height", 20, false},
        {"the fields scroll", screen.height(), true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new QListWidget;
        list->setMinimumHeight(3 * line);
        layout->addWidget(list);
        auto* row = new QHBoxLayout;
        auto* ok = new QPushButton("OK");
        auto* cancel = new QPushButton("Cancel");
        row->addStretch();
        row->addWidget(ok);
        row->addWidget(cancel);
        layout->addLayout(row);
        MakeFixedSize(&dialog);
        // The field given the focus as the dialog is set up (the user types there first) keeps it.
        auto* first = new QLineEdit;
        layout->insertWidget(0, first);
        first->setFocus();
        // Rows of a label and an edit above the list, up to the height the case asks for.
        for (int i = 0; dialog.sizeHint().height() < screen.height() + c.beyond; ++i) {
            layout->insertWidget(0, new QLabel(QStringLiteral("Field %1").arg(i)));
            layout->insertWidget(1, new QLineEdit);
            layout->invalidate();
        }
        const QSize hint = dialog.sizeHint();
        FitToScreen(&dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), first)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "no focus");
        if (c.beyond < 0) {
            EXPECT_EQ(dialog.size(), hint);
        }
        EXPECT_LE(dialog.height(), screen.height());
        const QRect inside(QPoint(0, 0), dialog.size());
        for (const QPushButton* b : {ok, cancel}) {
            EXPECT_TRUE(inside.contains(QRect(b->mapTo(&dialog, QPoint(0, 0)), b->size())))
                << b->text().toStdString();
            bool inScroll = false;
            for (const QWidget* w = b->parentWidget(); w; w = w->parentWidget())
                inScroll = inScroll || qobject_cast<const QScrollArea*>(w);
            EXPECT_FALSE(inScroll) << "the buttons never scroll";
        }
        EXPECT_EQ(dialog.findChild<QScrollArea*>() != nullptr, c.scrolled);
        EXPECT_GE(list->height(), list->minimumHeight());
    }
}

// A dialog too tall for its screen, shown beside its owner, is fitted to the screen before it
// is placed: it shows at once where it stays, inside the screen. Fitted only as it showed, it
// was placed at its full height first and moved again a moment later, and a help asked for in
// between went beside where the dialog no longer stood.
TEST(ShowBesideOwner, ATallDialogIsPlacedOnceAtTheSizeItShows)
{
    QWidget owner;
    owner.resize(200, 150);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect area = owner.screen()->availableGeometry();
    owner.move(area.topLeft() + QPoint(10, 10));
    QApplication::processEvents();
    QDialog window(&owner);
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; layout->sizeHint().height() < area.height() + 100; ++i) {
        layout->addWidget(new QLabel(QStringLiteral("Field %1").arg(i)));
        layout->addWidget(new QLineEdit);
    }
    auto* ok = new QPushButton("OK");
    layout->addWidget(ok);
    ShowBesideOwner(&window, &owner);
    const QRect shown = window.geometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    EXPECT_EQ(window.geometry(), shown) << "placed again after it showed";
    EXPECT_TRUE(area.contains(window.frameGeometry()));
    EXPECT_NE(window.findChild<QScrollArea*>(), nullptr);
}
