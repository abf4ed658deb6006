#pragma once

#include <QColor>

class QPalette;

// Colours of the program's own (a highlight, a kind of tag, a part of an expression) chosen
// against the palette in use, so that text and background read together in a light and in a
// dark desktop theme.

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white): the relative
// luminance of the lighter plus 0.05 over that of the darker plus 0.05.
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast the program's own text colours keep with their background.
inline constexpr double kReadableContrast = 4.5;

// `hue` itself where it reads on `background`, else `hue` mixed towards white (on a dark
// background) or black (on a light one) as far as it must to read.
QColor ReadableOn(const QColor& hue, const QColor& background,
                  double minimum = kReadableContrast);

// Whether the palette's text background is dark (a dark theme).
bool IsDarkPalette(const QPalette& palette);

// A background highlight of `hue` for rows on the palette's text background: `hue` itself on
// a light palette, a dim shade of it on a dark one (bright yellow under light text is
// unreadable).
QColor HighlightBackground(const QColor& hue, const QPalette& palette);
