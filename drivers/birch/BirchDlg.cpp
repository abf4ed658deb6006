#include "BirchDlg.h"

#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "PlcListDialog.h"
#include "PlcListRows.h"
#include "Toolbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned long kHelpContext = 348208;
constexpr int kStringCannotSave = 22;
constexpr int kMaxPlcIds = 64;
// The file keeps the PLC time-out in one byte.
constexpr int kMaxPlcTimeout = 255;

} // namespace

// ---- Ethernet/IP Attributes dialog ----------------------------------------------------------

CDlgBirch::CDlgBirch(QWidget* parent) : QDialog(parent), m_pSet(&BirchGlobalSet()) {
    setObjectName("CDlgBirch");
    setWindowTitle("Ethernet/IP (CE) Attributes");
    auto* layout = new QVBoxLayout(this);
    auto* revisionRow = new QHBoxLayout;
    revisionRow->addWidget(new QLabel("PLC Revision Number :", this));
    m_revision = new QLabel(this);
    m_revision->setObjectName("4001");
    revisionRow->addWidget(m_revision);
    revisionRow->addStretch();
    layout->addLayout(revisionRow);
    auto* grid = new QGridLayout;
    m_timeout = NumberEdit(this, "4016");
    m_pollTime = NumberEdit(this, "4017");
    AddLabelledRow(grid, 0, "Timeout Time(1-255)\n(tenths of a second)", m_timeout);
    AddLabelledRow(grid, 1, "Poll Time (0-255)\n(tenths of a second)", m_pollTime);
    layout->addLayout(grid);

    auto* plcs = new QGroupBox("PLC Details", this);
    auto* plcLayout = new QVBoxLayout(plcs);
    auto* counts = new QGridLayout;
    auto* maximumText = new QLabel("Maximum number of PLCs:", plcs);
    maximumText->setObjectName("1835");
    m_maxPlcs = new QLabel(plcs);
    m_maxPlcs->setObjectName("19000");
    m_plcCount = new QLabel("0", plcs);
    m_plcCount->setObjectName("1698");
    counts->addWidget(maximumText, 0, 0);
    counts->addWidget(m_maxPlcs, 0, 1);
    counts->addWidget(new QLabel("Number of PLCs defined:", plcs), 1, 0);
    counts->addWidget(m_plcCount, 1, 1);
    counts->setColumnStretch(2, 1);
    plcLayout->addLayout(counts);
    m_list = PlcListControl(plcs, 190);
    plcLayout->addWidget(m_list);
    auto* listButtons = new QHBoxLayout;
    QPushButton* addEdit = DialogButton(plcs, "&Add / Edit", "1673");
    m_delete = DialogButton(plcs, "&Delete", "7");
    m_delete->setEnabled(false);
    listButtons->addWidget(addEdit);
    listButtons->addWidget(m_delete);
    listButtons->addStretch();
    plcLayout->addLayout(listButtons);
    layout->addWidget(plcs);
    AddOkCancelHelp(
        this, layout, [this] { OnHelp(); }, "10");
    resize(520, 460);

    connect(addEdit, &QPushButton::clicked, this, [this] { EditSelection(true); });
    connect(m_delete, &QPushButton::clicked, this, &CDlgBirch::OnDelete);
    connect(m_list, &QTableWidget::cellClicked, this, [this] { EditSelection(false); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { EditSelection(true); });
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CDlgBirch::UpdateDeleteButton);
    auto* deleteKey =
        new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &CDlgBirch::OnDelete);
}

void CDlgBirch::OnInitDialog() {
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    if (AtrFileExists(m_strAtrFile.c_str()))
        m_pSet->LoadFromFile(m_strAtrFile);
    m_Backup.CopyFrom(*m_pSet);
    m_nTimeout = m_pSet->timeout;
    m_nPollTime = m_pSet->pollTime;
    m_timeout->setText(QString::number(m_nTimeout));
    m_pollTime->setText(QString::number(m_nPollTime));
    for (const CPLCDetails& plc : m_pSet->plcList)
        SetListRow(plc, -1);
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " + g_PlcIdentity.model +
                   " " + g_PlcIdentity.nameSuffix + " Attributes");
    m_maxPlcs->setText(QString::number(m_nMaxPlcs));
}

