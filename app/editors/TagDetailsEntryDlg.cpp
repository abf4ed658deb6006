#include "TagDetailsEntryDlg.h"

#include "AddNewTagDlg.h"
#include "DialogKit.h"
#include "AppGlobals.h"
#include "Codepage.h"
#include "ComboAdapters.h"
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
#include "ModelStrings.h"
#include "ShellServices.h"
#include "TagAddressCheck.h"
#include "TagEntryDialog.h"
#include "TagRules.h"
#include "Text8.h"
#include "ValueTypes.h"
#include "WindowPlacement.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// What a data-type combo is given for a new tag, so that the default data type is selected.
constexpr uint32_t kNewTagDataType = 15;

// Keeps the Tag Database dialog's own controls disabled while the details window asks or
// checks something. Its child windows (this window, the expression dialog) stay usable.
class ParentDisabled {
public:
    explicit ParentDisabled(ITagDetailsOwner* owner)
        : ParentDisabled(owner ? owner->OwnerWindow() : nullptr) {}
    explicit ParentDisabled(QWidget* parent) {
        if (!parent)
            return;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && child->isEnabled()) {
                child->setEnabled(false);
                m_disabled.push_back(child);
            }
    }
    ~ParentDisabled() {
        for (const QPointer<QWidget>& child : m_disabled)
            if (child)
                child->setEnabled(true);
    }
    ParentDisabled(const ParentDisabled&) = delete;
    ParentDisabled& operator=(const ParentDisabled&) = delete;

private:
    std::vector<QPointer<QWidget>> m_disabled;
};

std::string PlcName(int plcIndex) {
    ITagAddressService* service = GetTagAddressService();
    return service ? service->GetPlcName(plcIndex) : std::string();
}

int KindChoiceOf(uint32_t kind) {
    switch (kind) {
    case TAG_KIND_PLC2:
        return 1;
    case TAG_KIND_INTERNAL:
        return 2;
    case TAG_KIND_EXPRESSION:
        return 3;
    default:
        return 0;
    }
}

} // namespace

