#include "EmbeddedItemDialog.h"

#include "Codepage.h"
#include "ComboAdapters.h"
#include "DialogKit.h"
#include "EditorsStrings.h"
#include "EmbeddedRecord.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "MessageTagLinks.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "ShellServices.h"
#include "TagRules.h"
#include "ValueTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr size_t kMaxPrinterString = 40;

// The kind names, by kind 5 to 11; the editor offers the first five.
const char* const kKindNames[] = {"Discrete", "Numeric", "String", "Time",
                                  "Date",     "Printer", "Slave"};
constexpr int kFirstKind = EMBED_DISCRETE;
constexpr int kOfferedKinds = 5;

const char* const kJustifications[] = {"Leading Zeros", "Leading Spaces", "Trailing Spaces"};
const char* const kTimeFormats[] = {"HH_MM_SS_24", "HH_MM_24", "HH_MM_SS_12", "HH_MM_12"};
const char* const kDateFormats[] = {"DD_MMM_YY", "DD_MM_YY", "MM_DD_YY", "YY_MM_DD"};

uint8_t At(const std::string& r, size_t i) {
    return i < r.size() ? static_cast<uint8_t>(r[i]) : 0;
}

// The text from `pos` up to its 0 byte, never beyond the record's length byte.
std::string TextAt(const std::string& r, size_t* pos) {
    const size_t end = std::min(r.size(), static_cast<size_t>(At(r, 1)) + 1);
    std::string text;
    while (*pos < end && r[*pos] != '\0')
        text.push_back(r[(*pos)++]);
    if (*pos < end)
        ++*pos; // the 0
    return text;
}

QStringList Texts(const char* const* texts, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << texts[i];
    return list;
}

QToolButton* Arrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The value rules of a data type in *format, saying so when the type has no value classes.
ValueTypeUtilities ValueRules(uint32_t type, uint32_t* format)
{
    ModelResult report;
    ValueTypeUtilities values(type, format, &report);
    ShowModelMessages(report);
    return values;
}

} // namespace

