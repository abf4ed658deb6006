// A window about another one opens beside it, inside the screen.
#include "WindowPlacement.h"

#include "ResizableDialog.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

namespace {

QRect OnScreenRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// A window where the program put it, or moved by the user since.
struct MovedCase {
    const char* what;
    bool movedByTheUser;
};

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
        const QPoint at = BesidePosition(c.about, c.size, room, 8, {c.keepClear});
        EXPECT_EQ(at, c.expected);
        const QRect placed(at, c.size);
        if (c.size.width() <= room.width() && c.size.height() <= room.height()) {
            EXPECT_TRUE(room.contains(placed));
        }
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
        const QPoint at = BesidePosition(c.about, c.size, room, 8, {c.keepClear});
        const QRect placed(at, c.size);
        EXPECT_TRUE(room.contains(placed));
        EXPECT_FALSE(placed.intersects(c.keepClear));
        EXPECT_EQ(at, c.expected);
    }
}

// The message preview of the sheet at 1.25 scale on 1280x800 (1024x640): no side has room; it
// never hides the sheet's Preview button and covers as little as it can of the sheet's message
// editor (the text it shows), then of the sheet.
TEST(WindowPlacement, ThePreviewSparesTheEditorAndNeverHidesItsButton) {
    const QRect room(0, 0, 1024, 640);
    const QRect sheet(218, 0, 806, 546);
    const QRect editor(242, 103, 758, 148);
    const QRect previewButton(230, 510, 87, 21);
    const QSize preview(503, 392);
    const QPoint at = BesidePosition(sheet, preview, room, 8, {previewButton, editor});
    EXPECT_EQ(at, QPoint(521, 248));
    EXPECT_FALSE(QRect(at, preview).intersects(previewButton));
    // With nothing to spare it covers the least of the sheet: the start of the editor's text.
    const QPoint least = BesidePosition(sheet, preview, room, 8, {previewButton});
    EXPECT_TRUE(QRect(least, preview).contains(editor.topLeft()));
}

// The union of `rects`.
QRegion Union(std::initializer_list<QRect> rects) {
    QRegion region;
    for (const QRect& r : rects)
        region += r;
    return region;
}