TagDetailsEntryDlg::TagDetailsEntryDlg(ITagDetailsOwner* owner)
    : QDialog(owner ? owner->OwnerWindow() : nullptr), m_pParent(owner) {
    setObjectName("TagDetailsEntryDlg");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    m_name = new QLineEdit(this);
    m_name->setObjectName("m_TagName");
    m_name->setMaxLength(static_cast<int>(kMaxTagNameLength));
    m_plcName = new QLabel(this);
    m_plcName->setObjectName("m_PlcName");
    m_plcName->hide();

    const TagKindButtons kinds = MakeTagKindButtons(this);
    m_plc1 = kinds.plc1;
    m_plc2 = kinds.plc2;
    m_internal = kinds.internal;
    m_expression = kinds.expression;
    m_kinds = kinds.group;
    connect(m_kinds, &QButtonGroup::idClicked, this, &TagDetailsEntryDlg::OnKindClicked);

    m_dataType = new QComboBox(this);
    m_dataType->setObjectName("m_DataType");
    connect(m_dataType, &QComboBox::activated, this, &TagDetailsEntryDlg::OnDataTypeChanged);
    m_chars = new QSpinBox(this);
    m_chars->setObjectName("m_NumOfChars");
    m_chars->setRange(2, static_cast<int>(kMaxTagCharCount));
    m_chars->setSingleStep(2);

    m_addressLabel = new QLabel("Address String", this);
    m_addressLabel->setObjectName("m_AddressLabel");
    m_address = new QLineEdit(this);
    m_address->setObjectName("m_Address");
    // Where the plug-in's own address editor goes once the PLC host attaches it.
    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName("m_Placeholder");
    m_placeholder->hide();
    m_defineExpression = new QPushButton("Define Expression...", this);
    m_defineExpression->setObjectName("m_DefineExpression");
    m_defineExpression->setAutoDefault(false);
    connect(m_defineExpression, &QPushButton::clicked, this,
            &TagDetailsEntryDlg::OnDefineExpression);

    const InitialValueControls initial = MakeInitialValueControls(this);
    m_hasInitial = initial.hasInitial;
    m_initialLabel = initial.label;
    m_initial = initial.value;
    m_retentive = initial.retentive;
    connect(m_hasInitial, &QCheckBox::toggled, this, [this] { UpdateControls(); });

    m_apply = new QPushButton("&Apply Changes", this);
    m_apply->setObjectName("m_ApplyChanges");
    m_apply->setDefault(true);
    connect(m_apply, &QPushButton::clicked, this, &TagDetailsEntryDlg::OnApplyChanges);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("IDCANCEL");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &TagDetailsEntryDlg::reject);
    auto* help = new QPushButton("Help", this);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { ShowContextHelp(this, kHelpTagDetails); });
    PressHelpOnF1(this, help);

    QGroupBox* kindBox = MakeTagKindBox(this, kinds);

    auto* fields = new QGridLayout;
    auto labelled = [this, fields](const char* text, QWidget* field, int row) {
        auto* label = new QLabel(text, this);
        NameByLabel(label, field);
        fields->addWidget(label, row, 0);
    };
    labelled("Tag Name:", m_name, 0);
    fields->addWidget(m_name, 0, 1, 1, 2);
    labelled("Data Type:", m_dataType, 1);
    fields->addWidget(m_dataType, 1, 1);
    labelled("Number of Characters:", m_chars, 2);
    fields->addWidget(m_chars, 2, 1);
    NameByLabel(m_addressLabel, m_address);
    fields->addWidget(m_addressLabel, 3, 0);
    fields->addWidget(m_address, 3, 1, 1, 2);
    fields->addWidget(m_placeholder, 4, 1, 1, 2);
    fields->addWidget(m_defineExpression, 4, 1);
    fields->setColumnStretch(1, 1);
    // Room for a whole tag name and a typical address or expression without scrolling.
    const int fieldWidth =
        m_name->fontMetrics().averageCharWidth() * static_cast<int>(kMaxTagNameLength);
    m_name->setMinimumWidth(fieldWidth);
    m_address->setMinimumWidth(fieldWidth);

    QGroupBox* initialBox = MakeInitialValueBox(this, initial);

    auto* middle = new QHBoxLayout;
    middle->addWidget(kindBox);
    middle->addLayout(fields, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_plcName);
    layout->addLayout(middle);
    layout->addWidget(initialBox);
    layout->addLayout(buttons);

    m_plc1->setText(ToQString("PLC : " + PlcName(1)));
    m_plc2->setText(ToQString("PLC 2 : " + PlcName(2)));
    ITagPlcInfo* plcs = GetTagPlcInfo();
    m_plc2->setEnabled(plcs && plcs->IsPlcSelected(2));
    LoadTag();
}

TagDetailsEntryDlg::~TagDetailsEntryDlg() {
    if (m_pParent)
        m_pParent->OnDetailsClosed();
}

uint32_t TagDetailsEntryDlg::SelectedDataType() const {
    return ComboData(m_dataType, m_copy.dataType);
}

std::string TagDetailsEntryDlg::EnteredAddress() const {
    return Trim8(FromQString(m_address->text()));
}

uint32_t TagDetailsEntryDlg::EditedUseCount() const {
    return m_pEdited ? m_pEdited->useCount : 0;
}

