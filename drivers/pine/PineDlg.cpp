#include "PineDlg.h"

#include "CompiledHelp.h"
#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "ToolboxCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr unsigned long kHelpContext = 409632;
constexpr int kStringCannotSave = 5;

// A byte setting of an edit within [low, high]; the range message otherwise.
bool ReadByte(QLineEdit* edit, int low, int high, uint8_t& value) {
    int number = value;
    if (!ReadIntInRange(edit, low, high, number))
        return false;
    value = static_cast<uint8_t>(number);
    return true;
}

} // namespace

CPineDlg::CPineDlg(QWidget* parent, const std::string& atrPath)
    : QDialog(parent), m_strAtrPath(atrPath) {
    setObjectName("1000");
    setWindowTitle("Siemens S7_200");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_revision = new QLabel(this);
    m_revision->setObjectName("7011");
    AddLabelledRow(grid, 0, "PLC Revision Number :", m_revision);
    m_baud = ListCombo(this, "7009", {}, false);
    AddLabelledRow(grid, 1, "Baud Rate", m_baud);
    m_parity = ListCombo(this, "7010", {"None", "Odd", "Even"});
    AddLabelledRow(grid, 2, "Parity", m_parity);
    m_stopBits = ListCombo(this, "7014", {"One", "Two"});
    AddLabelledRow(grid, 3, "Stop Bits", m_stopBits);
    m_dataBits = ListCombo(this, "7016", {"Seven", "Eight"});
    AddLabelledRow(grid, 4, "Data Bits", m_dataBits);
    m_dataTimeout = NumberEdit(this, "7008");
    AddLabelledRow(grid, 5, "Data Timeout (1-255)\n(tenths of a second)", m_dataTimeout);
    m_pollTimeout = NumberEdit(this, "7017");
    AddLabelledRow(grid, 6, "Poll Time Out (1-255)\n(tenths of a second)", m_pollTimeout);
    m_defaultNode = NumberEdit(this, "1000");
    AddLabelledRow(grid, 7, "PLC Default Node(0-31)", m_defaultNode);
    m_panelStation = NumberEdit(this, "1001");
    AddLabelledRow(grid, 8, "Panel Station Number(0-31)", m_panelStation);
    m_gapUpdateFactor = NumberEdit(this, "1002");
    AddLabelledRow(grid, 9, "Gap Update Factor(1-10)", m_gapUpdateFactor);
    m_highestStation = NumberEdit(this, "1003");
    AddLabelledRow(grid, 10, "Highest Station Address(1-31)", m_highestStation);
    layout->addLayout(grid);

    // Carried through the dialog without being shown: wiring and poll time.
    m_wiring = ListCombo(this, "7012", {"No", "Yes"}, false);
    m_wiring->hide();
    m_pollTime = NumberEdit(this, "7018");
    m_pollTime->setEnabled(false);
    m_pollTime->hide();

    AddOkCancelHelp(this, layout, [this] { OnHelp(); });
}

void CPineDlg::OnInitDialog() {
    m_Toolbox.SetAppType(FrameApplicationType());
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    if (AtrFileExists(m_strAtrPath.c_str()) && !m_Save.Load(m_strAtrPath))
        return;
    InsertAndSelectBaudrateinCombo(*m_baud, m_Save.m_eBaud);
    m_baud->setCurrentIndex(m_Save.m_eBaud);
    m_parity->setCurrentIndex(m_Save.m_eParity);
    m_stopBits->setCurrentIndex(m_Save.m_eStop);
    m_dataBits->setCurrentIndex(m_Save.m_eData);
    // RS485 (2) selects nothing in the two-item list.
    m_wiring->setCurrentIndex(m_Save.m_eWiring < m_wiring->count() ? m_Save.m_eWiring : -1);
    m_dataTimeout->setText(QString::number(m_Save.m_byDataTimeout));
    m_pollTime->setText(QString::number(m_Save.m_byPollTime));
    m_pollTimeout->setText(QString::number(m_Save.m_byPollTimeout));
    m_defaultNode->setText(QString::number(m_Save.m_byDefaultNode));
    m_panelStation->setText(QString::number(m_Save.m_byPanelStation));
    m_gapUpdateFactor->setText(QString::number(m_Save.m_byGapUpdateFactor));
    m_highestStation->setText(QString::number(m_Save.m_byHighestStation));
}

void CPineDlg::accept() {
    CSiemensS7_200Sav edited = m_Save;
    if (!ReadByte(m_dataTimeout, 1, 255, edited.m_byDataTimeout) ||
        !ReadByte(m_pollTime, 0, 255, edited.m_byPollTime) ||
        !ReadByte(m_pollTimeout, 1, 255, edited.m_byPollTimeout) ||
        !ReadByte(m_defaultNode, 0, 31, edited.m_byDefaultNode) ||
        !ReadByte(m_panelStation, 0, 31, edited.m_byPanelStation) ||
        !ReadByte(m_gapUpdateFactor, 1, 10, edited.m_byGapUpdateFactor) ||
        !ReadByte(m_highestStation, 1, 31, edited.m_byHighestStation))
        return;
    edited.m_eBaud = GetBaudrateFromCombo(*m_baud);
    edited.m_eParity = CToolbox::ConvertUnsignedChartoParityEnum(
        static_cast<unsigned char>(std::max(0, m_parity->currentIndex())));
    edited.m_eStop = CToolbox::ConvertUnsignedChartoStopEnum(
        static_cast<unsigned char>(std::max(0, m_stopBits->currentIndex())));
    edited.m_eData = CToolbox::ConvertUnsignedChartoDataEnum(
        static_cast<unsigned char>(std::max(0, m_dataBits->currentIndex())));
    if (!edited.Save(m_strAtrPath)) {
        // An empty path has shown the message already.
        if (!m_strAtrPath.empty())
            Prompt(LoadPluginString(kStringCannotSave), MB_OK);
        return;
    }
    m_Save = edited;
    QDialog::accept();
}

void CPineDlg::OnHelp() { ShowHtmlHelpContext(this, kHelpContext); }
