#include "YewDlg.h"

#include "DialogKit.h"
#include "ResizableDialog.h"
#include "Holly.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "Toolbox.h"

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

constexpr unsigned long kHelpContext = 348272;
constexpr int kStringCannotSave = 19;

} // namespace

// ---- PLC Attributes ---------------------------------------------------------------------------

CYewDlg::CYewDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("17000");
    setWindowTitle("PLC Attributes");
    auto* layout = new QVBoxLayout(this);

    auto* settings = new QGroupBox(this);
    settings->setObjectName("17010");
    auto* grid = new QGridLayout(settings);
    grid->addWidget(NamedLabel(settings, "PLC Revision String:", "17015"), 0, 0);
    m_revision = NamedLabel(settings, "", "17016");
    grid->addWidget(m_revision, 0, 1);
    QLabel* timeoutLabel = NamedLabel(settings, "Time out time (1 - 255)", "17013");
    grid->addWidget(timeoutLabel, 1, 0);
    m_timeout = NumberEdit(settings, "17011");
    NameByLabel(timeoutLabel, m_timeout);
    grid->addWidget(m_timeout, 1, 1);
    grid->addWidget(NamedLabel(settings, "(in tenths of a second)", "17018"), 1, 2);
    QLabel* pollLabel = NamedLabel(settings, "Poll Time (0 - 255)", "17014");
    grid->addWidget(pollLabel, 2, 0);
    m_pollTime = NumberEdit(settings, "17012");
    NameByLabel(pollLabel, m_pollTime);
    grid->addWidget(m_pollTime, 2, 1);
    grid->addWidget(NamedLabel(settings, "(in tenths of a second)", "17017"), 2, 2);
    layout->addWidget(settings);

    const IP_PLC_GROUP plcs = AddIpPlcGroup(this, layout, true);
    m_list = plcs.list;
    m_maxPlcs = plcs.maxPlcs;
    m_plcCount = plcs.count;
    m_add = plcs.add;
    m_edit = plcs.edit;
    m_delete = plcs.remove;

    AddOkCancelHelp(this, layout, [this] { OnHelp(); });

    connect(m_add, &QPushButton::clicked, this, &CYewDlg::OnAdd);
    connect(m_edit, &QPushButton::clicked, this, &CYewDlg::OnEdit);
    connect(m_delete, &QPushButton::clicked, this, &CYewDlg::OnDelete);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CYewDlg::OnDblClkPlcList);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CYewDlg::OnItemChangedPlcList);
}

void CYewDlg::OnInitDialog() {
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " +
                   QString::fromLatin1(g_PlcIdentity.model));
    CYewSave& set = HollyGlobalSet();
    // A file that cannot be read leaves the list empty; the dialog still shows the settings.
    if (AtrFileExists(m_strAtrFile.c_str()))
        set.Load(m_strAtrFile);
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    m_timeout->setText(QString::number(set.m_byTimeout));
    m_pollTime->setText(QString::number(set.m_byPollTime));
    m_maxPlcs->setText(QString::number(m_nMaxPlcs));
    RefreshPlcList();
    m_add->setEnabled(true);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    m_Backup.CopyFrom(set);
}

void CYewDlg::RefreshPlcList() {
    const std::vector<CPLCDetailsInfo>& plcs = HollyGlobalSet().m_Plcs;
    m_plcCount->setText(QString::number(plcs.size()));
    m_list->setRowCount(0);
    for (const CPLCDetailsInfo& plc : plcs)
        SetListRow(m_list, -1,
                   {QString::number(plc.m_byPlcId), IpAddressText(plc.m_byIpAddress),
                    QString::number(plc.m_wPort)});
    OnItemChangedPlcList();
}

void CYewDlg::OnItemChangedPlcList() {
    const bool roomLeft = static_cast<int>(HollyGlobalSet().m_Plcs.size()) < m_nMaxPlcs;
    EnableAddEditDelete(m_list, m_add, m_edit, m_delete, roomLeft);
}

std::vector<int> CYewDlg::UsedIds() const {
    std::vector<int> ids;
    for (const CPLCDetailsInfo& plc : HollyGlobalSet().m_Plcs)
        ids.push_back(plc.m_byPlcId);
    return ids;
}

void CYewDlg::OnAdd() {
    CPLCDDetailsDlg details(this);
    details.m_bAdding = true;
    details.m_nMaxPlcs = m_nMaxPlcs;
    details.m_UsedIds = UsedIds();
    details.OnInitDialog();
    PlaceBesideOwner(&details, this);
    if (details.exec() == QDialog::Accepted)
        HollyGlobalSet().m_Plcs.push_back(details.m_Entry);
    RefreshPlcList();
}

void CYewDlg::OnEdit() {
    const std::vector<int> rows = SelectedRows(m_list);
    std::vector<CPLCDetailsInfo>& plcs = HollyGlobalSet().m_Plcs;
    if (rows.size() != 1 || rows[0] >= static_cast<int>(plcs.size()))
        return;
    CPLCDDetailsDlg details(this);
    details.m_bAdding = false;
    details.m_nMaxPlcs = m_nMaxPlcs;
    details.m_UsedIds = UsedIds();
    details.m_Entry = plcs[rows[0]];
    details.m_nEditedId = details.m_Entry.m_byPlcId;
    details.OnInitDialog();
    PlaceBesideOwner(&details, this);
    if (details.exec() == QDialog::Accepted)
        plcs[rows[0]] = details.m_Entry;
    RefreshPlcList();
}

