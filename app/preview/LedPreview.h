#pragma once

#include "MessageLine.h"
#include "Panel.h"

#include <QImage>
#include <QWidget>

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

// A widget that shows one message line on a panel as the marquee would; its owner steps the
// scroll and the blink phase.
class LedPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit LedPreviewWidget(QWidget* parent = nullptr);

    // Shows `line` (a copy; its items' tags in `tags`, which must outlive the widget or the
    // next SetLine) on `panel`, or on the default panel when it is null; the scroll starts
    // from its first step.
    void SetLine(const MessageLine& line, const TagPtrList& tags,
                 const PANELDETAILSMARQUEE* panel = nullptr);
    const MessageLine& Line() const { return m_line; }
    const PANELDETAILSMARQUEE& Panel() const { return m_panel; }

    // One scroll step; one change of the blink phase.
    void StepScroll();
    void ToggleBlink();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MessageLine m_line;
    const TagPtrList* m_tags;
    PANELDETAILSMARQUEE m_panel;
};
