// A resizable dialog keeps its first size as its minimum and shows a size grip.
#include "ResizableDialog.h"

#include <QDialog>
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