// Windows of the main roads whose owner leaves no side free, with the controls of the owner as
// the windows show them (frames, 1280x800 at scale 1.0 and 1.25): each window stays clear of its
// opener, of what it configures and of its owner's buttons and options, and covers of the rest
// of its owner as little as it can.
TEST(WindowPlacement, OnTheMainRoadsAWindowLeavesItsOwnersControlsInSight) {
    struct RoadCase {
        const char* what;
        QRect room;
        QRect about;
        QSize size;
        InSight inSight;
        QRect keepInSight;           // what the window must never cover
        bool clearOfControls = true; // false: too large to miss them all
    };
    // The message sheet's Active Text page at 1.0: its title bar, tabs, the format combos, the
    // line check boxes, the scroll and frame options, and the button row.
    const QRegion sheetControls = Union(
        {QRect(185, 47, 890, 18), QRect(197, 79, 346, 25), QRect(276, 396, 86, 22),
         QRect(276, 426, 86, 22), QRect(276, 456, 86, 22), QRect(208, 488, 110, 18),
         QRect(208, 516, 125, 18), QRect(208, 544, 115, 18), QRect(470, 502, 125, 18),
         QRect(620, 502, 125, 18), QRect(470, 530, 125, 18), QRect(620, 530, 100, 18),
         QRect(543, 557, 69, 21), QRect(704, 557, 69, 21), QRect(543, 586, 69, 21),
         QRect(704, 586, 69, 21), QRect(805, 520, 200, 18), QRect(881, 566, 37, 21),
         QRect(1002, 566, 37, 21), QRect(297, 638, 93, 22), QRect(397, 638, 93, 22),
         QRect(769, 638, 93, 22), QRect(869, 638, 93, 22), QRect(969, 638, 93, 22)});
    // Select PLC at 1.25 (1024x640): its maker and model with their labels are what a plug-in's
    // settings dialog configures; its other controls are the map file, OK, Cancel and Help.
    const QRect selectPlc(266, 163, 472, 235);
    const QRegion selectPlcControls =
        Union({QRect(266, 163, 472, 18), QRect(457, 221, 258, 24), QRect(457, 251, 258, 24),
               QRect(357, 326, 284, 24), QRect(647, 326, 80, 24), QRect(475, 360, 80, 24),
               QRect(561, 360, 80, 24), QRect(647, 360, 80, 24)});
    // The Tag Database at 1.25: its title bar, check boxes, find and replace row and buttons.
    const QRegion tagDatabaseControls =
        Union({QRect(58, 68, 966, 18), QRect(842, 98, 165, 16), QRect(842, 126, 165, 16),
               QRect(70, 164, 230, 16), QRect(107, 189, 272, 22), QRect(482, 189, 272, 22),
               QRect(760, 189, 80, 24), QRect(846, 189, 80, 24), QRect(932, 189, 80, 24),
               QRect(156, 601, 143, 25), QRect(306, 601, 136, 25), QRect(760, 601, 80, 25),
               QRect(846, 601, 80, 25), QRect(932, 601, 80, 25)});
    // A plug-in's settings dialog at 1.0 (1280x800), placed left of Select PLC, and the controls
    // of Add PLC Details' opener there; Select PLC's maker and model group is what both spare.
    const QRect selectPlcGroup(399, 272, 458, 126);
    const QRegion settingsControls =
        Union({QRect(0, 289, 487, 22), QRect(166, 346, 309, 23), QRect(166, 384, 309, 23),
               QRect(12, 418, 463, 22), QRect(24, 718, 217, 24), QRect(247, 718, 216, 24),
               QRect(223, 760, 80, 24), QRect(309, 760, 80, 24), QRect(395, 760, 80, 24)});
    const RoadCase cases[] = {
        {"message preview off the sheet's buttons and options (its text may be covered)",
         QRect(0, 0, 1280, 800), QRect(185, 47, 890, 630), QSize(505, 420),
         {QRect(197, 638, 93, 22), QRegion(), sheetControls}, QRect(185, 47, 890, 18)},
        {"a plug-in's settings dialog off Select PLC's title, labels and combos",
         QRect(0, 0, 1024, 640), selectPlc, QSize(490, 350),
         {QRect(530, 281, 185, 24), QRect(290, 221, 425, 84), selectPlcControls},
         QRect(266, 163, 472, 112), false},
        {"Add New Tag Details over the tag list, not in the screen's top-left corner",
         QRect(0, 0, 1024, 640), QRect(58, 68, 966, 572), QSize(741, 304),
         {QRect(70, 601, 80, 25), QRegion(), tagDatabaseControls}, QRect(0, 0, 800, 150)},
        {"Add PLC Details right of Select PLC, not at the settings dialog's side over its group",
         QRect(0, 0, 1280, 800), QRect(0, 289, 487, 507), QSize(394, 538),
         {QRect(24, 718, 217, 24), selectPlcGroup, settingsControls}, selectPlcGroup},
    };
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = BesidePosition(c.about, c.size, c.room, 8, c.inSight);
        const QRect placed(at, c.size);
        EXPECT_TRUE(c.room.contains(placed));
        EXPECT_FALSE(c.inSight.opener.intersects(placed)) << "over its opener";
        if (c.clearOfControls) {
            EXPECT_FALSE(c.inSight.controls.intersects(placed)) << "over its owner's controls";
        }
        EXPECT_FALSE(c.keepInSight.intersects(placed)) << "over what it is about";
    }
}