void TagDetailsEntryDlg::LoadTag() {
    TagDatabase& tags = m_pParent->Tags();
    m_copy.Reset();
    m_pEdited = m_nRow >= 0 && !m_strName.empty() ? tags.FindTagByName(m_strName, true) : nullptr;
    m_initial->clear();
    m_bAdding = m_pEdited == nullptr;

    if (m_pEdited) {
        const Tag& tag = *m_pEdited;
        setWindowTitle("Edit Tag Details");
        m_apply->setText("&Apply Changes");
        m_name->setText(ToQString(tag.name));
        m_address->setText(
            ToQString(tag.kind == TAG_KIND_EXPRESSION ? tag.expressionText : tag.address));
        ApplyComboFill(m_dataType, FillDataTypeCombo(tag.dataType, kAddressTypeTagEditor));
        if (tag.hasInitialValue)
            m_initial->setText(ToQString(
                tag.dataType == ASCII_STRING
                    ? tag.initialText
                    : ValueTypeUtilities(tag.dataType).ImageToText(tag.initialValue.data())));
        m_copy = tag;
        if (!tag.hasInitialValue)
            m_copy.ClearInitialValue();
    } else {
        ModelResult report;
        const uint32_t highest = tags.GetHighestTagIndex(true, report);
        ShowModelMessages(report);
        if (highest >= kMaxTagIndex && !m_pParent->WorkingCopy().empty()) {
            {
                ParentDisabled disabled(m_pParent);
                LumicadeApp::ErrorMessageBox(IDS_TAGDETAILS_MAX_TAGS, MB_ICONINFORMATION);
            }
            m_strName = m_pParent->WorkingCopy().front()->name;
            m_nRow = 0;
            m_pParent->SelectRow(0);
            LoadTag();
            return;
        }
        setWindowTitle("Add New Tag Details");
        m_apply->setText(QStringLiteral("&") + "Add New Tag");
        m_name->clear();
        m_address->clear();
        ApplyComboFill(m_dataType, FillDataTypeCombo(kNewTagDataType, kAddressTypeTagEditor));
        m_copy.noDestination = 0;
        m_copy.charCount = 2;
        m_copy.dataType = static_cast<uint8_t>(ComboData(m_dataType, g_DefaultTagDataType));
        m_copy.kind = TAG_KIND_PLC1;
    }

    m_nKind = KindChoiceOf(m_copy.kind);
    m_chars->setValue(static_cast<int>(m_copy.charCount >= 2 ? m_copy.charCount : 2));
    m_hasInitial->setChecked(m_copy.hasInitialValue != 0);
    m_retentive->setChecked(m_copy.hasInitialValue && m_copy.retentive);
    if (QAbstractButton* radio = m_kinds->button(m_nKind))
        radio->setChecked(true);
    m_expression->setEnabled(
        !(m_pEdited && m_pEdited->useCount > 0 && m_pEdited->ioType == TAG_IO_READ_WRITE));
    if (m_bAdding)
        m_name->setFocus();
    else if (m_nKind == 0 || m_nKind == 1)
        m_address->setFocus();
    else if (m_nKind == 2)
        m_name->setFocus();
    else
        m_defineExpression->setFocus();
    UpdateControls(false);
}

void TagDetailsEntryDlg::UpdateControls(bool switchEditor) {
    (void)switchEditor; // the plug-in's address editor follows the kind here once attached
    const bool expression = m_nKind == 3;
    const bool internal = m_nKind == 2;
    m_addressLabel->setText(expression ? "Expression String" : "Address String");
    m_address->setEnabled(!internal);
    m_defineExpression->setVisible(expression);
    m_hasInitial->setEnabled(!expression);
    const bool initial = m_hasInitial->isEnabled() && m_hasInitial->isChecked();
    m_initial->setEnabled(initial);
    m_initialLabel->setEnabled(initial);
    m_retentive->setEnabled(initial);
    const bool plc = m_nKind == 0 || m_nKind == 1;
    ITagPlcInfo* plcs = GetTagPlcInfo();
    const bool thinkNDo = plc && plcs && plcs->IsThinkNDoPlc(m_nKind + 1);
    m_address->setReadOnly(expression || thinkNDo);
    m_dataType->setEnabled(EditedUseCount() == 0 && m_dataType->count() > 1);
    m_chars->setEnabled(SelectedDataType() == ASCII_STRING);
}

void TagDetailsEntryDlg::OnKindClicked(int id) {
    m_nKind = id;
    const bool named = !m_name->text().trimmed().isEmpty();
    if (id == 3) {
        m_address->setText(ToQString(m_copy.expressionText));
        UpdateControls();
        if (named)
            m_defineExpression->setFocus();
        else
            m_name->setFocus();
        return;
    }
    if (m_copy.kind == TAG_KIND_EXPRESSION && m_address->text() == ToQString(m_copy.expressionText))
        m_address->clear();
    UpdateControls();
    if (id != 2 && named)
        m_address->setFocus();
    else
        m_name->setFocus();
}

