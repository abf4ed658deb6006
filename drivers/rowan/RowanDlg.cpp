#include "RowanDlg.h"

#include "AtrBytes.h"
#include "DialogKit.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "ToolboxCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

const char* const kTextCannotSave = "Error M03_7: Unable to save PLC attributes file (*.atr).";
const char* const kTextCannotOpen = "Error M02_5: Unable to open Attributes files (*.atr).";

// The marquee's settings for this controller are fixed: every setting list only shows.

int Index(QComboBox* combo) {
    return std::max(0, combo->currentIndex());
}

} // namespace

std::string RowanAtrImage(const ROWAN_ATTRIBUTES& r) {
    CAtrWriter out;
    out.Header(r.mfgCode, r.modelCode, r.protocolCode);
    out.U16LE(11);
    out.U8(CToolbox::ConvertBaudrateEnumtoUnsignedChar(r.baud));
    out.U8(CToolbox::ConvertDataEnumtoUnsignedChar(r.data));
    out.U8(CToolbox::ConvertParityEnumtoUnsignedChar(r.parity));
    out.U8(CToolbox::ConvertStopEnumtoUnsignedChar(r.stop));
    out.U8(30);
    out.U8(0);
    out.U8(CToolbox::ConvertRS232EnumtoUnsignedChar(r.wiring));
    out.U8(CToolbox::ConvertControlRTSEnumtoUnsignedChar(r.controlRts));
    out.U8(CToolbox::ConvertRequireCTSEnumtoUnsignedChar(r.requireCts));
    return out.Bytes();
}

bool SaveRowanAttributes(const std::string& path, const ROWAN_ATTRIBUTES& record) {
    if (path.empty()) {
        Prompt(kTextCannotSave, MB_OK);
        return false;
    }
    return WriteFileAtomic(path, RowanAtrImage(record));
}

bool LoadRowanAttributes(const std::string& path, ROWAN_ATTRIBUTES& record) {
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) {
        Prompt(kTextCannotOpen, MB_OK);
        return false;
    }
    uint8_t b[kRowanAtrFileSize] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), kRowanAtrFileSize));
    record.baud = CToolbox::ConvertUnsignedChartoBaudEnum(b[34]);
    record.data = CToolbox::ConvertUnsignedChartoDataEnum(b[35]);
    record.parity = CToolbox::ConvertUnsignedChartoParityEnum(b[36]);
    record.stop = CToolbox::ConvertUnsignedChartoStopEnum(b[37]);
    record.wiring = CToolbox::ConvertUnsignedChartoRS232Enum(b[40]);
    record.controlRts = CToolbox::ConvertUnsignedChartoControlRTSEnum(b[41]);
    record.requireCts = CToolbox::ConvertUnsignedChartoRequireCTSEnum(b[42]);
    return true;
}

CRowanDlg::CRowanDlg(QWidget* parent, const std::string& atrPath)
    : QDialog(parent), m_strAtrPath(atrPath) {
    setObjectName("6000");
    setWindowTitle("Keyence CV5000 Attributes");
    setMinimumWidth(360); // room for the whole caption
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_revision = new QLabel(this);
    m_revision->setObjectName("6002");
    AddLabelledRow(grid, 0, "PLC Revision Number :", m_revision);
    m_baud = ListCombo(this, "6000", {"9600", "19200", "38400"}, false);
    AddLabelledRow(grid, 1, "Baud Rate :", m_baud);
    m_dataBits = ListCombo(this, "1009", {"7", "8"}, false);
    AddLabelledRow(grid, 2, "Data Bits :", m_dataBits);
    m_stopBits = ListCombo(this, "6001", {"One", "Two"}, false);
    AddLabelledRow(grid, 3, "Stop Bits :", m_stopBits);
    m_parity = ListCombo(this, "3007", {"None", "Odd", "Even"}, false);
    AddLabelledRow(grid, 4, "Parity :", m_parity);
    m_controlRts = ListCombo(this, "6003", {"No", "Yes"}, false);
    AddLabelledRow(grid, 5, "Control RTS :", m_controlRts);
    m_requireCts = ListCombo(this, "6004", {"No", "Yes"}, false);
    AddLabelledRow(grid, 6, "Require CTS :", m_requireCts);
    m_transmit = ListCombo(this, "5003", {"RS 232", "RS 422"}, false);
    AddLabelledRow(grid, 7, "Transmit :", m_transmit);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Delimiter = CR", this));
    // The Help button opens the settings' own topic (the first one is the address help).
    AddOkCancelHelp(this, layout, [this] {
        CToolbox().DisplayContextSensitiveHelp(this, g_PlcIdentity.helpContextId2);
    });
}

void CRowanDlg::OnInitDialog() {
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    if (AtrFileExists(m_strAtrPath.c_str()) && !LoadRowanAttributes(m_strAtrPath, m_Record))
        return;
    CToolbox toolbox;
    toolbox.SetAppType(FrameApplicationType());
    m_baud->clear();
    m_baud->addItems({"9600", "19200", "38400"});
    m_baud->setCurrentIndex(m_Record.baud == BAUD_9600 ? 0 : m_Record.baud == BAUD_19200 ? 1 : 2);
    m_dataBits->setCurrentIndex(CToolbox::ConvertDataEnumtoUnsignedChar(m_Record.data));
    m_stopBits->setCurrentIndex(CToolbox::ConvertStopEnumtoUnsignedChar(m_Record.stop));
    m_parity->setCurrentIndex(CToolbox::ConvertParityEnumtoUnsignedChar(m_Record.parity));
    m_controlRts->setCurrentIndex(
        CToolbox::ConvertControlRTSEnumtoUnsignedChar(m_Record.controlRts));
    m_requireCts->setCurrentIndex(
        CToolbox::ConvertRequireCTSEnumtoUnsignedChar(m_Record.requireCts));
    m_transmit->setCurrentIndex(CToolbox::ConvertRS232EnumtoUnsignedChar(m_Record.wiring));
}

void CRowanDlg::accept() {
    CToolbox toolbox;
    toolbox.SetAppType(FrameApplicationType());
    auto byte = [](QComboBox* combo) { return static_cast<unsigned char>(Index(combo)); };
    m_Record.baud = GetBaudrateFromCombo(*m_baud);
    m_Record.parity = CToolbox::ConvertUnsignedChartoParityEnum(byte(m_parity));
    m_Record.stop = CToolbox::ConvertUnsignedChartoStopEnum(byte(m_stopBits));
    m_Record.controlRts = CToolbox::ConvertUnsignedChartoControlRTSEnum(byte(m_controlRts));
    m_Record.requireCts = CToolbox::ConvertUnsignedChartoRequireCTSEnum(byte(m_requireCts));
    m_Record.wiring = CToolbox::ConvertUnsignedChartoRS232Enum(byte(m_transmit));
    m_Record.data = CToolbox::ConvertUnsignedChartoDataEnum(byte(m_dataBits));
    if (!SaveRowanAttributes(m_strAtrPath, m_Record)) {
        if (!m_strAtrPath.empty())
            Prompt(kTextCannotSave, MB_OK);
        return;
    }
    QDialog::accept();
}