// A window too tall to sit beside its tool bar button is made smaller, never below its least
// size, to stay clear of it (the Tag Database at 1.25 scale on 1280x800: 1024x640 logical).
TEST(WindowPlacement, AWindowIsMadeSmallerRatherThanCoverItsOpener) {
    const QRect room(0, 0, 1024, 640);
    const QRect mainWindow(0, 0, 1024, 640);
    const QRect toolButton(400, 34, 28, 28);
    struct FitCase {
        const char* what;
        QSize size;
        QSize least;
        QSize expected;
        QRect button = QRect();
    };
    const FitCase cases[] = {
        {"fits below the button as it is", QSize(900, 500), QSize(600, 400), QSize(900, 500)},
        {"shortened to the room below the button", QSize(900, 620), QSize(600, 400),
         QSize(900, 570)},
        {"a fixed size that cannot fit keeps its size", QSize(900, 620), QSize(900, 620),
         QSize(900, 620)},
        {"too tall for below a button at the left: narrowed to its right", QSize(1000, 620),
         QSize(300, 600), QSize(978, 620), QRect(10, 34, 28, 28)},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect button = c.button.isValid() ? c.button : toolButton;
        const QRect placed = BesideGeometry(mainWindow, c.size, c.least, room, 8, {button});
        EXPECT_EQ(placed.size(), c.expected);
        EXPECT_TRUE(room.contains(placed));
        if (c.least != c.size) {
            EXPECT_FALSE(placed.intersects(button));
        }
    }
}

// A help beside a window that leaves it no side: where some place of the help's least size
// misses all the window's fields and texts, the help goes there (not over a strip of the
// window's edge that cuts "Total Memory" to "otal Memory"), even where that place lies closer
// to a text than the usual gap; and of the places clear of what it must not cover, it takes
// the one that hides the least of what it spares, not the largest.
TEST(WindowPlacement, TheHelpTakesAPlaceThatLeavesTheWindowsTextsReadable) {
    const QRect room(0, 0, 1024, 640);
    // Write Program at scale 1.25 over the main window: the main window's buttons, the dialog's
    // names and fields, its warning, the line that tells what Start does (the whole of the
    // label it stands in) and its buttons. Under that line the room is 190 pixels high with
    // the gap, 198 without: the help's least height.
    const QRect write(189, 78, 712, 407);
    QRegion readable;
    for (const QRect& r :
         {QRect(8, 86, 110, 20), QRect(141, 86, 115, 20), QRect(263, 86, 92, 20),
          QRect(200, 108, 60, 14), QRect(212, 135, 90, 14), QRect(300, 132, 240, 22),
          QRect(555, 108, 180, 14), QRect(565, 135, 320, 100), QRect(200, 205, 60, 14),
          QRect(212, 234, 81, 14), QRect(212, 262, 78, 14), QRect(212, 290, 109, 14),
          QRect(212, 317, 95, 14), QRect(327, 231, 209, 22), QRect(327, 259, 209, 22),
          QRect(327, 287, 209, 22), QRect(200, 357, 650, 30), QRect(200, 400, 690, 42),
          QRect(638, 448, 80, 22), QRect(724, 448, 80, 22), QRect(810, 448, 80, 22)})
        readable += r;
    const QSize help(962, 705), least(222, 198);
    const QRect placed = BesideGeometry(write, help, least, room, 8, {readable});
    EXPECT_TRUE(room.contains(placed));
    EXPECT_GE(placed.width(), least.width());
    EXPECT_GE(placed.height(), least.height());
    EXPECT_FALSE(readable.intersects(placed)) << "over a name, a field or a text of the window";

    // A row of buttons across the room: the room above it is smaller than that below, where
    // the list the window spares lies.
    const QRect row(0, 250, 1000, 20), list(0, 300, 1000, 300);
    const QRect wide(0, 0, 1000, 600);
    const QRect spared = BesideGeometry(QRect(100, 100, 800, 400), wide.size(), QSize(300, 200),
                                        wide, 8, {QRegion(row), QRegion(list)});
    EXPECT_FALSE(spared.intersects(row));
    EXPECT_FALSE(spared.intersects(list)) << "the larger place, over the list, was taken";
    EXPECT_GE(spared.height(), 200);
}

