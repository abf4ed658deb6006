#include "AlderDlg.h"

#include "Alder.h"
#include "DialogKit.h"
#include "ResizableDialog.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "PlcListDialog.h"
#include "PlcListRows.h"
#include "Toolbox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kStringCannotSave = 9;
constexpr int kMaxPlcs = 64;
// The PLC entry stores the time out times ten in one word.
constexpr int kMaxPlcTimeout = 0xFFFF / 10;

} // namespace

// ---- Ethernet Attributes dialog -------------------------------------------------------------

CDlgAlder::CDlgAlder(QWidget* parent) : QDialog(parent), m_pSet(&AlderGlobalSet()) {
    setObjectName("CDlgAlder");
    setWindowTitle("Ethernet Attributes");
    auto* layout = new QVBoxLayout(this);
    auto* revisionRow = new QHBoxLayout;
    revisionRow->addWidget(new QLabel("PLC Revision Number :", this));
    m_revision = new QLabel(this);
    m_revision->setObjectName("4001");
    revisionRow->addWidget(m_revision);
    revisionRow->addStretch();
    layout->addLayout(revisionRow);

    auto* settings = new QGroupBox(this);
    auto* grid = new QGridLayout(settings);
    m_timeout = NumberEdit(settings, "4016");
    m_pollTime = NumberEdit(settings, "4017");
    m_ipAddress = IpAddressEdit(settings, "1004");
    m_subnetMask = IpAddressEdit(settings, "1005");
    m_gateway = IpAddressEdit(settings, "1006");
    AddLabelledRow(grid, 0, "Timeout Time(1-255)\n(tenths of a second)", m_timeout);
    AddLabelledRow(grid, 1, "Poll Time (0-255)\n(tenths of a second)", m_pollTime);
    AddLabelledRow(grid, 2, "IP Address", m_ipAddress);
    AddLabelledRow(grid, 3, "Subnet Mask", m_subnetMask);
    AddLabelledRow(grid, 4, "Gateway Address", m_gateway);
    layout->addWidget(settings);

    auto* plcs = new QGroupBox("PLC Details", this);
    auto* plcLayout = new QVBoxLayout(plcs);
    auto* maximum = new QLabel("Maximum number of PLCs: 64", plcs);
    maximum->setObjectName("1835");
    plcLayout->addWidget(maximum);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel("Number of PLCs defined:", plcs));
    m_plcCount = new QLabel("0", plcs);
    m_plcCount->setObjectName("1698");
    countRow->addWidget(m_plcCount);
    countRow->addStretch();
    plcLayout->addLayout(countRow);
    m_list = PlcListControl(plcs, g_PlcTypeTable);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    plcLayout->addWidget(m_list);
    const PLC_LIST_BUTTONS listButtons = AddPlcListButtons(plcs, plcLayout);
    m_delete = listButtons.remove;
    QPushButton* byteOrder = DialogButton(plcs, "Set Byte Order", "1009");
    listButtons.row->addWidget(byteOrder);
    layout->addWidget(plcs);
    AddOkCancelHelp(this, layout, [this] { ShowHelp(); });
    resize(520, 560);

    ConnectPlcList(this, m_list, listButtons, &CDlgAlder::FollowSelection,
                   &CDlgAlder::DeleteSelectedPlcs, &CDlgAlder::UpdateDeleteButton);
    connect(byteOrder, &QPushButton::clicked, this, &CDlgAlder::OnSetByteOrder);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CDlgAlder::ShowListMenu);
}

