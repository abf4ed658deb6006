#include "CedarDlg.h"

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

namespace {

constexpr unsigned long kHelpContext = 30008;
constexpr unsigned long kDetailsHelpContext = 348208;
constexpr int kStringCannotSave = 22;
constexpr int kOnlyPlcId = 1;

} // namespace

// ---- Attributes dialog ----------------------------------------------------------------------

CAttributesDlg::CAttributesDlg(QWidget* parent) : QDialog(parent), m_pSet(&CedarGlobalSet()) {
    setObjectName("CAttributesDlg");
    setWindowTitle("Cedar Attributes");
    auto* layout = new QVBoxLayout(this);

    auto* comm = new QGroupBox("Communication Parameters", this);
    auto* commGrid = new QGridLayout(comm);
    m_baudRate = ListCombo(comm, "1023", {"1200", "2400", "4800", "9600", "19200", "38400"});
    m_parity = ListCombo(comm, "1022", {"None", "Odd", "Even"});
    m_stopBits = ListCombo(comm, "1017", {"One", "Two"});
    m_dataBits = ListCombo(comm, "1013", {"7bit", "8bit"});
    m_wiring = ListCombo(comm, "1018", {"RS232C", "RS422", "RS485"}, false);
    m_controlRts = ListCombo(comm, "1019", {"No", "Yes"});
    m_requireCts = ListCombo(comm, "1020", {"No", "Yes"});
    m_checksum = ListCombo(comm, "1021", {"BCC", "CRC"});
    const std::pair<const char*, QComboBox*> rows[] = {
        {"Baud Rate", m_baudRate},     {"Parity", m_parity},   {"Stop Bits", m_stopBits},
        {"Data Bits", m_dataBits},     {"Wiring", m_wiring},   {"Control RTS", m_controlRts},
        {"Require CTS", m_requireCts}, {"Checksum", m_checksum},
    };
    // Two columns of label and list.
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(rows[i].first, comm);
        label->setBuddy(rows[i].second);
        commGrid->addWidget(label, i % 4, (i / 4) * 2);
        commGrid->addWidget(rows[i].second, i % 4, (i / 4) * 2 + 1);
    }
    layout->addWidget(comm);

    auto* grid = new QGridLayout;
    m_timeout = NumberEdit(this, "4016");
    m_pollTime = NumberEdit(this, "4017");
    m_panelAddress = NumberEdit(this, "11001");
    // The three edits line up whatever the length of their units.
    for (QLineEdit* edit : {m_timeout, m_pollTime, m_panelAddress})
        edit->setFixedWidth(120);
    AddLabelledRow(grid, 0, "Timeout Time",
                   WithUnit(this, m_timeout, "(1-255)\n(tenths of a second)"));
    AddLabelledRow(grid, 1, "Poll Time", WithUnit(this, m_pollTime, "(0-255)\n(tenths of a second)"));
    AddLabelledRow(grid, 2, "Panel Address", WithUnit(this, m_panelAddress, "(0-254)"));
    m_revision = new QLabel(this);
    m_revision->setObjectName("4001");
    AddLabelledRow(grid, 3, "PLC Revision Number :", m_revision);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto* plcs = new QGroupBox("PLC Details", this);
    auto* plcLayout = new QVBoxLayout(plcs);
    const PLC_COUNT_LABELS counts = AddPlcCountLabels(plcs, plcLayout);
    m_maxPlcs = counts.maximum;
    m_plcCount = counts.count;
    m_list = ReportList(plcs, "1000", {{"PLC Id", 65}, {"PLC Type", 150}, {"PLC Address", 80}});
    // Rows as high as their text and left-aligned columns, as in a report-style list view.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    plcLayout->addWidget(m_list);
    const PLC_LIST_BUTTONS listButtons = AddPlcListButtons(plcs, plcLayout);
    m_delete = listButtons.remove;
    layout->addWidget(plcs);
    AddOkCancelHelp(
        this, layout, [this] { OnHelp(); }, "10");
    resize(480, 560);

    ConnectPlcList(this, m_list, listButtons, &CAttributesDlg::EditSelection,
                   &CAttributesDlg::OnDelete, &CAttributesDlg::UpdateDeleteButton);
}