void TagDetailsEntryDlg::OnDataTypeChanged() {
    UpdateControls(false);
}

void TagDetailsEntryDlg::OnDefineExpression() {
    TagDatabase& tags = m_pParent->Tags();
    Tag edited(m_copy);
    bool accepted = false;
    {
        ParentDisabled disabled(m_pParent);
        ExpressionDlg dialog(this);
        dialog.tagDatabaseDialog = m_pParent;
        CopyTokenList(m_copy.tokens, dialog.tokens);
        dialog.noDestination = m_copy.noDestination;
        dialog.destinationIndex = m_copy.destinationIndex;
        dialog.destinationName = m_copy.destinationName;
        dialog.tagServices = &tags;
        dialog.ownerTagIndex = m_pEdited ? m_pEdited->index : 0;
        // A tag nothing uses yet (a new one included) may do without a destination.
        dialog.destinationOptional = !m_pEdited || m_pEdited->useCount == 0 ? 1 : 0;
        dialog.addNewTagDialog = [this, &dialog](TagDatabase& target) {
            AddNewTagDlg add(this);
            add.SetTarget(&target);
            add.adjustSize();
            PlaceBeside(&add, &dialog, dialog.findChild<QPushButton*>("2042"));
            return add.exec() == QDialog::Accepted;
        };
        // Beside this window, clear of its Define Expression... button.
        dialog.adjustSize();
        PlaceBeside(&dialog, this, m_defineExpression);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted) {
            edited.tokens = dialog.tokens;
            edited.expressionText = dialog.expressionText;
            edited.destinationIndex = dialog.destinationIndex;
            edited.destinationName = dialog.destinationName;
        }
    }
    if (!accepted)
        return;
    // The uses follow the references: dropped tags lose one, newly named tags gain one.
    std::vector<uint32_t> added, removed;
    DiffTagReferences(m_copy.tokens, edited.tokens, added, removed);
    for (uint32_t index : removed)
        tags.ReleaseTagUse(index, true);
    for (uint32_t index : added)
        if (Tag* tag = tags.FindTagByIndex(index, true))
            ++tag->useCount;
    if (edited.destinationIndex != 0 && edited.destinationIndex != m_copy.destinationIndex) {
        tags.ReleaseTagUse(m_copy.destinationIndex, true);
        if (Tag* tag = tags.FindTagByIndex(edited.destinationIndex, true))
            ++tag->useCount;
    }
    m_copy.tokens = edited.tokens;
    m_copy.destinationIndex = edited.destinationIndex;
    if (edited.destinationIndex != 0)
        m_copy.destinationName = edited.destinationName;
    m_copy.expressionText = edited.expressionText;
    m_address->setText(ToQString(m_copy.expressionText));
    m_address->setReadOnly(true);
}

void TagDetailsEntryDlg::Tell(unsigned id, unsigned type) {
    // Each message is shown with the Tag Database dialog disabled.
    ParentDisabled disabled(m_pParent);
    LumicadeApp::ErrorMessageBox(id, type);
}

bool TagDetailsEntryDlg::ReadName(CheckedEntry* entry) {
    const std::string name = ToUpper8(Trim8(FromQString(m_name->text())));
    unsigned refusal = 0;
    unsigned type = MB_ICONINFORMATION;
    if (name.empty()) {
        refusal = IDS_TAG_NAME_EMPTY;
        type = MB_OK;
    } else if (!IsTagNameAllowed(name)) {
        refusal = IDS_TAG_NAME_CHARACTERS;
    } else {
        for (const auto& tag : m_pParent->WorkingCopy())
            if (tag.get() != m_pEdited && EqualsNoCase8(Trim8(tag->name), name)) {
                refusal = IDS_TAG_NAME_EXISTS;
                break;
            }
    }
    if (refusal != 0) {
        Tell(refusal, type);
        m_name->setFocus();
        return false;
    }
    entry->name = name;
    return true;
}

