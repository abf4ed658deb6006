#include "DirectLogicDlg.h"

#include "DialogKit.h"
#include "ResizableDialog.h"
#include "Larch.h"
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

constexpr unsigned long kHelpContext = 348240;
constexpr int kStringCannotSave = 9;

} // namespace

// ---- Attributes dialog ------------------------------------------------------------------------

CDirectLogicUDPDialog::CDirectLogicUDPDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("19000");
    setWindowTitle("Directlogic ECOM");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_revision = NamedLabel(this, "", "1000");
    AddLabelledRow(grid, 0, "PLC Revision Number :", m_revision);
    m_timeout = NumberEdit(this, "1003");
    AddLabelledRow(grid, 1, "Timeout Time(1-255)\n(tenths of a second)", m_timeout);
    m_pollTime = NumberEdit(this, "1005");
    AddLabelledRow(grid, 2, "Poll Time (0-255)\n(tenths of a second)", m_pollTime);
    layout->addLayout(grid);

    auto* group = new QGroupBox("PLC Details", this);
    auto* groupLayout = new QVBoxLayout(group);
    m_list = ReportList(group, "1008", {{"PLC Id", 65}, {"IP Address", 65}, {"Port Number", 110}});
    // Wide enough for a whole address, so that no IP address shows cut short.
    FitListColumn(m_list, 1, {"255.255.255.255"});
    groupLayout->addWidget(m_list);
    auto* counts = new QGridLayout;
    m_maxPlcs = NamedLabel(group, "", "19000");
    AddLabelledRow(counts, 0, "Maximum number of PLCs:", m_maxPlcs);
    m_plcCount = NamedLabel(group, "0", "1007");
    AddLabelledRow(counts, 1, "Number of PLCs defined:", m_plcCount);
    groupLayout->addLayout(counts);
    auto* buttons = new QHBoxLayout;
    m_addEdit = DialogButton(group, "&Add / Edit", "1009");
    m_delete = DialogButton(group, "&Delete", "1010");
    m_delete->setEnabled(false);
    buttons->addWidget(m_addEdit);
    buttons->addWidget(m_delete);
    groupLayout->addLayout(buttons);
    layout->addWidget(group);

    AddOkCancelHelp(this, layout, [this] { OnHelp(); });
    setMinimumWidth(420);

    connect(m_addEdit, &QPushButton::clicked, this, &CDirectLogicUDPDialog::OnAddEdit);
    connect(m_delete, &QPushButton::clicked, this, &CDirectLogicUDPDialog::OnDelete);
    connect(m_list, &QTableWidget::cellClicked, this, &CDirectLogicUDPDialog::OnClickList);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CDirectLogicUDPDialog::OnDblClkList);
}

std::vector<CPLCDetails>& CDirectLogicUDPDialog::PlcList() {
    return LarchGlobalSet().m_PlcList;
}

void CDirectLogicUDPDialog::OnInitDialog() {
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    CDirectLogicUDPSave& set = LarchGlobalSet();
    // A file that cannot be read has shown its message; the set stays as it was and the dialog
    // shows it, so that nothing is lost and OK writes a whole file.
    if (AtrFileExists(m_strAtrFile.c_str()))
        set.Load(m_strAtrFile);
    m_Backup.Assign(set);
    m_timeout->setText(QString::number(set.m_byTimeout));
    m_pollTime->setText(QString::number(set.m_byPollTime));
    for (const CPLCDetails& plc : set.m_PlcList)
        SetPlcRow(plc, -1);
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " +
                   QString::fromLatin1(g_PlcIdentity.model) + " " +
                   QString::fromLatin1(g_PlcIdentity.nameSuffix));
    m_maxPlcs->setText(QString::number(m_nMaxPlcs));
}

void CDirectLogicUDPDialog::SetPlcRow(const CPLCDetails& plc, int row) {
    SetListRow(m_list, row,
               {QString::number(plc.m_nPlcId), IpAddressText(plc.m_byIpAddress),
                QString::number(plc.m_nPort)});
    UpdateCount();
}

