#pragma once

#include <QHeaderView>

class QFontMetrics;

// The column headings of a message list: on one line, or on two where the list gives a
// heading less room than one line needs (the header is then a line higher). A heading that
// two lines do not hold either shows cut on one line, ending in "…".
class MessageListHeader : public QHeaderView {
public:
    explicit MessageListHeader(QWidget* parent = nullptr);

    // The lines the headings may take (1 or 2); true when that changed the header's height.
    bool SetLines(int lines);
    int Lines() const { return m_lines; }
    // The width a column needs to show its heading `text` whole on `lines` lines (with the sort
    // arrow where `sorted`), with a little room to spare.
    int WholeWidth(const QString& text, bool sorted, int lines) const;

    QSize sizeHint() const override;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    // The header's height with the headings on `lines` lines.
    int HeightFor(int lines) const;

    int m_lines = 1;
};

// The width `text` takes on one line.
int OneLineWidth(const QFontMetrics& font, const QString& text);
// The least width in which `text` takes at most two lines when wrapped at its spaces (its
// whole width where it has no space).
int TwoLineWidth(const QFontMetrics& font, const QString& text);
