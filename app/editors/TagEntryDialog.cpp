#include "TagEntryDialog.h"

#include "AddNewTagDlg.h"
#include "AppGlobals.h"
#include "Codepage.h"
#include "ComboAdapters.h"
#include "DialogKit.h"
#include "DialogParts.h"
#include "EditorsStrings.h"
#include "ExpressionCompile.h"
#include "ExpressionDlg.h"
#include "ExpressionTags.h"
#include "ExpressionText.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "PlcDetailsList.h"
#include "ShellServices.h"
#include "TagRules.h"
#include "Text8.h"
#include "ValueTypes.h"

#include <QButtonGroup>
#include "WindowPlacement.h"
#include "TagAddressCheck.h"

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

ExpressionEditorFn& ExpressionEditor() {
    static ExpressionEditorFn editor;
    return editor;
}

// What a data-type combo passes for a new tag, so that the default data type is selected.
constexpr uint32_t kNewTagDataType = 15;

ITagPlcInfo* PlcInfo() {
    return GetTagPlcInfo();
}

std::string PlcName(int plcIndex) {
    ITagAddressService* service = GetTagAddressService();
    return service ? service->GetPlcName(plcIndex) : std::string();
}

bool IsThinkNDo(int plcIndex) {
    ITagPlcInfo* plcs = PlcInfo();
    return plcs && plcs->IsThinkNDoPlc(plcIndex);
}

} // namespace

void SetExpressionEditor(ExpressionEditorFn editor) {
    ExpressionEditor() = std::move(editor);
}

void InstallExpressionEditor() {
    SetExpressionEditor(EditTagExpression);
    SetDefaultAddNewTagDialog([](TagDatabase& tags) {
        AddNewTagDlg dialog;
        dialog.SetTarget(&tags);
        return dialog.exec() == QDialog::Accepted;
    });
}

bool IsValidCharCount(uint32_t count) {
    return count >= 2 && count <= kMaxTagCharCount && count % 2 == 0;
}