void CDlgBirch::SetListRow(const CPLCDetails& plc, int row) {
    const int rows = m_list->rowCount();
    SetPlcListRow(m_list, row, plc);
    if (m_list->rowCount() != rows)
        UpdateCount();
}

void CDlgBirch::UpdateCount() {
    m_plcCount->setText(QString::number(m_list->rowCount()));
}

int CDlgBirch::FirstSelected() const {
    return FirstSelectedPlcRow(m_list);
}

void CDlgBirch::UpdateDeleteButton() {
    m_delete->setEnabled(FirstSelected() >= 0);
}

void CDlgBirch::SelectFirstRow() {
    SelectOnlyPlcRow(m_list, 0);
}

void CDlgBirch::ScrollToRow(int row) {
    ScrollToPlcRow(m_list, row);
}

void CDlgBirch::OpenPlcDetails(int row) {
    const bool created = m_pPlcDetails == nullptr;
    if (created)
        m_pPlcDetails = new CPLCDetailsEntryDlg(this);
    m_pPlcDetails->m_nRow = row;
    m_pPlcDetails->m_nMaxPlcs = m_nMaxPlcs;
    if (created)
        m_pPlcDetails->OnInitDialog();
    else
        m_pPlcDetails->Populate();
}

void CDlgBirch::EditSelection(bool open) {
    if (m_pPlcDetails || open)
        OpenPlcDetails(FirstSelected());
    UpdateDeleteButton();
}

void CDlgBirch::OnDelete() {
    const bool removed = DeleteSelectedRows(
        m_list,
        [this](int row) {
            if (row < static_cast<int>(PlcList().size())) {
                PlcList().erase(PlcList().begin() + row);
                m_pSet->OnPlcRemoved(row + 1);
            }
        },
        [this] { UpdateCount(); });
    if (removed)
        EditSelection(false);
}

void CDlgBirch::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}

void CDlgBirch::accept() {
    if (!ReadIntInRange(m_timeout, 1, 255, m_nTimeout) ||
        !ReadIntInRange(m_pollTime, 0, 255, m_nPollTime))
        return;
    m_pSet->SetTimeout(static_cast<uint8_t>(m_nTimeout));
    m_pSet->SetPollTime(static_cast<uint8_t>(m_nPollTime));
    if (WriteSetAtOk(*m_pSet, m_Backup, m_strAtrFile, kStringCannotSave))
        QDialog::accept();
}

void CDlgBirch::reject() {
    RestoreSetAtCancel(*m_pSet, m_Backup);
    QDialog::reject();
}

// ---- PLC Details dialog ---------------------------------------------------------------------

CPLCDetailsEntryDlg::CPLCDetailsEntryDlg(CDlgBirch* parent) : QDialog(parent), m_pParent(parent) {
    setObjectName("CPLCDetailsEntryDlg");
    setWindowTitle("PLC Details");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    std::vector<std::pair<const char*, int>> types;
    for (const BIRCH_PLC_TYPE& row : g_PlcTypeTable)
        types.emplace_back(row.name, row.type);
    const PLC_DETAILS_CONTROLS controls = AddPlcDetailsControls(this, layout, types);
    m_plcId = controls.plcId;
    m_plcType = controls.plcType;
    m_ipAddress = controls.ipAddress;
    m_slot = controls.slot;
    m_timeout = controls.timeout;
    auto* buttons = new QHBoxLayout;
    m_apply = DialogButton(this, "&Apply Changes", "1682");
    m_apply->setDefault(true);
    QPushButton* close = DialogButton(this, "&Close", "2");
    QPushButton* help = DialogButton(this, "&Help", "57670");
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(m_plcType, &QComboBox::currentIndexChanged, this,
            &CPLCDetailsEntryDlg::UpdateSlotEnable);
    connect(m_apply, &QPushButton::clicked, this, &CPLCDetailsEntryDlg::OnApply);
    connect(close, &QPushButton::clicked, this, &CPLCDetailsEntryDlg::reject);
    connect(help, &QPushButton::clicked, parent, &CDlgBirch::OnHelp);
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, parent, &CDlgBirch::OnHelp);
}