// Every text a window shows counts where its letters are: a label laid out wider or higher
// than its text (a centred line, a wrapped warning), and the title of a group.
TEST(WindowPlacement, TheTextsOfAWindowAreWhereTheirLettersAre) {
    QDialog dialog;
    dialog.resize(640, 300);
    auto* status = new QLabel("Press START to write program to Marquee", &dialog);
    status->setAlignment(Qt::AlignCenter);
    status->setWordWrap(true);
    status->setGeometry(10, 10, 620, 80);
    auto* caution = new QLabel("Pressing Start will OVERWRITE the program already in the marquee. "
                               "If you do not want to lose it, press Cancel.",
                               &dialog);
    caution->setWordWrap(true);
    caution->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caution->setGeometry(10, 100, 300, 120);
    auto* group = new QGroupBox("Product Type", &dialog);
    group->setGeometry(340, 100, 280, 80);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const QRegion texts = TextsOnScreen(&dialog);
    const QPoint at = dialog.mapToGlobal(QPoint(0, 0));
    const struct {
        const char* what;
        QRect rect; // in the dialog
        bool text;
    } cases[] = {
        {"the middle of the centred line", QRect(310, 48, 20, 4), true},
        {"the room left of the centred line", QRect(12, 12, 40, 76), false},
        {"the room under the centred line", QRect(200, 80, 240, 8), false},
        {"the first line of the wrapped warning", QRect(12, 100, 40, 8), true},
        {"the room under the wrapped warning", QRect(12, 200, 290, 18), false},
        {"the title of the group", QRect(344, 100, 20, 8), true},
        {"the inside of the group", QRect(360, 150, 200, 20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(texts.intersects(c.rect.translated(at)), c.text);
    }
}

// While a command of the main window runs, a dialog that Qt would centre over the command's
// tool bar button goes beside the window clear of it, made smaller as it must; one that leaves
// the button in sight stays where Qt puts it.
TEST(WindowPlacement, ACommandsDialogsLeaveItsButtonInSight) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget mainWindow;
    mainWindow.setGeometry(area);
    auto* button = new QPushButton("Tags", &mainWindow);
    button->setGeometry(20, 10, 40, 30);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));

    QDialog large(&mainWindow);
    large.setMinimumSize(200, 150);
    large.resize(area.width() - 20, area.height() - 20);
    QDialog small(&mainWindow);
    small.resize(200, 100);
    {
        const DialogsBeside beside(&mainWindow, button);
        large.show();
        small.show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&large));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
    const QRect buttonFrame(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_FALSE(large.frameGeometry().intersects(buttonFrame));
    EXPECT_TRUE(area.contains(large.frameGeometry()));
    EXPECT_LT(large.width() * large.height(), (area.width() - 20) * (area.height() - 20));
    EXPECT_GE(large.height(), 150);
    const QPoint offCentre = small.geometry().center() - mainWindow.geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "left where Qt centres it";

    // After the command its dialogs are placed as Qt places them.
    QDialog later(&mainWindow);
    later.resize(area.width() - 20, area.height() - 20);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_TRUE(later.frameGeometry().intersects(buttonFrame));
}

// A PLC Details window opened from its owner's Add / Edit button, where it cannot miss all of
// the owner's controls (an owner that fills the screen, an edit field over most of it): it
// leaves the button that opened it in sight, though that covers more of the edit field; also
// where another window (a help beside the owner) is the active one as the button is pressed.
TEST(WindowPlacement, AWindowBesideItsOwnerLeavesTheButtonThatOpenedItInSight) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool ownerActive : {true, false}) {
        SCOPED_TRACE(ownerActive ? "the owner active" : "another window active");
        QDialog owner;
        owner.setGeometry(area);
        auto* field = new QLineEdit(&owner);
        field->setGeometry(0, 0, area.width() - 100, area.height());
        auto* addEdit = new QPushButton("Add / Edit", &owner);
        addEdit->setGeometry(area.width() - 90, area.height() / 2 - 10, 80, 20);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        QWidget other;
        if (ownerActive) {
            owner.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        } else {
            other.setGeometry(area.left(), area.top(), 200, 100);
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        addEdit->setFocus();
        ASSERT_EQ(owner.focusWidget(), addEdit);

        QDialog details(&owner);
        auto* layout = new QVBoxLayout(&details);
        auto* body = new QWidget(&details);
        body->setFixedSize(area.width() / 2, area.height() * 6 / 10);
        layout->addWidget(body);
        PlaceBesideOwner(&details, &owner);
        details.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));
        const QRect button(addEdit->mapToGlobal(QPoint(0, 0)), addEdit->size());
        EXPECT_FALSE(details.frameGeometry().intersects(button)) << "over the Add / Edit button";
        EXPECT_TRUE(area.contains(details.frameGeometry()));
    }
}

