#pragma once

#include <QIcon>
#include <QString>

// An icon drawn from an SVG file in which "currentColor" stands for the palette's text colour,
// taken anew at each paint: the ink of the program's own tool bar icons shows on a light and on
// a dark tool bar alike.
QIcon PaletteSvgIcon(const QString& path);