bool TagDetailsEntryDlg::ReadAddress(CheckedEntry* entry) {
    entry->dataType = SelectedDataType();
    entry->expression = m_nKind == 3;
    const bool internal = m_nKind == 2;
    entry->address = internal || entry->expression ? std::string() : EnteredAddress();
    if (entry->expression && m_copy.tokens.empty()) {
        Tell(IDS_TAG_DEFINE_EXPRESSION, MB_ICONINFORMATION);
        m_defineExpression->setFocus();
        return false;
    }

    // The address through the plug-in of the tag's PLC; a tag in use keeps its IO type.
    entry->plcIndex = m_nKind == 1 ? 2 : 1;
    const bool inUse = m_pEdited && m_pEdited->useCount > 0;
    entry->ioType = m_pEdited ? m_pEdited->ioType : uint32_t{TAG_IO_READ_WRITE};
    int check = ADDRESS_INVALID;
    {
        ParentDisabled disabled(m_pParent);
        ModelResult report;
        check = TagAddressCheck().ValidateAddress(
            entry->address, entry->dataType, &entry->bytes, &entry->ioType, kAddressTypeTagEditor,
            inUse ? IO_CHECK_AGAINST_TAG : IO_CHECK_NONE, entry->plcIndex, true, report);
        ShowModelMessages(report);
    }
    if (check == ADDRESS_WRONG_DATA_TYPE) {
        m_dataType->setFocus();
        return false;
    }
    if (check == ADDRESS_INVALID || check == ADDRESS_IO_REFUSED) {
        m_address->setFocus();
        return false;
    }
    return true;
}

bool TagDetailsEntryDlg::ReadCharCount(CheckedEntry* entry) {
    entry->charCount = static_cast<uint32_t>(m_chars->value());
    if (entry->dataType == ASCII_STRING && !IsValidCharCount(entry->charCount)) {
        Tell(IDS_TAG_CHAR_COUNT, MB_ICONINFORMATION);
        m_chars->setFocus();
        m_chars->selectAll();
        return false;
    }
    return true;
}

bool TagDetailsEntryDlg::ReadInitialValue(CheckedEntry* entry) {
    entry->hasInitial = m_hasInitial->isChecked() && !entry->expression;
    entry->initialText = FromQString(m_initial->text());
    if (!entry->hasInitial)
        return true;
    // The value replaces the edited tag's own in the initial-value image.
    const uint32_t replaced = m_pEdited ? m_pEdited->GetInitialValueImageSize() : 0;
    bool fits = false;
    {
        ParentDisabled disabled(m_pParent);
        fits = CheckInitialValue(m_pParent->Tags(), entry->initialText, entry->dataType,
                                 entry->charCount, replaced);
    }
    if (!fits)
        m_initial->setFocus();
    return fits;
}

Tag* TagDetailsEntryDlg::TagToApply(uint32_t dataType, std::unique_ptr<Tag>* fresh) {
    if (m_pEdited)
        return m_pEdited;
    ModelResult report;
    const uint32_t highest = m_pParent->Tags().GetHighestTagIndex(true, report);
    ShowModelMessages(report);
    if (highest >= kMaxTagIndex) {
        Tell(IDS_TAG_INDEX_LIMIT, MB_OK);
        TakeDefaultTagDataType(dataType);
        return nullptr;
    }
    *fresh = std::make_unique<Tag>();
    (*fresh)->index = highest + 1;
    return fresh->get();
}

