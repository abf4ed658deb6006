#include "ModbusTcpDlg.h"

#include "CompiledHelp.h"
#include "DialogKit.h"
#include "ResizableDialog.h"
#include "ModbusTcpGlobal.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kStringCannotSave = 9;

} // namespace

// ---- Attributes dialog ------------------------------------------------------------------------

CModbusTCPDlg::CModbusTCPDlg(QWidget* parent) : QDialog(parent), m_pSet(&ModbusTcpGlobalSet()) {
    setObjectName("13000");
    setWindowTitle("Modbus TCP/IP (CE)");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("PLC Revision Number :", this), 0, 0);
    m_revision = new QLabel(this);
    m_revision->setObjectName("1000");
    grid->addWidget(m_revision, 0, 1);
    m_timeout = NumberEdit(this, "1003");
    AddLabelledRow(grid, 1, "Timeout Time(1-255)\n(tenths of a second)", m_timeout);
    m_pollTime = NumberEdit(this, "1005");
    AddLabelledRow(grid, 2, "Poll Time (0-255)\n(tenths of a second)", m_pollTime);
    layout->addLayout(grid);
    m_timeoutOnce = new QCheckBox("Display PLC Timeout message only once for a PLC", this);
    m_timeoutOnce->setObjectName("20000");
    layout->addWidget(m_timeoutOnce);

    auto* group = new QGroupBox("PLC Details", this);
    auto* groupLayout = new QVBoxLayout(group);
    // Every column wide enough for its texts ("255.255.255.255" among them).
    if (g_ModbusTcpVariant.showStationAndOrder)
        m_list = ReportList(group, "1008",
                            {{"PLC Id", 65},
                             {"IP Address", 110},
                             {"Port Number", 110},
                             {"Station Address", 110}});
    else
        m_list = ReportList(group, "1008",
                            {{"PLC Id", 65}, {"IP Address", 110}, {"Port Number", 110}});
    FitListColumn(m_list, 1, {"255.255.255.255"});
    groupLayout->addWidget(m_list);
    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel("Maximum number of PLCs:", group), 0, 0);
    m_maxPlcs = new QLabel(group);
    m_maxPlcs->setObjectName("19000");
    counts->addWidget(m_maxPlcs, 0, 1);
    counts->addWidget(new QLabel("Number of PLCs defined:", group), 1, 0);
    m_plcCount = new QLabel("0", group);
    m_plcCount->setObjectName("1007");
    counts->addWidget(m_plcCount, 1, 1);
    groupLayout->addLayout(counts);
    auto* listButtons = new QHBoxLayout;
    m_addEdit = DialogButton(group, "&Add / Edit", "1009");
    m_delete = DialogButton(group, "&Delete", "1010");
    m_delete->setEnabled(false);
    listButtons->addWidget(m_addEdit);
    listButtons->addWidget(m_delete);
    groupLayout->addLayout(listButtons);
    layout->addWidget(group);

    AddOkCancelHelp(this, layout, [this] { OnHelp(); });

    connect(m_addEdit, &QPushButton::clicked, this, &CModbusTCPDlg::OnAddEdit);
    connect(m_delete, &QPushButton::clicked, this, &CModbusTCPDlg::OnDelete);
    connect(m_list, &QTableWidget::cellClicked, this, &CModbusTCPDlg::OnClickPlcList);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CModbusTCPDlg::OnDblClkPlcList);
}

bool CModbusTCPDlg::OnInitDialog() {
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    const bool loaded =
        !AtrFileExists(m_strAtrFile.c_str()) || m_pSet->LoadFromFile(m_strAtrFile);
    m_backup = *m_pSet;
    if (!loaded)
        return false;
    m_nTimeout = m_pSet->m_byTimeout;
    m_nPollTime = m_pSet->m_byPollTime;
    m_timeout->setText(QString::number(m_nTimeout));
    m_pollTime->setText(QString::number(m_nPollTime));
    for (const CPLCDetails& plc : m_pSet->m_PlcList)
        SetPlcRow(plc, -1);
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " + g_PlcIdentity.model +
                   " " + g_PlcIdentity.nameSuffix);
    m_maxPlcs->setText(QString::asprintf("%d", m_nMaxPlcs));
    m_timeoutOnce->setChecked(m_pSet->m_bTimeoutMsgOnce);
    return true;
}

void CModbusTCPDlg::SetPlcRow(const CPLCDetails& plc, int index) {
    if (index < 0 || index >= m_list->rowCount()) {
        index = m_list->rowCount();
        m_list->insertRow(index);
        UpdateCount();
    }
    const QString texts[] = {QString::asprintf("%d", plc.m_nPlcId),
                             IpAddressText(plc.m_byIpAddress), QString::asprintf("%d", plc.m_nPort),
                             QString::asprintf("%d", plc.m_byStation)};
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->setItem(index, c, new QTableWidgetItem(texts[c]));
}