void CDirectLogicUDPDialog::UpdateCount() {
    m_plcCount->setText(QString::number(m_list->rowCount()));
}

void CDirectLogicUDPDialog::UpdateDelete() {
    m_delete->setEnabled(FirstSelectedRow() >= 0);
}

int CDirectLogicUDPDialog::FirstSelectedRow() const {
    const std::vector<int> rows = SelectedRows(m_list);
    return rows.empty() ? -1 : rows.front();
}

void CDirectLogicUDPDialog::ScrollToRow(int row) {
    if (row >= 0 && row < m_list->rowCount())
        m_list->scrollToItem(m_list->item(row, 0));
}

void CDirectLogicUDPDialog::SelectFirstRow() {
    if (m_list->rowCount() == 0)
        return;
    m_list->clearSelection();
    m_list->selectRow(0);
    m_list->setFocus();
}

void CDirectLogicUDPDialog::OpenCompanion(int row) {
    const bool created = m_pCompanion == nullptr;
    if (created)
        m_pCompanion = new CPLCDetailsEntryDlg(this);
    m_pCompanion->m_nRow = row;
    m_pCompanion->m_nMaxPlcs = m_nMaxPlcs;
    if (created)
        m_pCompanion->OnInitDialog();
    else
        m_pCompanion->Fill();
}

void CDirectLogicUDPDialog::OnAddEdit() {
    OpenCompanion(FirstSelectedRow());
    UpdateDelete();
}

void CDirectLogicUDPDialog::OnDblClkList() {
    OpenCompanion(FirstSelectedRow());
    UpdateDelete();
}

void CDirectLogicUDPDialog::OnClickList() {
    if (m_pCompanion)
        OpenCompanion(FirstSelectedRow());
    UpdateDelete();
}

void CDirectLogicUDPDialog::OnDelete() {
    if (FirstSelectedRow() < 0)
        return;
    if (Prompt("Do You Want to Delete?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::vector<CPLCDetails>& plcs = PlcList();
    for (int row = FirstSelectedRow(); row >= 0; row = FirstSelectedRow()) {
        if (row < static_cast<int>(plcs.size()))
            plcs.erase(plcs.begin() + row);
        m_list->removeRow(row);
        UpdateCount();
    }
    if (m_pCompanion)
        m_pCompanion->Fill();
    UpdateDelete();
}

void CDirectLogicUDPDialog::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}

void CDirectLogicUDPDialog::accept() {
    CDirectLogicUDPSave& set = LarchGlobalSet();
    if (set.m_PlcList.empty()) {
        Prompt("Atleast one PLC should be defined", MB_OK);
        return;
    }
    int timeout = 0, poll = 0;
    if (!ReadIntInRange(m_timeout, 1, 255, timeout) || !ReadIntInRange(m_pollTime, 0, 255, poll))
        return;
    set.m_byTimeout = static_cast<uint8_t>(timeout);
    set.m_byPollTime = static_cast<uint8_t>(poll);
    if (!set.Save(m_strAtrFile)) {
        // An empty path has shown the message already.
        if (!m_strAtrFile.empty())
            Prompt(LoadPluginString(kStringCannotSave), MB_OK);
        return;
    }
    m_Backup.RemoveAllPlcs();
    QDialog::accept();
}

void CDirectLogicUDPDialog::reject() {
    LarchGlobalSet().Assign(m_Backup);
    m_Backup.RemoveAllPlcs();
    QDialog::reject();
}

// ---- PLC Details companion --------------------------------------------------------------------

CPLCDetailsEntryDlg::CPLCDetailsEntryDlg(CDirectLogicUDPDialog* parent)
    : QDialog(parent), m_pParent(parent) {
    setObjectName("19001");
    setWindowTitle("PLC Details");
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_plcId = new QComboBox(this);
    m_plcId->setObjectName("1005");
    AddLabelledRow(grid, 0, "PLC Id", m_plcId);
    m_ipAddress = IpAddressEdit(this, "1002");
    AddLabelledRow(grid, 1, "IP Address", m_ipAddress);
    m_port = NumberEdit(this, "1016");
    m_port->setEnabled(false);
    AddLabelledRow(grid, 2, "Port Number", m_port);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    m_apply = DialogButton(this, "&Apply Changes", "12000");
    FitButtonToTexts(m_apply, {"&Add PLC Details", "&Apply Changes"});
    m_apply->setDefault(true);
    QPushButton* close = DialogButton(this, "&Close", "2");
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, &CPLCDetailsEntryDlg::OnApply);
    connect(close, &QPushButton::clicked, this, &CPLCDetailsEntryDlg::reject);
}

