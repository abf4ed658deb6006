#include "MessageListHeader.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionHeaderV2>

#include <algorithm>

namespace {

// The room kept free beside a heading's text, besides the style's margins.
constexpr int kSpare = 8;
// The room the style gives the text of a section of `option` at `rect`: up to the sort arrow
// where the section has one (the style's text room does not leave the arrow out).
int TextRoom(const QStyle* style, QStyleOptionHeader option, const QRect& rect,
             const QWidget* header) {
    option.rect = rect;
    const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    if (option.sortIndicator == QStyleOptionHeader::None)
        return label.width();
    const QRect arrow = style->subElementRect(QStyle::SE_HeaderArrow, &option, header);
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    return std::min(label.right(), arrow.left() - margin - 1) - label.left() + 1;
}

} // namespace

int OneLineWidth(const QFontMetrics& font, const QString& text) {
    // As the painter lays it out: whole pixels, the last one partly covered too.
    return font.boundingRect(QRect(0, 0, 1 << 20, 1 << 10), Qt::AlignLeft, text).width();
}

int TwoLineWidth(const QFontMetrics& font, const QString& text) {
    int best = OneLineWidth(font, text);
    for (int at = text.indexOf(' '); at >= 0; at = text.indexOf(' ', at + 1))
        best = std::min(best, std::max(OneLineWidth(font, text.left(at)),
                                       OneLineWidth(font, text.mid(at + 1))));
    return best;
}

MessageListHeader::MessageListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

bool MessageListHeader::SetLines(int lines) {
    lines = std::clamp(lines, 1, 2);
    if (lines == m_lines)
        return false;
    m_lines = lines;
    updateGeometry();
    // The table lays out its header and rows again.
    emit geometriesChanged();
    viewport()->update();
    return true;
}

int MessageListHeader::HeightFor(int lines) const {
    return QHeaderView::sizeHint().height() + (lines - 1) * fontMetrics().lineSpacing();
}

QSize MessageListHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(HeightFor(m_lines));
    return size;
}

int MessageListHeader::WholeWidth(const QString& text, bool sorted, int lines) const {
    // What the style leaves of a section for its text: its margins, and the sort arrow, which
    // grows with the header's height (measured at two lines, so that a heading made whole on
    // one line stays whole in a header of two).
    QStyleOptionHeader option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    const QRect sample(0, 0, 400, HeightFor(2));
    const int plainRoom = TextRoom(style(), option, sample, this);
    option.sortIndicator = sorted ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    const int arrow = plainRoom - TextRoom(style(), option, sample, this);
    // A style may pad the text more than its text room tells (the section size it asks for).
    option.sortIndicator = QStyleOptionHeader::None;
    option.text = text;
    const QFontMetrics font = fontMetrics();
    const int padding =
        std::max(sample.width() - plainRoom,
                 style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).width() -
                     font.size(0, text).width());
    const int textWidth = lines >= 2 ? TwoLineWidth(font, text) : OneLineWidth(font, text);
    return textWidth + padding + arrow + kSpare;
}

void MessageListHeader::initStyleOptionForIndex(QStyleOptionHeader* option,
                                                int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const int room =
        TextRoom(style(), *option, QRect(0, 0, sectionSize(logicalIndex), height()), this);
    const QFontMetrics& font = option->fontMetrics;
    if (OneLineWidth(font, option->text) <= room)
        return;
    auto* v2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option);
    if (m_lines >= 2 && TwoLineWidth(font, option->text) <= room) {
        // Wrapped whole at its spaces, not cut (the style hands the alignment on to the
        // painter's text flags, which take the wrap too).
        option->textAlignment =
            Qt::Alignment::fromInt(option->textAlignment.toInt() | Qt::TextWordWrap);
        if (v2)
            v2->textElideMode = Qt::ElideNone;
        return;
    }
    // Too long for the lines it has: cut on one line, ending in "…" (cut here: not every
    // style cuts a heading's text).
    option->text = font.elidedText(option->text, Qt::ElideRight, room);
    if (v2)
        v2->textElideMode = Qt::ElideRight;
}
