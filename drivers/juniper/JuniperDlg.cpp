#include "JuniperDlg.h"

#include "DialogKit.h"
#include "ResizableDialog.h"
#include "Juniper.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned long kHelpContext = 495648;
constexpr int kStringCannotSave = 9;

QComboBox* NamedCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

} // namespace

// ---- PLC Attributes ---------------------------------------------------------------------------

CJuniper_Dlg::CJuniper_Dlg(QWidget* parent) : QDialog(parent) {
    setObjectName("17000");
    setWindowTitle("PLC Attributes");
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("PLC Revision:", this), 0, 0);
    m_revision = NamedLabel(this, "", "17016");
    grid->addWidget(m_revision, 0, 1);
    m_timeout = NumberEdit(this, "17011");
    AddLabelledRow(grid, 1, "Time out time (1 - 255)", m_timeout);
    grid->addWidget(new QLabel("(in tenths of a second)", this), 1, 2);
    m_pollTime = NumberEdit(this, "17012");
    AddLabelledRow(grid, 2, "Poll Time (0 - 255)", m_pollTime);
    grid->addWidget(new QLabel("(in tenths of a second)", this), 2, 2);
    layout->addLayout(grid);
    m_skipDropped = new QCheckBox("Skip Dropped PLC", this);
    m_skipDropped->setObjectName("1046");
    layout->addWidget(m_skipDropped);

    const IP_PLC_GROUP plcs = AddIpPlcGroup(this, layout, false);
    m_list = plcs.list;
    m_maxPlcs = plcs.maxPlcs;
    m_plcCount = plcs.count;
    m_add = plcs.add;
    m_edit = plcs.edit;
    m_delete = plcs.remove;

    AddOkCancelHelp(this, layout, [this] { OnHelp(); });

    connect(m_add, &QPushButton::clicked, this, &CJuniper_Dlg::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &CJuniper_Dlg::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CJuniper_Dlg::OnDelete);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CJuniper_Dlg::OnDblClkList);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CJuniper_Dlg::UpdateButtons);
}

void CJuniper_Dlg::OnInitDialog() {
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " +
                   QString::fromLatin1(g_PlcIdentity.model));
    CJuniper_Save& set = JuniperGlobalSet();
    // A file that cannot be read has shown its message and left the list empty; the dialog
    // still shows the settings so that OK can write a whole file.
    if (AtrFileExists(m_strAtrFile.c_str()))
        set.Load(m_strAtrFile);
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    m_timeout->setText(QString::number(set.m_byTimeout));
    m_pollTime->setText(QString::number(set.m_byPollTime));
    m_skipDropped->setChecked(set.m_bySkipDroppedPlc != 0);
    m_maxPlcs->setText(QString::number(JuniperPlcLimit()));
    FillList();
    m_Backup.Assign(set);
}

void CJuniper_Dlg::FillList() {
    const std::vector<CPLCDetails>& plcs = JuniperGlobalSet().m_PlcList;
    m_plcCount->setText(QString::number(plcs.size()));
    m_list->setRowCount(0);
    for (const CPLCDetails& plc : plcs)
        SetListRow(m_list, -1,
                   {QString::number(plc.m_nPlcId), IpAddressText(plc.m_byIpAddress),
                    QString::number(plc.m_nPort)});
    UpdateButtons();
}

void CJuniper_Dlg::UpdateButtons() {
    const bool roomLeft = static_cast<int>(JuniperGlobalSet().m_PlcList.size()) < JuniperPlcLimit();
    EnableAddEditDelete(m_list, m_add, m_edit, m_delete, roomLeft);
}

void CJuniper_Dlg::OnAdd() {
    if (!m_add->isEnabled())
        return;
    CPLCDDetailsDlg details(this);
    details.OnInitDialog();
    PlaceBesideOwner(&details, this);
    if (details.exec() == QDialog::Accepted) {
        JuniperGlobalSet().m_PlcList.push_back(details.m_Plc);
        FillList();
    }
}

void CJuniper_Dlg::OnEdit() {
    const std::vector<int> rows = SelectedRows(m_list);
    std::vector<CPLCDetails>& plcs = JuniperGlobalSet().m_PlcList;
    if (rows.size() != 1 || rows[0] >= static_cast<int>(plcs.size()))
        return;
    CPLCDDetailsDlg details(this);
    details.m_Plc = plcs[rows[0]];
    details.OnInitDialog();
    PlaceBesideOwner(&details, this);
    if (details.exec() == QDialog::Accepted) {
        plcs[rows[0]] = details.m_Plc;
        FillList();
    }
}

void CJuniper_Dlg::OnDelete() {
    const std::vector<int> rows = SelectedRows(m_list);
    if (rows.empty())
        return;
    if (!ConfirmDeletePlcs(static_cast<int>(rows.size())))
        return;
    std::vector<CPLCDetails>& plcs = JuniperGlobalSet().m_PlcList;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row < static_cast<int>(plcs.size()))
            plcs.erase(plcs.begin() + *row);
    FillList();
}

