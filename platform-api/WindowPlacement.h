#pragma once

#include "ToolboxExport.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

class QWidget;

// What a window placed beside another leaves in sight where it can, most important first: the
// control it was opened from, the parts of the window it is about that it configures (`spare`),
// that window's controls (its buttons, options and fields), and its title bar. Screen
// coordinates.
struct InSight {
    QRegion opener = {};
    QRegion spare = {};
    QRegion controls = {};
    QRegion titleBar = {};
};

// Where a window whose frame is `size` goes beside the frame `about` inside `room` (the
// available area of a screen): at about's right, else its left, else below, else above, `gap`
// pixels away and as high (or as far left) as about allows. Where no side has room, the window
// goes inside the room where it hides the least of inSight's opener, of those places where it
// hides the least of its spare, of those where it hides the least of its controls, then of its
// title bar, and of those where it covers the least of `about`.
TOOLBOX_API QPoint BesidePosition(const QRect& about, const QSize& size, const QRect& room,
                                  int gap = 8, const InSight& inSight = {});
// The frame of a window of `size` beside `about`: BesidePosition's place, and where every
// place of that size would hide part of inSight's opener, the window made smaller (never below
// `least`) to fit the part of the room beside the opener (or, for an opener of several parts,
// between them) that keeps most of it.
TOOLBOX_API QRect BesideGeometry(const QRect& about, const QSize& size, const QSize& least,
                                 const QRect& room, int gap, const InSight& inSight);
// The controls of a window that a window placed beside it leaves in sight where it can: its
// buttons, check boxes, radio buttons, combo boxes, edit fields, spin boxes, tabs and sliders
// that show, in screen coordinates.
TOOLBOX_API QRegion ControlsOnScreen(const QWidget* window);
// The fields of a window that its help leaves in sight where it can: its controls
// (ControlsOnScreen) and the labels that name them or its lists (a control's buddy, a label with
// a field, a list or a label showing a value just beside it, or with a field or list just below
// it and no other text between), with those values, in screen coordinates (a label's text, not
// the room its layout gives it).
TOOLBOX_API QRegion FieldsOnScreen(const QWidget* window);
// Every text a window shows in its own labels and as the titles of its groups, in screen
// coordinates (a label's text, not the room its layout gives it): its help leaves them readable
// where it can, and never cuts one at the window's edge.
TOOLBOX_API QRegion TextsOnScreen(const QWidget* window);
// The top-left corner that keeps a frame of `size` at `wanted` inside `room` (the top-left
// corner kept where the frame is larger than the room).
TOOLBOX_API QPoint InsideRoom(const QPoint& wanted, const QSize& size, const QRect& room);

// Moves a window beside the window of `about`, on the screen of that window, so that it covers
// none of it where the screen allows, and never the control `opener` (a control of about's
// window that opened it) where the screen has room for that, a resizable window made smaller
// if it must (BesideGeometry); then as little as it can of `spare` (the part of about's window
// the window configures) and of what about's window itself was placed to spare, then of about's
// window's controls and title bar. Dialogs that stand where the program (or Qt) put them make
// way: where no side of about's window has room, about's window moves to its nearest place
// clear of the window if the screen has one; the earlier windows of a chain (those holding what
// about's window spares) move to where the window hides the least of their controls; where the
// window still covers `opener`, about's window moves the least that brings it clear. A window
// the user has moved stays. Call it before or after the window shows.
TOOLBOX_API void PlaceBeside(QWidget* window, const QWidget* about,
                             const QWidget* opener = nullptr, const QWidget* spare = nullptr);
// PlaceBeside for a window about the whole of `about`'s window (its help): clear of that
// window's lists, fields and buttons and of the buttons in sight of the windows it was opened
// from, a resizable window made smaller if it must; where the screen has no room for that,
// over the lists, then over those openers' buttons, then clear of the buttons of both, then of
// that window's buttons, then of its lowest row of buttons (its OK, Cancel, Help).
TOOLBOX_API void PlaceBesideClearOfButtons(QWidget* window, const QWidget* about);
// PlaceBeside for a window opened without an owner (a plug-in's settings dialog): beside the
// active window of the program, clear of its control that has the focus (the button that
// opened it), sparing the controls and labels beside that button (what the window configures).
TOOLBOX_API void PlaceBesideActiveWindow(QWidget* window);
// While it lives, a dialog of `about` (or without owner) that shows without having been placed
// and would cover `opener` (the tool bar button of a running command) goes beside `about`,
// clear of `opener` (PlaceBeside).
class TOOLBOX_API DialogsBeside {
public:
    DialogsBeside(QWidget* about, QWidget* opener);
    ~DialogsBeside();
    DialogsBeside(const DialogsBeside&) = delete;
    DialogsBeside& operator=(const DialogsBeside&) = delete;

private:
    class Filter;
    Filter* m_filter;
};
// Moves a window that has its own place so that its frame lies inside the available area of
// its screen; a resizable window larger than that area is first made as large as it.
TOOLBOX_API void KeepInsideScreen(QWidget* window);
// The size of a window's contents nearest `wanted` at which its frame fits inside the available
// area of the screen it shows on (that of `about`'s window where that shows), for a resizable
// window never below its least size: what a window asks for before it is placed, so that the
// window manager is never asked for a window larger than the screen.
TOOLBOX_API QSize SizeInsideScreen(const QWidget* window, const QSize& wanted,
                                   const QWidget* about = nullptr);
