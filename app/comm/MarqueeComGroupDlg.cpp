#include "MarqueeComGroupDlg.h"

#include "AppGlobals.h"
#include "MessageList.h"
#include "Codepage.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "CommandSet.h"
#include "DialogKit.h"
#include "MarqueeTableRules.h"
#include "Messages.h"
#include "OpenProject.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::vector<MarqueeComGroup>* ProjectTable() {
    OpenProject* project = GetCommProject();
    return project ? &project->MarqueeGroups() : nullptr;
}

int RowId(const QTableWidget* list, int row) {
    const QTableWidgetItem* item = list->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Writes name, address text and id into a row (a new last row when row is out of range).
int SetEntryRow(QTableWidget* list, int row, const MarqueeComGroup& entry,
                const std::string& addressText) {
    row = SetListRow(list, row, {ToQString(entry.name), ToQString(addressText)});
    list->item(row, 0)->setData(Qt::UserRole, entry.id);
    return row;
}

// One line per entry: long names and addresses end in "..." rather than wrapping.
void OneLineRows(QTableWidget* list) {
    list->setWordWrap(false);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
}

// A report list whose rows are moved whole: name and address columns.
QTableWidget* MemberList(QWidget* parent, const char* name) {
    QTableWidget* list = ReportList(parent, name, {{"Name", 100}, {"Address", 120}});
    OneLineRows(list);
    list->setMinimumSize(240, 180);
    return list;
}

} // namespace

// ---- AddEditIPDlg ----

AddEditIPDlg::AddEditIPDlg(QWidget* parent) : QDialog(parent), m_pTable(ProjectTable()) {
    setObjectName("AddEditIPDlg");
    setWindowTitle("Add Marquee Address");

    m_name = new QLineEdit(this);
    m_name->setObjectName("m_name");
    m_name->setMaxLength(255);
    QStringList groups;
    for (int g = 0; g <= 15; ++g)
        groups << QString::number(g);
    m_group = ListCombo(this, "m_group", groups);
    m_unit = NumberEdit(this, "m_unit");
    m_unit->setMaxLength(4);

    // The address section: how the marquee is reached, and its IP address. It opens collapsed.
    m_ipSection = new QWidget(this);
    m_ipSection->setObjectName("m_ipSection");
    m_modeFrame = new QGroupBox("Comunication mode", m_ipSection);
    m_modeFrame->setObjectName("m_modeFrame");
    m_radioSerial = new QRadioButton("Serial", m_modeFrame);
    m_radioSerial->setObjectName("m_radioSerial");
    m_radioEthernet = new QRadioButton("Ethernet", m_modeFrame);
    m_radioEthernet->setObjectName("m_radioEthernet");
    auto* modeRow = new QHBoxLayout(m_modeFrame);
    modeRow->addWidget(m_radioSerial);
    modeRow->addWidget(m_radioEthernet);
    m_ip = IpAddressEdit(m_ipSection, "m_ip");
    auto* ipGrid = new QGridLayout(m_ipSection);
    ipGrid->setContentsMargins(0, 0, 0, 0);
    ipGrid->addWidget(m_modeFrame, 0, 0, 1, 2);
    AddLabelledRow(ipGrid, 1, "IP Address", m_ip);

    auto* grid = new QGridLayout;
    AddLabelledRow(grid, 0, "Name", m_name);
    AddLabelledRow(grid, 1, "Group Number", m_group);
    AddLabelledRow(grid, 2, "Unit Number (1 - 4095)", m_unit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_ipSection);
    layout->addStretch(1);
    AddOkCancelHelp(this, layout, {});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_name->setMinimumWidth(220);
}