bool CheckInitialValue(TagDatabase& tags, const std::string& text, uint32_t dataType,
                       uint32_t charCount, uint32_t replacedBytes) {
    Tag probe;
    probe.dataType = static_cast<uint8_t>(dataType);
    probe.charCount = charCount;
    probe.hasInitialValue = 1;
    const uint32_t needed = probe.GetInitialValueImageSize();
    if (needed > replacedBytes && !tags.CanAddInitialValueBytes(needed - replacedBytes, true)) {
        ErrorMessageBox(IDS_TAG_INITIAL_NO_ROOM, MB_OK);
        return false;
    }
    const std::string value = Trim8(text);
    const bool valid = dataType == ASCII_STRING
                           ? value.size() <= charCount
                           : ValueTypeUtilities(dataType).IsValidValueText(value);
    if (!valid) {
        ErrorMessageBox(IDS_TAG_INITIAL_INVALID, MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void TakeInitialValue(Tag& tag, bool has, const std::string& text, bool retentive) {
    tag.ClearInitialValue();
    if (!has)
        return;
    const std::string value = Trim8(text);
    if (tag.dataType == ASCII_STRING)
        tag.initialText = value;
    else
        ValueTypeUtilities(tag.dataType).TextToImage(value, tag.initialValue.data());
    tag.retentive = retentive ? 1 : 0;
    tag.hasInitialValue = 1;
}

TagEntryDialog::TagEntryDialog(ProjectChanges* changes, QWidget* parent)
    : QDialog(parent), m_changes(changes) {
    setObjectName("TagEntryDialog");
    setWindowTitle("Tag Entry");

    m_title = new QLabel(this);
    m_title->setObjectName("m_Title");
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_name = new QLineEdit(this);
    m_name->setObjectName("m_TagName");
    m_name->setReadOnly(true);

    const TagKindButtons kinds = MakeTagKindButtons(this);
    m_plc1 = kinds.plc1;
    m_plc2 = kinds.plc2;
    m_internal = kinds.internal;
    m_expression = kinds.expression;
    m_kinds = kinds.group;
    connect(m_kinds, &QButtonGroup::idClicked, this, &TagEntryDialog::OnKindChosen);

    m_dataType = new QComboBox(this);
    m_dataType->setObjectName("m_DataType");
    connect(m_dataType, &QComboBox::activated, this, &TagEntryDialog::OnDataTypeChanged);
    m_ioType = new QLabel(this);
    m_ioType->setObjectName("m_IOType");
    m_charLabel = new QLabel("Number of Characters:", this);
    m_chars = new QSpinBox(this);
    m_chars->setObjectName("m_NumOfChars");
    m_chars->setRange(2, static_cast<int>(kMaxTagCharCount));
    m_chars->setSingleStep(2);

    m_addressLabel = new QLabel("Address String", this);
    m_addressLabel->setObjectName("m_AddressLabel");
    m_address = new QLineEdit(this);
    m_address->setObjectName("m_Address");
    // Where a plug-in's own address editor goes when the tag's PLC offers one.
    m_addressPlace = new QWidget(this);
    m_addressPlace->setObjectName("m_AddressPlace");
    m_addressPlace->hide();
    m_addressHost.m_pParent = this;
    m_addressHost.m_pOwnEdit = m_address;
    m_addressHost.m_pPlaceholder = m_addressPlace;
    m_defineExpression = new QPushButton("Define Expression...", this);
    m_defineExpression->setObjectName("m_DefineExpression");
    connect(m_defineExpression, &QPushButton::clicked, this, &TagEntryDialog::OnDefineExpression);

    const InitialValueControls initial = MakeInitialValueControls(this);
    m_hasInitial = initial.hasInitial;
    m_initialLabel = initial.label;
    m_initial = initial.value;
    m_retentive = initial.retentive;
    connect(m_hasInitial, &QCheckBox::toggled, this, &TagEntryDialog::UpdateControls);

    auto* nameRow = new QFormLayout;
    nameRow->addRow("Enter Tag Details for the Tag", m_name);

    QGroupBox* kindBox = MakeTagKindBox(this, kinds);

    auto* typeGrid = new QGridLayout;
    auto* dataTypeLabel = new QLabel("Data Type:", this);
    NameByLabel(dataTypeLabel, m_dataType);
    NameByLabel(m_charLabel, m_chars);
    NameByLabel(m_addressLabel, m_address);
    typeGrid->addWidget(dataTypeLabel, 0, 0);
    typeGrid->addWidget(m_dataType, 0, 1);
    typeGrid->addWidget(m_ioType, 0, 2);
    typeGrid->addWidget(m_charLabel, 1, 0);
    typeGrid->addWidget(m_chars, 1, 1);
    typeGrid->addWidget(m_addressLabel, 2, 0);
    typeGrid->addWidget(m_address, 2, 1, 1, 2);
    typeGrid->addWidget(m_addressPlace, 2, 1, 1, 2);
    typeGrid->addWidget(m_defineExpression, 3, 1);
    typeGrid->setColumnStretch(1, 1);

    QGroupBox* initialBox = MakeInitialValueBox(this, initial);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(nameRow);
    auto* middle = new QHBoxLayout;
    middle->addWidget(kindBox);
    middle->addLayout(typeGrid, 1);
    layout->addLayout(middle);
    layout->addWidget(initialBox);
    // Help shows the address help of PLC 1's plug-in (the topic its PlcDetails reports); the
    // dialog's own page when there is no PLC.
    const PlcDetailsList* plcs = GetAppPlcSet();
    const PlcDetails* plc1 = plcs ? plcs->GetPlc(1) : nullptr;
    const unsigned plcTopic = plc1 ? plc1->GetDetails().helpContextId : 0;
    AddTagDialogButtons(this, layout, plcTopic ? plcTopic : kHelpTagEntry);
}

void TagEntryDialog::Prepare(TagDatabase& owner, const Tag& tag,
                              const TAG_ENTRY_REQUEST& request) {
    m_owner = &owner;
    m_request = request;
    m_tag = tag;
    m_kindChoice = request.kindChoice;

    m_initial->clear();
    m_hasInitial->setChecked(tag.hasInitialValue != 0);
    m_retentive->setChecked(tag.hasInitialValue && tag.retentive);

    if (request.editMode) {
        m_title->setText("EDIT TAG DETAILS");
        ApplyComboFill(m_dataType, FillDataTypeCombo(tag.dataType, request.addressType));
        m_ioType->setText(ToQString("IO Type : " + GetIOTypeName(tag.ioType)));
        if (tag.hasInitialValue)
            m_initial->setText(ToQString(
                tag.dataType == ASCII_STRING
                    ? tag.initialText
                    : ValueTypeUtilities(tag.dataType).ImageToText(tag.initialValue.data())));
    } else {
        m_title->setText("ADD NEW TAG DETAILS");
        ApplyComboFill(m_dataType, FillDataTypeCombo(kNewTagDataType, request.addressType));
        std::string allowed;
        GetDefaultIOType(request.addressType, &allowed);
        m_ioType->setText(ToQString("Expected IO Type : " + allowed));
    }

    m_address->setText(ToQString(tag.address));
    m_name->setText(ToQString(tag.name));
    m_plc1->setText(ToQString("PLC : " + PlcName(1)));
    m_plc2->setText(ToQString("PLC 2 : " + PlcName(2)));
    ITagPlcInfo* plcs = PlcInfo();
    m_plc2->setEnabled(plcs && plcs->IsPlcSelected(2));
    m_plc2->hide();
    m_chars->setValue(static_cast<int>(tag.charCount >= 2 ? tag.charCount : 2));
    if (QAbstractButton* radio = m_kinds->button(m_kindChoice))
        radio->setChecked(true);
    if (m_kindChoice == 3)
        ShowExpressionText();

    const bool sharedTag = request.editMode && tag.useCount >= 2;
    m_expression->setEnabled(IsIOTypeSelectable(request.addressType) &&
                             (m_kindChoice == 3 || !sharedTag));
    m_expression->show();
    AttachAddressEditor();
    UpdateControls();

    if (m_kindChoice == 0 || m_kindChoice == 1) {
        m_address->setFocus();
        m_addressHost.SetFocus();
    }
    if (request.internalOnly && m_kindChoice == 2) {
        for (QRadioButton* radio : {m_plc1, m_plc2, m_internal, m_expression})
            radio->setEnabled(false);
        m_address->setEnabled(false);
        m_address->clear();
        m_addressHost.Enable(false);
    }
}

void TagEntryDialog::AttachAddressEditor() {
    const bool plc = m_kindChoice == 0 || m_kindChoice == 1;
    const int ioRule = m_request.editMode && m_tag.useCount >= 2 ? 1 : 0;
    const uint32_t ioType =
        m_request.editMode ? m_tag.ioType : GetDefaultIOType(m_request.addressType, nullptr);
    // The stored address is the tag's only while the tag stays with the same PLC.
    const bool samePlc = plc && m_tag.kind == static_cast<uint32_t>(m_kindChoice + 1);
    m_addressHost.SetAddress(plc ? m_kindChoice + 1 : 3,
                             samePlc ? m_tag.addressBytes : std::vector<uint8_t>(),
                             static_cast<int>(SelectedDataType()),
                             static_cast<int>(m_request.addressType), static_cast<int>(ioType),
                             ioRule);
}

std::string TagEntryDialog::AddressText() const {
    return m_addressHost.HasEditor() ? m_addressHost.GetAddress() : FromQString(m_address->text());
}

bool TagEntryDialog::Run(TagDatabase& owner, Tag& tag,
                          const TAG_ENTRY_REQUEST& request) {
    Prepare(owner, tag, request);
    adjustSize();
    PlaceBeside(this, parentWidget(), m_opener);
    m_shown = true;
    const bool accepted = exec() == QDialog::Accepted;
    m_shown = false;
    if (accepted)
        tag = m_tag;
    return accepted;
}

uint32_t TagEntryDialog::SelectedDataType() const {
    return ComboData(m_dataType, m_tag.dataType);
}

void TagEntryDialog::ShowExpressionText() {
    std::string text = m_tag.expressionText;
    if (text.empty())
        TokensToExpressionText(m_tag.tokens, text);
    m_address->setText(ToQString(text));
}

void TagEntryDialog::UpdateControls() {
    const bool expression = m_kindChoice == 3;
    const bool internal = m_kindChoice == 2;
    m_addressLabel->setText(expression ? "Expression String" : "Address String");
    m_address->setEnabled(!internal && !(m_request.internalOnly && internal));
    m_addressHost.Enable(m_address->isEnabled());
    m_defineExpression->setVisible(expression);
    m_hasInitial->setEnabled(!expression);
    const bool initial = m_hasInitial->isEnabled() && m_hasInitial->isChecked();
    m_initial->setEnabled(initial);
    m_initialLabel->setEnabled(initial);
    m_retentive->setEnabled(initial);

    const bool plc = m_kindChoice == 0 || m_kindChoice == 1;
    const bool thinkNDo = plc && IsThinkNDo(m_kindChoice + 1);
    m_address->setReadOnly(expression || thinkNDo);
    const bool sharedTag = m_request.editMode && m_tag.useCount >= 2;
    m_dataType->setEnabled(m_dataType->count() > 1 && !sharedTag &&
                           !(thinkNDo && !m_address->text().trimmed().isEmpty()));
    const bool isString = SelectedDataType() == ASCII_STRING;
    m_chars->setEnabled(isString);
    m_charLabel->setEnabled(isString);
}

void TagEntryDialog::OnKindChosen() {
    m_kindChoice = m_kinds->checkedId();
    AttachAddressEditor();
    if (m_kindChoice == 3)
        ShowExpressionText();
    else if (m_address->isReadOnly())
        m_address->setText(ToQString(m_tag.kind == TAG_KIND_EXPRESSION ? "" : m_tag.address));
    UpdateControls();
}

void TagEntryDialog::OnDataTypeChanged() {
    m_addressHost.SetDataType(static_cast<int>(SelectedDataType()));
    UpdateControls();
}

void TagEntryDialog::OnDefineExpression() {
    ExpressionEditorFn& editor = ExpressionEditor();
    if (!editor || !m_owner)
        return;
    Tag edited(m_tag);
    if (!editor(this, *m_owner, edited))
        return;
    // The uses follow the references: dropped tags lose one, newly named tags gain one.
    std::vector<uint32_t> added, removed;
    DiffTagReferences(m_tag.tokens, edited.tokens, added, removed);
    for (uint32_t index : removed)
        m_owner->ReleaseTagUse(index, true);
    for (uint32_t index : added)
        if (Tag* tag = m_owner->FindTagByIndex(index, true))
            ++tag->useCount;
    if (!m_tag.noDestination && edited.destinationIndex != m_tag.destinationIndex) {
        m_owner->ReleaseTagUse(m_tag.destinationIndex, true);
        if (Tag* tag = m_owner->FindTagByIndex(edited.destinationIndex, true))
            ++tag->useCount;
    }
    m_tag.tokens = edited.tokens;
    m_tag.destinationIndex = edited.destinationIndex;
    if (edited.destinationIndex != 0)
        m_tag.destinationName = edited.destinationName;
    m_tag.expressionText = edited.expressionText;
    m_address->setText(ToQString(m_tag.expressionText));
    m_address->setReadOnly(true);
}

int TagEntryDialog::ApplyAddress(TagDatabase& owner, Tag& tag,
                                  const TAG_ENTRY_REQUEST& request, const std::string& address,
                                  uint32_t dataType, uint32_t charCount, bool showMessages) {
    m_owner = &owner;
    m_request = request;
    m_tag = tag;
    m_kindChoice = request.kindChoice;
    const int result = ApplyAddressToMembers(address, dataType, charCount, showMessages);
    if (result == TAG_ADDRESS_PLC || result == TAG_ADDRESS_NONE)
        tag = m_tag;
    return result;
}

int TagEntryDialog::ApplyAddressToMembers(const std::string& addressText, uint32_t dataType,
                                           uint32_t charCount, bool showMessages) {
    int plcIndex = 1;
    switch (m_kindChoice) {
    case 1:
        plcIndex = 2;
        break;
    case 2:
        plcIndex = 3;
        break;
    case 3:
        plcIndex = 4;
        break;
    default:
        break;
    }
    uint32_t ioType =
        m_request.editMode ? m_tag.ioType : GetDefaultIOType(m_request.addressType, nullptr);
    std::string address = Trim8(addressText);
    std::vector<uint8_t> bytes;
    uint32_t kind = 0;
    int result = TAG_ADDRESS_INVALID;

    if (address.empty()) {
        if (m_kindChoice >= 0 && m_kindChoice <= 2) {
            result = TAG_ADDRESS_NONE;
            kind = TAG_KIND_INTERNAL;
        } else if (m_kindChoice == 3) {
            if (m_tag.tokens.empty())
                return TAG_ADDRESS_NO_EXPRESSION;
            if (dataType == ASCII_STRING)
                return TAG_ADDRESS_STRING_EXPRESSION;
            result = TAG_ADDRESS_NONE;
            kind = TAG_KIND_EXPRESSION;
            m_tag.noDestination = IsNotWriteOnlyCapable(m_request.addressType) ? 1 : 0;
            ioType = m_tag.noDestination ? TAG_IO_READ_ONLY : TAG_IO_WRITE_ONLY;
        } else {
            return TAG_ADDRESS_INVALID;
        }
    } else {
        const int ioRule = m_request.editMode && m_tag.useCount >= 2 ? IO_CHECK_AGAINST_TAG
                                                                     : IO_CHECK_BY_ADDRESS_TYPE;
        ModelResult report;
        const int check =
            TagAddressCheck().ValidateAddress(address, dataType, &bytes, &ioType, m_request.addressType,
                                     ioRule, plcIndex > 2 ? 1 : plcIndex, showMessages, report);
        ShowModelMessages(report);
        if (check == ADDRESS_INVALID || check == ADDRESS_WRONG_DATA_TYPE ||
            check == ADDRESS_IO_REFUSED)
            return check;
        if (check == ADDRESS_VALID) {
            result = TAG_ADDRESS_PLC;
            kind = m_kindChoice == 1 ? TAG_KIND_PLC2 : TAG_KIND_PLC1;
        } else {
            result = TAG_ADDRESS_NONE;
            kind = m_kindChoice == 3 ? TAG_KIND_EXPRESSION : TAG_KIND_INTERNAL;
            bytes.clear();
        }
    }

    m_tag.kind = kind;
    m_tag.address = result == TAG_ADDRESS_PLC ? address : std::string();
    if (result == TAG_ADDRESS_PLC && !bytes.empty()) {
        m_tag.SetAddressBytes(static_cast<uint32_t>(bytes.size()), bytes.data());
    } else {
        m_tag.FreeAddressBytes();
    }
    m_tag.charCount = charCount;
    m_tag.ioType = static_cast<uint8_t>(ioType);
    m_tag.dataType = static_cast<uint8_t>(dataType);
    if (m_changes)
        m_changes->SetTagsModified();
    return result;
}

void TagEntryDialog::accept() {
    const uint32_t dataType = SelectedDataType();
    const uint32_t charCount = static_cast<uint32_t>(m_chars->value());
    const bool expression = m_kindChoice == 3;

    if (dataType == ASCII_STRING && !IsValidCharCount(charCount)) {
        ErrorMessageBox(IDS_TAG_CHAR_COUNT, MB_ICONINFORMATION);
        m_chars->setFocus();
        m_chars->selectAll();
        return;
    }
    const bool initial = m_hasInitial->isChecked() && !expression;
    if (initial) {
        // The tag's own entry in the image is replaced, not added to.
        uint32_t replaced = 0;
        if (m_request.editMode)
            if (const Tag* old = m_owner->TagToRead(m_tag.index, true))
                replaced = old->GetInitialValueImageSize();
        if (!CheckInitialValue(*m_owner, FromQString(m_initial->text()), dataType, charCount,
                               replaced)) {
            m_initial->setFocus();
            return;
        }
    }
    Tag before(m_tag);
    m_tag.dataType = static_cast<uint8_t>(dataType);
    m_tag.charCount = charCount;
    TakeInitialValue(m_tag, initial, FromQString(m_initial->text()), m_retentive->isChecked());

    const std::string address =
        (m_kindChoice == 2 || expression) ? std::string() : AddressText();
    const int result = ApplyAddressToMembers(address, dataType, charCount, true);
    switch (result) {
    case TAG_ADDRESS_INVALID:
    case TAG_ADDRESS_IO_REFUSED:
        m_tag = before;
        m_address->setFocus();
        return;
    case TAG_ADDRESS_WRONG_TYPE:
        m_tag = before;
        m_dataType->setFocus();
        return;
    case TAG_ADDRESS_NO_EXPRESSION:
        m_tag = before;
        ErrorMessageBox(IDS_TAG_DEFINE_EXPRESSION, MB_ICONSTOP);
        m_defineExpression->setFocus();
        return;
    case TAG_ADDRESS_STRING_EXPRESSION:
        m_tag = before;
        ErrorMessageBox(IDS_TAG_EXPRESSION_ASCII, MB_ICONSTOP);
        m_dataType->setFocus();
        return;
    default:
        break;
    }

    if (m_tag.kind != TAG_KIND_EXPRESSION) {
        AdjustTagUseCounts(*m_owner, false, true, m_tag.tokens);
        DeleteTokenList(m_tag.tokens);
        m_owner->ReleaseTagUse(m_tag.destinationIndex, true);
        m_tag.destinationIndex = 0;
    }
    TakeDefaultTagDataType(dataType);
    QDialog::accept();
}