void TagDetailsEntryDlg::ApplyEntry(const CheckedEntry& entry, Tag& target) {
    TagDatabase& tags = m_pParent->Tags();
    target.name = entry.name;
    target.dataType = static_cast<uint8_t>(entry.dataType);
    target.charCount = entry.dataType == ASCII_STRING ? entry.charCount : 0;
    if (entry.address.empty()) {
        target.address.clear();
        target.FreeAddressBytes();
        if (entry.expression) {
            target.kind = TAG_KIND_EXPRESSION;
            target.ioType = m_copy.destinationIndex != 0 ? TAG_IO_WRITE_ONLY : TAG_IO_READ_ONLY;
        } else {
            target.kind = TAG_KIND_INTERNAL;
            target.ioType = TAG_IO_READ_WRITE;
        }
    } else {
        target.address = entry.address;
        target.SetAddressBytes(static_cast<uint32_t>(entry.bytes.size()),
                               entry.bytes.empty() ? nullptr : entry.bytes.data());
        target.kind = entry.plcIndex == 2 ? TAG_KIND_PLC2 : TAG_KIND_PLC1;
        target.ioType = static_cast<uint8_t>(entry.ioType);
    }
    if (target.kind != TAG_KIND_EXPRESSION) {
        // What the former expression held is let go.
        AdjustTagUseCounts(tags, false, true, m_copy.tokens);
        tags.ReleaseTagUse(m_copy.destinationIndex, true);
        DeleteTokenList(m_copy.tokens);
        m_copy.destinationIndex = 0;
        m_copy.destinationName.clear();
        m_copy.expressionText.clear();
    }
    target.destinationIndex = m_copy.destinationIndex;
    target.destinationName = m_copy.destinationName;
    target.tokens = m_copy.tokens;
    target.expressionText = m_copy.expressionText;
    target.noDestination = target.destinationIndex == 0 ? 1 : 0;
    TakeInitialValue(target, entry.hasInitial, entry.initialText, m_retentive->isChecked());
}

void TagDetailsEntryDlg::ShowAppliedTag(Tag* target, std::unique_ptr<Tag> fresh,
                                         const std::string& oldName) {
    m_pParent->SetModified();
    if (fresh) {
        // A new tag is appended and the window turns to the next new tag.
        m_pParent->WorkingCopy().push_back(std::move(fresh));
        m_pParent->InsertTagRow(target, -1);
        m_pParent->List()->scrollToBottom();
        m_strName.clear();
        m_nRow = -1;
        LoadTag();
        return;
    }
    int row = -1;
    for (size_t i = 0; i < m_pParent->WorkingCopy().size(); ++i)
        if (m_pParent->WorkingCopy()[i].get() == target)
            row = static_cast<int>(i);
    m_pParent->InsertTagRow(target, row);
    m_pParent->List()->scrollTo(m_pParent->List()->model()->index(row, 0));
    if (!EqualsNoCase8(oldName, target->name))
        m_pParent->RefreshRenamedReferences(oldName, target->name);
    m_strName = target->name;
    m_copy = *target;
}

void TagDetailsEntryDlg::OnApplyChanges() {
    // Each check that fails has told the user and put the focus on the control to mend.
    CheckedEntry entry;
    if (!ReadName(&entry) || !ReadAddress(&entry) || !ReadCharCount(&entry) ||
        !ReadInitialValue(&entry))
        return;
    std::unique_ptr<Tag> fresh;
    Tag* target = TagToApply(entry.dataType, &fresh);
    if (!target)
        return;
    // The data type becomes the default of new tags.
    TakeDefaultTagDataType(entry.dataType);
    const std::string oldName = target->name;
    ApplyEntry(entry, *target);
    ShowAppliedTag(target, std::move(fresh), oldName);
}

bool TagDetailsEntryDlg::TryClose() {
    bool differs = false;
    if (m_pEdited) {
        differs = !(m_copy == *m_pEdited);
    } else {
        Tag built(m_copy);
        built.dataType = static_cast<uint8_t>(SelectedDataType());
        if (built.dataType == ASCII_STRING)
            built.charCount = static_cast<uint32_t>(m_chars->value());
        built.name = Trim8(FromQString(m_name->text()));
        if (m_nKind == 0 || m_nKind == 1)
            built.address = EnteredAddress();
        differs = !(built == m_copy);
    }
    if (differs) {
        ParentDisabled disabled(m_pParent);
        if (LumicadeApp::ErrorMessageBox(IDS_TAGDETAILS_CLOSE_ASK, MB_YESNO) != IDYES)
            return false;
    }
    return true;
}

void TagDetailsEntryDlg::reject() {
    close();
}

void TagDetailsEntryDlg::closeEvent(QCloseEvent* event) {
    if (TryClose())
        event->accept();
    else
        event->ignore();
}
