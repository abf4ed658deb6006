#include "CorbitSerialDlg.h"

#include "DialogKit.h"
#include "PlcFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CCorbitSerialDlg::CCorbitSerialDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("4000");
    setWindowTitle("Orvenko Corbit");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    auto* transmitLabel = NamedLabel(group, "Transmit :", "5012");
    m_transmit = ListCombo(group, "5003", {"RS 232", "RS 422"});
    grid->addWidget(transmitLabel, 0, 0);
    grid->addWidget(m_transmit, 0, 1);
    NameByLabel(transmitLabel, m_transmit);
    m_revision = new QLabel("A.1", group);
    m_revision->setObjectName("5008");
    AddLabelledRow(grid, 1, "PLC Revision Number :", m_revision);
    layout->addWidget(group);
    AddOkCancelHelp(this, layout, {});
}

void CCorbitSerialDlg::OnInitDialog() {
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " +
                   QString::fromLatin1(g_PlcIdentity.model) + " " +
                   QString::fromLatin1(g_PlcIdentity.nameSuffix));
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    // RS485 has no item: nothing is selected and OK keeps it.
    const int index = CToolbox::ConvertRS232EnumtoUnsignedChar(m_nWiring);
    m_transmit->setCurrentIndex(index < m_transmit->count() ? index : -1);
}

void CCorbitSerialDlg::accept() {
    const int index = m_transmit->currentIndex();
    if (index >= 0)
        m_nWiring = CToolbox::ConvertUnsignedChartoRS232Enum(static_cast<unsigned char>(index));
    QDialog::accept();
}
