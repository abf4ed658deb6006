#include "TagDatabaseDialog.h"

#include "AppGlobals.h"
#include "Codepage.h"
#include "DialogKit.h"
#include "DialogParts.h"
#include "EditorsStrings.h"
#include "ExpressionTags.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "ProjectAttributes.h"
#include "ProjectOptions.h"
#include "ShellServices.h"
#include "TagDatabaseModel.h"
#include "TagDefaultDialogs.h"
#include "TagDetailsEntryDlg.h"
#include "TagLogDialog.h"
#include "TagSort.h"
#include "Text8.h"
#include "WaitCursor.h"
#include "WindowPlacement.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace {

std::string PlcName(int plcIndex) {
    ITagAddressService* service = GetTagAddressService();
    return service ? service->GetPlcName(plcIndex) : std::string();
}

bool PlcSelected(int plcIndex) {
    ITagPlcInfo* plcs = GetTagPlcInfo();
    return plcs && plcs->IsPlcSelected(plcIndex);
}

// The tag references of each message: a message kept as its file record is not made.
void CountMessageUses(TagUseCounter& uses, const MessageList& list) {
    list.ForEachTagReferences([&uses](const MessageTagReferences& references) {
        uses.AddObjectUse(references.triggerTag, 72);
        for (const EmbeddedTagList& line : references.lines)
            for (int k = 0; k < line.count; ++k)
                uses.AddObjectUse(line.indices[k], line.addressTypes[k]);
    });
}

// The smallest index from 1 up that no tag of `used` has.
uint32_t FreeIndex(const std::set<uint32_t>& used) {
    uint32_t k = 1;
    for (auto it = used.lower_bound(1); it != used.end() && *it == k; ++it)
        ++k;
    return k;
}

} // namespace

void CountProjectTagUses(OpenProject& project, TagDatabase& tags, bool useCopy) {
    TagUseCounter uses(tags.GetList(useCopy), true);
    for (const ProjectAttributes::TagSlot& slot : project.Attributes().TagSlots())
        uses.AddObjectUse(*slot.field, slot.addressType);
    CountMessageUses(uses, project.MessagesOfKind(0));
    CountMessageUses(uses, project.MessagesOfKind(1));
    uses.AddUnusedExpressionUses();
}

