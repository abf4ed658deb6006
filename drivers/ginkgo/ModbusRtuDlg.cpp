#include "ModbusRtuDlg.h"

#include "DialogKit.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "Toolbox.h"
#include "ToolboxCombo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned long kHelpContext = 495712;
constexpr int kStringCannotSave = 9;

// Byte and word radio indices of an order code, and back.
void OrderToIndices(uint8_t code, int& byteIndex, int& wordIndex) {
    switch (code) {
    case 1:
        byteIndex = 1;
        wordIndex = 1;
        break;
    case 2:
        byteIndex = 0;
        wordIndex = 0;
        break;
    case 3:
        byteIndex = 0;
        wordIndex = 1;
        break;
    default:
        byteIndex = 1;
        wordIndex = 0;
        break;
    }
}

uint8_t IndicesToOrder(int byteIndex, int wordIndex) {
    if (byteIndex == 1 && wordIndex == 1)
        return 1;
    if (byteIndex == 0 && wordIndex == 0)
        return 2;
    if (byteIndex == 0 && wordIndex == 1)
        return 3;
    return 0;
}

int Position(QComboBox* box) {
    return std::max(0, box->currentIndex());
}

} // namespace

CModbusRTUDlg::CModbusRTUDlg(QWidget* parent, const std::string& atrPath)
    : QDialog(parent), m_strAtrPath(atrPath) {
    setObjectName("1038");
    setWindowTitle("Modicon Modbus RTU");
    auto* layout = new QVBoxLayout(this);
    auto* revisionRow = new QHBoxLayout;
    revisionRow->addWidget(new QLabel("PLC Revision Number :", this));
    m_revision = new QLabel(this);
    m_revision->setObjectName("1000");
    revisionRow->addWidget(m_revision);
    revisionRow->addStretch();
    layout->addLayout(revisionRow);

    auto* columns = new QHBoxLayout;
    auto* comm = new QGroupBox("Communication Parameters", this);
    auto* commGrid = new QGridLayout(comm);
    m_slave = NumberEdit(comm, "1012");
    AddLabelledRow(commGrid, 0, "Default PLC Slave No. ( 1-247 )", m_slave);
    m_baud = ListCombo(comm, "1013", {});
    AddLabelledRow(commGrid, 1, "Baud Rate", m_baud);
    m_protocol = ListCombo(comm, "1014", {"RTU", "ASCII"});
    AddLabelledRow(commGrid, 2, "Protocol", m_protocol);
    m_parity = ListCombo(comm, "1015", {"None", "Odd", "Even"});
    AddLabelledRow(commGrid, 3, "Parity", m_parity);
    m_stopBits = ListCombo(comm, "1016", {"One", "Two"});
    AddLabelledRow(commGrid, 4, "Stop Bits", m_stopBits);
    m_wiring = ListCombo(comm, "1017", {"RS232", "RS485"});
    AddLabelledRow(commGrid, 5, "Wiring", m_wiring);
    m_controlRts = ListCombo(comm, "1018", {"No", "Yes"});
    AddLabelledRow(commGrid, 6, "Control RTS", m_controlRts);
    m_requireCts = ListCombo(comm, "1019", {"No", "Yes"});
    AddLabelledRow(commGrid, 7, "Require CTS", m_requireCts);
    auto* note = new QLabel("(RTS and CTS should be set to No for the CE Panel)", comm);
    note->setObjectName("1037");
    commGrid->addWidget(note, 8, 0, 1, 2);
    commGrid->setRowStretch(9, 1);
    columns->addWidget(comm);

    auto* right = new QVBoxLayout;
    auto* other = new QGroupBox("Other Parameters", this);
    auto* otherGrid = new QGridLayout(other);
    const QStringList counts = {"4", "16", "32", "64"};
    m_regsPerMsg = ListCombo(other, "1020", counts);
    AddLabelledRow(otherGrid, 0, "Registers per Message", m_regsPerMsg);
    m_coilsPerMsg = ListCombo(other, "1021", counts);
    AddLabelledRow(otherGrid, 1, "Coils per Message", m_coilsPerMsg);
    m_timeout = NumberEdit(other, "1023");
    AddLabelledRow(otherGrid, 2, "Timeout Time(1-255)\n(tenths of a second)", m_timeout);
    m_pollTime = NumberEdit(other, "1022");
    AddLabelledRow(otherGrid, 3, "Poll Time (0-255)\n(tenths of a second)", m_pollTime);
    right->addWidget(other);
    AddModbusOrderGroups(this, right, m_byteOrder, m_wordOrder, m_charOrder);
    columns->addLayout(right);
    layout->addLayout(columns);
    AddOkCancelHelp(
        this, layout, [this] { OnHelp(); }, "1", "2", "1024");
}

