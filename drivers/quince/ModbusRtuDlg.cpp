#include "ModbusRtuDlg.h"

#include "Codepage.h"
#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "ToolboxCombo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned long kHelpContext = 495680;

// A radio group of two buttons (values 0 and 1) in its own frame.
QButtonGroup* RadioPair(QWidget* parent, QBoxLayout* layout, const char* title,
                        const char* text0, const char* name0, const char* text1,
                        const char* name1) {
    auto* box = new QGroupBox(title, parent);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    boxLayout->addWidget(GroupRadio(box, group, 0, text0, name0));
    boxLayout->addWidget(GroupRadio(box, group, 1, text1, name1));
    layout->addWidget(box);
    return group;
}

unsigned char IndexByte(const QComboBox* box) {
    return static_cast<unsigned char>(std::max(0, box->currentIndex()));
}

} // namespace

CModbusRTUDlg::CModbusRTUDlg(QWidget* parent, const std::string& atrPath)
    : QDialog(parent), m_strAtrPath(atrPath) {
    setObjectName("1038");
    setWindowTitle("Yaskawa Memobus Native Addressing");
    // Wide enough for the whole caption beside the title bar's buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_revision = new QLabel(this);
    m_revision->setObjectName("1000");
    AddLabelledRow(grid, 0, "DLL Revision Number :", m_revision);
    m_baud = ListCombo(this, "1013", {});
    AddLabelledRow(grid, 1, "Baud Rate", m_baud);
    m_parity = ListCombo(this, "1015", {"None", "Odd", "Even"});
    AddLabelledRow(grid, 2, "Parity", m_parity);
    m_stopBits = ListCombo(this, "1016", {"One", "Two"});
    AddLabelledRow(grid, 3, "Stop Bits", m_stopBits);
    m_wiring = ListCombo(this, "1017", {"RS422", "RS485"});
    AddLabelledRow(grid, 4, "Wiring", m_wiring);
    m_timeout = NumberEdit(this, "1023");
    AddLabelledRow(grid, 5, "Timeout Time(1-255)\n(tenths of a second)", m_timeout);
    m_pollTime = NumberEdit(this, "1022");
    AddLabelledRow(grid, 6, "Poll Time (0-255)\n(tenths of a second)", m_pollTime);
    m_slave = NumberEdit(this, "1012");
    AddLabelledRow(grid, 7, "Default PLC Slave No. ( 1-247 )", m_slave);
    layout->addLayout(grid);

    // Carried through the dialog without being shown.
    m_protocol = ListCombo(this, "1014", {"RTU"});
    m_controlRts = ListCombo(this, "1018", {"No", "Yes"});
    m_requireCts = ListCombo(this, "1019", {"No", "Yes"});
    m_regsPerMsg = ListCombo(this, "1020", {"4", "16", "32", "64", "100"});
    m_coilsPerMsg = ListCombo(this, "1021", {"8", "16", "32", "64", "128"});
    for (QComboBox* hidden : {m_protocol, m_controlRts, m_requireCts, m_regsPerMsg, m_coilsPerMsg})
        hidden->hide();
    m_controlRts->setEnabled(false);
    m_requireCts->setEnabled(false);
    m_otherParameters = new QGroupBox("Other Parameters", this);
    auto* other = new QVBoxLayout(m_otherParameters);
    m_byteOrder = RadioPair(m_otherParameters, other, "Byte Order", "Low Byte, High Byte", "1030",
                            "High Byte, Low Byte (Default)", "1031");
    m_wordOrder = RadioPair(m_otherParameters, other, "Word Order",
                            "Low Word, High Word (Default)", "1032", "High Word, Low Word", "1033");
    m_charOrder = RadioPair(m_otherParameters, other, "Character Order in Registers",
                            "Char 1, Char 2", "1035", "Char 2, Char 1 (Default)", "1036");
    m_otherParameters->hide();

    AddOkCancelHelp(this, layout, [this] { OnHelp(); }, "1", "2", "1024");
}