// Where no side of the window it is beside has room, a window goes over that window's title
// bar before any of its controls (a message preview beside a message sheet that fills the
// screen, a row of check boxes below the middle of the sheet).
TEST(WindowPlacement, WithoutRoomBesideItTheTitleBarIsHiddenBeforeAControl) {
    const QRect room(0, 0, 1024, 640);
    const QRect sheet(87, 12, 937, 628);
    const QSize preview(502, 404);
    const QRegion checkBox = QRegion(150, 425, 150, 20) + QRect(650, 425, 150, 20);
    const QRect titleBar(87, 12, 937, 20);
    const QRect previewButton(98, 590, 103, 36);
    const QRect placed(BesidePosition(sheet, preview, room, 8,
                                      {previewButton, QRegion(), checkBox, titleBar}),
                       preview);
    EXPECT_TRUE(room.contains(placed));
    EXPECT_FALSE(placed.intersects(previewButton));
    EXPECT_FALSE(checkBox.intersects(placed));
    // Counted as a control, the title bar would be spared at the check box's cost.
    const QRect asControl(BesidePosition(sheet, preview, room, 8,
                                         {previewButton, QRegion(), checkBox + titleBar}),
                          preview);
    EXPECT_TRUE(checkBox.intersects(asControl));
}

// A dialog of a fixed size whose body is `size`.
void FixBody(QDialog& dialog, const QSize& size) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(&dialog);
    body->setFixedSize(size);
    layout->addWidget(body);
    dialog.adjustSize();
}

// A window that has no room beside its opener where the screen holds both side by side: the
// opener, where the program put it, makes way to its nearest place clear of the window; one the
// user has moved since stays, and the window covers the least of it.
TEST(WindowPlacement, AnOpenerWhereTheProgramPutItMakesWayForItsWindow) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Opener and window are each wider than the room the centred opener leaves on either side.
    const QSize openerSize(area.width() * 37 / 100, area.height() / 3);
    const QSize windowSize(area.width() * 38 / 100, area.height() / 2);
    const MovedCase cases[] = {
        {"where the program put it: moves aside", false},
        {"moved by the user: stays", true},
    };
    for (const MovedCase& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog opener;
        FixBody(opener, openerSize);
        auto* setup = new QPushButton("Setup...", &opener);
        setup->setGeometry(openerSize.width() - 110, openerSize.height() - 40, 100, 30);
        opener.move(area.center() - QPoint(openerSize.width() / 2, openerSize.height() / 2));
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
        KeepInsideScreen(&opener);
        if (c.movedByTheUser)
            opener.move(opener.pos() + QPoint(0, 10));
        const QRect before = opener.frameGeometry();

        QDialog window(&opener);
        FixBody(window, windowSize);
        PlaceBeside(&window, &opener, setup);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect placed = window.frameGeometry();
        EXPECT_TRUE(area.contains(placed));
        EXPECT_TRUE(area.contains(opener.frameGeometry()));
        EXPECT_FALSE(placed.intersects(OnScreenRect(setup)));
        if (c.movedByTheUser) {
            EXPECT_EQ(opener.frameGeometry(), before);
        } else {
            EXPECT_FALSE(placed.intersects(opener.frameGeometry()));
            EXPECT_EQ(opener.frameGeometry().top(), before.top()) << "moved only sideways";
        }
    }
}