int CPLCDetailsEntryDlg::MessageParentDisabled(const std::string& text) {
    m_pParent->setEnabled(false);
    const int answer = Prompt(text, MB_OK);
    m_pParent->setEnabled(true);
    return answer;
}

void CPLCDetailsEntryDlg::OnInitDialog() {
    ShowBesideOwner(this, m_pParent);
    Fill();
}

void CPLCDetailsEntryDlg::Fill() {
    std::vector<CPLCDetails>& plcs = m_pParent->PlcList();
    // A row that a delete has taken away leaves the companion ready for a new PLC.
    if (m_nRow >= static_cast<int>(plcs.size()))
        m_nRow = -1;
    if (m_nRow >= 0) {
        m_Plc = plcs[m_nRow];
    } else {
        m_Plc = CPLCDetails();
        if (static_cast<int>(plcs.size()) >= m_nMaxPlcs && !plcs.empty()) {
            MessageParentDisabled("Maximum PLCs reached");
            m_pParent->SelectFirstRow();
            m_nRow = 0;
            Fill();
            return;
        }
    }
    const QString caption = m_nRow < 0 ? "Add PLC Details" : "Edit PLC Details";
    setWindowTitle(caption);
    m_apply->setText("&" + (m_nRow < 0 ? caption : QString("Apply Changes")));

    std::vector<int> used;
    for (const CPLCDetails& plc : plcs)
        used.push_back(plc.m_nPlcId);
    FillFreePlcIds(m_plcId, used, m_Plc.m_nPlcId);
    m_ipAddress->setText(IpAddressText(m_Plc.m_byIpAddress));
    m_port->setText(QString::number(m_Plc.m_nPort));
    m_Shown = m_Plc;
}

void CPLCDetailsEntryDlg::OnApply() {
    if (m_plcId->currentIndex() >= 0)
        m_Plc.m_nPlcId = m_plcId->currentData().toInt();
    uint8_t ip[4];
    ParseIpAddress(m_ipAddress->text(), ip);
    if (ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] == 0) {
        Prompt("Please enter a valid IP address.", MB_OK | MB_ICONSTOP);
        return;
    }
    std::vector<CPLCDetails>& plcs = m_pParent->PlcList();
    for (size_t i = 0; i < plcs.size(); ++i) {
        if (static_cast<int>(i) != m_nRow && std::equal(ip, ip + 4, plcs[i].m_byIpAddress)) {
            Prompt("IP Address already present", MB_OK);
            return;
        }
    }
    // Without a free id (every one in use) there is no PLC to add.
    if (m_Plc.m_nPlcId == 0)
        return;
    std::copy(ip, ip + 4, m_Plc.m_byIpAddress);
    if (m_nRow < 0) {
        if (static_cast<int>(plcs.size()) >= m_nMaxPlcs) {
            MessageParentDisabled("Maximum PLCs Reached");
            return;
        }
        plcs.push_back(m_Plc);
        m_pParent->SetPlcRow(m_Plc, -1);
        m_pParent->ScrollToRow(static_cast<int>(plcs.size()) - 1);
        // The add that fills the list closes the dialog: it never turns to another PLC.
        if (TellPlcListFullAfterAdd(m_pParent, static_cast<int>(plcs.size()), m_nMaxPlcs))
            reject();
        else
            Fill();
    } else {
        plcs[m_nRow] = m_Plc;
        m_pParent->SetPlcRow(m_Plc, m_nRow);
        m_pParent->ScrollToRow(m_nRow);
    }
}

void CPLCDetailsEntryDlg::reject() {
    m_pParent->ForgetCompanion();
    QDialog::reject();
}
