#include "BaldorHostCommsDlg.h"

#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr unsigned long kHelpContext = 417808;

} // namespace

CBaldorHostCommsDlg::CBaldorHostCommsDlg(QWidget* parent, const std::string& atrPath)
    : QDialog(parent), m_strAtrPath(atrPath) {
    setObjectName("6001");
    setWindowTitle("Baldor HostComms2 Attributes");
    // No system menu: a title bar without boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* revision = new QHBoxLayout;
    auto* revisionLabel = new QLabel("PLC Dll Revision", this);
    revisionLabel->setObjectName("5001");
    m_revision = new QLabel(this);
    m_revision->setObjectName("5002");
    revision->addWidget(revisionLabel);
    revision->addWidget(m_revision);
    layout->addLayout(revision);

    auto* frame = new QGroupBox(this);
    frame->setObjectName("5003");
    auto* grid = new QGridLayout(frame);
    m_node = NumberEdit(frame, "5005");
    AddLabelledRow(grid, 0, "Default Controller Node ID (1-255)", m_node);
    m_baud = new QComboBox(frame);
    m_baud->setObjectName("5007");
    m_baud->addItems({"1200", "2400", "4800", "9600", "19200", "38400"});
    AddLabelledRow(grid, 1, "Baud Rate", m_baud);
    m_wiring = new QComboBox(frame);
    m_wiring->setObjectName("5009");
    m_wiring->addItems({"RS232", "RS422", "RS485"});
    AddLabelledRow(grid, 2, "Wiring", m_wiring);
    m_timeout = NumberEdit(frame, "5011");
    AddLabelledRow(grid, 3, "Data Timeout (1-40)", m_timeout);
    layout->addWidget(frame);

    AddOkCancelHelp(
        this, layout, [this] { OnHelp(); }, "5012", "5013", "5014");
}

void CBaldorHostCommsDlg::OnInitDialog() {
    if (AtrFileExists(m_strAtrPath.c_str()) && !m_Save.LoadFromFile(m_strAtrPath))
        return;
    m_revision->setText("B");
    m_node->setText(QString::number(m_Save.m_nNodeId));
    m_baud->setCurrentIndex(m_Save.m_eBaud);
    m_wiring->setCurrentIndex(m_Save.m_eWiring);
    m_timeout->setText(QString::number(m_Save.m_nDataTimeout));
}

void CBaldorHostCommsDlg::accept() {
    const int node = LeadingNumber(m_node->text());
    if (node < 1 || node > 255) {
        Prompt("Error T02_1:  Invalid Controller ID.", MB_OK);
        return;
    }
    const int timeout = LeadingNumber(m_timeout->text());
    if (timeout < 1 || timeout > 40) {
        Prompt("Invalid value for data timeout", MB_OK);
        return;
    }
    m_Save.m_nNodeId = node;
    m_Save.m_nDataTimeout = timeout;
    m_Save.m_eBaud = CToolbox::ConvertUnsignedChartoBaudEnum(
        static_cast<unsigned char>(std::max(0, m_baud->currentIndex())));
    m_Save.m_eWiring = CToolbox::ConvertUnsignedChartoRS232Enum(
        static_cast<unsigned char>(std::max(0, m_wiring->currentIndex())));
    m_Save.m_eControlRts = m_Save.m_eWiring == RS485 ? CONTROL_RTS_YES : CONTROL_RTS_NO;
    if (!m_Save.SaveToFile(m_strAtrPath)) {
        Prompt(kTextCannotSaveAtr, MB_OK);
        return;
    }
    QDialog::accept();
}

void CBaldorHostCommsDlg::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}