// A chain of three dialogs in the proportions of Select PLC, a plug-in's settings dialog and its
// Add PLC Details, each with its OK, Cancel and Help along its foot:
// - on a 1280x800 screen no two fit side by side with the first where Qt centres it, all three
//   fit once it makes way: each window then shows whole;
// - at scale 1.25 (1024x640) the three never fit apart: each later window leaves every button
//   of the earlier ones in sight, the first one making way to where the last one covers none.
TEST(WindowPlacement, TheWindowsOfAChainMakeWaySoThatEachShowsWhole) {
    struct ChainCase {
        const char* what;
        QSize screen, select, settings, details;
        bool apart; // each window shows whole
    };
    const ChainCase cases[] = {
        {"1280x800", {1280, 800}, {475, 223}, {487, 489}, {394, 520}, true},
        {"1280x800 at scale 1.25", {1024, 640}, {462, 223}, {470, 485}, {360, 508}, false},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scaled = [&area, &c](const QSize& s) {
            return QSize(s.width() * area.width() / c.screen.width(),
                         s.height() * area.height() / c.screen.height());
        };
        // OK, Cancel and Help along the foot of a dialog, right-aligned.
        const auto closingButtons = [](QDialog& dialog) {
            std::vector<QPushButton*> row;
            for (int i = 0; i < 3; ++i) {
                row.push_back(new QPushButton(QString("Button %1").arg(i), &dialog));
                row.back()->setGeometry(dialog.width() - (3 - i) * 90, dialog.height() - 34, 80, 24);
            }
            return row;
        };
        QDialog select;
        FixBody(select, scaled(c.select));
        auto* group = new QWidget(&select);
        group->setGeometry(10, 10, select.width() - 20, select.height() / 2);
        auto* setup = new QPushButton("Setup...", group);
        setup->setGeometry(group->width() - 110, group->height() - 30, 100, 24);
        closingButtons(select);
        select.move(area.center() - QPoint(select.width() / 2, select.height() / 2));
        select.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&select));

        QDialog settings(&select);
        FixBody(settings, scaled(c.settings));
        auto* addEdit = new QPushButton("Add / Edit", &settings);
        addEdit->setGeometry(20, settings.height() - 80, 200, 24);
        closingButtons(settings);
        PlaceBeside(&settings, &select, setup, group);
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));

        QDialog details(&settings);
        FixBody(details, scaled(c.details));
        PlaceBeside(&details, &settings, addEdit);
        details.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));

        const QDialog* windows[] = {&select, &settings, &details};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QRect frame = windows[i]->frameGeometry();
            EXPECT_TRUE(area.contains(frame));
            for (int j = 0; j < i; ++j) {
                if (c.apart) {
                    EXPECT_FALSE(frame.intersects(windows[j]->frameGeometry()))
                        << "over window " << j;
                }
                for (const QPushButton* b : windows[j]->findChildren<QPushButton*>())
                    if (b->window() == windows[j]) {
                        EXPECT_FALSE(frame.intersects(OnScreenRect(b)))
                            << "over " << b->text().toStdString() << " of window " << j;
                    }
            }
        }
    }
}

// A window that hides its opening button wherever it goes (as wide as the screen, and taller
// than the room above or below the button): the opener's window, where the program put it,
// moves the least that brings the button clear; one the user has moved stays.
TEST(WindowPlacement, AnOpenerMovesTheLeastToBringItsButtonClear) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool movedByTheUser : {false, true}) {
        SCOPED_TRACE(movedByTheUser ? "moved by the user" : "where the program put it");
        QDialog opener;
        // Too tall to go clear of the window above or below it.
        FixBody(opener, QSize(area.width() / 2, area.height() / 2 + 30));
        auto* define = new QPushButton("Define...", &opener);
        define->setGeometry(20, 20, 120, 24);
        opener.move(area.left(), area.top() + area.height() / 2 - 40);
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
        KeepInsideScreen(&opener);
        if (movedByTheUser)
            opener.move(opener.pos() + QPoint(10, 0));
        const QRect before = opener.frameGeometry();

        QDialog window(&opener);
        FixBody(window, QSize(area.width(), area.height() / 2 + 4));
        PlaceBeside(&window, &opener, define);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(area.contains(opener.frameGeometry()));
        if (movedByTheUser) {
            EXPECT_EQ(opener.frameGeometry(), before);
        } else {
            EXPECT_FALSE(window.frameGeometry().intersects(OnScreenRect(define)));
            EXPECT_LE((opener.frameGeometry().topLeft() - before.topLeft()).manhattanLength(), 40);
        }
    }
}

