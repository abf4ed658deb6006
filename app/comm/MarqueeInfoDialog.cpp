#include "MarqueeInfoDialog.h"

#include "AppServices.h"
#include "DialogKit.h"
#include "Codepage.h"
#include "CommStrings.h"
#include "FormatString.h"
#include "HelpTopics.h"
#include "MarqueeInfo.h"
#include "ModelMessages.h"
#include "Messages.h"
#include "PanelGlobal.h"
#include "PlcDetailsList.h"
#include "ProductVariants.h"
#include "ShellServices.h"
#include "Text8.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room around the text of a field: its frame, margins and the cursor.
constexpr int kFieldPadding = 16;

// The character of a byte; a 0 byte holds no character, so the field stays empty.
std::string Char(uint8_t c) {
    return c ? std::string(1, char(c)) : std::string();
}

// The manufacturer and model texts of the plug-in of a PLC family; empty when none has it.
void PlcTexts(uint8_t maker, uint8_t model, std::string& manufacturer, std::string& modelText) {
    HMODULE module = nullptr;
    PLC_DETAILS details{};
    if (!ReportModelResult(PlcDetailsList::LoadPlcByCodes(maker, model, &module, &details)))
        return;
    FreePluginLibrary(module);
    manufacturer = details.manufacturer;
    modelText = std::string(details.model) + " " + details.nameSuffix;
}

} // namespace

MarqueeInfoDialog::MarqueeInfoDialog(unsigned /*templateId*/, QWidget* parent) : QDialog(parent) {
    setObjectName("MarqueeInfoDialog");
    setWindowTitle("Marquee Information");

    auto* revisions = new QGroupBox("Revisions", this);
    auto* revisionForm = new QFormLayout(revisions);
    AddField(revisionForm, "Exec Software", "m_strExecSoftware");
    AddField(revisionForm, "Hardware", "m_strHardware");
    AddField(revisionForm, "Boot Software", "m_strBootSoftware");

    auto* memory = new QGroupBox("Memory  (bytes)", this);
    auto* memoryForm = new QFormLayout(memory);
    AddField(memoryForm, "Exec Flash", "m_strExecFlash");
    AddField(memoryForm, "User Memory Flash", "m_strUserMemoryFlash");
    AddField(memoryForm, "System Memory", "m_strSystemMemory");
    AddField(memoryForm, "Driver Memory", "m_strDriverMemory");
    AddField(memoryForm, "User Program", "m_strUserProgram");
    AddField(memoryForm, "Free Memory", "m_strFreeMemory");
    AddField(memoryForm, "User Memory", "m_strUserMemory");

    auto* driver = new QGroupBox("PLC Driver", this);
    auto* driverLayout = new QHBoxLayout(driver);
    auto* plc1 = new QGroupBox("PLC", driver);
    auto* plc1Form = new QFormLayout(plc1);
    AddField(plc1Form, "PLC Manufacturer", "m_strPlcManufacturer");
    AddField(plc1Form, "PLC Model", "m_strPlcModel");
    AddField(plc1Form, "PLC Driver Code Revision", "m_strPlcDriverRevision");
    auto* plc2 = new QGroupBox("PLC 2", driver);
    auto* plc2Form = new QFormLayout(plc2);
    AddField(plc2Form, "PLC Manufacturer", "m_strPlc2Manufacturer");
    AddField(plc2Form, "PLC Model", "m_strPlc2Model");
    AddField(plc2Form, "PLC Driver Code Revision", "m_strPlc2DriverRevision");
    driverLayout->addWidget(plc1);
    driverLayout->addWidget(plc2);

    auto* product = new QGroupBox("Product Type", this);
    auto* productLayout = new QVBoxLayout(product);
    auto* productField = new QLineEdit(product);
    productField->setObjectName("m_strProductType");
    productField->setReadOnly(true);
    productLayout->addWidget(productField);

    auto* option = new QGroupBox("Option Board", this);
    auto* optionForm = new QFormLayout(option);
    AddField(optionForm, "Option Board Type", "m_strOptionBoardType");
    AddField(optionForm, "Hardware Revision", "m_strOptionHardwareRevision");
    AddField(optionForm, "Software Revision", "m_strOptionSoftwareRevision");
    m_hardwareRevLabel =
        qobject_cast<QLabel*>(optionForm->labelForField(Field("m_strOptionHardwareRevision")));
    m_softwareRevLabel =
        qobject_cast<QLabel*>(optionForm->labelForField(Field("m_strOptionSoftwareRevision")));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
    buttons->button(QDialogButtonBox::Help)->setObjectName("IDHELP");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowContextHelp(this, kHelpMarqueeInfo); });
    PressHelpOnF1(this, buttons->button(QDialogButtonBox::Help));

    auto* left = new QVBoxLayout;
    left->addWidget(revisions);
    left->addWidget(product);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(memory);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(driver);
    layout->addWidget(option);
    layout->addWidget(buttons);

    OnInitDialog();
}

