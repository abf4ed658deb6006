#include "UpDownEdit.h"

#include "DialogKit.h"
#include "Messages.h"
#include "MessageBox.h"
#include "ShellStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

UpDownEdit::UpDownEdit(QWidget* parent, const char* editName, const char* upDownName, int low,
                         int high, int maxChars, bool rangeCheck)
    : QWidget(parent), m_low(low), m_high(high), m_pos(low), m_rangeCheck(rangeCheck) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(editName);
    m_edit->setMaxLength(maxChars);
    m_edit->setAlignment(Qt::AlignRight);
    m_edit->setFixedWidth(m_edit->fontMetrics().horizontalAdvance(QString(maxChars + 2, '0')) +
                          12);
    row->addWidget(m_edit);
    m_upDown = new QWidget(this);
    m_upDown->setObjectName(upDownName);
    auto* arrows = new QVBoxLayout(m_upDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (int delta : {1, -1}) {
        auto* b = new QToolButton(m_upDown);
        b->setObjectName(delta > 0 ? "up" : "down");
        b->setAccessibleName(delta > 0 ? "Up" : "Down");
        b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, m_edit->sizeHint().height() / 2);
        connect(b, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        arrows->addWidget(b);
    }
    row->addWidget(m_upDown);
    row->addStretch(1);
    connect(m_edit, &QLineEdit::textEdited, this, &UpDownEdit::OnTextEdited);
    SetPos(low);
}

void UpDownEdit::showEvent(QShowEvent* event) {
    // A screen reader finds the label of a text box only among the text box's siblings: a
    // label beside this composite whose buddy is the edit inside it (or the composite) would
    // name nothing. It names the edit outright.
    if (m_edit->accessibleName().isEmpty()) {
        for (const QLabel* label : window()->findChildren<QLabel*>()) {
            if (label->buddy() == m_edit || label->buddy() == this) {
                m_edit->setAccessibleName(LabelName(label));
                break;
            }
        }
    }
    QWidget::showEvent(event);
}

void UpDownEdit::SetPos(int pos) {
    m_pos = std::clamp(pos, m_low, m_high);
    m_edit->setText(QString::number(m_pos));
}

void UpDownEdit::Step(int delta) {
    SetPos(m_pos + delta);
}

void UpDownEdit::OnTextEdited(const QString& text) {
    if (m_guard && !*m_guard)
        return;
    QString digits = text;
    digits.remove(',');
    const int value = std::atoi(digits.toLatin1().constData());
    if (value >= m_low && value <= m_high) {
        m_pos = value;
        return;
    }
    if (!m_rangeCheck)
        return;
    ErrorMessageBox(IDS_ATTR_VALUE_RANGE, MB_OK, m_low, m_high);
    m_edit->setSelection(0, 5);
}
