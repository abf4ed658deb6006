#include "AddressEditor.h"

#include "PlcFrame.h"
#include "ProductivityAddress.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>

#include <algorithm>

QPointer<CAddressChildDlg> g_pAddressEditor;

namespace {

constexpr int kTypeMst = 34;

const char* const kTipPlcId =
    "AAAAAA[(RRRRR)][(CCCCC)]\r\rAAAAAA - ADDRESS of memory type in DECIMAL\r(RRRRR) - optional "
    "ROW number for array Cmore types.\r(CCCCC)- optional COLUMN number for 2D array Cmore "
    "types.\rNOTE:  Number of cells (rows times columns) cannot exsceed 65535.";
const char* const kTipStation =
    "[U-]AAAAAA[(RRRRR)][(CCCCC)]\r\rU - PLC STATION ADDRESS - (1-247), 0xFF if not entered, "
    "will use default\rAAAAAA - ADDRESS of memory type in DECIMAL\r(RRRRR) - optional ROW "
    "number for array Cmore types.\r(CCCCC)- optional COLUMN number for 2D array Cmore "
    "types.\rNOTE:  Number of cells (rows times columns) cannot exsceed 65535.";

// Fills a list in alphabetical order of the texts (as a sorted list control keeps them).
void FillSorted(QComboBox* box, std::vector<std::pair<QString, int>> items) {
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [text, data] : items)
        box->addItem(text, data);
}

// The first entry that begins with `prefix` (an exact match sorts first), else entry 0.
void SelectByPrefix(QComboBox* box, const QString& prefix) {
    int index = 0;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(prefix)) {
            index = i;
            break;
        }
    box->setCurrentIndex(box->count() > 0 ? index : -1);
}

QLabel* Caption(QWidget* parent, const char* text) {
    auto* label = new QLabel(text, parent);
    return label;
}

} // namespace

// ---- I/O module address -------------------------------------------------------------------

CIoAddressEdit::CIoAddressEdit(QWidget* parent) : QWidget(parent) {
    setObjectName("1042");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            row->addWidget(new QLabel(".", this));
        m_parts[i] = new QLineEdit(this);
        m_parts[i]->setObjectName(QString("part%1").arg(i));
        m_parts[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), m_parts[i]));
        m_parts[i]->setMaximumWidth(40);
        connect(m_parts[i], &QLineEdit::editingFinished, this, [this, i] { Clamp(i); });
        row->addWidget(m_parts[i]);
    }
}

int CIoAddressEdit::PartValue(int field) const {
    const int low[4] = {0, m_lowest, m_lowest, 1};
    const int high[4] = {99, 5, 15, 255};
    const QString text = m_parts[field]->text();
    return text.isEmpty() ? low[field] : std::clamp(text.toInt(), low[field], high[field]);
}

void CIoAddressEdit::Clamp(int field) {
    QLineEdit* part = m_parts[field];
    if (part->text().isEmpty())
        return;
    const QString value = QString::number(PartValue(field));
    if (value != part->text())
        part->setText(value);
}

// The parts as their values within the limits, also while a part is still being typed (its
// own text is limited only when editing ends); no text when nothing has been typed.
QString CIoAddressEdit::text() const {
    bool typed = false;
    for (QLineEdit* part : m_parts)
        typed = typed || !part->text().isEmpty();
    if (!typed)
        return {};
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << QString::number(PartValue(i));
    return parts.join('.');
}

void CIoAddressEdit::setText(const QString& text) {
    const QStringList parts = text.split('.');
    for (int i = 0; i < 4; ++i)
        m_parts[i]->setText(i < parts.size() ? parts[i].trimmed() : QString());
}

// ---- Base ------------------------------------------------------------------------------------

CAddressBaseDlg::CAddressBaseDlg(QWidget* parent) : QWidget(parent) {
    // Created hidden: the host shows it once it has placed it.
    hide();
}

void CAddressBaseDlg::SetDataType(int dataType) {
    m_nDataType = dataType;
    FillMemoryTypes();
}