void CYewDlg::OnDelete() {
    const std::vector<int> rows = SelectedRows(m_list);
    if (rows.empty())
        return;
    if (!ConfirmDeletePlcs(static_cast<int>(rows.size())))
        return;
    std::vector<CPLCDetailsInfo>& plcs = HollyGlobalSet().m_Plcs;
    std::vector<CPLCDetailsInfo> kept;
    for (size_t i = 0; i < plcs.size(); ++i)
        if (!std::binary_search(rows.begin(), rows.end(), static_cast<int>(i)))
            kept.push_back(plcs[i]);
    plcs = std::move(kept);
    RefreshPlcList();
}

void CYewDlg::OnDblClkPlcList() {
    const size_t selected = SelectedRows(m_list).size();
    if (selected == 0 && static_cast<int>(HollyGlobalSet().m_Plcs.size()) < m_nMaxPlcs)
        OnAdd();
    else if (selected == 1)
        OnEdit();
}

void CYewDlg::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}

bool CYewDlg::ValidateSettings() {
    CYewSave& set = HollyGlobalSet();
    int timeout = 0;
    if (!ReadSettingInRange(m_timeout, 1, 255, "Timeout value is invalid!", timeout))
        return false;
    set.m_byTimeout = static_cast<uint8_t>(timeout);
    int poll = 0;
    if (!ReadSettingInRange(m_pollTime, 0, 255, "PollTime value is invalid!", poll))
        return false;
    set.m_byPollTime = static_cast<uint8_t>(poll);
    const int count = static_cast<int>(set.m_Plcs.size());
    if (count < 1 || count > m_nMaxPlcs) {
        const std::string text =
            "The number of PLCs must be between 1 and " + std::to_string(m_nMaxPlcs) + "!";
        CToolbox().QxAfxMessageBox(text.c_str(), MB_ICONEXCLAMATION, 0);
        return false;
    }
    return true;
}

void CYewDlg::accept() {
    if (!ValidateSettings())
        return;
    // A file that could not be written is no reason to close as if it were.
    if (!HollyGlobalSet().Save(m_strAtrFile)) {
        CToolbox().QxAfxMessageBox(LoadPluginString(kStringCannotSave).c_str(), MB_ICONSTOP, 0);
        return;
    }
    m_Backup.RemoveAllPlcs();
    QDialog::accept();
}

void CYewDlg::reject() {
    HollyGlobalSet().CopyFrom(m_Backup);
    m_Backup.RemoveAllPlcs();
    QDialog::reject();
}

// ---- PLC details ------------------------------------------------------------------------------

CPLCDDetailsDlg::CPLCDDetailsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("17001");
    setWindowTitle("PLC Details Information");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    group->setObjectName("17002");
    auto* grid = new QGridLayout(group);
    m_plcId = new QComboBox(group);
    m_plcId->setObjectName("17019");
    grid->addWidget(NamedLabel(group, "PLC ID", "17024"), 0, 0);
    grid->addWidget(m_plcId, 0, 1);
    m_ipAddress = IpAddressEdit(group, "17020");
    grid->addWidget(NamedLabel(group, "IP Address", "17025"), 1, 0);
    grid->addWidget(m_ipAddress, 1, 1);
    m_port = NamedLabel(group, "", "17027");
    grid->addWidget(NamedLabel(group, "Port Number", "17026"), 2, 0);
    grid->addWidget(m_port, 2, 1);
    layout->addWidget(group);
    m_ok = AddOkCancelHelp(this, layout, {}).ok;
}

void CPLCDDetailsDlg::OnInitDialog() {
    setWindowTitle(m_bAdding ? "Add new PLC details" : "Edit exisitng PLC details");
    FillFreePlcIds(m_plcId, m_UsedIds, m_bAdding ? 0 : m_nEditedId);
    m_ipAddress->setText(IpAddressText(m_Entry.m_byIpAddress));
    // The entry's own port: an edited PLC may carry another one than the default.
    m_port->setText(QString::number(m_Entry.m_wPort));
    // With every id in use there is nothing to choose.
    m_ok->setEnabled(m_plcId->count() > 0);
}

bool CPLCDDetailsDlg::StoreEntry() {
    if (m_plcId->currentIndex() < 0)
        return false;
    uint8_t ip[4];
    if (!ParseIpAddress(m_ipAddress->text(), ip) ||
        (ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] == 0)) {
        CToolbox().QxAfxMessageBox("Invalid IP Address!", MB_ICONEXCLAMATION, 0);
        return false;
    }
    m_Entry.m_byPlcId = static_cast<uint8_t>(m_plcId->currentData().toInt());
    std::copy(ip, ip + 4, m_Entry.m_byIpAddress);
    return true;
}

void CPLCDDetailsDlg::accept() {
    if (StoreEntry())
        QDialog::accept();
}
