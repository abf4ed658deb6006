#include "LedPreview.h"

#include <QPainter>

#include <algorithm>

namespace {

// One dot: a filled circle 4 pixels across in its 4 x 4 cell.
constexpr bool kDotMask[kPixelsPerDot][kPixelsPerDot] = {
    {false, true, true, false},
    {true, true, true, true},
    {true, true, true, true},
    {false, true, true, false},
};

QRgb ToRgb(uint32_t colourRef)
{
    return qRgb(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF);
}

} // namespace

QImage PaintLedDots(const LedDotImage& dots)
{
    QImage image(dots.width * kPixelsPerDot, dots.height * kPixelsPerDot, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < dots.height; ++y) {
        const uint32_t* row = &dots.dots[size_t(y) * size_t(dots.width)];
        for (int x = 0; x < dots.width; ++x) {
            if (!row[x])
                continue;
            const QRgb rgb = ToRgb(row[x]);
            for (int py = 0; py < kPixelsPerDot; ++py) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y * kPixelsPerDot + py)) +
                             x * kPixelsPerDot;
                for (int px = 0; px < kPixelsPerDot; ++px)
                    if (kDotMask[py][px])
                        line[px] = rgb;
            }
        }
    }
    return image;
}

void DrawPreview(MessageLine& line, const TagPtrList& tags, QPainter& dc, const QRect& target,
                 int rowOffset, int columnOffset, const PANELDETAILSMARQUEE* panel)
{
    LedDotImage dots;
    line.PaintPreview(tags, panel, &dots);
    dc.fillRect(target, Qt::black);
    const int sourceX = std::max(columnOffset - 1, 0) * kDotsPerColumn * kPixelsPerDot;
    const int sourceY = std::max(rowOffset - 1, 0) * kDotsPerRow * kPixelsPerDot;
    dc.drawImage(target.topLeft(), PaintLedDots(dots),
                 QRect(sourceX, sourceY, target.width(), target.height()));
}
