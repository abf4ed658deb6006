#include "BirchDlg.h"

#include "DialogKit.h"
#include "ResizableDialog.h"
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
    const PLC_COUNT_LABELS counts = AddPlcCountLabels(plcs, plcLayout);
    m_maxPlcs = counts.maximum;
    m_plcCount = counts.count;
    m_list = PlcListControl(plcs, g_PlcTypeTable);
    plcLayout->addWidget(m_list);
    const PLC_LIST_BUTTONS listButtons = AddPlcListButtons(plcs, plcLayout);
    m_delete = listButtons.remove;
    layout->addWidget(plcs);
    AddOkCancelHelp(
        this, layout, [this] { OnHelp(); }, "10");
    resize(520, 460);

    ConnectPlcList(this, m_list, listButtons, &CDlgBirch::EditSelection, &CDlgBirch::OnDelete,
                   &CDlgBirch::UpdateDeleteButton);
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
    OpenPlcDetailsOn(this, m_pPlcDetails, row, m_nMaxPlcs);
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
    QVBoxLayout* layout = StartPlcDetailsDialog(this);
    const PLC_DETAILS_CONTROLS controls = AddPlcDetailsControls(this, layout, g_PlcTypeTable);
    m_plcId = controls.plcId;
    m_plcType = controls.plcType;
    m_ipAddress = controls.ipAddress;
    m_slot = controls.slot;
    m_timeout = controls.timeout;
    m_apply = AddPlcDetailsButtons(this, layout, "57670", false, [parent] { parent->OnHelp(); });
    connect(m_plcType, &QComboBox::currentIndexChanged, this,
            &CPLCDetailsEntryDlg::UpdateSlotEnable);
    connect(m_apply, &QPushButton::clicked, this, &CPLCDetailsEntryDlg::OnApply);
}

void CPLCDetailsEntryDlg::OnInitDialog() {
    Populate();
    ShowBesideOwner(this, m_pParent);
}

void CPLCDetailsEntryDlg::Populate() {
    std::vector<CPLCDetails>& list = m_pParent->PlcList();
    if (!PlcToShow(m_pParent, list, m_nRow, m_nMaxPlcs, m_Plc)) {
        m_pParent->SelectFirstRow();
        Populate();
        return;
    }
    m_Shown = m_Plc;
    const bool adding = m_nRow < 0;
    ShowPlcDetailsMode(this, m_apply, adding);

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

    switch (StorePlcDetails(m_pParent, m_nRow, m_nMaxPlcs, plc)) {
    case PLC_ADDED:
        // The add that fills the list closes the dialog: it never turns to another PLC.
        if (TellPlcListFullAfterAdd(m_pParent, static_cast<int>(m_pParent->PlcList().size()),
                                    m_nMaxPlcs))
            reject();
        else
            Populate();
        break;
    case PLC_REPLACED:
        m_Plc = plc;
        m_Shown = plc;
        break;
    case PLC_NOT_STORED:
        break;
    }
}

void CPLCDetailsEntryDlg::reject() {
    m_pParent->ForgetPlcDetails();
    hide();
    deleteLater();
}