std::vector<std::pair<QComboBox*, int*>> CAttributesDlg::SerialLists() {
    return {{m_baudRate, &m_pSet->baudRate},     {m_parity, &m_pSet->parity},
            {m_stopBits, &m_pSet->stopBits},     {m_dataBits, &m_pSet->dataBits},
            {m_wiring, &m_pSet->wiring},         {m_controlRts, &m_pSet->controlRts},
            {m_requireCts, &m_pSet->requireCts}, {m_checksum, &m_pSet->checksum}};
}

void CAttributesDlg::OnInitDialog() {
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    if (AtrFileExists(m_strAtrFile.c_str()) && !m_pSet->LoadFromFile(m_strAtrFile))
        return;
    m_Backup.CopyFrom(*m_pSet);
    // A stored index outside a list shows no item; OK then keeps the stored value.
    for (auto [list, value] : SerialLists())
        list->setCurrentIndex(*value >= 0 && *value < list->count() ? *value : -1);
    m_nTimeout = m_pSet->timeout;
    m_nPollTime = m_pSet->pollTime;
    m_nPanelAddress = m_pSet->panelAddress;
    m_timeout->setText(QString::number(m_nTimeout));
    m_pollTime->setText(QString::number(m_nPollTime));
    m_panelAddress->setText(QString::number(m_nPanelAddress));
    for (const CPLCDetails& plc : m_pSet->plcList)
        SetListRow(plc, -1);
    setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " + g_PlcIdentity.model +
                   " " + g_PlcIdentity.nameSuffix + " Attributes");
    m_maxPlcs->setText(QString::number(m_nMaxPlcs));
}

void CAttributesDlg::SetListRow(const CPLCDetails& plc, int row) {
    const int rows = m_list->rowCount();
    ::SetListRow(m_list, row,
                 {QString::number(plc.plcId), QString::fromLatin1(plc.GetTypeName()),
                  QString::number(plc.plcAddress)});
    if (m_list->rowCount() != rows)
        UpdateCount();
}

void CAttributesDlg::UpdateCount() {
    m_plcCount->setText(QString::number(m_list->rowCount()));
}

int CAttributesDlg::GetSelectedRow() const {
    return FirstSelectedPlcRow(m_list);
}

void CAttributesDlg::UpdateDeleteButton() {
    m_delete->setEnabled(GetSelectedRow() >= 0);
}

void CAttributesDlg::SelectFirstRow() {
    SelectOnlyPlcRow(m_list, 0);
}

void CAttributesDlg::ScrollToRow(int row) {
    ScrollToPlcRow(m_list, row);
}

void CAttributesDlg::OpenPlcDetails(int row) {
    OpenPlcDetailsOn(this, m_pPlcDetails, row, m_nMaxPlcs);
}

void CAttributesDlg::EditSelection(bool open) {
    if (m_pPlcDetails || open)
        OpenPlcDetails(GetSelectedRow());
    UpdateDeleteButton();
}

