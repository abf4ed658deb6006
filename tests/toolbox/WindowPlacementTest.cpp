// A window about another one opens beside it, inside the screen.
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* what;
    QRect about;
    QSize size;
    QPoint expected;
    QRect keepClear = QRect();
};

} // namespace

TEST(WindowPlacement, BesideTheWindowItIsAboutAndInsideTheScreen) {
    const QRect room(0, 0, 1600, 1000);
    const PlacementCase cases[] = {
        {"right of it", QRect(100, 100, 600, 500), QSize(400, 300), QPoint(708, 100)},
        {"left when the right is too narrow", QRect(900, 100, 600, 500), QSize(400, 300),
         QPoint(492, 100)},
        {"lifted to stay on screen", QRect(100, 800, 600, 150), QSize(400, 300),
         QPoint(708, 700)},
        {"below when neither side has room", QRect(300, 0, 1000, 500), QSize(400, 300),
         QPoint(300, 508)},
        {"above when only that is left", QRect(300, 600, 1000, 400), QSize(400, 300),
         QPoint(300, 292)},
        {"no room anywhere: where it covers the least, inside the screen",
         QRect(200, 100, 1300, 800), QSize(400, 300), QPoint(0, 700)},
        {"larger than the screen: its top-left corner shows", QRect(100, 100, 600, 500),
         QSize(1700, 1100), QPoint(0, 0)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = BesidePosition(c.about, c.size, room, 8, c.keepClear);
        EXPECT_EQ(at, c.expected);
        const QRect placed(at, c.size);
        if (c.size.width() <= room.width() && c.size.height() <= room.height())
            EXPECT_TRUE(room.contains(placed));
    }
}

// The owners and windows of the program at 1280x800 (a 30 px panel at the top), scale 1.25:
// a window that cannot sit beside its owner covers the least of it and never the control it
// was opened from.
TEST(WindowPlacement, OnASmallScreenTheOpeningControlStaysInSight) {
    const QRect room(0, 30, 1280, 770);
    const PlacementCase cases[] = {
        // Tag Database (whole width) and Add New Tag Details opened by its Add/Edit button.
        {"details beside the tag database, off its Add/Edit button", QRect(0, 30, 1000, 700),
         QSize(560, 420), QPoint(720, 380), QRect(20, 600, 120, 30)},
        // Define Display Expression over the details window, clear of Define Expression...
        {"expression editor off the details' Define Expression button", QRect(720, 380, 560, 420),
         QSize(900, 620), QPoint(0, 30), QRect(900, 560, 200, 30)},
        // Tag Entry opened from the sheet's Message Tag field at the sheet's top.
        {"tag entry below the sheet's Message Tag field", QRect(150, 40, 900, 700),
         QSize(600, 520), QPoint(680, 280), QRect(300, 200, 360, 30)},
        // The message preview opened from the sheet's editor fills the bottom of the screen.
        {"preview off the sheet's editor", QRect(100, 30, 1000, 740), QSize(900, 300),
         QPoint(380, 500), QRect(120, 120, 700, 330)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = BesidePosition(c.about, c.size, room, 8, c.keepClear);
        const QRect placed(at, c.size);
        EXPECT_TRUE(room.contains(placed));
        EXPECT_FALSE(placed.intersects(c.keepClear));
        EXPECT_EQ(at, c.expected);
    }
}

TEST(WindowPlacement, AFixedPlaceIsMovedInsideTheScreen) {
    const QRect room(0, 30, 1280, 770);
    EXPECT_EQ(InsideRoom(QPoint(1100, 700), QSize(400, 300), room), QPoint(880, 500));
    EXPECT_EQ(InsideRoom(QPoint(-50, 0), QSize(400, 300), room), QPoint(0, 30));
    EXPECT_EQ(InsideRoom(QPoint(100, 100), QSize(400, 300), room), QPoint(100, 100));
}