QLineEdit* MarqueeInfoDialog::AddField(QFormLayout* form, const char* label, const char* name) {
    auto* field = new QLineEdit(form->parentWidget());
    field->setObjectName(name);
    field->setReadOnly(true);
    form->addRow(label, field);
    return field;
}

QLineEdit* MarqueeInfoDialog::Field(const char* name) const {
    return findChild<QLineEdit*>(name);
}

void MarqueeInfoDialog::OnInitDialog() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MARQUEE_INFO& info = g_MarqueeInfo;
    auto set = [this](const char* name, const std::string& text) {
        Field(name)->setText(ToQString(text));
    };
    set("m_strHardware", Char(info.byHardwareRev));
    set("m_strBootSoftware",
        Char(info.byBootRevLetter) + "." + std::to_string(info.byBootRevNumber));
    set("m_strExecSoftware",
        Char(info.byExecRevLetter) + "." + std::to_string(info.byExecRevNumber));

    set("m_strExecFlash", std::to_string(MarqueeInfo32(info.execFlash)));
    set("m_strUserMemoryFlash", std::to_string(MarqueeInfo32(info.userMemoryFlash)));
    set("m_strSystemMemory", std::to_string(MarqueeInfo32(info.systemMemory)));
    set("m_strDriverMemory", std::to_string(MarqueeInfo32(info.driverMemory)));
    set("m_strUserProgram", std::to_string(MarqueeInfo32(info.userProgram)));
    set("m_strFreeMemory", std::to_string(MarqueeInfo32(info.freeMemory)));
    set("m_strUserMemory", std::to_string(MarqueeInfo32(info.userMemory)));

    std::string manufacturer, model;
    // Codes 0 and 0: the marquee holds no program, so there is no PLC to name.
    if (info.byPlc1Maker != 0 || info.byPlc1Model != 0)
        PlcTexts(info.byPlc1Maker, info.byPlc1Model, manufacturer, model);
    set("m_strPlcManufacturer", manufacturer);
    set("m_strPlcModel", model);
    set("m_strPlcDriverRevision", Char(info.byPlc1DriverRev));
    if (info.byPlc2Maker != 0 && info.byPlc2Model != 0) {
        std::string manufacturer2, model2;
        PlcTexts(info.byPlc2Maker, info.byPlc2Model, manufacturer2, model2);
        set("m_strPlc2Manufacturer", manufacturer2);
        set("m_strPlc2Model", model2);
    }
    set("m_strPlc2DriverRevision", Char(info.byPlc2DriverRev));
    // The PLC names are shown whole: each field widens to its text.
    for (const char* name :
         {"m_strPlcManufacturer", "m_strPlcModel", "m_strPlc2Manufacturer", "m_strPlc2Model"}) {
        QLineEdit* field = Field(name);
        const int textWidth = field->fontMetrics().horizontalAdvance(field->text());
        field->setMinimumWidth(std::max(field->minimumWidth(), textWidth + kFieldPadding));
    }

    std::string productName;
    GetProductNameForDevice(productName, info.byDeviceType);
    set("m_strProductType",
        productName.empty() ? LoadFormattedString(IDS_INFO_UNKNOWN_DEVICE) : productName);

    std::string board;
    g_Panel.GetOptionBoardName(info.byOptionBoardId, info.byOptionBoardHwRev, board);
    set("m_strOptionBoardType", board);
    const bool fitted = g_Panel.IsValidOptionBoardID(info.byOptionBoardId);
    bool software = false;
    if (fitted) {
        set("m_strOptionHardwareRevision", Char(info.byOptionBoardHwRev));
        const std::string sw = Char(info.byOptionBoardSwRev);
        if (!Trim8(sw).empty() && info.byOptionBoardSwRev != 0) {
            set("m_strOptionSoftwareRevision", sw);
            software = true;
        }
    }
    m_hardwareRevLabel->setVisible(fitted);
    Field("m_strOptionHardwareRevision")->setVisible(fitted);
    m_softwareRevLabel->setVisible(software);
    Field("m_strOptionSoftwareRevision")->setVisible(software);
    QApplication::restoreOverrideCursor();
}