void CAddressBaseDlg::SetAddress(const uint8_t* record, int dataType, uint8_t flags) {
    m_pRecord = record;
    m_byFlags = flags;
    SetDataType(dataType);
    if (!ShowStoredAddress())
        ResetControls();
    m_pRecord = nullptr; // the caller's record is not kept past the call
}

void CAddressBaseDlg::EnableControls(bool enable) {
    for (QWidget* child : findChildren<QWidget*>())
        child->setEnabled(enable);
}

bool CAddressBaseDlg::IsAreaAllowed(int areaKind) const {
    switch (areaKind) {
    case 0:
        return (m_byFlags & AREA_READ_WRITE) != 0;
    case 1:
        return (m_byFlags & AREA_READ_ONLY) != 0;
    case 2:
        return (m_byFlags & AREA_WRITE_ONLY) != 0;
    default:
        return false;
    }
}

// ---- The Productivity editor ----------------------------------------------------------------

CAddressChildDlg::CAddressChildDlg(QWidget* parent)
    : CAddressBaseDlg(parent), m_bPlcIds(g_ProductivityPrefix == PREFIX_PLC_ID) {
    setObjectName("1002");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int column = 0;
    if (m_bPlcIds) {
        m_plcId = new QComboBox(this);
        m_plcId->setObjectName("13001");
        grid->addWidget(Caption(this, "PLC ID"), 0, column);
        grid->addWidget(m_plcId, 1, column++);
    }
    m_memoryType = new QComboBox(this);
    m_memoryType->setObjectName("1038");
    m_memoryType->setMinimumContentsLength(8);
    grid->addWidget(Caption(this, "Memory Type"), 0, column);
    grid->addWidget(m_memoryType, 1, column++);
    auto* stack = new QStackedWidget(this);
    m_address = new QLineEdit(stack);
    m_address->setObjectName("1039");
    m_ioAddress = new CIoAddressEdit(stack);
    stack->addWidget(m_address);
    stack->addWidget(m_ioAddress);
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(Caption(this, "Address String"), 0, column);
    grid->addWidget(stack, 1, column++);
    grid->setColumnStretch(column - 1, 1);
    m_bitLabel = Caption(this, "Bit No.");
    m_bitLabel->setObjectName("1040");
    m_bit = new QComboBox(this);
    m_bit->setObjectName("1041");
    grid->addWidget(m_bitLabel, 0, column);
    grid->addWidget(m_bit, 1, column);
    connect(m_memoryType, &QComboBox::currentIndexChanged, this,
            &CAddressChildDlg::OnMemoryTypeChanged);
}

void CAddressChildDlg::OnInitDialog() {
    m_address->setToolTip(m_bPlcIds ? kTipPlcId : kTipStation);
    if (m_bPlcIds) {
        std::vector<std::pair<QString, int>> ids;
        for (int id : AddressEditorPlcIds())
            ids.emplace_back(QString::number(id), id);
        if (ids.empty())
            ids.emplace_back("1", 1);
        FillSorted(m_plcId, ids);
    }
    m_memoryType->addItem("C", 0);
    m_bit->addItem("0");
    ResetControls();
}

int CAddressChildDlg::SelectedTypeId() const {
    return m_memoryType->currentIndex() < 0 ? 0 : m_memoryType->currentData().toInt();
}

void CAddressChildDlg::ResetControls() {
    m_memoryType->setCurrentIndex(m_memoryType->count() > 0 ? 0 : -1);
    UpdateAddressField();
    FillBitNumbers();
    if (m_plcId)
        m_plcId->setCurrentIndex(m_plcId->count() > 0 ? 0 : -1);
    m_address->clear();
    m_ioAddress->setText("0.1.1.1");
}

void CAddressChildDlg::FillMemoryTypes() {
    RefillMemoryTypeList();
    FillBitNumbers();
}

