#pragma once

#include "MessageLine.h"
#include "Panel.h"

#include <QImage>

class QPainter;

// Pixels of one LED dot's grid cell (a panel column is 24 pixels, a row 32).
inline constexpr int kPixelsPerDot = 4;

// The LED dots of a frame as an image: each dot a filled circle in its 4-pixel cell, on
// black.
QImage PaintLedDots(const LedDotImage& dots);

// Paints one frame of `line` (its items' tags in `tags`) into `target` of `dc`: the target is
// filled black and the panel is copied into it from panel column `columnOffset` and row
// `rowOffset` (counted from 1; 0 means the first). `panel` null paints on the default panel.
void DrawPreview(MessageLine& line, const TagPtrList& tags, QPainter& dc, const QRect& target,
                 int rowOffset, int columnOffset, const PANELDETAILSMARQUEE* panel);
