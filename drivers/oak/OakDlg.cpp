#include "OakDlg.h"

#include "DialogKit.h"
#include "PlcFrame.h"
#include "ToolboxCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr unsigned long kHelpContext = 331872;
constexpr int kStringCannotSave = 9;

struct RANGE_CHECK {
    QLineEdit* edit;
    int low;
    int high;
    int* value;
};

} // namespace

CABSLCAICDlg::CABSLCAICDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("CABSLCAICDlg");
    setWindowTitle("Allen-Bradley SLC500/MicroLogix DH-485/AIC");
    auto* layout = new QVBoxLayout(this);
    auto* revisionRow = new QHBoxLayout;
    revisionRow->addWidget(new QLabel("PLC Revision Number :", this));
    m_revision = new QLabel("A.1", this);
    m_revision->setObjectName("8013");
    revisionRow->addWidget(m_revision);
    revisionRow->addStretch();
    layout->addLayout(revisionRow);

    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    m_baudRate = new QComboBox(box);
    m_baudRate->setObjectName("8012");
    m_panelStation = NumberEdit(box, "8007");
    m_defaultStation = NumberEdit(box, "8008");
    m_maxStation = NumberEdit(box, "8009");
    m_timeout = NumberEdit(box, "8010");
    m_pollTime = NumberEdit(box, "8011");
    AddLabelledRow(grid, 0, "Baud Rate", m_baudRate);
    AddLabelledRow(grid, 1, "Panel Station Number", m_panelStation);
    AddLabelledRow(grid, 2, "Default Station Number", m_defaultStation);
    AddLabelledRow(grid, 3, "Max Station Number", m_maxStation);
    AddLabelledRow(grid, 4, "Timeout Time(1-255)\n(tenths of a second)", m_timeout);
    AddLabelledRow(grid, 5, "Poll Time (0-255)\n(tenths of a second)", m_pollTime);
    layout->addWidget(box);
    AddOkCancelHelp(this, layout, [this] { OnHelp(); }, "1", "2", "8014");
    // Wide enough for the whole caption.
    setMinimumWidth(420);

    for (QLineEdit* station : {m_panelStation, m_defaultStation, m_maxStation})
        connect(station, &QLineEdit::textChanged, this, &CABSLCAICDlg::OnChangeStation);
}

bool CABSLCAICDlg::DoDataExchange() {
    const RANGE_CHECK checks[] = {
        {m_defaultStation, 0, 31, &m_nDefaultStation}, {m_maxStation, 0, 31, &m_nMaxStation},
        {m_panelStation, 0, 31, &m_nPanelStation},     {m_pollTime, 0, 255, &m_nPollTime},
        {m_timeout, 1, 255, &m_nTimeout},
    };
    for (const RANGE_CHECK& check : checks)
        if (!ReadIntInRange(check.edit, check.low, check.high, *check.value))
            return false;
    return true;
}

void CABSLCAICDlg::OnInitDialog() {
    m_Toolbox.SetAppType(FrameApplicationType());
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    if (AtrFileExists(m_strAtrFile.c_str()) && !m_Save.LoadFromFile(m_strAtrFile))
        return;
    InsertAndSelectBaudrateinCombo(*m_baudRate, m_Save.baudRate);
    RemoveUnwantedBaudRates(m_Toolbox, *m_baudRate);
    m_nDefaultStation = m_Save.defaultStation;
    m_nMaxStation = m_Save.maxStation;
    m_nPanelStation = m_Save.panelStation;
    m_nPollTime = m_Save.pollTime;
    m_nTimeout = m_Save.timeout;
    m_bFilling = true;
    m_defaultStation->setText(QString::number(m_nDefaultStation));
    m_maxStation->setText(QString::number(m_nMaxStation));
    m_panelStation->setText(QString::number(m_nPanelStation));
    m_pollTime->setText(QString::number(m_nPollTime));
    m_timeout->setText(QString::number(m_nTimeout));
    m_bFilling = false;
}

// A station typed out of range is reported at once.
void CABSLCAICDlg::OnChangeStation() {
    if (!m_bFilling)
        DoDataExchange();
}

void CABSLCAICDlg::accept() {
    // The range checks name the edit in the order panel, default, max, time-out, poll time.
    const RANGE_CHECK checks[] = {
        {m_panelStation, 0, 31, &m_nPanelStation},     {m_defaultStation, 0, 31, &m_nDefaultStation},
        {m_maxStation, 0, 31, &m_nMaxStation},         {m_timeout, 1, 255, &m_nTimeout},
        {m_pollTime, 0, 255, &m_nPollTime},
    };
    for (const RANGE_CHECK& check : checks)
        if (!ReadIntInRange(check.edit, check.low, check.high, *check.value))
            return;
    m_Save.SetDefaultStation(static_cast<uint8_t>(m_nDefaultStation));
    m_Save.SetPanelStation(static_cast<uint8_t>(m_nPanelStation));
    m_Save.SetMaxStation(static_cast<uint8_t>(m_nMaxStation));
    m_Save.baudRate = GetBaudrateFromCombo(*m_baudRate);
    m_Save.SetTimeout(static_cast<uint8_t>(m_nTimeout));
    m_Save.SetPollTime(static_cast<uint8_t>(m_nPollTime));
    if (!m_Save.SaveToFile(m_strAtrFile)) {
        // An empty path has shown the message already. The dialog stays open, so the
        // settings typed are not lost without notice.
        if (!m_strAtrFile.empty())
            ShowPluginString(kStringCannotSave);
        return;
    }
    QDialog::accept();
}

void CABSLCAICDlg::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}
