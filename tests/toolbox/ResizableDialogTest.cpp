// A resizable dialog keeps its first size as its minimum and shows a size grip.
#include "ResizableDialog.h"

#include <QDialog>
#include <QLabel>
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