TagDatabaseDialog::TagDatabaseDialog(OpenProject& project, QWidget* parent)
    : QDialog(parent), m_project(project), m_tags(project.Tags()) {
    setObjectName("TagDatabaseDialog");
    setWindowTitle("Tag Database");
    setSizeGripEnabled(true);

    m_model = new TagDatabaseModel(m_tags, this);
    m_list = new QTableView(this);
    m_list->setObjectName("m_TagList");
    m_list->setAccessibleName("Tags");
    m_list->setModel(m_model);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    // Tab and Shift+Tab leave the list for the buttons, rather than moving from cell to cell.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->horizontalHeader()->setStretchLastSection(true);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TagDatabaseDialog::OnHeaderClicked);
    connect(m_list, &QTableView::doubleClicked, this, &TagDatabaseDialog::OnAddEdit);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TagDatabaseDialog::OnSelectionChanged);
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), m_list);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TagDatabaseDialog::DeleteSelectedTags);
    // Handled before the key reaches any control of the dialog.
    auto* reindex = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), this);
    reindex->setContext(Qt::WindowShortcut);
    connect(reindex, &QShortcut::activated, this, &TagDatabaseDialog::RepairIndexes);

    auto label = [this](const char* text, const char* name = nullptr) {
        auto* l = new QLabel(text, this);
        if (name)
            l->setObjectName(name);
        return l;
    };
    m_plc1Name = label("PLC : ", "m_Plc1Name");
    m_plc2Name = label("PLC 2:", "m_Plc2Name");
    m_plc2Name->hide();
    m_plcCount = label("0", "m_PlcCount");
    m_internalCount = label("0", "m_InternalCount");
    m_expressionCount = label("0", "m_ExpressionCount");
    m_totalCount = label("0", "m_TotalCount");
    m_plc2CountLabel = label("Number of PLC 2  tags : ");
    m_plc2Count = label("0", "m_Plc2Count");
    m_plc2CountLabel->hide();
    m_plc2Count->hide();

    m_highlightIntExp = new QCheckBox("Highlight Int/Exp Tags", this);
    m_highlightIntExp->setObjectName("m_HighlightIntExp");
    m_highlightUnused = new QCheckBox("Highlight Unused Tags", this);
    m_highlightUnused->setObjectName("m_HighlightUnused");
    connect(m_highlightIntExp, &QCheckBox::clicked, this, &TagDatabaseDialog::OnHighlightChanged);
    connect(m_highlightUnused, &QCheckBox::clicked, this, &TagDatabaseDialog::OnHighlightChanged);

    m_search = new QCheckBox("Search and Replace in Tag Name", this);
    m_search->setObjectName("m_SearchReplace");
    connect(m_search, &QCheckBox::toggled, this, &TagDatabaseDialog::OnSearchToggled);
    m_find = new QLineEdit(this);
    m_find->setObjectName("m_Find");
    m_replaceWith = new QLineEdit(this);
    m_replaceWith->setObjectName("m_ReplaceWith");
    m_findNext = new QPushButton("Find Next", this);
    m_findNext->setObjectName("m_FindNext");
    m_replace = new QPushButton("Replace", this);
    m_replace->setObjectName("m_Replace");
    m_replaceAll = new QPushButton("Replace All", this);
    m_replaceAll->setObjectName("m_ReplaceAll");
    for (QPushButton* b : {m_findNext, m_replace, m_replaceAll})
        b->setAutoDefault(false);
    connect(m_findNext, &QPushButton::clicked, this, &TagDatabaseDialog::FindNext);
    connect(m_replace, &QPushButton::clicked, this, &TagDatabaseDialog::OnReplace);
    connect(m_replaceAll, &QPushButton::clicked, this, &TagDatabaseDialog::OnReplaceAll);

    auto* addEdit = new QPushButton("Add/Edit", this);
    addEdit->setObjectName("m_AddEdit");
    m_deleteSelected = new QPushButton("Delete Selected Tags", this);
    m_deleteSelected->setObjectName("m_DeleteSelected");
    auto* deleteUnused = new QPushButton("Delete Unused Tags", this);
    deleteUnused->setObjectName("m_DeleteUnused");
    for (QPushButton* b : {addEdit, m_deleteSelected, deleteUnused})
        b->setAutoDefault(false);
    connect(addEdit, &QPushButton::clicked, this, &TagDatabaseDialog::OnAddEdit);
    connect(m_deleteSelected, &QPushButton::clicked, this, &TagDatabaseDialog::DeleteSelectedTags);
    connect(deleteUnused, &QPushButton::clicked, this, &TagDatabaseDialog::DeleteUnusedTags);
    // Deleting unused tags needs a tag to look at.
    const auto enableDeleteUnused = [this, deleteUnused] {
        deleteUnused->setEnabled(m_model->rowCount() > 0);
    };
    for (auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, rowsChanged, this, enableDeleteUnused);
    connect(m_model, &QAbstractItemModel::modelReset, this, enableDeleteUnused);
    enableDeleteUnused();

    // Top: the PLC names and counts beside the highlight switches.
    auto* counts = new QGridLayout;
    counts->addWidget(m_plc1Name, 0, 0, 1, 2);
    counts->addWidget(m_plc2Name, 1, 0, 1, 2);
    counts->addWidget(label("Number of PLC  tags : "), 2, 0);
    counts->addWidget(m_plcCount, 2, 1);
    counts->addWidget(m_plc2CountLabel, 3, 0);
    counts->addWidget(m_plc2Count, 3, 1);
    counts->addWidget(label("Number of internal tags : "), 0, 2);
    counts->addWidget(m_internalCount, 0, 3);
    counts->addWidget(label("Number of Expression tags : "), 1, 2);
    counts->addWidget(m_expressionCount, 1, 3);
    counts->addWidget(label("Total Tags : "), 2, 2);
    counts->addWidget(m_totalCount, 2, 3);
    counts->setColumnStretch(1, 1);
    counts->setColumnStretch(3, 1);
    auto* highlights = new QVBoxLayout;
    highlights->addWidget(m_highlightIntExp);
    highlights->addWidget(m_highlightUnused);
    highlights->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(counts, 1);
    top->addLayout(highlights);

    auto* search = new QGridLayout;
    search->addWidget(m_search, 0, 0, 1, 5);
    auto* findLabel = label("Find:");
    auto* replaceLabel = label("Replace With:");
    NameByLabel(findLabel, m_find);
    NameByLabel(replaceLabel, m_replaceWith);
    search->addWidget(findLabel, 1, 0);
    search->addWidget(m_find, 1, 1);
    search->addWidget(replaceLabel, 1, 2);
    search->addWidget(m_replaceWith, 1, 3);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addWidget(m_findNext);
    searchButtons->addWidget(m_replace);
    searchButtons->addWidget(m_replaceAll);
    search->addLayout(searchButtons, 1, 4);
    search->setColumnStretch(1, 1);
    search->setColumnStretch(3, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(addEdit);
    bottom->addWidget(m_deleteSelected);
    bottom->addWidget(deleteUnused);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(search);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    AddTagDialogButtons(this, bottom, kHelpTagDatabase);
    resize(900, 600);
}