EmbeddedItemDialog::EmbeddedItemDialog(TagPtrList& projectTags, ProjectChanges* changes,
                                       QWidget* parent)
    : QDialog(parent), m_changes(changes), m_tags(projectTags) {
    setObjectName("EmbeddedItemDialog");
    setWindowTitle("Embedding Data  Value");

    m_kindCombo = new QComboBox(this);
    m_kindCombo->setObjectName("m_EmbeddedCommand");
    connect(m_kindCombo, &QComboBox::activated, this, &EmbeddedItemDialog::OnKindChosen);
    m_tagCombo = new QComboBox(this);
    m_tagCombo->setObjectName("m_TagCombo");

    m_numericBox = new QGroupBox("Selected tag is a numeric tag", this);
    m_formatCombo = new QComboBox(m_numericBox);
    m_formatCombo->setObjectName("m_DisplayFormat");
    connect(m_formatCombo, &QComboBox::activated, this, [this] {
        uint32_t format = m_format;
        ValueTypeUtilities values = ValueRules(NumericDataType(), &format);
        m_format = values.SelectFormatFromCombo(ComboText(m_formatCombo), true);
        RefreshNumericLimits();
    });
    m_justifyCombo = ListCombo(m_numericBox, "m_Justification", Texts(kJustifications, 3));
    connect(m_justifyCombo, &QComboBox::activated, this, [this](int index) {
        m_justify = index;
        RefreshNumericLimits();
    });
    m_auto = new QCheckBox("Auto Chec&k", m_numericBox);
    m_auto->setObjectName("m_Auto");
    connect(m_auto, &QCheckBox::clicked, this, &EmbeddedItemDialog::OnAutoToggled);
    m_totalEdit = NumberEdit(m_numericBox, "m_TotalDigits");
    m_fractionEdit = NumberEdit(m_numericBox, "m_FractionalDigits");
    for (QLineEdit* edit : {m_totalEdit, m_fractionEdit}) {
        edit->setMaxLength(3);
        edit->setMaximumWidth(60);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { OnDigitsEdited(edit); });
    }
    m_totalSpin[0] = Arrow(m_numericBox, Qt::UpArrow);
    m_totalSpin[1] = Arrow(m_numericBox, Qt::DownArrow);
    m_fractionSpin[0] = Arrow(m_numericBox, Qt::UpArrow);
    m_fractionSpin[1] = Arrow(m_numericBox, Qt::DownArrow);
    connect(m_totalSpin[0], &QToolButton::clicked, this, [this] { StepDigits(m_totalEdit, 1); });
    connect(m_totalSpin[1], &QToolButton::clicked, this, [this] { StepDigits(m_totalEdit, -1); });
    connect(m_fractionSpin[0], &QToolButton::clicked, this,
            [this] { StepDigits(m_fractionEdit, 1); });
    connect(m_fractionSpin[1], &QToolButton::clicked, this,
            [this] { StepDigits(m_fractionEdit, -1); });
    m_sample = new QLabel(m_numericBox);
    m_sample->setObjectName("m_Sample");

    auto digitsRow = [](QLineEdit* edit, QToolButton* up, QToolButton* down) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(edit);
        row->addWidget(up);
        row->addWidget(down);
        row->addStretch();
        return row;
    };
    auto* numeric = new QFormLayout(m_numericBox);
    numeric->addRow("Display Format", m_formatCombo);
    numeric->addRow("Justification", m_justifyCombo);
    numeric->addRow(m_auto);
    numeric->addRow("Total Digits", digitsRow(m_totalEdit, m_totalSpin[0], m_totalSpin[1]));
    numeric->addRow("Fractional Digits",
                    digitsRow(m_fractionEdit, m_fractionSpin[0], m_fractionSpin[1]));
    numeric->addRow("Sample:", m_sample);

    m_discreteBox = new QGroupBox("Selected tag is a discrete tag", this);
    m_onText = new QLineEdit(m_discreteBox);
    m_onText->setObjectName("m_OnText");
    m_offText = new QLineEdit(m_discreteBox);
    m_offText->setObjectName("m_OffText");
    m_onText->setMaxLength(int(kMaxOnOffText));
    m_offText->setMaxLength(int(kMaxOnOffText));
    auto* discrete = new QFormLayout(m_discreteBox);
    discrete->addRow("On Text", m_onText);
    discrete->addRow("Off Text", m_offText);

    m_timeBox = new QGroupBox("Time command", this);
    m_timeCombo = ListCombo(m_timeBox, "m_TimeFormat", Texts(kTimeFormats, 4));
    auto* time = new QFormLayout(m_timeBox);
    time->addRow("Time Format", m_timeCombo);
    m_dateBox = new QGroupBox("Date command", this);
    m_dateCombo = ListCombo(m_dateBox, "m_DateFormat", Texts(kDateFormats, 4));
    auto* date = new QFormLayout(m_dateBox);
    date->addRow("Date Format", m_dateCombo);

    m_add = new QPushButton("&Add", this);
    m_add->setObjectName("1");
    m_add->setDefault(true);
    m_delete = new QPushButton("&Delete", this);
    m_delete->setObjectName("IDC_DELETE");
    m_cancel = new QPushButton("&Cancel", this);
    m_cancel->setObjectName("2");
    auto* help = new QPushButton("&Help", this);
    help->setObjectName("57670");
    // A click on Cancel or Delete must not move the focus out of the tag combo first: that
    // would check the name the user is leaving behind.
    m_delete->setFocusPolicy(Qt::TabFocus);
    m_cancel->setFocusPolicy(Qt::TabFocus);
    connect(m_add, &QPushButton::clicked, this, &EmbeddedItemDialog::accept);
    connect(m_delete, &QPushButton::clicked, this, &EmbeddedItemDialog::OnDelete);
    connect(m_cancel, &QPushButton::clicked, this, &EmbeddedItemDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowContextHelp(this, kHelpEmbeddedItem); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { ShowContextHelp(this, kHelpEmbeddedItem); });

    auto* top = new QVBoxLayout;
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel("Embedded Command", this));
    kindRow->addWidget(m_kindCombo);
    kindRow->addStretch();
    top->addLayout(kindRow);
    top->addWidget(new QLabel("Select tag from where value will be read for embedded data", this));
    top->addWidget(m_tagCombo);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_numericBox);
    auto* right = new QVBoxLayout;
    right->addWidget(m_discreteBox);
    right->addWidget(m_timeBox);
    right->addWidget(m_dateBox);
    right->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_add, m_delete, m_cancel, help})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(&m_tagControl, &TagControl::TagChanged, this, [this] {
        if (m_kind == EMBED_NUMERIC)
            RefreshNumericLimits();
    });
    connect(&m_tagControl, &TagControl::TagEdited, this, [this] {
        m_tagControl.FillAll();
        if (m_kind == EMBED_NUMERIC)
            RefreshNumericLimits();
    });
}