void CJuniper_Dlg::OnDblClkList() {
    const size_t selected = SelectedRows(m_list).size();
    if (selected == 0)
        OnAdd();
    else if (selected == 1)
        OnEdit();
}

void CJuniper_Dlg::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}

void CJuniper_Dlg::accept() {
    CJuniper_Save& set = JuniperGlobalSet();
    const int limit = JuniperPlcLimit();
    if (set.m_PlcList.empty()) {
        Prompt("Atleast one PLC should be defined!", MB_OK);
        return;
    }
    if (static_cast<int>(set.m_PlcList.size()) > limit) {
        const std::string text =
            "The number of PLCs must be between 1 and " + std::to_string(limit) + "!";
        Prompt(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    int timeout = 0;
    if (!ReadSettingInRange(m_timeout, 1, 255, "Timeout value is invalid!", timeout))
        return;
    set.m_byTimeout = static_cast<uint8_t>(timeout);
    int poll = 0;
    if (!ReadSettingInRange(m_pollTime, 0, 255, "PollTime value is invalid!", poll))
        return;
    set.m_byPollTime = static_cast<uint8_t>(poll);
    set.m_bySkipDroppedPlc = m_skipDropped->isChecked() ? 1 : 0;
    // A file that could not be written is no reason to close as if it were (an empty path
    // has shown its message in Save).
    if (!set.Save(m_strAtrFile)) {
        if (!m_strAtrFile.empty())
            Prompt(LoadPluginString(kStringCannotSave), MB_OK);
        return;
    }
    QDialog::accept();
}

void CJuniper_Dlg::reject() {
    JuniperGlobalSet().Assign(m_Backup);
    QDialog::reject();
}

// ---- PLC Details Information ------------------------------------------------------------------

CPLCDDetailsDlg::CPLCDDetailsDlg(QWidget* parent) : QDialog(parent) {
    m_Plc.m_nPlcId = 0;
    setObjectName("17001");
    setWindowTitle("PLC Details Information");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_plcId = NamedCombo(this, "17019", {});
    AddLabelledRow(grid, 0, "PLC ID", m_plcId);
    m_ipAddress = IpAddressEdit(this, "17020");
    AddLabelledRow(grid, 1, "IP Address", m_ipAddress);
    m_port = NamedLabel(this, "", "17027");
    AddLabelledRow(grid, 2, "Port Number", m_port);
    m_linkType = NamedCombo(this, "1045", {"PG", "OP", "S7"});
    AddLabelledRow(grid, 3, "Link Type", m_linkType);
    const QStringList digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    m_rack = NamedCombo(this, "1044", digits);
    AddLabelledRow(grid, 4, "Rack Number", m_rack);
    m_slot = NamedCombo(this, "1043", digits);
    AddLabelledRow(grid, 5, "Slot Number", m_slot);
    layout->addLayout(grid);
    AddOkCancelHelp(this, layout, {});
}

void CPLCDDetailsDlg::OnInitDialog() {
    setWindowTitle(m_Plc.m_nPlcId != 0 ? "Edit PLC" : "Add New PLC");
    std::vector<int> used;
    for (const CPLCDetails& plc : JuniperGlobalSet().m_PlcList)
        used.push_back(plc.m_nPlcId);
    FillFreePlcIds(m_plcId, used, m_Plc.m_nPlcId);
    m_ipAddress->setText(IpAddressText(m_Plc.m_byIpAddress));
    m_port->setText(QString::number(m_Plc.m_nPort));
    // A value that the lists do not hold (a damaged file) selects nothing and is kept.
    m_linkType->setCurrentIndex(
        m_Plc.m_byLinkType >= 1 && m_Plc.m_byLinkType <= 3 ? m_Plc.m_byLinkType - 1 : -1);
    m_rack->setCurrentIndex(m_rack->findText(QString::number(m_Plc.m_byRack)));
    m_slot->setCurrentIndex(m_slot->findText(QString::number(m_Plc.m_bySlot)));
}

void CPLCDDetailsDlg::accept() {
    uint8_t ip[4];
    if (!ParseIpAddress(m_ipAddress->text(), ip) ||
        (ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] == 0)) {
        Prompt("Invalid IP Address!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Every id in use: there is none to give a new PLC.
    if (m_plcId->currentIndex() < 0)
        return;
    std::copy(ip, ip + 4, m_Plc.m_byIpAddress);
    m_Plc.m_nPlcId = m_plcId->currentData().toInt();
    if (m_linkType->currentIndex() >= 0)
        m_Plc.m_byLinkType = static_cast<uint8_t>(m_linkType->currentIndex() + 1);
    if (m_rack->currentIndex() >= 0)
        m_Plc.m_byRack = static_cast<uint8_t>(m_rack->currentIndex());
    if (m_slot->currentIndex() >= 0)
        m_Plc.m_bySlot = static_cast<uint8_t>(m_slot->currentIndex());
    QDialog::accept();
}