void CDlgAlder::OnInitDialog() {
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    // The backup is taken whatever the read gives, so that Cancel never puts anything but
    // the set as it was into place.
    const bool read = !AtrFileExists(m_strAtrFile.c_str()) || m_pSet->LoadFromFile(m_strAtrFile);
    m_Backup.CopyFrom(*m_pSet);
    if (!read)
        return;
    m_nPollTime = m_pSet->pollTime;
    m_nTimeout = m_pSet->timeout;
    m_nByteOrder = static_cast<int>(m_pSet->byteOrderFlags);
    const CAlderConfigRegisters& gateway = AlderGateway();
    m_ipAddress->setText(IpAddressText(gateway.ipAddress));
    m_subnetMask->setText(IpAddressText(gateway.subnetMask));
    m_gateway->setText(IpAddressText(gateway.gateway));
    m_timeout->setText(QString::number(m_nTimeout));
    m_pollTime->setText(QString::number(m_nPollTime));
    for (const CPLCDetails& plc : m_pSet->plcList)
        SetListRow(plc, -1);
}

void CDlgAlder::SetListRow(const CPLCDetails& plc, int row) {
    const int rows = m_list->rowCount();
    SetPlcListRow(m_list, row, plc);
    if (m_list->rowCount() != rows)
        UpdateCount();
}

void CDlgAlder::UpdateCount() {
    m_plcCount->setText(QString::number(m_list->rowCount()));
}

int CDlgAlder::GetFirstSelected() const {
    return FirstSelectedPlcRow(m_list);
}

void CDlgAlder::OpenPlcDetails(int row) {
    OpenPlcDetailsOn(this, m_pPlcDetails, row, kMaxPlcs);
}

void CDlgAlder::FollowSelection(bool open) {
    const int row = GetFirstSelected();
    if (m_pPlcDetails || open)
        OpenPlcDetails(row);
    UpdateDeleteButton();
}

void CDlgAlder::UpdateDeleteButton() {
    m_delete->setEnabled(GetFirstSelected() >= 0);
}

void CDlgAlder::SelectFirstRow() {
    SelectOnlyPlcRow(m_list, 0);
}

void CDlgAlder::ScrollToRow(int row) {
    ScrollToPlcRow(m_list, row);
}

void CDlgAlder::ShowHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kAlderHelpContext);
}

void CDlgAlder::ShowListMenu(const QPoint& at) {
    if (m_pPlcDetails)
        return;
    QMenu menu(this);
    QAction* addEdit = menu.addAction("Add/Edit");
    addEdit->setObjectName("32986");
    QAction* remove = menu.addAction("Delete");
    remove->setObjectName("32987");
    remove->setEnabled(GetFirstSelected() >= 0);
    QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(at));
    if (chosen == addEdit)
        FollowSelection(true);
    else if (chosen == remove)
        DeleteSelectedPlcs();
}

void CDlgAlder::DeleteSelectedPlcs() {
    const bool removed = DeleteSelectedRows(
        m_list,
        [this](int row) {
            if (row < static_cast<int>(PlcList().size())) {
                m_pSet->RemovePlcPosition(row + 1);
                PlcList().erase(PlcList().begin() + row);
            }
        },
        [this] { UpdateCount(); });
    if (removed)
        FollowSelection(false);
}

void CDlgAlder::OnSetByteOrder() {
    CSetByteOrderDialog dialog(this, m_nByteOrder);
    dialog.OnInitDialog();
    MakeFixedSize(&dialog);
    if (dialog.exec() == QDialog::Accepted)
        m_nByteOrder = dialog.m_nFlags;
}

void CDlgAlder::accept() {
    if (!ReadIntInRange(m_timeout, 1, 255, m_nTimeout) ||
        !ReadIntInRange(m_pollTime, 0, 255, m_nPollTime))
        return;
    uint8_t addresses[3][4];
    if (!ReadIpAddressField(m_ipAddress, "IP Address", addresses[0]) ||
        !ReadIpAddressField(m_subnetMask, "Subnet Mask", addresses[1]) ||
        !ReadIpAddressField(m_gateway, "Gateway Address", addresses[2]))
        return;
    m_pSet->SetTimeout(static_cast<uint8_t>(m_nTimeout));
    m_pSet->SetPollTime(static_cast<uint8_t>(m_nPollTime));
    m_pSet->byteOrderFlags = static_cast<uint32_t>(m_nByteOrder);
    CAlderConfigRegisters& gateway = AlderGateway();
    std::copy(addresses[0], addresses[0] + 4, gateway.ipAddress);
    std::copy(addresses[1], addresses[1] + 4, gateway.subnetMask);
    std::copy(addresses[2], addresses[2] + 4, gateway.gateway);
    if (WriteSetAtOk(*m_pSet, m_Backup, m_strAtrFile, kStringCannotSave))
        QDialog::accept();
}