// What a help keeps readable of the window it explains: the fields and the labels that name
// them or the lists, "Address:" with the address it shows, and no heading that a caption
// separates from its field, nor a label laid out wide whose text stands far from the next.
TEST(WindowPlacement, TheFieldsOfAWindowAreItsControlsTheirNamesAndTheValuesShown) {
    QDialog dialog;
    dialog.resize(640, 420);
    const auto label = [&dialog](const char* text, const QRect& at) {
        auto* l = new QLabel(text, &dialog);
        l->setGeometry(at);
        return l;
    };
    const auto field = [&dialog](QWidget* w, const QRect& at) {
        w->setParent(&dialog);
        w->setGeometry(at);
        return w;
    };
    // A heading, laid out across the window, with a short text at its far end.
    QLabel* heading = label("Fax : 555-0148", QRect(10, 10, 560, 20));
    QLabel* version = label("V1.0", QRect(580, 10, 50, 20));
    // A heading over a caption over its field.
    QLabel* section = label("ENTER PROJECT INFORMATION", QRect(10, 40, 300, 20));
    QLabel* caption = label("Project Location :", QRect(10, 62, 200, 20));
    QWidget* location = field(new QLineEdit, QRect(10, 84, 400, 24));
    // A name and the value it shows, and a caption over a list.
    QLabel* name = label("Address:", QRect(10, 130, 80, 20));
    QLabel* value = label("<Internal>", QRect(96, 130, 200, 20));
    QLabel* listCaption = label("Uses", QRect(10, 160, 80, 20));
    auto* list = new QListWidget;
    list->addItem("Message 1");
    field(list, QRect(10, 184, 400, 200));
    // A field with its unit after it and a note under it; a group of choices under its title.
    QWidget* pollTime = field(new QLineEdit, QRect(440, 250, 60, 24));
    QLabel* unit = label("(in tenths of a second)", QRect(506, 252, 130, 20));
    QLabel* note = label("(RTS and CTS should be set to No)", QRect(440, 278, 190, 20));
    auto* group = new QGroupBox("Word Order", &dialog);
    group->setGeometry(QRect(440, 320, 190, 80));
    auto* low = new QRadioButton("Low Word, High Word", group);
    low->setGeometry(QRect(10, 30, 180, 20));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const QRegion fields = FieldsOnScreen(&dialog);
    // The part of a label that holds its text.
    const auto text = [](const QLabel* l) {
        return QRect(l->mapToGlobal(QPoint(0, 0)),
                     QSize(l->fontMetrics().horizontalAdvance(l->text()), l->height()))
            .adjusted(1, 1, -1, -1);
    };
    const struct {
        const char* what;
        QRect at;
        bool field;
    } cases[] = {
        {"the line field", OnScreenRect(location), true},
        {"its caption", text(caption), true},
        {"the name of a value", text(name), true},
        {"the value", text(value), true},
        {"the caption of a list", text(listCaption), true},
        {"a heading a caption stands under", text(section), false},
        {"a label laid out wide", text(heading), false},
        {"the text at its far end", text(version), false},
        {"the list itself (its own rule)", OnScreenRect(list).adjusted(4, 4, -4, -4), false},
        {"a field with a unit", OnScreenRect(pollTime), true},
        {"the unit after its field", text(unit), true},
        {"the note under its field", text(note), true},
        {"the title of a group of choices",
         QRect(group->mapToGlobal(QPoint(0, 0)),
               QSize(group->width() / 2, group->fontMetrics().height())),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fields.intersects(c.at), c.field);
    }
}

TEST(WindowPlacement, AFixedPlaceIsMovedInsideTheScreen) {
    const QRect room(0, 30, 1280, 770);
    EXPECT_EQ(InsideRoom(QPoint(1100, 700), QSize(400, 300), room), QPoint(880, 500));
    EXPECT_EQ(InsideRoom(QPoint(-50, 0), QSize(400, 300), room), QPoint(0, 30));
    EXPECT_EQ(InsideRoom(QPoint(100, 100), QSize(400, 300), room), QPoint(100, 100));
}

