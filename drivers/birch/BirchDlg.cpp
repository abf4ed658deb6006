#include "BirchDlg.h"

#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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
    m_list = new QTableWidget(0, 4, plcs);
    m_list->setObjectName("1000");
    m_list->setHorizontalHeaderLabels({"PLC Id", "PLC Type", "IP Address", "Slot Location"});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    const int widths[] = {65, 190, 110, 90};
    for (int c = 0; c < 4; ++c)
        m_list->setColumnWidth(c, widths[c]);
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
    if (row < 0 || row >= m_list->rowCount()) {
        row = m_list->rowCount();
        m_list->insertRow(row);
        UpdateCount();
    }
    const QString texts[] = {QString::number(plc.plcId), QString::fromLatin1(plc.GetTypeName()),
                             IpAddressText(plc.ip), QString::number(plc.slot)};
    for (int c = 0; c < 4; ++c)
        m_list->setItem(row, c, new QTableWidgetItem(texts[c]));
}

void CDlgBirch::UpdateCount() {
    m_plcCount->setText(QString::number(m_list->rowCount()));
}

int CDlgBirch::FirstSelected() const {
    int first = -1;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void CDlgBirch::UpdateDeleteButton() {
    m_delete->setEnabled(FirstSelected() >= 0);
}

void CDlgBirch::SelectFirstRow() {
    if (m_list->rowCount() == 0)
        return;
    m_list->clearSelection();
    m_list->selectRow(0);
    m_list->setCurrentCell(0, 0);
}

void CDlgBirch::ScrollToRow(int row) {
    if (row >= 0 && row < m_list->rowCount())
        m_list->scrollToItem(m_list->item(row, 0));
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
    if (FirstSelected() < 0)
        return;
    if (Prompt("Do You Want to Delete?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (int row = FirstSelected(); row >= 0; row = FirstSelected()) {
        if (row < static_cast<int>(PlcList().size())) {
            PlcList().erase(PlcList().begin() + row);
            m_pSet->OnPlcRemoved(row + 1);
        }
        m_list->removeRow(row);
        UpdateCount();
    }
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
    if (!m_pSet->SaveToFile(m_strAtrFile)) {
        // An empty path has shown the message already.
        if (!m_strAtrFile.empty())
            ShowPluginString(kStringCannotSave);
        return;
    }
    m_Backup.ClearLists();
    QDialog::accept();
}

void CDlgBirch::reject() {
    m_pSet->CopyFrom(m_Backup);
    m_Backup.ClearLists();
    QDialog::reject();
}

// ---- PLC Details dialog ---------------------------------------------------------------------

CPLCDetailsEntryDlg::CPLCDetailsEntryDlg(CDlgBirch* parent) : QDialog(parent), m_pParent(parent) {
    setObjectName("CPLCDetailsEntryDlg");
    setWindowTitle("PLC Details");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_plcId = new QComboBox(this);
    m_plcId->setObjectName("1005");
    m_plcType = new QComboBox(this);
    m_plcType->setObjectName("1001");
    m_ipAddress = IpAddressEdit(this, "1002");
    m_slot = NumberEdit(this, "1003");
    m_timeout = NumberEdit(this, "1004");
    AddLabelledRow(grid, 0, "PLC Id", m_plcId);
    AddLabelledRow(grid, 1, "PLC Type", m_plcType);
    AddLabelledRow(grid, 2, "IP Address", m_ipAddress);
    AddLabelledRow(grid, 3, "Controller Slot Location", m_slot);
    AddLabelledRow(grid, 4, "  Message Time Out\n(tenths of a second)", m_timeout);
    layout->addLayout(grid);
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
    for (const BIRCH_PLC_TYPE& row : g_PlcTypeTable)
        m_plcType->addItem(QString::fromLatin1(row.name), row.type);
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

    m_plcId->clear();
    for (int id = 1; id <= kMaxPlcIds; ++id)
        m_plcId->addItem(QString::number(id), id);
    for (const CPLCDetails& plc : list)
        if (plc.plcId != m_Plc.plcId) {
            const int at = m_plcId->findData(plc.plcId);
            if (at >= 0)
                m_plcId->removeItem(at);
        }
    m_plcId->setCurrentIndex(adding ? 0 : m_plcId->findData(m_Plc.plcId));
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
    uint8_t ip[4];
    if (!ParseIpAddress(m_ipAddress->text(), ip) ||
        (ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] == 0)) {
        Prompt("Please enter a valid IP address.", MB_OK | MB_ICONSTOP);
        return;
    }
    CPLCDetails plc = m_Plc;
    std::copy(ip, ip + 4, plc.ip);
    plc.plcType = m_plcType->currentData().toInt();
    if (plc.plcType == BIRCH_MICRO800) {
        plc.slot = 0;
    } else {
        const int slot = LeadingNumber(m_slot->text());
        if (slot > 255) {
            Prompt("Please enter a valid Slot Location.", MB_OK | MB_ICONSTOP);
            return;
        }
        plc.slot = slot;
    }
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