void CDlgAlder::reject() {
    RestoreSetAtCancel(*m_pSet, m_Backup);
    QDialog::reject();
}

// ---- PLC Details dialog ---------------------------------------------------------------------

CPLCDetailsEntryDlg::CPLCDetailsEntryDlg(CDlgAlder* owner) : QDialog(owner), m_pOwner(owner) {
    QVBoxLayout* layout = StartPlcDetailsDialog(this);
    const PLC_DETAILS_CONTROLS controls = AddPlcDetailsControls(this, layout, g_PlcTypeTable);
    m_plcId = controls.plcId;
    m_plcType = controls.plcType;
    m_ipAddress = controls.ipAddress;
    m_slot = controls.slot;
    m_timeout = controls.timeout;
    m_apply = AddPlcDetailsButtons(this, layout, "1008", true, [owner] { owner->ShowHelp(); });
    connect(m_plcType, &QComboBox::currentIndexChanged, this,
            &CPLCDetailsEntryDlg::UpdateSlotEnable);
    connect(m_apply, &QPushButton::clicked, this, &CPLCDetailsEntryDlg::OnApply);
}

void CPLCDetailsEntryDlg::OnInitDialog() {
    Populate();
    ShowBesideOwner(this, m_pOwner);
}

void CPLCDetailsEntryDlg::Populate() {
    std::vector<CPLCDetails>& list = m_pOwner->PlcList();
    if (!PlcToShow(m_pOwner, list, m_nRow, m_nMaxPlcs, m_Plc)) {
        m_pOwner->SelectFirstRow();
        Populate();
        return;
    }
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
    const int type = m_plcType->currentData().toInt();
    m_slot->setEnabled(type == 2 || type == 5);
}

void CPLCDetailsEntryDlg::OnApply() {
    CPLCDetails plc = m_Plc;
    if (!ReadPlcIpAddress(m_ipAddress, plc.ip))
        return;
    if (m_plcType->currentIndex() >= 0)
        plc.plcType = m_plcType->currentData().toInt();
    if (!ReadPlcSlot(m_slot, plc.slot))
        return;
    // The file keeps the time out times ten in one word: a larger value would come back
    // as another time out.
    if (!ReadIntInRange(m_timeout, 0, kMaxPlcTimeout, plc.timeout))
        return;
    if (m_plcId->currentIndex() >= 0)
        plc.plcId = m_plcId->currentData().toInt();

    switch (StorePlcDetails(m_pOwner, m_nRow, m_nMaxPlcs, plc)) {
    case PLC_ADDED:
        // The add that fills the list closes the dialog: it never turns to another PLC.
        if (TellPlcListFullAfterAdd(m_pOwner, static_cast<int>(m_pOwner->PlcList().size()),
                                    m_nMaxPlcs))
            reject();
        else
            Populate();
        break;
    case PLC_REPLACED:
        m_Plc = plc;
        break;
    case PLC_NOT_STORED:
        break;
    }
}

void CPLCDetailsEntryDlg::reject() {
    m_pOwner->ForgetPlcDetails();
    hide();
    deleteLater();
}

// ---- Set Byte Order dialog ------------------------------------------------------------------