// A window kept inside the screen from a place and size it was given earlier (a size asked
// before the screen was known, or a window manager's answer): a resizable one larger than the
// screen is made as large as the screen's available area, never below its least size; one of a
// fixed size keeps its size; one that fits keeps it. SizeInsideScreen gives the same bound for a
// window yet to be placed.
TEST(WindowPlacement, AResizableWindowIsNeverLargerThanTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The room a window's contents have inside the area, its frame counted.
    QWidget shown;
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    const QSize room = area.size() - (shown.frameGeometry().size() - shown.size());
    const struct {
        const char* what;
        QRect given;
        bool fixed;
        QSize least;
        QSize expected;
    } cases[] = {
        {"larger than the screen, mostly below it", QRect(200, area.bottom() - 100, 2000, 1500),
         false, QSize(100, 100), room},
        {"wider than the screen, off its left", QRect(-400, 50, area.width() + 300, 200), false,
         QSize(100, 100), QSize(room.width(), 200)},
        {"larger than the screen, its least size larger still",
         QRect(0, 0, area.width() + 100, area.height() + 100), false, QSize(area.width() + 50, 100),
         QSize(area.width() + 50, room.height())},
        {"fitting, below the screen: moved only", QRect(10, area.bottom() - 20, 300, 200), false,
         QSize(100, 100), QSize(300, 200)},
        {"a fixed size larger than the screen: kept", QRect(0, 0, area.width() + 100, 300), true,
         QSize(), QSize(area.width() + 100, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        if (c.fixed)
            window.setFixedSize(c.given.size());
        else
            window.setMinimumSize(c.least);
        EXPECT_EQ(SizeInsideScreen(&window, c.given.size()), c.expected);
        window.setGeometry(c.given);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.size(), c.given.size()) << "the platform keeps the size given";
        KeepInsideScreen(&window);
        EXPECT_EQ(window.size(), c.expected);
        if (c.expected.width() <= room.width() && c.expected.height() <= room.height())
            EXPECT_TRUE(area.contains(window.frameGeometry()));
        else
            EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft());
    }
}

// A window whose controls change with a choice grows after it was placed: where the program put
// it, it is placed again by the same rule, so that it still leaves its owner's buttons in sight;
// one the user has moved stays where the user put it.
TEST(WindowPlacement, AWindowThatGrowsIsPlacedAgain) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const MovedCase cases[] = {
        {"where the program put it: placed again", false},
        {"moved by the user: stays", true},
    };
    for (const MovedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An owner as wide as the screen over its upper half, its buttons along its bottom left.
        QDialog owner;
        owner.setGeometry(QRect(area.topLeft(), QSize(area.width(), area.height() / 2)));
        std::vector<QPushButton*> buttons;
        for (int i = 0; i < 3; ++i) {
            buttons.push_back(new QPushButton("Button", &owner));
            buttons.back()->setGeometry(10 + 90 * i, area.height() / 2 - 40, 80, 24);
        }
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

        // Below the owner at first; the part that shows with a choice makes it higher than the
        // room below.
        QDialog details(&owner);
        auto* layout = new QVBoxLayout(&details);
        auto* body = new QWidget(&details);
        body->setFixedSize(area.width() / 3, area.height() / 4);
        auto* more = new QWidget(&details);
        more->setFixedSize(area.width() / 3, area.height() * 2 / 5);
        more->hide();
        layout->addWidget(body);
        layout->addWidget(more);
        PlaceBesideOwner(&details, &owner);
        details.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));
        QCoreApplication::processEvents();
        for (const QPushButton* b : buttons)
            ASSERT_FALSE(details.frameGeometry().intersects(OnScreenRect(b)));
        if (c.movedByTheUser) {
            details.move(details.pos() + QPoint(area.width() / 3, 0));
            QCoreApplication::processEvents();
        }
        const QPoint before = details.frameGeometry().topLeft();

        more->show();
        QTRY_VERIFY(details.height() > area.height() / 4 + area.height() * 2 / 5);
        // The window is placed from a timer once its new size is known.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (c.movedByTheUser) {
            EXPECT_EQ(details.frameGeometry().left(), before.x()) << "kept where the user put it";
        } else {
            const auto coversAButton = [&] {
                for (const QPushButton* b : buttons)
                    if (details.frameGeometry().intersects(OnScreenRect(b)))
                        return true;
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(!coversAButton(), 2000);
        }
        EXPECT_TRUE(area.contains(details.frameGeometry()));
    }
}
