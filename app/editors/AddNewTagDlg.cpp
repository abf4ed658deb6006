#include "AddNewTagDlg.h"

#include "Codepage.h"
#include "ComboAdapters.h"
#include "DialogKit.h"
#include "DialogParts.h"
#include "EditorsStrings.h"
#include "HelpTopics.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "TagEntryDialog.h"
#include "TagRules.h"
#include "Text8.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr uint32_t kNewTagDataType = 15; // selects the default data type of new tags
// The object type under which the dialog checks addresses (no IO rule applies).
constexpr uint32_t kAddNewTagAddressType = 1;

std::string PlcName(int plcIndex) {
    ITagAddressService* service = GetTagAddressService();
    return service ? service->GetPlcName(plcIndex) : std::string();
}
} // namespace

AddNewTagDlg::AddNewTagDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AddNewTagDlg");
    setWindowTitle("Add New Tag");

    m_name = new QLineEdit(this);
    m_name->setObjectName("m_TagName");
    m_name->setMaxLength(static_cast<int>(kMaxTagNameLength));
    m_plc = new QRadioButton(ToQString("PLC : " + PlcName(1)), this);
    m_plc->setObjectName("m_PlcTag");
    m_plc2 = new QRadioButton(ToQString("PLC 2 : " + PlcName(2)), this);
    m_plc2->setObjectName("m_Plc2Tag");
    ITagPlcInfo* plcs = GetTagPlcInfo();
    m_plc2->setEnabled(plcs && plcs->IsPlcSelected(2));
    m_plc2->hide();
    m_internal = new QRadioButton("Internal Tag", this);
    m_internal->setObjectName("m_InternalTag");
    m_kinds = new QButtonGroup(this);
    m_kinds->addButton(m_plc, 0);
    m_kinds->addButton(m_plc2, 1);
    m_kinds->addButton(m_internal, 2);
    connect(m_kinds, &QButtonGroup::idClicked, this, &AddNewTagDlg::UpdateKind);

    m_dataType = new QComboBox(this);
    m_dataType->setObjectName("m_DataType");
    connect(m_dataType, &QComboBox::activated, this, &AddNewTagDlg::OnDataTypeChanged);
    m_charLabel = new QLabel("Number of Characters:", this);
    m_chars = new QSpinBox(this);
    m_chars->setObjectName("m_NumOfChars");
    NameByLabel(m_charLabel, m_chars);
    m_chars->setRange(2, static_cast<int>(kMaxTagCharCount));
    m_chars->setSingleStep(2);
    m_address = new QLineEdit(this);
    m_address->setObjectName("m_Address");

    m_hasInitial = new QCheckBox("Initial Value/Retentive Flag", this);
    m_hasInitial->setObjectName("m_HasInitialValue");
    connect(m_hasInitial, &QCheckBox::toggled, this, &AddNewTagDlg::OnInitialToggled);
    m_initialLabel = new QLabel("Initial Value:", this);
    m_initial = new QLineEdit(this);
    m_initial->setObjectName("m_InitialValue");
    NameByLabel(m_initialLabel, m_initial);
    m_retentive = new QCheckBox("Retentive", this);
    m_retentive->setObjectName("m_Retentive");

    auto* form = new QFormLayout;
    form->addRow("Tag Name:", m_name);
    form->addRow("Data Type:", m_dataType);
    form->addRow(m_charLabel, m_chars);
    form->addRow("PLC Address:", m_address);

    auto* kindBox = new QGroupBox("Tag Type", this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    kindLayout->addWidget(m_plc);
    kindLayout->addWidget(m_plc2);
    kindLayout->addWidget(m_internal);
    kindLayout->addStretch();

    auto* initialBox = new QGroupBox(this);
    auto* initialLayout = new QGridLayout(initialBox);
    initialLayout->addWidget(m_hasInitial, 0, 0, 1, 2);
    initialLayout->addWidget(m_initialLabel, 1, 0);
    initialLayout->addWidget(m_initial, 1, 1);
    initialLayout->addWidget(m_retentive, 2, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addWidget(kindBox, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(initialBox);
    AddTagDialogButtons(this, layout, kHelpTagEntry)->setText("Add");

    // The start state: PLC tag, the default data type, no initial value.
    ApplyComboFill(m_dataType, FillDataTypeCombo(kNewTagDataType, kAddressTypeTagEditor));
    m_hasInitial->setChecked(false);
    m_retentive->setChecked(false);
    OnInitialToggled(false);
    m_plc->setChecked(true);
    UpdateKind();
    OnDataTypeChanged();
}

void AddNewTagDlg::UpdateKind() {
    const int choice = m_kinds->checkedId();
    bool addressEnabled = choice != 2;
    if (addressEnabled) {
        ITagPlcInfo* plcs = GetTagPlcInfo();
        if (plcs && plcs->IsThinkNDoPlc(choice == 1 ? 2 : 1))
            addressEnabled = false;
    }
    m_address->setEnabled(addressEnabled);
}

void AddNewTagDlg::OnDataTypeChanged() {
    const bool isString = ComboData(m_dataType) == ASCII_STRING;
    m_chars->setEnabled(isString);
    m_charLabel->setEnabled(isString);
}

void AddNewTagDlg::OnInitialToggled(bool checked) {
    m_initial->setEnabled(checked);
    m_initialLabel->setEnabled(checked);
    m_retentive->setEnabled(checked);
    if (!checked) {
        m_initial->clear();
        m_retentive->setChecked(false);
    }
}

void AddNewTagDlg::accept() {
    if (!m_target)
        return;
    const std::string name = ToUpper8(Trim8(FromQString(m_name->text())));
    if (name.empty()) {
        ErrorMessageBox(IDS_TAG_NAME_EMPTY, MB_OK);
        m_name->setFocus();
        return;
    }
    if (!IsTagNameAllowed(name)) {
        ErrorMessageBox(IDS_TAG_NAME_CHARACTERS, MB_ICONINFORMATION);
        m_name->setFocus();
        return;
    }
    if (m_target->TagToReadByName(name, true)) {
        ErrorMessageBox(IDS_TAG_NAME_EXISTS, MB_ICONINFORMATION);
        m_name->setFocus();
        return;
    }

    const uint32_t dataType = ComboData(m_dataType, DISCRETE);
    const int choice = m_kinds->checkedId();
    const int plcIndex = choice == 0 ? 1 : 2;
    std::string address = choice == 2 ? std::string() : FromQString(m_address->text());
    std::vector<uint8_t> bytes;
    uint32_t ioType = TAG_IO_READ_WRITE;
    ModelResult report;
    const int check = TagAddressCheck().ValidateAddress(address, dataType, &bytes, &ioType,
                                                        kAddNewTagAddressType, IO_CHECK_NONE,
                                                        plcIndex, true, report);
    ShowModelMessages(report);
    if (check != ADDRESS_VALID && check != ADDRESS_EMPTY) {
        m_address->setFocus();
        return;
    }

    const uint32_t charCount = static_cast<uint32_t>(m_chars->value());
    if (dataType == ASCII_STRING && !IsValidCharCount(charCount)) {
        ErrorMessageBox(IDS_TAG_CHAR_COUNT, MB_ICONINFORMATION);
        m_chars->setFocus();
        m_chars->selectAll();
        return;
    }
    const bool initial = m_hasInitial->isChecked();
    if (initial &&
        !CheckInitialValue(*m_target, FromQString(m_initial->text()), dataType, charCount, 0)) {
        m_initial->setFocus();
        return;
    }
    TakeDefaultTagDataType(dataType);

    auto tag = std::make_unique<Tag>();
    ModelResult indexReport;
    tag->index = m_target->GetHighestTagIndex(true, indexReport) + 1;
    ShowModelMessages(indexReport);
    tag->name = name;
    tag->dataType = static_cast<uint8_t>(dataType);
    tag->charCount = dataType == ASCII_STRING ? charCount : 0;
    if (check == ADDRESS_VALID) {
        tag->kind = choice == 0 ? TAG_KIND_PLC1 : TAG_KIND_PLC2;
        tag->address = address;
        tag->SetAddressBytes(static_cast<uint32_t>(bytes.size()),
                             bytes.empty() ? nullptr : bytes.data());
        tag->ioType = static_cast<uint8_t>(ioType);
    } else {
        tag->kind = TAG_KIND_INTERNAL;
    }
    TakeInitialValue(*tag, initial, FromQString(m_initial->text()), m_retentive->isChecked());
    m_target->WorkingCopy().push_back(std::move(tag));
    QDialog::accept();
}