void CAttributesDlg::OnDelete() {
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

void CAttributesDlg::OnHelp() {
    CToolbox().DisplayContextSensitiveHelp(this, kHelpContext);
}

void CAttributesDlg::accept() {
    if (!ReadIntInRange(m_timeout, 1, 255, m_nTimeout) ||
        !ReadIntInRange(m_pollTime, 0, 255, m_nPollTime) ||
        !ReadIntInRange(m_panelAddress, 0, 254, m_nPanelAddress))
        return;
    m_pSet->timeout = static_cast<uint8_t>(m_nTimeout);
    m_pSet->pollTime = static_cast<uint8_t>(m_nPollTime);
    m_pSet->panelAddress = static_cast<uint8_t>(m_nPanelAddress);
    for (auto [list, value] : SerialLists())
        if (list->currentIndex() >= 0)
            *value = list->currentIndex();
    if (WriteSetAtOk(*m_pSet, m_Backup, m_strAtrFile, kStringCannotSave))
        QDialog::accept();
}

void CAttributesDlg::reject() {
    RestoreSetAtCancel(*m_pSet, m_Backup);
    QDialog::reject();
}

// ---- PLC Details dialog ---------------------------------------------------------------------

CPLCDetailsEntryDlg::CPLCDetailsEntryDlg(CAttributesDlg* parent)
    : QDialog(parent), m_pParent(parent) {
    QVBoxLayout* layout = StartPlcDetailsDialog(this);
    auto* grid = new QGridLayout;
    m_plcId = new QComboBox(this);
    m_plcId->setObjectName("1005");
    m_plcType = new QComboBox(this);
    m_plcType->setObjectName("1001");
    m_plcAddress = NumberEdit(this, "11000");
    m_timeout = NumberEdit(this, "1004");
    AddLabelledRow(grid, 0, "PLC Id", m_plcId);
    AddLabelledRow(grid, 1, "PLC Type", m_plcType);
    AddLabelledRow(grid, 2, "PLC Address", WithUnit(this, m_plcAddress, "(0 - 255)"));
    AddLabelledRow(grid, 3, "  Message Time Out\n(tenths of a second)",
                   WithUnit(this, m_timeout, "(0 - 255)"));
    layout->addLayout(grid);
    m_apply = AddPlcDetailsButtons(this, layout, "57670", false, [this] {
        CToolbox().DisplayContextSensitiveHelp(this, kDetailsHelpContext);
    });
    connect(m_apply, &QPushButton::clicked, this, &CPLCDetailsEntryDlg::OnApply);
}

int CPLCDetailsEntryDlg::MessageBoxParentDisabled(const std::string& text) {
    return PromptOverOwner(m_pParent, text, MB_OK);
}

void CPLCDetailsEntryDlg::OnInitDialog() {
    m_plcType->addItem(kCedarTypeName, CEDAR_MICRO800);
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
    const bool adding = m_nRow < 0;
    ShowPlcDetailsMode(this, m_apply, adding);

    // Cedar's PLC answers to id 1 only; it is not offered while another PLC has it.
    m_plcId->clear();
    bool taken = false;
    for (const CPLCDetails& plc : list)
        taken = taken || (plc.plcId != m_Plc.plcId && plc.plcId == kOnlyPlcId);
    if (!taken)
        m_plcId->addItem(QString::number(kOnlyPlcId), kOnlyPlcId);
    const int idIndex = m_plcId->findData(m_Plc.plcId);
    m_plcId->setCurrentIndex(adding || idIndex < 0 ? 0 : idIndex);
    m_plcType->setCurrentIndex(0);
    m_plcAddress->setText(QString::number(m_Plc.plcAddress));
    m_timeout->setText(QString::number(m_Plc.timeout));
    m_Shown = m_Plc;
}

bool CPLCDetailsEntryDlg::ReadByteValue(QLineEdit* edit, int& value) {
    const int typed = LeadingInteger(edit->text());
    if (typed < 0 || typed > 255) {
        MessageBoxParentDisabled("Enter value between 0 and 255");
        edit->setFocus();
        return false;
    }
    value = typed;
    return true;
}

void CPLCDetailsEntryDlg::OnApply() {
    CPLCDetails plc = m_Plc;
    plc.plcType = m_plcType->currentData().toInt();
    if (!ReadByteValue(m_timeout, plc.timeout) || !ReadByteValue(m_plcAddress, plc.plcAddress))
        return;
    std::vector<CPLCDetails>& list = m_pParent->PlcList();
    for (const CPLCDetails& other : list)
        if (other.plcId != m_Shown.plcId && other.plcAddress == plc.plcAddress) {
            MessageBoxParentDisabled(
                "PLC Address is already in use.\nPlease Enter a different PLC address.");
            m_plcAddress->setFocus();
            return;
        }
    // Without an id to offer the PLC keeps the id it has.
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
    m_pParent->OnPlcDetailsClosed();
    hide();
    deleteLater();
}
