#pragma once

#include "ToolboxExport.h"

#include <QColor>
#include <QString>

class QStyle;

// The contrast ratio of two colours by their relative luminance (1:1 to 21:1), as the readability
// of a control's parts against their background is judged.
TOOLBOX_API double ContrastRatio(const QColor& a, const QColor& b);

// `colour` where it reads at `ratio` or more on `background`; else the first colour on the way
// from it to `toward` (a colour that reads there, such as the palette's text) that does.
TOOLBOX_API QColor ReadableOn(const QColor& colour, const QColor& background,
                              const QColor& toward, double ratio);

// A style like `baseName` (a style of QStyleFactory) whose check boxes and radio buttons stay
// readable in any palette: where the base style's indicators in the palette of the moment do
// not reach 3:1 against the window's background, or do not show their check at 3:1 against the
// unchecked form, the Fusion style's indicators are drawn instead, their edge and check moved
// toward the palette's text colour until they do.
TOOLBOX_API QStyle* MakeReadableIndicatorStyle(const QString& baseName);
// Gives the application that style in place of the one it has.
TOOLBOX_API void UseReadableIndicators();
