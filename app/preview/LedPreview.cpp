#include "LedPreview.h"

#include "Tag.h"

#include <QPainter>

#include <algorithm>

namespace {

const TagPtrList kNoTags;  // what a widget shows items with before it is given a line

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

LedPreviewWidget::LedPreviewWidget(QWidget* parent) : QWidget(parent), m_tags(&kNoTags)
{
    GetDefaultPanelDetails(&m_panel);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedPreviewWidget::SetLine(const MessageLine& line, const TagPtrList& tags,
                               const PANELDETAILSMARQUEE* panel)
{
    m_line.Reset();  // a fresh layout state: first scroll step, blink shown
    m_line = line;
    m_tags = &tags;
    if (panel)
        m_panel = *panel;
    else
        GetDefaultPanelDetails(&m_panel);
    updateGeometry();
    update();
}

void LedPreviewWidget::StepScroll()
{
    m_line.stepFlag = 1;
    m_line.AdvanceScroll(*m_tags, &m_panel);
    update();
}

void LedPreviewWidget::ToggleBlink()
{
    m_line.blinkShown = m_line.blinkShown ? 0 : 1;
    update();
}

QSize LedPreviewWidget::sizeHint() const
{
    return QSize(m_panel.columns * kDotsPerColumn * kPixelsPerDot,
                 m_panel.rows * kDotsPerRow * kPixelsPerDot);
}

void LedPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawPreview(m_line, *m_tags, painter, rect(), 0, 0, &m_panel);
}
