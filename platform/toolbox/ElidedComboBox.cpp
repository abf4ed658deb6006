#include "ElidedComboBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace {

// Room the open list takes beside an item's text: its margins and a scroll bar.
constexpr int kListRoom = 24;

// `text` as it fits in `width`: whole where it fits; else, where other items of the box are too
// long as well, the part that tells it from them (what they do not all share at their start
// and end: for /dev/serial/by-id names the adapter and its serial number), shortened in its
// middle if it must; else shortened in the middle.
QString Shortened(const QString& text, const QStringList& items, const QFontMetrics& metrics,
                  int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    int prefix = int(text.size());
    int suffix = int(text.size());
    bool others = false;
    for (const QString& item : items) {
        if (item == text || metrics.horizontalAdvance(item) <= width)
            continue;
        others = true;
        int p = 0;
        while (p < prefix && p < item.size() && item[p] == text[p])
            ++p;
        prefix = p;
        int e = 0;
        while (e < suffix && e < item.size() && item[item.size() - 1 - e] == text[text.size() - 1 - e])
            ++e;
        suffix = e;
    }
    if (!others || prefix + suffix >= text.size())
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    const QString lead = prefix > 0 ? ellipsis : QString();
    const QString middle = text.mid(prefix, text.size() - prefix - suffix);
    const QString end = text.right(suffix);
    // The shared end whole where there is room for it (a port's "-if00-port0").
    if (metrics.horizontalAdvance(lead + middle + end) <= width)
        return lead + middle + end;
    const QString trail = suffix > 0 ? ellipsis : QString();
    const int room = width - metrics.horizontalAdvance(lead + trail);
    return lead + metrics.elidedText(middle, Qt::ElideMiddle, room) + trail;
}

QStringList ItemTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The line edit of an editable box: a text too long for it shows shortened (Shortened) until the
// user edits it (types or clicks into it), and again once the focus has left it. Only while it is
// edited does it show its text itself, scrolled to the cursor.
class ElidedLineEdit : public QLineEdit {
public:
    explicit ElidedLineEdit(QWidget* parent) : QLineEdit(parent) {}

    QRect TextRect() const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QMargins margins = textMargins();
        // QLineEdit keeps two pixels between its contents and its text.
        return style()
            ->subElementRect(QStyle::SE_LineEditContents, &option, this)
            .marginsRemoved(margins)
            .adjusted(2, 0, -2, 0);
    }

    QString ShownText() const {
        if (hasFocus() && m_editing)
            return text();
        // QLineEdit keeps a pixel after its text for the cursor: a text that fills the whole
        // width it scrolls to the cursor at its end, its first letter cut. Such a text is
        // shortened, so that what shows is a name whole from its start or one with "…".
        return Shortened(text(), ItemTexts(qobject_cast<const QComboBox*>(parentWidget())),
                         fontMetrics(), TextRect().width() - 1);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QString shown = ShownText();
        if (shown == text()) {
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::Text));
        painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    void keyPressEvent(QKeyEvent* event) override {
        Editing();
        QLineEdit::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        Editing();
        QLineEdit::mousePressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        Editing();
        QLineEdit::inputMethodEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        m_editing = false;
        QLineEdit::focusOutEvent(event);
    }

private:
    void Editing() {
        if (!m_editing) {
            m_editing = true;
            update();
        }
    }

    bool m_editing = false;
};

} // namespace

ElidedComboBox::ElidedComboBox(QWidget* parent, int columns, bool editable)
    : QComboBox(parent) {
    if (editable)
        setLineEdit(new ElidedLineEdit(this));
    setMinimumContentsLength(columns);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    view()->setTextElideMode(Qt::ElideNone);
    QAbstractItemModel* items = model();
    connect(items, &QAbstractItemModel::rowsInserted, this, &ElidedComboBox::FollowItems);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &ElidedComboBox::FollowItems);
    connect(items, &QAbstractItemModel::modelReset, this, &ElidedComboBox::FollowItems);
    connect(items, &QAbstractItemModel::dataChanged, this, &ElidedComboBox::FollowItems);
    connect(this, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { setToolTip(text); });
}

void ElidedComboBox::FollowItems() {
    int widest = 0;
    const QFontMetrics metrics = view()->fontMetrics();
    for (int i = 0; i < count(); ++i) {
        const QString text = itemText(i);
        widest = std::max(widest, metrics.horizontalAdvance(text));
        if (itemData(i, Qt::ToolTipRole).toString() != text)
            setItemData(i, text, Qt::ToolTipRole);
    }
    view()->setMinimumWidth(widest + kListRoom);
    setToolTip(currentText());
}

QString ElidedComboBox::ShownText() const {
    if (auto* edit = dynamic_cast<const ElidedLineEdit*>(lineEdit()))
        return edit->ShownText();
    if (isEditable())
        return currentText();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, this);
    if (!option.currentIcon.isNull())
        field.adjust(option.iconSize.width() + 4, 0, 0, 0);
    return Shortened(option.currentText, ItemTexts(this), fontMetrics(), field.width());
}

void ElidedComboBox::paintEvent(QPaintEvent* event) {
    if (isEditable()) {
        // The line edit paints the text.
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