TagDatabaseDialog::~TagDatabaseDialog() {
    if (m_pDetails)
        delete m_pDetails.data();
    // The model reads m_tags, which goes before QDialog's destructor hides the list and the
    // list asks for its rows: the list lets go of the model while the tags are still there.
    m_list->setModel(nullptr);
    delete m_model;
}

void TagDatabaseDialog::OnInitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_bHighlightIntExp = g_DatabaseDlgOptions.m_byOption1 != 0;
    m_bHighlightUnused = g_DatabaseDlgOptions.m_byOption2 != 0;
    // The saved widths, but never narrower than the column's title or, for the data type,
    // its longest code name: a cut title or type name reads as another one.
    QHeaderView* header = m_list->horizontalHeader();
    const QFontMetrics metrics(m_list->font());
    for (int c = 0; c < TagDatabaseModel::kColumnCount; ++c) {
        int least = header->fontMetrics().horizontalAdvance(
                        m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
                    24;
        if (c == 2)
            least = std::max(least, metrics.horizontalAdvance("UNSIGNED_INT_16") + 12);
        header->resizeSection(c, std::max<int>(least, g_DatabaseDlgOptions.m_wColumnWidths[c]));
    }
    // Wide enough for every column where the screen allows: no sideways scrolling for the last
    // few pixels of the last column.
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int wanted = header->length() + 2 * m_list->frameWidth() +
                       m_list->verticalScrollBar()->sizeHint().width() + margins.left() +
                       margins.right();
    if (wanted > width()) {
        const QScreen* screen = this->screen();
        const int room = screen ? screen->availableGeometry().width() : wanted;
        resize(std::min(wanted, room), height());
    }
    m_plc1Name->setText(ToQString("PLC : " + PlcName(1)));
    if (PlcSelected(2))
        m_plc2Name->setText(ToQString("PLC 2: " + PlcName(2)));
    m_highlightIntExp->setChecked(m_bHighlightIntExp);
    m_highlightUnused->setChecked(m_bHighlightUnused);
    m_model->SetHighlights(m_bHighlightIntExp, m_bHighlightUnused);
    m_model->Reload();
    UpdateCounts();
    m_deleteSelected->setEnabled(false);
    m_search->setChecked(false);
    OnSearchToggled(false);
}

int TagDatabaseDialog::exec() {
    OnInitDialog();
    return QDialog::exec();
}

// ---- Rows and counts ----

void TagDatabaseDialog::CountTag(const Tag& tag, int delta) {
    auto add = [delta](uint32_t& count) {
        count = delta < 0 && count == 0 ? 0 : count + static_cast<uint32_t>(delta);
    };
    switch (tag.kind) {
    case TAG_KIND_INTERNAL:
        add(m_nInternal);
        break;
    case TAG_KIND_EXPRESSION:
        add(m_nExpression);
        break;
    case TAG_KIND_PLC2:
        add(m_nPlc2);
        add(m_nPlc);
        break;
    default:
        add(m_nPlc1);
        add(m_nPlc);
        break;
    }
}

