#include "SpruceDlg.h"

#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "StepperAddress.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned long kHelpContext = 475157;

} // namespace

AttributesDialog::AttributesDialog(QWidget* parent, const std::string& atrPath)
    : QDialog(parent), m_strAtrPath(atrPath) {
    setObjectName("1007");
    setWindowTitle("All Motion EZStepper Attributes");
    auto* layout = new QVBoxLayout(this);
    auto* revisionRow = new QHBoxLayout;
    auto* revisionLabel = new QLabel("DLL Revision", this);
    revisionLabel->setObjectName("1023");
    m_revision = new QLabel(this);
    m_revision->setObjectName("1022");
    revisionRow->addWidget(revisionLabel);
    revisionRow->addWidget(m_revision);
    revisionRow->addStretch();
    layout->addLayout(revisionRow);

    auto* frame = new QGroupBox(this);
    frame->setObjectName("1019");
    auto* grid = new QGridLayout(frame);
    m_baud = ListCombo(frame, "1010", {"1200", "2400", "4800", "9600", "19200", "38400"}, false);
    AddLabelledRow(grid, 0, "Baud Rate", m_baud);
    m_dataBits = ListCombo(frame, "1009", {"7", "8"}, false);
    AddLabelledRow(grid, 1, "Data Bits", m_dataBits);
    m_parity = ListCombo(frame, "1011", {"None", "Odd", "Even"}, false);
    AddLabelledRow(grid, 2, "Parity", m_parity);
    m_stopBits = ListCombo(frame, "1013", {"One", "Two"}, false);
    AddLabelledRow(grid, 3, "Stop Bits", m_stopBits);
    m_wiring = ListCombo(frame, "1012", {"RS232", "RS422", "RS485"}, false);
    AddLabelledRow(grid, 4, "Wiring", m_wiring);
    m_timeout = NumberEdit(frame, "1016");
    AddLabelledRow(grid, 5, "Time out", WithUnit(frame, m_timeout, "(in tenths of a second)"));
    m_pollTime = NumberEdit(frame, "1018");
    AddLabelledRow(grid, 6, "Poll Time", WithUnit(frame, m_pollTime, "(in tenths of a second)"));
    m_node = new QComboBox(frame);
    m_node->setObjectName("1029");
    AddLabelledRow(grid, 7, "Default Node Address", m_node);
    layout->addWidget(frame);
    AddOkCancelHelp(
        this, layout, [this] { OnHelp(); }, "1021", "1020", "1017");
}

void AttributesDialog::OnInitDialog() {
    if (AtrFileExists(m_strAtrPath.c_str()))
        m_Set.LoadFromFile(m_strAtrPath);
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    m_baud->setCurrentIndex(m_Set.m_eBaud);
    m_dataBits->setCurrentIndex(m_Set.m_eData);
    m_parity->setCurrentIndex(m_Set.m_eParity);
    m_stopBits->setCurrentIndex(m_Set.m_eStop);
    m_wiring->setCurrentIndex(m_Set.m_eWiring);
    m_timeout->setText(QString::number(m_Set.m_byTimeout));
    m_pollTime->setText(QString::number(m_Set.m_byPollTime));
    m_node->clear();
    for (const char* c = g_NodeAddressChars; *c; ++c)
        m_node->addItem(QString(QChar::fromLatin1(*c)));
    m_node->setCurrentIndex(
        m_node->findText(QString(QChar::fromLatin1(static_cast<char>(m_Set.m_byNodeAddress)))));
}

void AttributesDialog::accept() {
    const int timeout = LeadingNumber(m_timeout->text());
    if (timeout < 1 || timeout > 255) {
        Prompt(QString::asprintf("Invalid value for time out!\nTime out must be between %d and %d.",
                                 1, 255)
                   .toStdString(),
               MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int pollTime = LeadingNumber(m_pollTime->text());
    if (pollTime < 0 || pollTime > 255) {
        Prompt(QString::asprintf(
                   "Invalid value for poll time!\nPoll time must be between %d and %d.", 0, 255)
                   .toStdString(),
               MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_Set.m_byTimeout = static_cast<uint8_t>(timeout);
    m_Set.m_byPollTime = static_cast<uint8_t>(pollTime);
    const QString node = m_node->currentText();
    if (!node.isEmpty())
        m_Set.m_byNodeAddress = static_cast<uint8_t>(node.at(0).toLatin1());
    auto index = [](QComboBox* combo) {
        return static_cast<unsigned char>(std::max(0, combo->currentIndex()));
    };
    m_Set.m_eBaud = CToolbox::ConvertUnsignedChartoBaudEnum(index(m_baud));
    m_Set.m_eParity = CToolbox::ConvertUnsignedChartoParityEnum(index(m_parity));
    m_Set.m_eStop = CToolbox::ConvertUnsignedChartoStopEnum(index(m_stopBits));
    m_Set.m_eData = CToolbox::ConvertUnsignedChartoDataEnum(index(m_dataBits));
    m_Set.m_eWiring = CToolbox::ConvertUnsignedChartoRS232Enum(index(m_wiring));
    if (!m_Set.SaveToFile(m_strAtrPath)) {
        Prompt(kTextCannotSaveAtr, MB_OK);
        return;
    }
    QDialog::accept();
}

void AttributesDialog::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}