std::string EmbeddedItemDialog::NewItemRecord(int kind) {
    EmbeddedItem item;
    item.kind = static_cast<uint8_t>(kind);
    if (kind == EMBED_NUMERIC) {
        const uint32_t type = GetDefaultDataType(ADDR_TYPE_EMBEDDED_NUMERIC);
        const ValueTypeUtilities values(type);
        item.displayFormat = static_cast<uint8_t>(values.GetNaturalFormat());
        item.digits = static_cast<uint8_t>(values.GetMarqueeFormatCode());
        item.fill = FILL_LEADING_SPACES;
    }
    return BuildEmbeddedItem(item);
}

uint32_t EmbeddedItemDialog::AddressTypeOfKind(int kind) const {
    switch (kind) {
    case EMBED_DISCRETE:
        return ADDR_TYPE_EMBEDDED_DISCRETE;
    case EMBED_NUMERIC:
        return ADDR_TYPE_EMBEDDED_NUMERIC;
    case EMBED_STRING:
        return ADDR_TYPE_EMBEDDED_STRING;
    default:
        return 0;
    }
}

void EmbeddedItemDialog::InitDialog() {
    if (m_initialised)
        return;
    m_tagControl.Init(this, 1, &m_tags, m_changes);
    m_tagControl.SetEntry(0, &m_tagIndex, ADDR_TYPE_EMBEDDED_NUMERIC, m_tagCombo, "Embed Tag");
    m_tagControl.SetOwnerGuard(&m_initialised);

    m_editing = !m_record.empty();
    if (m_editing) {
        m_kind = At(m_record, 2);
        m_add->setText("Apply");
    } else {
        m_kind = EMBED_NUMERIC;
        m_delete->setEnabled(false);
        m_record = NewItemRecord(m_kind);
    }
    {
        const QSignalBlocker blocker(m_kindCombo);
        m_kindCombo->clear();
        for (int k = 0; k < kOfferedKinds; ++k)
            m_kindCombo->addItem(kKindNames[k], kFirstKind + k);
        m_kindCombo->setCurrentIndex(m_kindCombo->findData(m_kind));
    }
    ShowKind();
    m_initialised = true;
}

int EmbeddedItemDialog::exec() {
    InitDialog();
    return QDialog::exec();
}