void TagDatabaseDialog::UpdateCounts() {
    uint32_t plc1 = 0, plc2 = 0, internal = 0, expression = 0, highest = 0;
    m_tags.CountTags(true, &plc1, &plc2, &internal, &expression, &highest);
    m_nPlc1 = plc1;
    m_nPlc2 = plc2;
    m_nPlc = plc1 + plc2;
    m_nInternal = internal;
    m_nExpression = expression;
    m_plcCount->setText(QString::number(m_nPlc1));
    m_plc2Count->setText(QString::number(m_nPlc2));
    m_internalCount->setText(QString::number(m_nInternal));
    m_expressionCount->setText(QString::number(m_nExpression));
    m_totalCount->setText(QString::number(m_nPlc + m_nExpression + m_nInternal));
}

void TagDatabaseDialog::InsertTagRow(Tag* tag, int row) {
    if (row >= 0) {
        m_model->RowChanged(row);
        return;
    }
    m_model->RowAppended();
    if (tag)
        CountTag(*tag, 1);
    m_plcCount->setText(QString::number(m_nPlc1));
    m_internalCount->setText(QString::number(m_nInternal));
    m_expressionCount->setText(QString::number(m_nExpression));
    m_totalCount->setText(QString::number(m_nPlc + m_nExpression + m_nInternal));
}

void TagDatabaseDialog::InsertTagRow(const Tag& tag) {
    if (!WorkingCopy().empty() && WorkingCopy().back().get() == &tag)
        InsertTagRow(WorkingCopy().back().get(), -1);
}

void TagDatabaseDialog::RefreshRenamedReferences(const std::string& oldName,
                                                  const std::string& newName) {
    int count = 0;
    std::vector<int> rows(WorkingCopy().size());
    RenameTagInExpressions(rows.data(), &count, WorkingCopy(), oldName, newName);
    for (int i = 0; i < count; ++i)
        m_model->RowChanged(rows[static_cast<size_t>(i)]);
}

std::vector<int> TagDatabaseDialog::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TagDatabaseDialog::SelectRow(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index);
}

void TagDatabaseDialog::OnSelectionChanged() {
    m_deleteSelected->setEnabled(!SelectedRows().empty());
    RefreshDetails();
}

void TagDatabaseDialog::RefreshDetails() {
    if (!m_pDetails)
        return;
    const std::vector<int> rows = SelectedRows();
    const int row = rows.empty() ? -1 : rows.front();
    m_pDetails->SetTagToShow(row >= 0 ? TagsToRead()[static_cast<size_t>(row)]->name : "", row);
    m_pDetails->LoadTag();
}

void TagDatabaseDialog::OnAddEdit() {
    if (!m_pDetails) {
        m_pDetails = new TagDetailsEntryDlg(this);
        // Beside the dialog, not over its list, as far as the screen allows, and never over
        // the Add/Edit button.
        m_pDetails->adjustSize();
        PlaceBeside(m_pDetails, this, findChild<QPushButton*>("m_AddEdit"));
        m_pDetails->show();
    }
    m_pDetails->raise();
    m_pDetails->activateWindow();
    RefreshDetails();
}

void TagDatabaseDialog::OnDetailsClosed() {
    m_pDetails = nullptr;
}

void TagDatabaseDialog::OnHighlightChanged() {
    m_bHighlightIntExp = m_highlightIntExp->isChecked();
    m_bHighlightUnused = m_highlightUnused->isChecked();
    m_bModified = true;
    m_model->SetHighlights(m_bHighlightIntExp, m_bHighlightUnused);
}

void TagDatabaseDialog::OnSearchToggled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_find, m_replaceWith, m_findNext, m_replace,
                                                      m_replaceAll})
        w->setEnabled(on);
}

void TagDatabaseDialog::contextMenuEvent(QContextMenuEvent* event) {
    if (m_pDetails || !m_list->geometry().contains(event->pos()))
        return;
    QMenu menu(this);
    menu.addAction("Add/Edit", this, &TagDatabaseDialog::OnAddEdit);
    QAction* del = menu.addAction("Delete", this, &TagDatabaseDialog::DeleteSelectedTags);
    del->setEnabled(!SelectedRows().empty());
    QAction* dup = menu.addAction("Duplicate Tags...", this, &TagDatabaseDialog::DuplicateTag);
    dup->setEnabled(SelectedRows().size() == 1);
    menu.addSeparator();
    menu.addAction("Sort on Address", this, [this] { SortList(kSortKeyAddress); });
    menu.addAction("Sort on Tagname", this, [this] { SortList(kSortKeyName); });
    menu.addAction("Sort on Datatype", this, [this] { SortList(kSortKeyDataType); });
    menu.exec(event->globalPos());
}