void AddEditIPDlg::showEvent(QShowEvent* event) {
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void AddEditIPDlg::OnInitDialog() {
    // Only name, group and unit are edited here; the layout closes the hidden section's gap.
    m_modeFrame->hide();
    m_ipSection->hide();
    if (m_entry.id != 0) {
        setWindowTitle("Edit Marquee Address");
        m_name->setText(ToQString(m_entry.name));
    }
    m_ip->setText(IpAddressText(m_entry.address.ipAddress));
    m_radioEthernet->setChecked(m_entry.address.ipFlag != 0);
    m_radioSerial->setChecked(m_entry.address.ipFlag == 0);
    m_group->setCurrentIndex(
        m_entry.address.group >= 0 && m_entry.address.group <= 15 ? m_entry.address.group : 0);
    m_unit->setText(QString::number(m_entry.address.unit));
    m_group->setEnabled(m_entry.address.ipFlag == 0);
    m_unit->setEnabled(m_entry.address.ipFlag == 0);
}

void AddEditIPDlg::OnOK() {
    MarqueeComGroup candidate = m_entry;
    candidate.name = FromQString(m_name->text());
    if (candidate.address.ipFlag) {
        ParseIpAddress(m_ip->text(), candidate.address.ipAddress);
    } else {
        candidate.address.group = std::max(0, m_group->currentIndex());
        candidate.address.unit = LeadingNumber(m_unit->text());
    }
    std::vector<MarqueeComGroup> none;
    MarqueeTableRules rules(m_pTable ? *m_pTable : none);
    switch (rules.CheckMarquee(candidate)) {
    case ENTRY_NAME_EMPTY:
        ErrorMessageBox(IDS_MDB_NAME_EMPTY, MB_ICONWARNING);
        m_name->setFocus();
        return;
    case ENTRY_IP_ZERO:
        ErrorMessageBox(IDS_MDB_INVALID_IP, MB_ICONWARNING);
        return;
    case ENTRY_UNIT_RANGE:
        ErrorMessageBox(IDS_MDB_UNIT_RANGE, MB_OK);
        m_unit->setFocus();
        m_unit->selectAll();
        return;
    case ENTRY_NAME_IN_USE:
        ErrorMessageBox(IDS_MDB_NAME_IN_USE, MB_ICONWARNING, candidate.name);
        m_name->setFocus();
        return;
    default:
        break;
    }
    // The entry goes to the marquee as one record of a group frame: a name too long for it
    // is refused here rather than when the project is written.
    const size_t limit = MarqueeEntryNameLimit(candidate);
    if (candidate.name.size() > limit) {
        ErrorMessageBox(IDS_MDB_NAME_TOO_LONG, MB_ICONWARNING, static_cast<int>(limit));
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    m_entry = candidate;
    QDialog::accept();
}

// ---- AddEditIPGroupDlg ----

AddEditIPGroupDlg::AddEditIPGroupDlg(QWidget* parent)
    : QDialog(parent), m_pTable(ProjectTable()) {
    setObjectName("AddEditIPGroupDlg");
    setWindowTitle("Add Marquee Group");

    m_name = new QLineEdit(this);
    m_name->setObjectName("m_name");
    m_name->setMaxLength(255);
    m_source = MemberList(this, "m_source");
    m_members = MemberList(this, "m_members");
    m_btnAdd = DialogButton(this, ">>", "m_btnAdd");
    m_btnRemove = DialogButton(this, "<<", "m_btnRemove");

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Marquee Group Name", this));
    nameRow->addWidget(m_name, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(m_btnAdd);
    moves->addWidget(m_btnRemove);
    moves->addStretch(1);
    auto* sourceBox = new QVBoxLayout;
    sourceBox->addWidget(new QLabel("Source IP List", this));
    sourceBox->addWidget(m_source);
    auto* memberBox = new QVBoxLayout;
    memberBox->addWidget(new QLabel("IPs in this Group", this));
    memberBox->addWidget(m_members);
    auto* lists = new QHBoxLayout;
    lists->addLayout(sourceBox, 1);
    lists->addLayout(moves);
    lists->addLayout(memberBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(lists, 1);
    AddOkCancelHelp(this, layout, {});

    connect(m_btnAdd, &QPushButton::clicked, this, &AddEditIPGroupDlg::OnAddToGroup);
    connect(m_btnRemove, &QPushButton::clicked, this, &AddEditIPGroupDlg::OnRemoveFromGroup);
    connect(m_source, &QTableWidget::cellDoubleClicked, this, &AddEditIPGroupDlg::OnAddToGroup);
    connect(m_members, &QTableWidget::cellDoubleClicked, this,
            &AddEditIPGroupDlg::OnRemoveFromGroup);
}

void AddEditIPGroupDlg::showEvent(QShowEvent* event) {
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void AddEditIPGroupDlg::OnInitDialog() {
    if (m_entry.id != 0) {
        setWindowTitle("Edit Marquee Group");
        m_name->setText(ToQString(m_entry.name));
    }
    if (!m_pTable)
        return;
    const std::vector<std::string> addresses = GetAddressTexts(*m_pTable);
    for (size_t k = 0; k < m_pTable->size(); ++k) {
        const MarqueeComGroup& e = (*m_pTable)[k];
        if (m_entry.id != 0 && e.id == m_entry.id)
            continue;
        const bool member = std::find(m_entry.members.begin(), m_entry.members.end(), e.id) !=
                            m_entry.members.end();
        SetEntryRow(member ? m_members : m_source, -1, e, addresses[k]);
    }
}

void AddEditIPGroupDlg::MoveSelected(QTableWidget* from, QTableWidget* to) {
    const std::vector<int> rows = SelectedRows(from);
    for (int row : rows) {
        const int at = to->rowCount();
        to->insertRow(at);
        for (int column = 0; column < from->columnCount(); ++column)
            to->setItem(at, column, from->takeItem(row, column));
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        from->removeRow(*it);
}

void AddEditIPGroupDlg::OnAddToGroup() {
    MoveSelected(m_source, m_members);
}

void AddEditIPGroupDlg::OnRemoveFromGroup() {
    MoveSelected(m_members, m_source);
}

void AddEditIPGroupDlg::OnOK() {
    MarqueeComGroup candidate = m_entry;
    candidate.name = FromQString(m_name->text());
    std::vector<int> rowIds;
    for (int row = 0; row < m_members->rowCount(); ++row)
        rowIds.push_back(RowId(m_members, row));
    candidate.members = rowIds;
    std::vector<MarqueeComGroup> none;
    MarqueeTableRules rules(m_pTable ? *m_pTable : none);
    switch (rules.CheckGroup(candidate)) {
    case ENTRY_NAME_EMPTY:
        ErrorMessageBox(IDS_MDB_GROUP_NAME_EMPTY, MB_ICONWARNING);
        m_name->setFocus();
        return;
    case ENTRY_NO_MEMBERS:
        ErrorMessageBox(IDS_MDB_GROUP_NO_MEMBERS, MB_ICONWARNING);
        return;
    case ENTRY_NAME_IN_USE:
        ErrorMessageBox(IDS_MDB_NAME_IN_USE, MB_ICONWARNING, candidate.name);
        m_name->setFocus();
        return;
    default:
        break;
    }
    candidate.members = rules.ResolveMembers(rowIds);
    // The group goes to the marquee as one record of a group frame: its marquees and its name
    // must fit into it.
    const int members = static_cast<int>(candidate.members.size());
    const int maxMembers = static_cast<int>(MarqueeGroupMemberLimit());
    if (members > maxMembers) {
        ErrorMessageBox(IDS_MDB_GROUP_TOO_MANY, MB_ICONWARNING, maxMembers, members);
        return;
    }
    const size_t limit = MarqueeEntryNameLimit(candidate);
    if (candidate.name.size() > limit) {
        ErrorMessageBox(IDS_MDB_GROUP_NAME_TOO_LONG, MB_ICONWARNING, members,
                        static_cast<int>(limit));
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    m_entry = candidate;
    QDialog::accept();
}

// ---- MarqueeComGroupDlg ----

MarqueeComGroupDlg::MarqueeComGroupDlg(QWidget* parent)
    : QDialog(parent), m_pTable(ProjectTable()) {
    setObjectName("MarqueeComGroupDlg");
    setWindowTitle("Marquee Database");
    if (OpenProject* project = GetCommProject()) {
        m_pMessages = &project->Messages();
        m_pPowerUpMessages = &project->PowerUpMessages();
    }

    m_list = ReportList(this, "m_list", {{"Name", 125}, {"Address", 238}});
    // No label stands beside the list: the window's title names it.
    m_list->setAccessibleName(windowTitle());
    OneLineRows(m_list);
    m_list->setMinimumSize(390, 240);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_btnAdd = DialogButton(this, "Add Marquee", "m_btnAdd");
    m_btnEdit = DialogButton(this, "Edit", "m_btnEdit");
    m_btnDelete = DialogButton(this, "Delete", "m_btnDelete");
    m_btnGroup = DialogButton(this, "Create Marquee Group", "m_btnGroup");

    auto* side = new QVBoxLayout;
    side->addWidget(m_btnAdd);
    side->addWidget(m_btnEdit);
    side->addWidget(m_btnDelete);
    side->addWidget(m_btnGroup);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    AddOkCancelHelp(this, layout, {});

    connect(m_btnAdd, &QPushButton::clicked, this, &MarqueeComGroupDlg::OnAdd);
    connect(m_btnEdit, &QPushButton::clicked, this, &MarqueeComGroupDlg::OnEdit);
    connect(m_btnDelete, &QPushButton::clicked, this, &MarqueeComGroupDlg::OnDelete);
    connect(m_btnGroup, &QPushButton::clicked, this, &MarqueeComGroupDlg::OnCreateGroup);
    connect(m_list, &QTableWidget::customContextMenuRequested, this,
            &MarqueeComGroupDlg::OnContextMenu);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &MarqueeComGroupDlg::UpdateButtons);
}

void MarqueeComGroupDlg::showEvent(QShowEvent* event) {
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void MarqueeComGroupDlg::OnInitDialog() {
    m_list->setRowCount(0);
    if (m_pTable) {
        const std::vector<std::string> addresses = GetAddressTexts(*m_pTable);
        m_list->setRowCount(static_cast<int>(m_pTable->size()));
        for (size_t k = 0; k < m_pTable->size(); ++k)
            SetEntryRow(m_list, static_cast<int>(k), (*m_pTable)[k], addresses[k]);
    }
    UpdateButtons();
}

bool MarqueeComGroupDlg::IsReadOnly() const {
    return m_nWorkingMode == PROJECT_MODE_ONLINE || !m_pTable;
}

void MarqueeComGroupDlg::UpdateButtons() {
    const size_t n = SelectedRows(m_list).size();
    const bool editable = !IsReadOnly();
    m_btnAdd->setEnabled(editable);
    m_btnEdit->setEnabled(editable && n == 1);
    m_btnDelete->setEnabled(editable && n >= 1);
    m_btnGroup->setEnabled(editable);
}

void MarqueeComGroupDlg::WriteRow(int row) {
    const MarqueeComGroup& entry = (*m_pTable)[static_cast<size_t>(row)];
    SetEntryRow(m_list, row, entry, entry.GetAddressText(*m_pTable));
}

void MarqueeComGroupDlg::RefreshAddresses() {
    const std::vector<std::string> addresses = GetAddressTexts(*m_pTable);
    for (int row = 0; row < m_list->rowCount() && row < static_cast<int>(addresses.size()); ++row)
        m_list->item(row, 1)->setText(ToQString(addresses[static_cast<size_t>(row)]));
}

bool MarqueeComGroupDlg::RunEditor(MarqueeComGroup& entry, bool group) {
    if (group) {
        AddEditIPGroupDlg dlg(this);
        dlg.m_pTable = m_pTable;
        dlg.m_entry = entry;
        if (dlg.exec() != QDialog::Accepted)
            return false;
        entry = dlg.m_entry;
        return true;
    }
    AddEditIPDlg dlg(this);
    dlg.m_pTable = m_pTable;
    dlg.m_entry = entry;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    entry = dlg.m_entry;
    return true;
}

void MarqueeComGroupDlg::AddEntry(MarqueeComGroup entry, bool group) {
    if (!RunEditor(entry, group))
        return;
    const int index = MarqueeTableRules(*m_pTable).Add(entry);
    WriteRow(index);
    UpdateButtons();
}

void MarqueeComGroupDlg::OnAdd() {
    if (IsReadOnly())
        return;
    AddEntry(MarqueeComGroup(), false);
}

void MarqueeComGroupDlg::OnCreateGroup() {
    if (IsReadOnly())
        return;
    MarqueeComGroup group;
    for (int row : SelectedRows(m_list))
        group.members.push_back(RowId(m_list, row));
    AddEntry(group, true);
}

void MarqueeComGroupDlg::OnEdit() {
    if (IsReadOnly())
        return;
    const std::vector<int> rows = SelectedRows(m_list);
    if (rows.empty() || rows.front() >= static_cast<int>(m_pTable->size()))
        return;
    const int row = rows.front();
    MarqueeComGroup entry = (*m_pTable)[static_cast<size_t>(row)];
    if (!RunEditor(entry, entry.IsGroup()))
        return;
    MarqueeTableRules(*m_pTable).Replace(row, entry);
    WriteRow(row);
    RefreshAddresses();
    UpdateButtons();
}

void MarqueeComGroupDlg::OnDelete() {
    if (IsReadOnly())
        return;
    std::vector<int> rows = SelectedRows(m_list);
    if (rows.empty())
        return;
    if (m_pTable->size() < 2) {
        ErrorMessageBox(IDS_MDB_KEEP_ONE, MB_ICONERROR);
        return;
    }
    const int answer = rows.size() == 1
                           ? ErrorMessageBox(IDS_MDB_DELETE_ONE_ASK, MB_YESNO | MB_ICONQUESTION)
                           : ErrorMessageBox(IDS_MDB_DELETE_MANY_ASK, MB_YESNO | MB_ICONQUESTION,
                                             static_cast<int>(rows.size()));
    if (answer != IDYES)
        return;

    MarqueeTableRules rules(*m_pTable);
    while (!(rows = SelectedRows(m_list)).empty()) {
        const int row = rows.front();
        const int index = rules.IndexOf(RowId(m_list, row));
        if (index < 0)
            break;
        const MarqueeComGroup entry = (*m_pTable)[static_cast<size_t>(index)];
        const MARQUEE_DELETE_CHECK check =
            rules.CheckDelete(entry.id, m_pMessages, m_pPowerUpMessages);
        if (check.reason == MARQUEE_DELETE_CHECK::DELETE_LAST_MARQUEE) {
            ErrorMessageBox(IDS_MDB_KEEP_ONE, MB_ICONERROR);
            break;
        }
        if (check.reason != MARQUEE_DELETE_CHECK::DELETE_ALLOWED) {
            const std::string kind =
                LoadFormattedString(entry.IsGroup() ? IDS_MDB_KIND_GROUP : IDS_MDB_KIND_MARQUEE);
            std::string reason;
            if (check.reason == MARQUEE_DELETE_CHECK::DELETE_IN_GROUP)
                reason = LoadFormattedString(IDS_MDB_IN_GROUP, check.groupName);
            else
                reason =
                    LoadFormattedString(check.reason == MARQUEE_DELETE_CHECK::DELETE_USED_BY_MESSAGE
                                            ? IDS_MDB_USED_BY_MESSAGE
                                            : IDS_MDB_USED_BY_POWERUP,
                                        std::to_string(check.messageNumber), kind);
            ErrorMessageBox(IDS_MDB_CANNOT_DELETE, MB_OK, kind, entry.name, reason);
            break;
        }
        rules.Remove(entry.id);
        m_list->removeRow(row);
    }
    RefreshAddresses();
    UpdateButtons();
}

void MarqueeComGroupDlg::OnContextMenu(const QPoint& pos) {
    const size_t n = SelectedRows(m_list).size();
    const bool editable = !IsReadOnly();
    QMenu menu(this);
    QAction* add = menu.addAction("Add...");
    QAction* edit = menu.addAction("Edit...");
    QAction* remove = menu.addAction("Delete...");
    menu.addSeparator();
    QAction* group = menu.addAction("Add selected IPs to a new group...");
    add->setEnabled(editable && n == 0);
    edit->setEnabled(editable && n == 1);
    remove->setEnabled(editable && n >= 1);
    group->setEnabled(editable && n >= 2);
    QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
    if (chosen == add)
        OnAdd();
    else if (chosen == edit)
        OnEdit();
    else if (chosen == remove)
        OnDelete();
    else if (chosen == group)
        OnCreateGroup();
}

void MarqueeComGroupDlg::OnDoubleClick() {
    const size_t n = SelectedRows(m_list).size();
    if (n == 0)
        OnAdd();
    else if (n == 1)
        OnEdit();
}

bool MarqueeComGroupDlg::eventFilter(QObject* watched, QEvent* event) {
    // A double click acts on the row under the pointer, or (below the rows) on no row.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex at =
            m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!at.isValid())
            m_list->clearSelection();
        else if (!m_list->selectionModel()->isRowSelected(at.row(), QModelIndex()))
            m_list->selectRow(at.row());
        OnDoubleClick();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (!SelectedRows(m_list).empty())
            OnDelete();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