int CPLCDetailsEntryDlg::MessageBoxOverParent(const std::string& text, unsigned type) {
    m_pParent->setEnabled(false);
    const int answer = Prompt(text, type);
    m_pParent->setEnabled(true);
    return answer;
}

void CPLCDetailsEntryDlg::OnInitDialog() {
    const QRect r = m_pParent->frameGeometry();
    move((r.left() + r.right()) / 4, (r.top() + r.bottom()) / 4);
    Populate();
    show();
}

void CPLCDetailsEntryDlg::Populate() {
    std::vector<CPLCDetails>& list = m_pParent->PlcList();
    if (m_nRow >= 0) {
        if (m_nRow < static_cast<int>(list.size()))
            m_Plc = list[static_cast<size_t>(m_nRow)];
    } else {
        m_Plc = CPLCDetails();
        if (static_cast<int>(list.size()) >= m_nMaxPlcs) {
            MessageBoxOverParent("Maximum PLCs reached", MB_OK);
            m_pParent->SelectFirstRow();
            m_nRow = 0;
            Populate();
            return;
        }
    }
    m_Shown = m_Plc;
    const bool adding = m_nRow < 0;
    setWindowTitle(adding ? "Add PLC Details" : "Edit PLC Details");
    m_apply->setText(adding ? "&Add PLC Details" : "&Apply Changes");

    // The ids of the other PLCs are not offered: one id names one PLC.
    FillFreePlcIds(m_plcId, PlcIdsOf(list), adding ? 0 : m_Plc.plcId);
    m_plcType->setCurrentIndex(m_plcType->findText(QString::fromLatin1(m_Plc.GetTypeName())));
    m_ipAddress->setText(IpAddressText(m_Plc.ip));
    m_slot->setText(QString::number(m_Plc.slot));
    m_timeout->setText(QString::number(m_Plc.timeout));
    UpdateSlotEnable();
}

void CPLCDetailsEntryDlg::UpdateSlotEnable() {
    m_slot->setEnabled(m_plcType->currentData().toInt() != BIRCH_MICRO800);
}

void CPLCDetailsEntryDlg::OnApply() {
    CPLCDetails plc = m_Plc;
    if (!ReadPlcIpAddress(m_ipAddress, plc.ip))
        return;
    plc.plcType = m_plcType->currentData().toInt();
    if (plc.plcType == BIRCH_MICRO800)
        plc.slot = 0;
    else if (!ReadPlcSlot(m_slot, plc.slot))
        return;
    // The file keeps the time-out in one byte: a larger value would come back as another.
    if (!ReadIntInRange(m_timeout, 0, kMaxPlcTimeout, plc.timeout))
        return;
    if (m_plcId->currentIndex() >= 0)
        plc.plcId = m_plcId->currentData().toInt();

    std::vector<CPLCDetails>& list = m_pParent->PlcList();
    if (m_nRow < 0) {
        if (static_cast<int>(list.size()) >= m_nMaxPlcs) {
            MessageBoxOverParent("Maximum PLCs Reached", MB_OK);
            return;
        }
        list.push_back(plc);
        m_pParent->SetListRow(plc, -1);
        m_pParent->ScrollToRow(static_cast<int>(list.size()) - 1);
        Populate();
    } else if (m_nRow < static_cast<int>(list.size())) {
        m_Plc = plc;
        m_Shown = plc;
        list[static_cast<size_t>(m_nRow)] = plc;
        m_pParent->SetListRow(plc, m_nRow);
        m_pParent->ScrollToRow(m_nRow);
    }
}

void CPLCDetailsEntryDlg::reject() {
    m_pParent->ForgetPlcDetails();
    hide();
    deleteLater();
}