void CModbusTCPDlg::UpdateCount() {
    m_plcCount->setText(QString::asprintf("%d", m_list->rowCount()));
}

int CModbusTCPDlg::FirstSelectedRow() const {
    int first = -1;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void CModbusTCPDlg::SelectFirstRow() {
    if (m_list->rowCount() == 0)
        return;
    m_list->clearSelection();
    m_list->selectRow(0);
    m_list->setFocus();
}

void CModbusTCPDlg::ScrollToRow(int index) {
    if (index >= 0 && index < m_list->rowCount())
        m_list->scrollToItem(m_list->item(index, 0));
}

void CModbusTCPDlg::ShowPlcDetails(int index) {
    if (m_pDetailsDlg == nullptr) {
        m_pDetailsDlg = new CPLCDetailsEntryDlg(this);
        m_pDetailsDlg->m_nIndex = index;
        m_pDetailsDlg->m_nMaxPlcs = m_nMaxPlcs;
        m_pDetailsDlg->OnInitDialog();
    } else {
        m_pDetailsDlg->m_nIndex = index;
        m_pDetailsDlg->m_nMaxPlcs = m_nMaxPlcs;
        m_pDetailsDlg->Refresh();
    }
}

void CModbusTCPDlg::UpdateDeleteButton() {
    m_delete->setEnabled(FirstSelectedRow() >= 0);
}

void CModbusTCPDlg::OnAddEdit() {
    ShowPlcDetails(FirstSelectedRow());
    UpdateDeleteButton();
}

void CModbusTCPDlg::OnDblClkPlcList() {
    ShowPlcDetails(FirstSelectedRow());
    UpdateDeleteButton();
}

void CModbusTCPDlg::OnClickPlcList() {
    if (m_pDetailsDlg)
        ShowPlcDetails(FirstSelectedRow());
    UpdateDeleteButton();
}

void CModbusTCPDlg::OnDelete() {
    if (FirstSelectedRow() < 0)
        return;
    if (Prompt("Do You Want to Delete?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (int row = FirstSelectedRow(); row >= 0; row = FirstSelectedRow()) {
        if (row < static_cast<int>(PlcList().size()))
            PlcList().erase(PlcList().begin() + row);
        m_list->removeRow(row);
        UpdateCount();
    }
    if (m_pDetailsDlg)
        m_pDetailsDlg->Refresh();
    UpdateDeleteButton();
}

void CModbusTCPDlg::OnHelp() {
    if (g_ModbusTcpVariant.compiledHelp)
        ShowHtmlHelpContext(this, g_ModbusTcpVariant.helpContext);
    else
        CToolbox().DisplayContextSensitiveHelp(this, g_ModbusTcpVariant.helpContext);
}

void CModbusTCPDlg::accept() {
    if (m_pSet->m_PlcList.empty()) {
        Prompt("Atleast one PLC should be defined", MB_OK);
        return;
    }
    if (g_ModbusTcpVariant.invalidValueTexts) {
        // Leading digits count; anything else ends the number.
        m_nTimeout = LeadingNumber(m_timeout->text());
        m_nPollTime = LeadingNumber(m_pollTime->text());
        if (m_nTimeout < 1 || m_nTimeout > 255) {
            Prompt("Timeout value is invalid!", MB_OK | MB_ICONSTOP);
            m_timeout->setFocus();
            return;
        }
        if (m_nPollTime > 255) {
            Prompt("PollTime value is invalid!", MB_OK | MB_ICONSTOP);
            m_pollTime->setFocus();
            return;
        }
    } else if (!ReadIntInRange(m_timeout, 1, 255, m_nTimeout) ||
               !ReadIntInRange(m_pollTime, 0, 255, m_nPollTime)) {
        return;
    }
    m_pSet->SetTimeout(static_cast<uint8_t>(m_nTimeout));
    m_pSet->SetPollTime(static_cast<uint8_t>(m_nPollTime));
    m_pSet->m_bTimeoutMsgOnce = m_timeoutOnce->isChecked();
    if (!m_pSet->SaveToFile(m_strAtrFile)) {
        // An empty path has shown the message already.
        if (!m_strAtrFile.empty())
            ShowPluginString(kStringCannotSave);
        return;
    }
    QDialog::accept();
}

void CModbusTCPDlg::reject() {
    *m_pSet = m_backup;
    QDialog::reject();
}

// ---- PLC Details dialog -----------------------------------------------------------------------

CPLCDetailsEntryDlg::CPLCDetailsEntryDlg(CModbusTCPDlg* parent)
    : QDialog(parent), m_pParent(parent) {
    setObjectName("13001");
    setWindowTitle("PLC Details");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    // One grid for every row, so that all the fields are of one width.
    auto* grid = new QGridLayout;
    m_plcId = new QComboBox(this);
    m_plcId->setObjectName("1005");
    AddLabelledRow(grid, 0, "PLC Id", m_plcId);
    m_ipAddress = new QLineEdit(this);
    m_ipAddress->setObjectName("1002");
    AddLabelledRow(grid, 1, "IP Address", m_ipAddress);
    m_port = NumberEdit(this, "1016");
    m_port->setEnabled(g_ModbusTcpVariant.editablePort);
    AddLabelledRow(grid, 2, "Port Number", m_port);

    // Station, per-message counts and orders: shown only where the variant says so; where
    // hidden they still carry the entry's values through an edit unchanged.
    m_station = NumberEdit(this, "1012");
    AddLabelledRow(grid, 3, "Modbus Station Address. ( 1-247 )", m_station);
    const QStringList counts = {"1", "4", "16", "32", "64"};
    m_regsPerMsg = ListCombo(this, "1020", counts);
    AddLabelledRow(grid, 4, "Registers per Message", m_regsPerMsg);
    m_coilsPerMsg = ListCombo(this, "1021", counts);
    AddLabelledRow(grid, 5, "Coils per Message", m_coilsPerMsg);
    layout->addLayout(grid);
    const bool modbusShown = g_ModbusTcpVariant.showStationAndOrder;
    for (int row = 3; row <= 5; ++row)
        for (int column = 0; column <= 1; ++column)
            grid->itemAtPosition(row, column)->widget()->setVisible(modbusShown);
    auto* modbus = new QWidget(this);
    modbus->setObjectName("modbusDetails");
    auto* modbusLayout = new QVBoxLayout(modbus);
    modbusLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(modbus);
    modbus->setVisible(modbusShown);

    // Each order's two choices side by side: the dialog stays low enough to open beside the
    // settings dialog without covering the buttons of Select PLC, on a 1280x800 screen at scale
    // 1.25 too.
    AddModbusOrderGroups(modbus, modbusLayout, m_byteOrder, m_wordOrder, m_charOrder,
                         Qt::Horizontal);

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

int CPLCDetailsEntryDlg::MessageBoxParentDisabled(const std::string& text, unsigned type) {
    m_pParent->setEnabled(false);
    const int answer = Prompt(text, type);
    m_pParent->setEnabled(true);
    return answer;
}

void CPLCDetailsEntryDlg::OnInitDialog() {
    Refresh();
    ShowBesideOwner(this, m_pParent);
}

void CPLCDetailsEntryDlg::Refresh() {
    std::vector<CPLCDetails>& list = m_pParent->PlcList();
    if (m_nIndex >= 0) {
        if (m_nIndex < static_cast<int>(list.size()))
            m_Plc = list[m_nIndex];
    } else {
        m_Plc.Reset();
        if (static_cast<int>(list.size()) >= m_nMaxPlcs) {
            MessageBoxParentDisabled("Maximum PLCs reached", MB_OK);
            m_pParent->SelectFirstRow();
            m_nIndex = 0;
            Refresh();
            return;
        }
        setWindowTitle("Add PLC Details");
        m_apply->setText("&Add PLC Details");
    }
    if (m_nIndex >= 0) {
        setWindowTitle("Edit PLC Details");
        m_apply->setText("&Apply Changes");
    }

    m_plcId->clear();
    for (int id = 1; id <= 64; ++id)
        m_plcId->addItem(QString::asprintf("%d", id), id);
    for (const CPLCDetails& plc : list)
        if (plc.m_nPlcId != m_Plc.m_nPlcId) {
            const int at = m_plcId->findData(plc.m_nPlcId);
            if (at >= 0)
                m_plcId->removeItem(at);
        }
    m_plcId->setCurrentIndex(m_nIndex < 0 ? 0 : m_plcId->findText(QString::number(m_Plc.m_nPlcId)));

    m_ipAddress->setText(IpAddressText(m_Plc.m_byIpAddress));
    m_port->setText(QString::asprintf("%d", m_Plc.m_nPort));
    m_station->setText(QString::number(m_Plc.m_byStation));
    if (g_ModbusTcpVariant.countsArePositions) {
        m_regsPerMsg->setCurrentIndex(m_Plc.m_nRegsPerMsg);
        m_coilsPerMsg->setCurrentIndex(m_Plc.m_nCoilsPerMsg);
    } else {
        std::string text;
        GetCountText(m_Plc.m_nRegsPerMsg, &text);
        m_regsPerMsg->setCurrentIndex(m_regsPerMsg->findText(QString::fromStdString(text)));
        GetCountText(m_Plc.m_nCoilsPerMsg, &text);
        m_coilsPerMsg->setCurrentIndex(m_coilsPerMsg->findText(QString::fromStdString(text)));
    }
    int byteIndex = 1, wordIndex = 0;
    switch (m_Plc.m_byOrder) {
    case 1:
        byteIndex = 1;
        wordIndex = 1;
        break;
    case 2:
        byteIndex = 0;
        wordIndex = 0;
        break;
    case 3:
        byteIndex = 0;
        wordIndex = 1;
        break;
    default:
        break;
    }
    CheckGroupIndex(m_byteOrder, byteIndex);
    CheckGroupIndex(m_wordOrder, wordIndex);
    CheckGroupIndex(m_charOrder, m_Plc.m_byCharOrder);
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
    std::copy(ip, ip + 4, m_Plc.m_byIpAddress);
    if (g_ModbusTcpVariant.editablePort) {
        // An empty field reads as 0, which is no port either.
        const int port = LeadingNumber(m_port->text());
        if (port < 1 || port > 65535) {
            Prompt("Please enter valid port number.", MB_OK | MB_ICONSTOP);
            m_port->setFocus();
            return;
        }
        m_Plc.m_nPort = port;
    }
    const QString stationText = m_station->text().trimmed();
    if (stationText.isEmpty())
        return;
    const int station = stationText.length() > 6 ? -1 : stationText.toInt();
    if (!((station >= 1 && station <= 247) || station == 255)) {
        Prompt("Please enter a valid Station number.", MB_OK | MB_ICONSTOP);
        m_station->setFocus();
        return;
    }
    m_Plc.m_byStation = static_cast<uint8_t>(station);
    auto codeOf = [](const QComboBox* box, int current) {
        for (int code = 0; code <= 4; ++code) {
            std::string text;
            GetCountText(code, &text);
            if (box->currentText().compare(QString::fromStdString(text), Qt::CaseInsensitive) == 0)
                return code;
        }
        return current;
    };
    if (g_ModbusTcpVariant.countsArePositions) {
        // A stored position that the list does not have passes through unchanged.
        if (m_regsPerMsg->currentIndex() >= 0)
            m_Plc.m_nRegsPerMsg = m_regsPerMsg->currentIndex();
        if (m_coilsPerMsg->currentIndex() >= 0)
            m_Plc.m_nCoilsPerMsg = m_coilsPerMsg->currentIndex();
    } else {
        m_Plc.m_nRegsPerMsg = codeOf(m_regsPerMsg, m_Plc.m_nRegsPerMsg);
        m_Plc.m_nCoilsPerMsg = codeOf(m_coilsPerMsg, m_Plc.m_nCoilsPerMsg);
    }
    const int byteIndex = m_byteOrder->checkedId();
    const int wordIndex = m_wordOrder->checkedId();
    uint8_t order = 0;
    if (byteIndex == 1 && wordIndex == 1)
        order = 1;
    else if (byteIndex == 0 && wordIndex == 0)
        order = 2;
    else if (byteIndex == 0 && wordIndex == 1)
        order = 3;
    m_Plc.m_byOrder = order;
    m_Plc.m_byCharOrder = m_charOrder->checkedId() == 1 ? 1 : 0;

    std::vector<CPLCDetails>& list = m_pParent->PlcList();
    if (m_nIndex < 0) {
        if (static_cast<int>(list.size()) >= m_nMaxPlcs) {
            MessageBoxParentDisabled("Maximum PLCs Reached", MB_OK);
            return;
        }
        list.push_back(m_Plc);
        m_pParent->SetPlcRow(m_Plc, -1);
        m_pParent->ScrollToRow(static_cast<int>(list.size()) - 1);
        // The add that fills the list closes the dialog: it never turns to another PLC.
        if (TellPlcListFullAfterAdd(m_pParent, static_cast<int>(list.size()), m_nMaxPlcs))
            reject();
        else
            Refresh();
    } else if (m_nIndex < static_cast<int>(list.size())) {
        list[m_nIndex] = m_Plc;
        m_pParent->SetPlcRow(m_Plc, m_nIndex);
        m_pParent->ScrollToRow(m_nIndex);
    }
}

void CPLCDetailsEntryDlg::reject() {
    m_pParent->ForgetDetailsDialog();
    hide();
    deleteLater();
}
