#include "MsgBox.h"

#include "Codepage.h"
#include "MessageBox.h"
#include "Messages.h"
#include "ShellStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

MsgBox::MsgBox(uint8_t mode, QWidget* parent) : QDialog(parent), m_byMode(mode) {
    setObjectName("MsgBox");
    m_strTitle = LoadFormattedString(IDS_PORTS_MISMATCH_TITLE);
    m_strMessage = LoadFormattedString(IDS_PORTS_MISMATCH);
    setWindowTitle(ToQString(m_strTitle));

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    m_message = new QLabel(ToQString(m_strMessage), this);
    m_message->setObjectName("m_message");
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(360);
    m_ok = new QPushButton(ToQString(LoadFormattedString(IDS_CONTINUE)), this);
    m_ok->setObjectName("IDOK");
    m_cancel = new QPushButton(ToQString(LoadFormattedString(IDS_ABORT)), this);
    m_cancel->setObjectName("IDCANCEL");
    // Going on is the risky choice: Enter does not make it.
    m_cancel->setDefault(true);

    auto* text = new QHBoxLayout;
    text->addWidget(icon);
    text->addWidget(m_message, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int MsgBox::DoModal() {
    m_nResult = exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    return m_nResult;
}