void CModbusRTUDlg::OnInitDialog() {
    m_Toolbox.SetAppType(FrameApplicationType());
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    if (AtrFileExists(m_strAtrPath.c_str()) && !m_Save.Load(m_strAtrPath))
        return;
    InsertAndSelectBaudrateinCombo(*m_baud, m_Save.m_eBaud);
    RemoveUnwantedBaudRates(m_Toolbox, *m_baud);
    m_parity->setCurrentIndex(m_Save.m_eParity);
    m_stopBits->setCurrentIndex(m_Save.m_eStop);
    m_controlRts->setCurrentIndex(m_Save.m_eControlRts);
    m_requireCts->setCurrentIndex(m_Save.m_eRequireCts);
    m_regsPerMsg->setCurrentIndex(m_Save.m_nRegsPerMsg);
    m_coilsPerMsg->setCurrentIndex(m_Save.m_nCoilsPerMsg);
    // Protocol 1 and wiring RS232 have no item of their own: nothing is selected.
    m_protocol->setCurrentIndex(m_Save.m_nProtocol == 0 ? 0 : -1);
    m_wiring->setCurrentIndex(static_cast<int>(m_Save.m_eWiring) - 1);
    m_timeout->setText(QString::number(m_Save.m_byTimeout));
    m_pollTime->setText(QString::number(m_Save.m_byPollTime));
    m_slave->setText(QString::number(m_Save.m_bySlave));
    static const int kByteIndex[] = {1, 1, 0, 0};
    static const int kWordIndex[] = {0, 1, 0, 1};
    const bool knownOrder = m_Save.m_byOrder < 4;
    CheckGroupIndex(m_byteOrder, knownOrder ? kByteIndex[m_Save.m_byOrder] : -1);
    CheckGroupIndex(m_wordOrder, knownOrder ? kWordIndex[m_Save.m_byOrder] : -1);
    CheckGroupIndex(m_charOrder, m_Save.m_byCharOrder);
    m_regsPerMsg->setEnabled(false);
    m_coilsPerMsg->setEnabled(false);
}

void CModbusRTUDlg::accept() {
    struct Field {
        QLineEdit* edit;
        int low;
        int high;
    };
    // The entry ranges first (poll time, slave, time-out; the first failure shows its
    // message), then the ranges the set accepts (slave, time-out, poll time), silently.
    const Field entry[] = {{m_pollTime, 0, 255}, {m_slave, 0, 247}, {m_timeout, 1, 255}};
    for (const Field& f : entry) {
        const QString text = f.edit->text().trimmed();
        const int value = LeadingNumber(text);
        if (!text.isEmpty() && (value < f.low || value > f.high)) {
            Prompt(FromQString(RangeMessage(f.low, f.high)), MB_OK | MB_ICONEXCLAMATION);
            break;
        }
    }
    const Field stored[] = {{m_slave, 1, 247}, {m_timeout, 1, 255}, {m_pollTime, 0, 255}};
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString text = stored[i].edit->text().trimmed();
        if (text.isEmpty())
            return;
        values[i] = LeadingNumber(text);
        if (values[i] < stored[i].low || values[i] > stored[i].high) {
            stored[i].edit->setFocus();
            return;
        }
    }
    CModbusRTUSave edited = m_Save;
    edited.m_bySlave = static_cast<uint8_t>(values[0]);
    edited.m_byTimeout = static_cast<uint8_t>(values[1]);
    edited.m_byPollTime = static_cast<uint8_t>(values[2]);
    edited.m_eBaud = GetBaudrateFromCombo(*m_baud);
    edited.m_eParity = CToolbox::ConvertUnsignedChartoParityEnum(IndexByte(m_parity));
    edited.m_eStop = CToolbox::ConvertUnsignedChartoStopEnum(IndexByte(m_stopBits));
    edited.m_eControlRts = CToolbox::ConvertUnsignedChartoControlRTSEnum(IndexByte(m_controlRts));
    edited.m_eRequireCts = CToolbox::ConvertUnsignedChartoRequireCTSEnum(IndexByte(m_requireCts));
    edited.m_eWiring = CToolbox::ConvertUnsignedChartoRS232Enum(
        static_cast<unsigned char>(m_wiring->currentIndex() + 1));
    edited.m_nRegsPerMsg = NormaliseMessageSizeCode(m_regsPerMsg->currentIndex());
    edited.m_nCoilsPerMsg = NormaliseMessageSizeCode(m_coilsPerMsg->currentIndex());
    edited.m_nProtocol = m_protocol->currentIndex() == 1 ? 1 : 0;
    const int b = m_byteOrder->checkedId();
    const int w = m_wordOrder->checkedId();
    edited.m_byOrder = (b == 1 && w == 1) ? 1 : (b == 0 && w == 0) ? 2 : (b == 0 && w == 1) ? 3 : 0;
    edited.m_byCharOrder = m_charOrder->checkedId() == 1 ? 1 : 0;
    if (!edited.Save(m_strAtrPath)) {
        // An empty path has shown the message already.
        if (!m_strAtrPath.empty())
            Prompt(kTextCannotSaveAtr, MB_OK);
        return;
    }
    m_Save = edited;
    QDialog::accept();
}

void CModbusRTUDlg::OnHelp() { m_Toolbox.DisplayContextSensitiveHelp(this, kHelpContext); }