// ---- Sorting ----

void TagDatabaseDialog::OnHeaderClicked(int column) {
    if (column == 1)
        SortList(kSortKeyName);
    else if (column == 2)
        SortList(kSortKeyDataType);
    else if (column == 3 || column == 7)
        SortList(kSortKeyAddress);
}

void TagDatabaseDialog::SortList(const std::string& key) {
    if (WorkingCopy().size() < 2)
        return;
    int slot = 0, column = 1;
    if (key == kSortKeyAddress) {
        slot = 1;
        column = 3;
    } else if (key == kSortKeyDataType) {
        slot = 2;
        column = 2;
    } else if (key != kSortKeyName) {
        return;
    }
    const std::vector<int> rows = SelectedRows();
    const std::string selectedName =
        rows.empty() ? std::string() : WorkingCopy()[static_cast<size_t>(rows.front())]->name;
    const bool ascending = m_bNextAscending[slot];
    {
        WaitCursor wait;
        m_model->Reload(); // the view lets go of its rows while the copy is reordered
        ShowModelMessages(m_tags.SortTags(key, true, ascending));
        m_model->Reload();
    }
    m_bNextAscending[slot] = !ascending;
    m_model->SetSortArrow(column, ascending);
    m_list->clearSelection();
    if (!selectedName.empty())
        for (size_t i = 0; i < WorkingCopy().size(); ++i)
            if (EqualsNoCase8(WorkingCopy()[i]->name, selectedName)) {
                SelectRow(static_cast<int>(i));
                break;
            }
}

// ---- Deleting ----

void TagDatabaseDialog::ReleaseDeletedTag(Tag& tag) {
    if (tag.kind == TAG_KIND_EXPRESSION) {
        AdjustTagUseCounts(m_tags, false, true, tag.tokens);
        m_tags.ReleaseTagUse(tag.destinationIndex, true);
    }
    CountTag(tag, -1);
}

void TagDatabaseDialog::RemoveTags(const std::vector<Tag*>& doomed) {
    if (doomed.empty())
        return;
    const std::unordered_set<const Tag*> gone(doomed.begin(), doomed.end());
    m_list->clearSelection();
    m_model->Reload();
    std::erase_if(WorkingCopy(), [&gone](const std::unique_ptr<Tag>& tag) {
        return gone.count(tag.get()) != 0;
    });
    m_model->Reload();
    UpdateCounts();
    m_bModified = true;
    RefreshDetails();
}

