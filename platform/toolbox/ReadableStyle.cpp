#include "ReadableStyle.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>
#include <memory>

namespace {

double Channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

// `a` over the opaque `under`.
QColor Over(const QColor& a, const QColor& under) {
    const double alpha = a.alphaF();
    return QColor::fromRgbF(static_cast<float>(a.redF() * alpha + under.redF() * (1 - alpha)),
                            static_cast<float>(a.greenF() * alpha + under.greenF() * (1 - alpha)),
                            static_cast<float>(a.blueF() * alpha + under.blueF() * (1 - alpha)));
}

// The colour `t` of the way from `from` to `to`.
QColor Mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

constexpr double kReadable = 3.0;
constexpr int kProbe = 16;

// An indicator of `style` drawn on the window's background in `palette`.
QImage DrawIndicator(const QStyle* style, QStyle::PrimitiveElement element,
                     const QPalette& palette, bool on) {
    QImage image(kProbe, kProbe, QImage::Format_ARGB32);
    image.fill(palette.color(QPalette::Window));
    QStyleOptionButton option;
    option.rect = image.rect();
    option.palette = palette;
    option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
    QPainter painter(&image);
    style->drawPrimitive(element, &option, &painter, nullptr);
    return image;
}

// Whether an indicator of `style` in `palette` shows its edge against the window and its check
// against the unchecked form, each at 3:1 somewhere.
bool IndicatorReadable(const QStyle* style, QStyle::PrimitiveElement element,
                       const QPalette& palette) {
    const QImage off = DrawIndicator(style, element, palette, false);
    const QImage on = DrawIndicator(style, element, palette, true);
    const QColor window = palette.color(QPalette::Window);
    double edge = 1, check = 1;
    for (int y = 0; y < kProbe; ++y)
        for (int x = 0; x < kProbe; ++x) {
            edge = std::max(edge, ContrastRatio(off.pixelColor(x, y), window));
            check = std::max(check, ContrastRatio(on.pixelColor(x, y), off.pixelColor(x, y)));
        }
    return edge >= kReadable && check >= kReadable;
}

// The palette in which Fusion's indicators reach 3:1: Fusion draws their edge in the window
// colour made darker by 140 %, and their check in the text colour made darker by 120 %.
QPalette IndicatorPalette(const QPalette& palette) {
    QPalette readable = palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor window = palette.color(group, QPalette::Window);
        const QColor ink = palette.color(group, QPalette::WindowText);
        const QColor base = palette.color(group, QPalette::Base);
        // The first edge colour toward the text colour that reaches 3:1 on the window.
        QColor edge = ink;
        for (double t = 0.3; t <= 1.0; t += 0.05) {
            const QColor tried = Mix(window, ink, t).lighter(140).darker(140);
            if (ContrastRatio(tried, window) >= kReadable + 0.2) {
                edge = Mix(window, ink, t);
                break;
            }
        }
        readable.setColor(group, QPalette::Window, edge.lighter(140));
        readable.setColor(group, QPalette::Button, edge.lighter(140));
        // The check on the indicator's fill: the text colour where it stands out on the fill,
        // else the window's text colour.
        const QColor text = palette.color(group, QPalette::Text);
        readable.setColor(group, QPalette::Text,
                          ContrastRatio(text.darker(120), base) >= kReadable + 0.2 ? text
                                                                                   : ink.lighter(120));
    }
    return readable;
}

class ReadableIndicatorStyle : public QProxyStyle {
public:
    explicit ReadableIndicatorStyle(QStyle* base)
        : QProxyStyle(base), m_fusion(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const bool indicator = element == PE_IndicatorCheckBox ||
                               element == PE_IndicatorRadioButton ||
                               element == PE_IndicatorItemViewItemCheck;
        if (!indicator || !m_fusion || BaseReadable(element, option->palette)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QPalette::ColorGroup group = option->palette.currentColorGroup();
        QStyleOption* copy = nullptr;
        QStyleOptionButton button;
        QStyleOptionViewItem item;
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            button = *b;
            copy = &button;
        } else if (const auto* i = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            item = *i;
            copy = &item;
        } else {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        copy->palette = IndicatorPalette(option->palette);
        copy->palette.setCurrentColorGroup(group);
        m_fusion->drawPrimitive(element == PE_IndicatorItemViewItemCheck ? PE_IndicatorCheckBox
                                                                          : element,
                                copy, painter, widget);
    }

private:
    // Whether the wrapped style's indicator reads in `palette` (found once per palette).
    bool BaseReadable(PrimitiveElement element, const QPalette& palette) const {
        const QPair<qint64, int> key(palette.cacheKey(), static_cast<int>(element));
        auto found = m_readable.constFind(key);
        if (found != m_readable.constEnd())
            return *found;
        const PrimitiveElement probe =
            element == PE_IndicatorItemViewItemCheck ? PE_IndicatorCheckBox : element;
        const bool readable = IndicatorReadable(baseStyle(), probe, palette);
        m_readable.insert(key, readable);
        return readable;
    }

    std::unique_ptr<QStyle> m_fusion;
    mutable QHash<QPair<qint64, int>, bool> m_readable;
};

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const QColor under = b.alpha() == 255 ? b : Over(b, Qt::white);
    const double la = Luminance(Over(a, under));
    const double lb = Luminance(under);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& colour, const QColor& background, const QColor& toward,
                  double ratio) {
    for (int step = 0; step <= 20; ++step) {
        const QColor tried = Mix(colour, toward, step / 20.0);
        if (ContrastRatio(tried, background) >= ratio)
            return tried;
    }
    return toward;
}

QStyle* MakeReadableIndicatorStyle(const QString& baseName) {
    return new ReadableIndicatorStyle(QStyleFactory::create(baseName));
}

void UseReadableIndicators() {
    QApplication::setStyle(MakeReadableIndicatorStyle(QApplication::style()->name()));
}
