#pragma once

#include "ToolboxExport.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window whose frame is `size` goes beside the frame `about` inside `room` (the
// available area of a screen): at about's right, else its left, else below, else above, `gap`
// pixels away and as high (or as far left) as about allows. Where no side has room, the window
// goes where it covers the least of `about` inside the room and none of `keepClear` (the control
// the window was opened from) where the room allows.
TOOLBOX_API QPoint BesidePosition(const QRect& about, const QSize& size, const QRect& room,
                                  int gap = 8, const QRect& keepClear = QRect());
// The top-left corner that keeps a frame of `size` at `wanted` inside `room` (the top-left
// corner kept where the frame is larger than the room).
TOOLBOX_API QPoint InsideRoom(const QPoint& wanted, const QSize& size, const QRect& room);

// Moves a window beside the window of `about`, on the screen of that window, so that it covers
// none of it where the screen allows, and never the control `opener` (a control of about's
// window that opened it) where the screen has room for that (BesidePosition). Call it before or
// after the window shows.
TOOLBOX_API void PlaceBeside(QWidget* window, const QWidget* about,
                             const QWidget* opener = nullptr);
// PlaceBeside for a window opened without an owner (a plug-in's settings dialog): beside the
// active window of the program, clear of its control that has the focus (the button that
// opened it).
TOOLBOX_API void PlaceBesideActiveWindow(QWidget* window);
// Moves a window that has its own place so that its frame lies inside the available area of
// its screen.
TOOLBOX_API void KeepInsideScreen(QWidget* window);