void EmbeddedItemDialog::ShowKind() {
    for (QWidget* w : {static_cast<QWidget*>(m_tagCombo), static_cast<QWidget*>(m_numericBox),
                       static_cast<QWidget*>(m_discreteBox), static_cast<QWidget*>(m_timeBox),
                       static_cast<QWidget*>(m_dateBox)})
        w->setEnabled(false);

    const std::string& r = m_record;
    if (EmbeddedKindHasTag(static_cast<uint8_t>(m_kind))) {
        m_tagIndex = At(r, 3) | (At(r, 4) << 8);
        m_tagControl.SetAddressType(0, AddressTypeOfKind(m_kind));
        m_tagCombo->setEnabled(true);
        m_tagControl.FillAll();
    } else {
        m_tagIndex = 0;
        ApplyComboFill(m_tagCombo, ComboFill{});
    }

    switch (m_kind) {
    case EMBED_DISCRETE: {
        m_discreteBox->setEnabled(true);
        size_t pos = 5;
        m_onText->setText(ToQString(TextAt(r, &pos)));
        m_offText->setText(ToQString(TextAt(r, &pos)));
        break;
    }
    case EMBED_NUMERIC: {
        m_numericBox->setEnabled(true);
        m_format = At(r, 5);
        m_total = At(r, 6);
        m_fraction = At(r, 7);
        m_justify = At(r, 8) <= 2 ? At(r, 8) : 0;
        const bool automatic = m_total == 0;
        if (automatic) {
            m_fraction = 0;
            m_total = 99; // lowered to the type's largest count below
        }
        m_auto->setChecked(automatic);
        m_justifyCombo->setCurrentIndex(m_justify);
        RefreshNumericLimits();
        break;
    }
    case EMBED_TIME:
        m_timeBox->setEnabled(true);
        m_timeCombo->setCurrentIndex(At(r, 3) <= 3 ? At(r, 3) : 0);
        break;
    case EMBED_DATE:
        m_dateBox->setEnabled(true);
        m_dateCombo->setCurrentIndex(At(r, 3) <= 3 ? At(r, 3) : 0);
        break;
    case EMBED_PRINT:
    case EMBED_SLAVE: {
        size_t pos = 3;
        m_string = TextAt(r, &pos);
        break;
    }
    default:
        break;
    }
}

void EmbeddedItemDialog::OnKindChosen() {
    const int kind = m_kindCombo->currentData().toInt();
    if (kind == m_kind)
        return;
    // The tag chosen so far belongs to the old kind: its use goes, and the new kind starts
    // without a tag (a tag of one kind rarely suits another).
    m_tags.ReleaseTagUse(m_tagIndex, true);
    m_tagIndex = 0;
    m_kind = kind;
    m_record = NewItemRecord(kind);
    ShowKind();
}

uint32_t EmbeddedItemDialog::NumericDataType() {
    return m_tags.GetTagDataType(m_tagIndex, ADDR_TYPE_EMBEDDED_NUMERIC, true);
}

void EmbeddedItemDialog::RefreshNumericLimits() {
    const uint32_t type = NumericDataType();
    uint32_t format = m_format;
    const ValueTypeUtilities values = ValueRules(type, &format);
    m_format = format;
    const int largest = values.GetMarqueeFormatCode();
    if (m_auto->isChecked()) {
        m_total = largest;
        m_fraction = 0;
    }
    if (m_total > largest)
        m_total = largest;
    if (m_fraction > m_total)
        m_fraction = 0;
    m_totalEdit->setText(QString::number(m_total));
    m_fractionEdit->setText(QString::number(m_fraction));
    const bool digits = !m_auto->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(m_totalEdit), static_cast<QWidget*>(m_fractionEdit),
          static_cast<QWidget*>(m_totalSpin[0]), static_cast<QWidget*>(m_totalSpin[1]),
          static_cast<QWidget*>(m_fractionSpin[0]), static_cast<QWidget*>(m_fractionSpin[1])})
        w->setEnabled(digits);
    ApplyComboFill(m_formatCombo, values.FillFormatCombo(false));
    const std::string picture = MessageNumericPicture(
        static_cast<int>(type), static_cast<uint8_t>(m_format),
        static_cast<uint8_t>(digits ? m_total : 0), static_cast<uint8_t>(digits ? m_fraction : 0),
        static_cast<uint8_t>(m_justify));
    m_sample->setText(ToQString("<" + picture + ">"));
}

void EmbeddedItemDialog::OnAutoToggled(bool) {
    // On: the digits are the type's largest count and are not edited; off: they are.
    RefreshNumericLimits();
}