namespace {

// A pair of radio buttons side by side (the first on the left) in a box of its own, named as
// the box's id; the kit's pair box stacks its buttons.
QButtonGroup* RadioPair(QWidget* parent, QBoxLayout* layout, const QString& title,
                        const char* boxName, const QString& left, const char* leftName,
                        const QString& right, const char* rightName) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(boxName);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    row->addWidget(GroupRadio(box, group, 0, left, leftName));
    row->addWidget(GroupRadio(box, group, 1, right, rightName));
    layout->addWidget(box);
    return group;
}

} // namespace

CSetByteOrderDialog::CSetByteOrderDialog(QWidget* parent, int flags)
    : QDialog(parent), m_nFlags(flags) {
    setObjectName("CSetByteOrderDialog");
    setWindowTitle("Set Byte Order for PLCs");
    auto* layout = new QVBoxLayout(this);

    auto* ab = new QGroupBox("Allen Bradley PLC5e and SLC5/05", this);
    auto* abLayout = new QVBoxLayout(ab);
    auto* abNote = new QLabel("(applies to BCD_INT_32, SIGNED_INT_32 and UNSIGNED_INT_32)", ab);
    abNote->setObjectName("1024");
    abLayout->addWidget(abNote);
    m_abWordOrder = RadioPair(ab, abLayout, "Word Order", "1020", "High Word, Low Word (Default)",
                              "1010", "Low Word, High Word", "1011");
    layout->addWidget(ab);

    auto* modbus = new QGroupBox("Modbus TCP/IP", this);
    auto* modbusLayout = new QVBoxLayout(modbus);
    auto* modbusNote =
        new QLabel("(applies to all 32 bit data types [including FLOATING_PT_32])", modbus);
    modbusNote->setObjectName("1025");
    modbusLayout->addWidget(modbusNote);
    m_modbusByteOrder =
        RadioPair(modbus, modbusLayout, "Byte Order", "1021", "High Byte, Low Byte (Default)",
                  "1016", "Low Byte, High Byte", "1017");
    m_modbusWordOrder =
        RadioPair(modbus, modbusLayout, "Word Order", "1022", "Low Word, High Word (Default)",
                  "1015", "High Word, Low Word", "1014");
    m_charOrder = RadioPair(modbus, modbusLayout, "Character Order in Registers", "1023",
                            "Char 1, Char 2 (Default)", "1012", "Char 2, Char 1", "1013");
    layout->addWidget(modbus);
    AddOkCancelHelp(this, layout, {});
}

void CSetByteOrderDialog::OnInitDialog() {
    CheckGroupIndex(m_abWordOrder, (m_nFlags & 0x02) ? 1 : 0);
    int byteIndex = 0, wordIndex = 0; // high byte first, low word first
    if (m_nFlags & 0x04) {
        wordIndex = 1;
    } else if ((m_nFlags & 0x10) && !(m_nFlags & 0x08)) {
        byteIndex = 1;
        wordIndex = 1;
    } else if (m_nFlags & 0x08) {
        byteIndex = 1;
    }
    CheckGroupIndex(m_modbusByteOrder, byteIndex);
    CheckGroupIndex(m_modbusWordOrder, wordIndex);
    CheckGroupIndex(m_charOrder, (m_nFlags & 0x20) ? 1 : 0);
}

void CSetByteOrderDialog::accept() {
    int flags = 0;
    if (m_abWordOrder->checkedId() == 1)
        flags |= 0x02;
    const int byteIndex = m_modbusByteOrder->checkedId();
    const int wordIndex = m_modbusWordOrder->checkedId();
    if (byteIndex == 0 && wordIndex == 1)
        flags |= 0x04;
    else if (byteIndex == 1 && wordIndex == 0)
        flags |= 0x08;
    else if (byteIndex == 1 && wordIndex == 1)
        flags |= 0x10;
    if (m_charOrder->checkedId() == 1)
        flags |= 0x20;
    m_nFlags = flags;
    QDialog::accept();
}