bool CModbusRTUDlg::OnInitDialog() {
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " +
                   QString::fromLatin1(g_PlcIdentity.model) + " " +
                   QString::fromLatin1(g_PlcIdentity.nameSuffix));
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    if (AtrFileExists(m_strAtrPath.c_str()) && !m_Set.LoadFromFile(m_strAtrPath))
        return false;
    m_slave->setText(QString::number(m_Set.m_bySlave));
    InsertAndSelectBaudrateinCombo(*m_baud, CToolbox::ConvertUnsignedChartoBaudEnum(
                                                static_cast<unsigned char>(m_Set.m_nBaud)));
    RemoveUnwantedBaudRates(CToolbox(), *m_baud);
    m_parity->setCurrentIndex(m_Set.m_nParity);
    m_stopBits->setCurrentIndex(m_Set.m_nStopBits);
    m_wiring->setCurrentIndex(m_Set.m_byWiring);
    m_controlRts->setCurrentIndex(m_Set.m_nControlRts);
    m_requireCts->setCurrentIndex(m_Set.m_nRequireCts);
    m_regsPerMsg->setCurrentIndex(m_Set.m_nRegsPerMsg);
    m_coilsPerMsg->setCurrentIndex(m_Set.m_nCoilsPerMsg);
    m_protocol->setCurrentIndex(m_Set.m_nProtocol);
    m_timeout->setText(QString::number(m_Set.m_byTimeout));
    m_pollTime->setText(QString::number(m_Set.m_byPollTime));
    int byteIndex = 1, wordIndex = 0;
    OrderToIndices(m_Set.m_byOrder, byteIndex, wordIndex);
    CheckGroupIndex(m_byteOrder, byteIndex);
    CheckGroupIndex(m_wordOrder, wordIndex);
    CheckGroupIndex(m_charOrder, m_Set.m_byCharOrder);
    return true;
}

void CModbusRTUDlg::accept() {
    const int slave = LeadingNumber(m_slave->text());
    if (slave < 1 || slave > 247) {
        Prompt("Slave Address is invalid!", MB_OK | MB_ICONSTOP);
        m_slave->setFocus();
        return;
    }
    const int timeout = LeadingNumber(m_timeout->text());
    if (timeout < 1 || timeout > 255) {
        Prompt("Timeout value is invalid!", MB_OK | MB_ICONSTOP);
        m_timeout->setFocus();
        return;
    }
    const int pollTime = LeadingNumber(m_pollTime->text());
    if (pollTime > 255) {
        Prompt("PollTime value is invalid!", MB_OK | MB_ICONSTOP);
        m_pollTime->setFocus();
        return;
    }
    m_Set.m_bySlave = static_cast<uint8_t>(slave);
    m_Set.m_byTimeout = static_cast<uint8_t>(timeout);
    m_Set.m_byPollTime = static_cast<uint8_t>(pollTime);
    m_Set.m_nBaud = Position(m_baud);
    m_Set.m_nParity = Position(m_parity);
    m_Set.m_nStopBits = Position(m_stopBits);
    m_Set.m_byWiring = static_cast<uint8_t>(Position(m_wiring));
    m_Set.m_nControlRts = Position(m_controlRts);
    m_Set.m_nRequireCts = Position(m_requireCts);
    m_Set.m_nRegsPerMsg = Position(m_regsPerMsg);
    m_Set.m_nCoilsPerMsg = Position(m_coilsPerMsg);
    m_Set.m_nProtocol = Position(m_protocol);
    m_Set.m_byOrder = IndicesToOrder(m_byteOrder->checkedId(), m_wordOrder->checkedId());
    m_Set.m_byCharOrder = m_charOrder->checkedId() == 1 ? 1 : 0;
    if (!m_Set.SaveToFile(m_strAtrPath)) {
        if (!m_strAtrPath.empty())
            ShowPluginString(kStringCannotSave);
        return;
    }
    QDialog::accept();
}

void CModbusRTUDlg::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}
