#include "ReadableColours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double Channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) +
           0.0722 * Channel(c.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double t) {
    auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& hue, const QColor& background, double minimum) {
    if (ContrastRatio(hue, background) >= minimum)
        return hue;
    // Away from the background: towards white on a dark one, towards black on a light one.
    const QColor end = Luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 20; ++step) {
        const QColor mixed = Mix(hue, end, step / 20.0);
        if (ContrastRatio(mixed, background) >= minimum)
            return mixed;
    }
    return end;
}

bool IsDarkPalette(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Base)) < 0.18;
}

QColor HighlightBackground(const QColor& hue, const QPalette& palette) {
    if (!IsDarkPalette(palette))
        return hue;
    return Mix(palette.color(QPalette::Base), hue, 0.35);
}
