#include "TeakDlg.h"

#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "TeakSave.h"
#include "Toolbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr unsigned long kHelpContext = 495696;

// A list with no selection stores 255.
int Selected(QComboBox* combo) {
    return combo->currentIndex() < 0 ? 255 : combo->currentIndex();
}

} // namespace

CTeak_Dlg::CTeak_Dlg(QWidget* parent, const std::string& atrPath)
    : QDialog(parent), m_strAtrPath(atrPath) {
    setObjectName("17000");
    setWindowTitle("PLC Attributes");
    auto* layout = new QVBoxLayout(this);
    auto* revisionRow = new QHBoxLayout;
    revisionRow->addWidget(new QLabel("PLC Revision:", this));
    m_revision = new QLabel(this);
    m_revision->setObjectName("1014");
    revisionRow->addWidget(m_revision);
    revisionRow->addStretch();
    layout->addLayout(revisionRow);

    auto* group = new QGroupBox("Communication Parameters", this);
    auto* grid = new QGridLayout(group);
    m_baud = ListCombo(group, "1023", {"1200", "2400", "4800", "9600", "19200", "38400"});
    AddLabelledRow(grid, 0, "Baud Rate", m_baud);
    m_wiring = ListCombo(group, "1018", {"RS232C", "RS485"});
    AddLabelledRow(grid, 1, "Wiring", m_wiring);
    m_dataBits = ListCombo(group, "1013", {"7bit", "8bit"});
    AddLabelledRow(grid, 2, "Data Bits", m_dataBits);
    m_parity = ListCombo(group, "1022", {"None", "Odd", "Even"});
    AddLabelledRow(grid, 3, "Parity", m_parity);
    m_stopBits = ListCombo(group, "1017", {"One", "Two"});
    AddLabelledRow(grid, 4, "Stop Bits", m_stopBits);
    m_controlRts = ListCombo(group, "1019", {"No", "Yes"});
    AddLabelledRow(grid, 5, "Control RTS", m_controlRts);
    // A fixed list like the others: the file knows only 0 "No" and 1 "Yes".
    m_requireCts = ListCombo(group, "1020", {"No", "Yes"});
    AddLabelledRow(grid, 6, "Require CTS", m_requireCts);
    m_timeout = NumberEdit(group, "1015");
    AddLabelledRow(grid, 7, "Timeout Time(1-255)",
                   WithUnit(group, m_timeout, "(tenths of a second)"));
    m_pollTime = NumberEdit(group, "1016");
    AddLabelledRow(grid, 8, "Poll Time (0-255)",
                   WithUnit(group, m_pollTime, "(tenths of a second)"));
    layout->addWidget(group);
    AddOkCancelHelp(this, layout, [this] { OnHelp(); });
}

void CTeak_Dlg::OnInitDialog() {
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " +
                   QString::fromLatin1(g_PlcIdentity.model));
    if (AtrFileExists(m_strAtrPath.c_str()) && !g_TeakAttributes.LoadFromFile(m_strAtrPath))
        return;
    const CTeak_Save& set = g_TeakAttributes;
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    m_baud->setCurrentIndex(set.m_nBaud);
    m_wiring->setCurrentIndex(set.m_nWiring);
    m_dataBits->setCurrentIndex(set.m_nDataBits);
    m_parity->setCurrentIndex(set.m_nParity);
    m_stopBits->setCurrentIndex(set.m_nStopBits);
    m_controlRts->setCurrentIndex(set.m_nControlRts);
    m_requireCts->setCurrentIndex(set.m_nRequireCts);
    m_timeout->setText(QString::number(set.m_byTimeout));
    m_pollTime->setText(QString::number(set.m_byPollTime));
}

void CTeak_Dlg::accept() {
    const int timeout = LeadingNumber(m_timeout->text());
    if (timeout < 1 || timeout > 255) {
        Prompt("Timeout value is invalid!", MB_OK | MB_ICONSTOP);
        return;
    }
    const int pollTime = LeadingNumber(m_pollTime->text());
    if (pollTime > 255) {
        Prompt("PollTime value is invalid!", MB_OK | MB_ICONSTOP);
        return;
    }
    CTeak_Save& set = g_TeakAttributes;
    set.m_nBaud = Selected(m_baud);
    set.m_nWiring = Selected(m_wiring);
    set.m_nDataBits = Selected(m_dataBits);
    set.m_nParity = Selected(m_parity);
    set.m_nStopBits = Selected(m_stopBits);
    set.m_nControlRts = Selected(m_controlRts);
    set.m_nRequireCts = Selected(m_requireCts);
    set.m_byTimeout = static_cast<uint8_t>(timeout);
    set.m_byPollTime = static_cast<uint8_t>(pollTime);
    if (!set.SaveToFile(m_strAtrPath)) {
        // An empty path has been reported by the writer already.
        if (!m_strAtrPath.empty())
            Prompt(kTextCannotSaveAtr, MB_OK);
        return;
    }
    QDialog::accept();
}

void CTeak_Dlg::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}
