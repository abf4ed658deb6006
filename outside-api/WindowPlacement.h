#pragma once

#include "ToolboxExport.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window whose frame is `size` goes beside the frame `about` inside `room` (the
// available area of a screen): at about's right, else its left, else below, else above, `gap`
// pixels away and as high (or as far left) as about allows. Where no side has room, the window
// goes inside the room on the side with the most space, over `about` only as far as it must.
TOOLBOX_API QPoint BesidePosition(const QRect& about, const QSize& size, const QRect& room,
                                  int gap = 8);
// The top-left corner that keeps a frame of `size` at `wanted` inside `room` (the top-left
// corner kept where the frame is larger than the room).
TOOLBOX_API QPoint InsideRoom(const QPoint& wanted, const QSize& size, const QRect& room);

// Moves a window beside the window of `about`, on the screen of that window, so that it covers
// none of it where the screen allows (BesidePosition). Call it before or after the window shows.
TOOLBOX_API void PlaceBeside(QWidget* window, const QWidget* about);
// Moves a window that has its own place so that its frame lies inside the available area of
// its screen.
TOOLBOX_API void KeepInsideScreen(QWidget* window);