void TagDatabaseDialog::DeleteSelectedTags() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    if (LumicadeApp::ErrorMessageBox(IDS_TAGDB_DELETE_SELECTED_ASK, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    std::vector<Tag*> selected;
    for (int row : rows)
        selected.push_back(WorkingCopy()[static_cast<size_t>(row)].get());
    std::vector<Tag*> doomed;
    bool stop = false;
    // Expressions first, so that the tags only they use are free by their own turn.
    for (int pass = 0; pass < 2 && !stop; ++pass) {
        for (Tag* tag : selected) {
            if ((tag->kind == TAG_KIND_EXPRESSION) != (pass == 0))
                continue;
            if (tag->useCount != 0) {
                if (selected.size() == 1) {
                    LumicadeApp::ErrorMessageBox(IDS_TAGDB_TAG_IN_USE, MB_ICONINFORMATION,
                                                  tag->name);
                    stop = true;
                    break;
                }
                if (LumicadeApp::ErrorMessageBox(IDS_TAGDB_TAG_IN_USE_GO_ON,
                                                  MB_YESNO | MB_ICONQUESTION,
                                                  tag->name) != IDYES) {
                    stop = true;
                    break;
                }
                continue;
            }
            ReleaseDeletedTag(*tag);
            doomed.push_back(tag);
        }
    }
    RemoveTags(doomed);
}

void TagDatabaseDialog::DeleteUnusedTags() {
    if (WorkingCopy().empty()) {
        LumicadeApp::ErrorMessageBox(IDS_TAGDB_LIST_EMPTY, MB_ICONINFORMATION);
        return;
    }
    if (LumicadeApp::ErrorMessageBox(IDS_TAGDB_DELETE_UNUSED_ASK, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    std::vector<Tag*> doomed;
    {
        WaitCursor wait;
        // The counts may have drifted while the dialog was open: count them afresh, so that
        // nothing the project still uses is taken for unused.
        CountProjectTagUses(m_project, m_tags, true);
        for (int pass = 0; pass < 2; ++pass)
            for (auto& tag : WorkingCopy()) {
                if ((tag->kind == TAG_KIND_EXPRESSION) != (pass == 0) || tag->useCount != 0)
                    continue;
                ReleaseDeletedTag(*tag);
                doomed.push_back(tag.get());
            }
    }
    if (doomed.empty()) {
        m_model->AllRowsChanged();
        LumicadeApp::ErrorMessageBox(IDS_TAGDB_NO_UNUSED, MB_ICONINFORMATION);
        return;
    }
    RemoveTags(doomed);
}

// ---- Duplicate, find, replace, index repair ----

bool TagDatabaseDialog::AskDuplicateCount(uint32_t* copies) {
    DlgDuplicateTags dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *copies = dialog.m_nCopies;
    return true;
}

void TagDatabaseDialog::ShowLog(const std::string& log) {
    TagLogDialog dialog(log, this);
    dialog.exec();
}

void TagDatabaseDialog::DuplicateTag() {
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    uint32_t copies = 0;
    if (!AskDuplicateCount(&copies) || copies == 0)
        return;
    const Tag source(*WorkingCopy()[static_cast<size_t>(rows.front())]);
    bool skipped = false;
    for (uint32_t i = 1; i <= copies; ++i) {
        const std::string name = FormatString("%s_%d", source.name, i);
        if (name.size() > kMaxTagNameLength || m_tags.FindTagByName(name, true)) {
            skipped = true;
            continue;
        }
        ModelResult report;
        const uint32_t highest = m_tags.GetHighestTagIndex(true, report);
        ShowModelMessages(report);
        if (highest + 1 >= kMaxTagIndex) {
            LumicadeApp::ErrorMessageBox(IDS_TAGDB_MAX_LIMIT, MB_OK);
            break;
        }
        auto copy = std::make_unique<Tag>(source);
        copy->useCount = 0;
        copy->usageCategory = 0;
        copy->name = name;
        copy->index = highest + 1;
        // The copy writes to the same destination: it holds a use of it, as the original
        // does, so that the destination cannot be deleted under it.
        if (copy->kind == TAG_KIND_EXPRESSION)
            AddExpressionUses(*copy, [this](uint32_t i) { return m_tags.FindTagByIndex(i, true); });
        Tag* added = copy.get();
        WorkingCopy().push_back(std::move(copy));
        InsertTagRow(added, -1);
        m_bModified = true;
    }
    if (skipped)
        LumicadeApp::ErrorMessageBox(IDS_TAGDB_NAMES_SKIPPED, MB_OK,
                                      static_cast<int>(kMaxTagNameLength));
}

void TagDatabaseDialog::FindNext() {
    const std::string text = ToUpper8(Trim8(FromQString(m_find->text())));
    if (text.empty())
        return;
    auto search = [this, &text](size_t from) {
        for (size_t i = from; i < TagsToRead().size(); ++i)
            if (ToUpper8(Trim8(TagsToRead()[i]->name)).find(text) != std::string::npos) {
                SelectRow(static_cast<int>(i));
                m_nFindPosition = static_cast<int>(i) + 1;
                return true;
            }
        return false;
    };
    const std::vector<int> rows = SelectedRows();
    if (search(rows.empty() ? 0 : static_cast<size_t>(rows.front()) + 1))
        return;
    if (TagsToRead().size() > 1 &&
        LumicadeApp::ErrorMessageBox(IDS_TAGDB_NOT_FOUND_RESTART, MB_YESNO) == IDYES) {
        m_list->clearSelection();
        search(0);
    }
}

std::string TagDatabaseDialog::ReplaceInSelected(int* entry) {
    const std::string find = ToUpper8(Trim8(FromQString(m_find->text())));
    const std::string with = ToUpper8(Trim8(FromQString(m_replaceWith->text())));
    if (find.empty() || with.empty() || EqualsNoCase8(find, with))
        return {};
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return {};
    const int row = rows.front();
    m_nFindPosition = row;
    Tag& tag = *WorkingCopy()[static_cast<size_t>(row)];
    const std::string name = ToUpper8(Trim8(tag.name));
    if (name.find(find) == std::string::npos)
        return {};
    std::string renamed;
    for (size_t at = 0;;) {
        const size_t hit = name.find(find, at);
        renamed += name.substr(at, hit == std::string::npos ? std::string::npos : hit - at);
        if (hit == std::string::npos)
            break;
        renamed += with;
        at = hit + find.size();
    }
    if (renamed.size() > kMaxTagNameLength) {
        return FormatString("%d.  ", ++*entry) +
               FormatString(LoadResString(IDS_TAGDB_REPLACE_FAILED), find, tag.name) + "\r\n" +
               LoadResString(IDS_TAGDB_REASON) + ": " +
               FormatString(LoadResString(IDS_TAG_NAME_TOO_LONG),
                            static_cast<int>(kMaxTagNameLength)) +
               "\r\n\r\n";
    }
    if (const Tag* other = m_tags.FindTagByName(renamed, true);
        other && other->index != tag.index) {
        LumicadeApp::ErrorMessageBox(IDS_TAG_NAME_EXISTS, MB_ICONINFORMATION);
        return {};
    }
    const std::string oldName = tag.name;
    tag.name = renamed;
    m_model->RowChanged(row);
    RefreshRenamedReferences(oldName, renamed);
    m_bModified = true;
    SelectRow(row);
    return {};
}

void TagDatabaseDialog::OnReplace() {
    int entry = 0;
    const std::string log = ReplaceInSelected(&entry);
    if (!log.empty())
        ShowLog(log);
}

void TagDatabaseDialog::OnReplaceAll() {
    int entry = 0;
    std::string log;
    m_list->clearSelection();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        SelectRow(row);
        log += ReplaceInSelected(&entry);
    }
    if (!log.empty())
        ShowLog(log);
}

void TagDatabaseDialog::RepairIndexes() {
    bool changed = false;
    {
        WaitCursor wait;
        std::set<uint32_t> used;
        for (const auto& tag : WorkingCopy())
            used.insert(tag->index);
        std::set<uint32_t> seen;
        for (auto& tag : WorkingCopy()) {
            if (seen.insert(tag->index).second)
                continue;
            // A later tag with an index an earlier one has: the smallest free index.
            tag->index = FreeIndex(used);
            used.insert(tag->index);
            seen.insert(tag->index);
            changed = true;
        }
    }
    if (changed)
        m_bModified = true;
    LumicadeApp::ErrorMessageBox(changed ? IDS_TAGDB_REINDEXED : IDS_TAGDB_NOTHING_TO_REINDEX,
                                  MB_OK);
}

// ---- OK and Cancel ----

void TagDatabaseDialog::accept() {
    if (WorkingCopy().size() > kMaxTagIndex)
        return;
    QHeaderView* header = m_list->horizontalHeader();
    for (int c = 0; c < TagDatabaseModel::kColumnCount; ++c)
        g_DatabaseDlgOptions.m_wColumnWidths[c] = static_cast<uint16_t>(header->sectionSize(c));
    g_DatabaseDlgOptions.m_byOption1 = m_bHighlightIntExp ? 1 : 0;
    g_DatabaseDlgOptions.m_byOption2 = m_bHighlightUnused ? 1 : 0;
    m_project.Changes().SetTagsModified();
    if (m_pDetails)
        delete m_pDetails.data();
    QDialog::accept();
}

void TagDatabaseDialog::reject() {
    if (m_bModified && LumicadeApp::ErrorMessageBox(IDS_TAGDB_LOSE_CHANGES,
                                                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (m_pDetails)
        delete m_pDetails.data();
    QDialog::reject();
}