void CAddressChildDlg::RefillMemoryTypeList() {
    const QString remembered = m_memoryType->currentText();
    const QSignalBlocker block(m_memoryType);
    m_memoryType->clear();
    const int folded = MapTagDataType(m_nDataType);
    std::vector<std::pair<QString, int>> rows;
    for (const PRODUCTIVITY_MEMORY_TYPE& t : g_ProductivityMemoryTypes) {
        const bool qualifies = m_nDataType == DISCRETE
                                   ? (t.dataType == DISCRETE || t.dataType == SIGNED_INT_16 ||
                                      t.dataType == SIGNED_INT_32 || t.dataType == BCD_INT_16 ||
                                      t.dataType == BCD_INT_32)
                                   : t.dataType == folded;
        if (qualifies && IsAreaAllowed(t.readOnly))
            rows.emplace_back(t.name, t.typeId);
    }
    if (rows.empty())
        rows.emplace_back("C", 0);
    FillSorted(m_memoryType, rows);
    SelectByPrefix(m_memoryType, remembered);
    UpdateAddressField();
}

bool CAddressChildDlg::UpdateAddressField() {
    const bool io = IsIoModuleType(SelectedTypeId());
    auto* stack = static_cast<QStackedWidget*>(m_address->parentWidget());
    stack->setCurrentWidget(io ? static_cast<QWidget*>(m_ioAddress) : m_address);
    m_ioAddress->SetLowestSlot(SelectedTypeId() == kTypeMst ? 0 : 1);
    return io;
}

void CAddressChildDlg::FillBitNumbers() {
    const PRODUCTIVITY_MEMORY_TYPE* type = FindProductivityType(SelectedTypeId());
    const int highest = type ? HighestProductivityBit(*type) : -1;
    const bool show = m_nDataType == DISCRETE && highest >= 0;
    const int remembered = m_bit->currentIndex();
    m_bit->clear();
    m_bit->setVisible(show);
    m_bitLabel->setVisible(show);
    for (int bit = 0; bit <= highest; ++bit)
        m_bit->addItem(QString::number(bit));
    m_bit->setCurrentIndex(
        remembered >= 0 && remembered < m_bit->count() ? remembered : (m_bit->count() ? 0 : -1));
}

void CAddressChildDlg::OnMemoryTypeChanged() {
    UpdateAddressField();
    FillBitNumbers();
}

QString CAddressChildDlg::GetAddressText() const {
    const bool io = IsIoModuleType(SelectedTypeId());
    QString text = (io ? m_ioAddress->text() : m_address->text()).trimmed();
    if (text.isEmpty())
        return {};
    const QString type = m_memoryType->currentText();
    if (m_bPlcIds) {
        text = QString("%1-%2-%3").arg(m_plcId->currentText(), type, text);
    } else if (!text.contains('-')) {
        text = QString("%1-%2").arg(type, text);
    } else {
        // A station typed in front: the type goes after it.
        text.insert(text.indexOf('-') + 1, type + "-");
    }
    if (!m_bit->isHidden())
        text += QString("/%1").arg(std::max(0, m_bit->currentIndex()));
    return text;
}

void CAddressChildDlg::SetAddressFocus() {
    m_address->setFocus();
}

bool CAddressChildDlg::ShowStoredAddress() {
    if (m_pRecord == nullptr)
        return false;
    char text[PLC_ADDRESS_TEXT_SIZE];
    CProductivityModbusRTUAddress address;
    if (!address.Rebuild(m_pRecord, text))
        return false;
    const PRODUCTIVITY_MEMORY_TYPE* type = FindProductivityType(m_pRecord[1]);
    if (m_plcId)
        SelectByPrefix(m_plcId, QString::number(m_pRecord[0]));
    {
        const QSignalBlocker block(m_memoryType);
        SelectByPrefix(m_memoryType, type->name);
    }
    UpdateAddressField();
    FillBitNumbers();
    m_bit->setCurrentIndex(m_pRecord[9] < m_bit->count() ? m_pRecord[9]
                                                         : (m_bit->count() ? 0 : -1));
    QString rest = QString::fromLatin1(text);
    rest.remove(QString(type->name) + "-");
    if (m_bPlcIds)
        rest.remove(QString("%1-").arg(m_pRecord[0]));
    if (m_pRecord[9] != 255)
        rest.remove(QString("/%1").arg(m_pRecord[9]));
    if (IsIoModuleType(type->typeId))
        m_ioAddress->setText(rest);
    else
        m_address->setText(rest);
    return true;
}