void EmbeddedItemDialog::OnDigitsEdited(QLineEdit* edit) {
    if (!m_initialised || !edit->isEnabled())
        return;
    uint32_t format = m_format;
    const int largest = ValueRules(NumericDataType(), &format).GetMarqueeFormatCode();
    const bool total = edit == m_totalEdit;
    unsigned value = static_cast<unsigned>(total ? m_total : m_fraction);
    const unsigned low = total ? static_cast<unsigned>(std::max(1, m_fraction)) : 0;
    const unsigned high = static_cast<unsigned>(total ? largest : m_total);
    if (!theApp.ValidateEditRangeById(true, &value, edit, high, low,
                                      total ? IDS_LABEL_TOTAL_DIGITS : IDS_LABEL_FRACTIONAL_DIGITS,
                                      false))
        return;
    (total ? m_total : m_fraction) = static_cast<int>(value);
    RefreshNumericLimits();
}

void EmbeddedItemDialog::StepDigits(QLineEdit* edit, int delta) {
    uint32_t format = m_format;
    const int largest = ValueRules(NumericDataType(), &format).GetMarqueeFormatCode();
    const bool total = edit == m_totalEdit;
    const int value = (total ? m_total : m_fraction) + delta;
    const int low = total ? std::max(1, m_fraction) : 0;
    const int high = total ? largest : m_total;
    if (value < low || value > high)
        return;
    (total ? m_total : m_fraction) = value;
    RefreshNumericLimits();
}

bool EmbeddedItemDialog::TagSuitsKind() {
    const Tag* tag = m_tags.TagToRead(m_tagIndex, true);
    if (!tag || IsDataTypeAllowed(AddressTypeOfKind(m_kind), tag->dataType))
        return true;
    ErrorMessageBox(IDS_TAG_CATEGORY_MISMATCH, MB_ICONINFORMATION);
    m_tagCombo->setFocus();
    return false;
}

bool EmbeddedItemDialog::BuildRecord(int kind) {
    EmbeddedItem item;
    item.kind = static_cast<uint8_t>(kind);
    item.tagIndex = static_cast<uint16_t>(m_tagIndex);
    switch (kind) {
    case EMBED_DISCRETE:
        item.onText = FromQString(m_onText->text());
        item.offText = FromQString(m_offText->text());
        break;
    case EMBED_NUMERIC: {
        uint32_t format = m_format;
        ValueTypeUtilities values = ValueRules(NumericDataType(), &format);
        item.displayFormat = static_cast<uint8_t>(
            values.SelectFormatFromCombo(ComboText(m_formatCombo), m_formatCombo->isEnabled()));
        item.fill = static_cast<uint8_t>(m_justifyCombo->currentIndex());
        if (!m_auto->isChecked()) {
            item.digits = static_cast<uint8_t>(m_total);
            item.fractionalDigits = static_cast<uint8_t>(m_fraction);
        }
        break;
    }
    case EMBED_STRING:
        break;
    case EMBED_TIME:
        item.format = static_cast<uint8_t>(m_timeCombo->currentIndex());
        break;
    case EMBED_DATE:
        item.format = static_cast<uint8_t>(m_dateCombo->currentIndex());
        break;
    case EMBED_PRINT:
    case EMBED_SLAVE:
        if (m_string.size() > kMaxPrinterString) {
            ErrorMessageBox(IDS_PRINTER_STRING_TOO_LONG, MB_ICONSTOP,
                            static_cast<int>(m_string.size()));
            return false;
        }
        item.text = m_string;
        break;
    default:
        return false;
    }
    m_record = BuildEmbeddedItem(item);
    return true;
}

void EmbeddedItemDialog::accept() {
    if (EmbeddedKindHasTag(static_cast<uint8_t>(m_kind))) {
        if (m_tagControl.ValidatePending() == 0)
            return;
        if (m_kind == EMBED_NUMERIC)
            RefreshNumericLimits();
        if (!m_tagControl.CheckAllDefined())
            return;
        if (!TagSuitsKind())
            return;
    }
    if (!BuildRecord(m_kind))
        return;
    m_tagControl.EnableValidation(false);
    QDialog::accept();
}

void EmbeddedItemDialog::reject() {
    m_tagControl.EnableValidation(false);
    QDialog::reject();
}

void EmbeddedItemDialog::OnDelete() {
    m_tagControl.EnableValidation(false);
    m_tags.ReleaseTagUse(m_tagIndex, true);
    m_tagIndex = 0;
    m_record.clear();
    QDialog::accept();
}
