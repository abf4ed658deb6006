// A window about another one opens beside it, inside the screen.
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* what;
    QRect about;
    QSize size;
    QPoint expected;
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
        {"no room anywhere: the widest side, inside the screen", QRect(200, 100, 1300, 800),
         QSize(400, 300), QPoint(0, 100)},
        {"larger than the screen: its top-left corner shows", QRect(100, 100, 600, 500),
         QSize(1700, 1100), QPoint(0, 0)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = BesidePosition(c.about, c.size, room);
        EXPECT_EQ(at, c.expected);
        const QRect placed(at, c.size);
        if (c.size.width() <= room.width() && c.size.height() <= room.height())
            EXPECT_TRUE(room.contains(placed));
    }
}

TEST(WindowPlacement, AFixedPlaceIsMovedInsideTheScreen) {
    const QRect room(0, 30, 1280, 770);
    EXPECT_EQ(InsideRoom(QPoint(1100, 700), QSize(400, 300), room), QPoint(880, 500));
    EXPECT_EQ(InsideRoom(QPoint(-50, 0), QSize(400, 300), room), QPoint(0, 30));
    EXPECT_EQ(InsideRoom(QPoint(100, 100), QSize(400, 300), room), QPoint(100, 100));
}
