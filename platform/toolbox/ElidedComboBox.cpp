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

// The line edit of an editable box: while it does not have the focus, a text too long for it
// shows shortened in the middle.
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
        if (hasFocus())
            return text();
        return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextRect().width());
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
    return fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width());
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
