#include "MessageListView.h"

#include "AppServices.h"
#include "MessageList.h"
#include "CommandIds.h"
#include "LumicadeApp.h"
#include "MenuCommands.h"
#include "MenuHelp.h"
#include "ModelMessages.h"
#include "MessageTagLinks.h"
#include "MessageListHeader.h"
#include "MessageListModel.h"
#include "ShellStrings.h"
#include "Vocabulary.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// How many rows beyond those in sight a column's width is measured on.
constexpr int kMeasuredRows = 500;

// A trigger tag of the messages list that is not in the project's tags.
bool TriggerTagMissing(const TagPtrList& tags, uint32_t triggerTag) {
    MessageTagFacts tag;
    return !LookupMessageTag(tags, triggerTag, &tag);
}

} // namespace

MsgListEditorHooks& MsgListHooks() {
    static MsgListEditorHooks hooks;
    return hooks;
}

MessageListView::MessageListView(QWidget* parent) : QTableView(parent) {
    theApp.SetPreviewShown(false);
    theApp.SetTextCommandsEnabled(false);
    theApp.SetColorSizeCommandsEnabled(false);
}

MessageListView::~MessageListView() = default;

MessageList& MessageListView::List() const {
    return m_project->MessagesOfKind(m_kind);
}

void MessageListView::Init(OpenProject& project, int kind) {
    m_kind = kind;
    m_project = &project;
    m_model = new MessageListModel(project, kind, this);
    m_header = new MessageListHeader(this);
    setHorizontalHeader(m_header);
    setModel(m_model);
    connect(m_model, &MessageListModel::MessagesToTell, this,
            [](const ModelResult& report) { ShowModelMessages(report); });
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSortIndicatorShown(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            &MessageListView::OnHeaderClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { StoreColumnWidth(column, width); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit SelectionCountChanged(SelectedCount()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MessageListView::OnCurrentRowChanged);
    connect(this, &QAbstractItemView::clicked, this, [this] { ShowEditSheet(false); });

    // A width stays 0 (the width of what the column holds) until the user drags the column.
    horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    ApplyColumnWidths();
    UpdateSortIndicator();
}

void MessageListView::StoreColumnWidth(int column, int width) {
    // Only the user's drag is kept: the list's own fitting and the stretch of the last column
    // leave the stored widths alone.
    if (m_applyingWidths || QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    int* widths =
        m_kind == 1 ? theApp.PowerUpColumnWidths().data() : theApp.MessageColumnWidths().data();
    if (column >= 0 && column < MessageColumnCount(m_kind))
        widths[column] = width;
}

namespace {

// The largest cap in [0, high] at which `sumAt` (which grows with the cap) keeps within `room`;
// 0 when none does.
int LargestCapWithin(long long room, int high, const std::function<long long(int)>& sumAt) {
    int low = 0;
    while (low < high) {
        const int cap = (low + high + 1) / 2;
        if (sumAt(cap) <= room)
            low = cap;
        else
            high = cap - 1;
    }
    return low;
}

} // namespace

void MessageListView::ApplyColumnWidths(bool measure) {
    m_applyingWidths = true;
    const bool newModel = IsNewModelDevice();
    const int* widths =
        m_kind == 1 ? theApp.PowerUpColumnWidths().data() : theApp.MessageColumnWidths().data();
    // The hidden column of the device type.
    const int optional = m_kind == 1 ? 3 : 9;
    const bool optionalShown = m_kind == 1 ? !newModel : newModel;
    const int columns = MessageColumnCount(m_kind);
    if (measure || static_cast<int>(m_contentWidths.size()) != columns)
        m_contentWidths.assign(static_cast<size_t>(columns), 0);
    const int sorted = ColumnForSortKey(m_kind, List().GetSortKey(), m_sortColumn);
    // Per column: the width its heading needs whole on one line and on two (with the sort
    // arrow on the sorted column), the width of what it holds, the least a heading is cut to.
    std::vector<int> oneLine(static_cast<size_t>(columns), 0), twoLines = oneLine, holds = oneLine,
                                                                least = oneLine;
    long long room = viewport()->width();
    std::vector<int> fitted;
    const QFontMetrics headingFont = m_header->fontMetrics();
    for (int c = 0; c < columns; ++c) {
        if (c == optional && !optionalShown) {
            setColumnHidden(c, true); // the user cannot drag a hidden column open
            continue;
        }
        setColumnHidden(c, false);
        const size_t i = static_cast<size_t>(c);
        const QString text = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        oneLine[i] = m_header->WholeWidth(text, c == sorted, 1);
        twoLines[i] = m_header->WholeWidth(text, c == sorted, 2);
        least[i] = std::min(oneLine[i], headingFont.horizontalAdvance(text.left(3)) +
                                            headingFont.horizontalAdvance(QChar(0x2026)) + 16);
        if (widths[c] > 0) {
            // The user's width.
            setColumnWidth(c, std::max(widths[c], least[i]));
            room -= columnWidth(c);
            continue;
        }
        int& measured = m_contentWidths[i];
        if (measure)
            measured = m_model->rowCount() > 0 ? sizeHintForColumn(c) : 0;
        holds[i] = measured;
        // Columns of fixed words show each of them whole.
        if (m_kind == 0 && (c == 4 || c == 5)) {
            int widest = 0;
            if (c == 4) {
                Message m;
                for (uint32_t type : {MSG_TYPE_EVENT, MSG_TYPE_TIMED, MSG_TYPE_PRIORITY}) {
                    m.type = type;
                    widest = std::max(widest, fontMetrics().horizontalAdvance(
                                                  QString::fromStdString(m.GetTypeName())));
                }
            } else {
                for (int type = 0; type < kTagDataTypeCount; ++type)
                    widest = std::max(
                        widest, fontMetrics().horizontalAdvance(g_TagDataTypeNames[2 * type]));
            }
            holds[i] = std::max(holds[i], widest + 12);
        }
        fitted.push_back(c);
    }
    // The columns of free text (the active and inactive texts) take what room the others leave;
    // the others show what they hold whole.
    const auto isText = [this](int c) { return m_kind == 1 ? c == 1 : (c == 2 || c == 3); };
    // The headings go first: each column is as wide as its heading on one line and what it
    // holds. Where that is wider than the list, the headings may take two lines (the header
    // grows a line), and the texts are cut, the longest first (to one cap), never below their
    // heading. Only where the other columns leave the texts no room for their headings are
    // the others cut too, the widest first, and only where the headings on two lines are wider
    // than the list are they cut, the widest first, down to their least. A cut cell ends in
    // "…" and shows its whole text as its tool tip.
    auto sum = [&fitted](const std::function<int(size_t)>& width) {
        long long total = 0;
        for (int c : fitted)
            total += width(static_cast<size_t>(c));
        return total;
    };
    int widest = 0;
    for (int c : fitted)
        widest = std::max({widest, oneLine[static_cast<size_t>(c)], holds[static_cast<size_t>(c)]});
    const auto textsCut = [&](int cap) {
        return [&, cap](size_t i) {
            return std::max(twoLines[i], isText(static_cast<int>(i)) ? std::min(holds[i], cap)
                                                                    : holds[i]);
        };
    };
    const auto holdingsCut = [&](int cap) {
        return [&, cap](size_t i) { return std::max(twoLines[i], std::min(holds[i], cap)); };
    };
    const auto headingsCut = [&](int cap) {
        return [&, cap](size_t i) { return std::max(least[i], std::min(twoLines[i], cap)); };
    };
    int lines = 1;
    std::function<int(size_t)> width = [&](size_t i) { return std::max(oneLine[i], holds[i]); };
    if (sum(width) > room) {
        lines = 2;
        width = textsCut(LargestCapWithin(room, widest, [&](int k) { return sum(textsCut(k)); }));
        if (sum(width) > room)
            width = holdingsCut(
                LargestCapWithin(room, widest, [&](int k) { return sum(holdingsCut(k)); }));
        if (sum(width) > room)
            width = headingsCut(
                LargestCapWithin(room, widest, [&](int k) { return sum(headingsCut(k)); }));
    }
    std::vector<int> given(static_cast<size_t>(columns), 0);
    for (int c : fitted)
        given[static_cast<size_t>(c)] = width(static_cast<size_t>(c));
    if (lines == 2) {
        // The room left puts headings back on one line, those that need the least first.
        long long left = room - sum([&](size_t i) { return given[i]; });
        std::vector<int> wrapped;
        for (int c : fitted)
            if (given[static_cast<size_t>(c)] < oneLine[static_cast<size_t>(c)])
                wrapped.push_back(c);
        std::sort(wrapped.begin(), wrapped.end(), [&](int a, int b) {
            const size_t i = static_cast<size_t>(a), j = static_cast<size_t>(b);
            return oneLine[i] - given[i] < oneLine[j] - given[j];
        });
        for (int c : wrapped) {
            int& w = given[static_cast<size_t>(c)];
            if (oneLine[static_cast<size_t>(c)] - w > left)
                break;
            left -= oneLine[static_cast<size_t>(c)] - w;
            w = oneLine[static_cast<size_t>(c)];
        }
        lines = std::any_of(fitted.begin(), fitted.end(),
                            [&](int c) {
                                return given[static_cast<size_t>(c)] < oneLine[static_cast<size_t>(c)];
                            })
                    ? 2
                    : 1;
    }
    // What room is left goes to the texts, a cut one first (not to the last column, which may
    // hold a short name under a long heading).
    std::vector<int> texts;
    for (int c : fitted)
        if (isText(c))
            texts.push_back(c);
    std::stable_sort(texts.begin(), texts.end(), [&](int a, int b) {
        const size_t i = static_cast<size_t>(a), j = static_cast<size_t>(b);
        return holds[i] - given[i] > holds[j] - given[j];
    });
    if (!texts.empty())
        given[static_cast<size_t>(texts.front())] += static_cast<int>(
            std::max(0LL, room - sum([&](size_t i) { return given[i]; })));
    for (int c : fitted)
        setColumnWidth(c, given[static_cast<size_t>(c)]);
    if (m_header->SetLines(lines))
        emit HeaderHeightChanged();
    m_leastColumnsWidth =
        static_cast<int>(viewport()->width() - room + sum([&](size_t i) { return least[i]; }));
    // Where no text column is fitted (the user has set their widths), the last column takes
    // what room is left, so no empty band shows at the right.
    horizontalHeader()->setStretchLastSection(texts.empty());
    m_applyingWidths = false;
}

int MessageListView::HeightForRows(int rows) const {
    int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                 rows * verticalHeader()->defaultSectionSize();
    // The columns fit the list's width unless even their least widths do not: only then does
    // the horizontal scroll bar show. Judged by the list's width as it is now set, which a
    // window laying out the list knows before the list shows.
    int shownWidth = width() - 2 * frameWidth();
    if (verticalScrollBar()->isVisible())
        shownWidth -= verticalScrollBar()->width();
    if (m_leastColumnsWidth > shownWidth)
        height += horizontalScrollBar()->sizeHint().height();
    return height;
}

bool MessageListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_model) {
        // A cell too narrow for its text shows the whole text as its tool tip.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QRect cell = visualRect(index);
        if (index.isValid() && sizeHintForIndex(index).width() > cell.width())
            QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }
    const bool handled = QTableView::viewportEvent(event);
    // The columns fit the width the rows are shown in: the list's own, less a vertical scroll
    // bar that comes or goes with the rows.
    if (event->type() == QEvent::Resize && m_model) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width())
            ApplyColumnWidths(false);
    }
    return handled;
}

void MessageListView::FillRows() {
    ClearSelection();
    m_model->Reset();
    ApplyColumnWidths();
    UpdateSortIndicator();
    if (m_model->rowCount() > 0)
        SelectRow(m_model->rowCount() - 1);
    emit RowsChanged();
    // Such rows show a marker for the tag; the user hears of them once per filling.
    const TagPtrList& tags = Project().Tags();
    if (m_kind == 0 &&
        List().AnyTriggerTag([&tags](uint32_t index) { return TriggerTagMissing(tags, index); }))
        ErrorMessageBox(IDS_TAG_DETAILS_MISSING, MB_OK);
}

void MessageListView::ClearRows() {
    m_model->Reset();
    emit RowsChanged();
}

void MessageListView::SetMessageRow(const Message& message, int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        m_model->Reset();
        emit RowsChanged();
        // The list keeps the message where its order puts it.
        // The numbers alone: a loaded list makes no message to find a row.
        const MessageList& list = List();
        for (int r = 0; r < m_model->rowCount() && r < list.GetCount(); ++r)
            if (list.NumberAt(r) == message.number) {
                row = r;
                break;
            }
    } else {
        m_model->RowChanged(row);
    }
    if (row >= 0 && row < m_model->rowCount())
        SelectRow(row);
    if (m_kind == 0 && TriggerTagMissing(Project().Tags(), message.triggerTag))
        ErrorMessageBox(IDS_TAG_DETAILS_MISSING, MB_OK);
}

uint16_t MessageListView::NumberAt(int row) const {
    return List().GetAt(row).number;
}

int MessageListView::GetNextSelectedRow(int start) const {
    if (start < -1)
        start = -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    int next = -1;
    for (const QModelIndex& i : rows)
        if (i.row() > start && (next < 0 || i.row() < next))
            next = i.row();
    return next;
}

int MessageListView::SelectedCount() const {
    return selectionModel() ? static_cast<int>(selectionModel()->selectedRows().size()) : 0;
}

void MessageListView::SelectRow(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

void MessageListView::SelectNextRow() {
    const int row = GetNextSelectedRow(-1);
    if (row < 0 || row + 1 >= m_model->rowCount()) {
        ClearSelection();
        ShowEditSheet(true);
        return;
    }
    SelectRow(row + 1);
}

void MessageListView::SelectPreviousRow() {
    const int row = GetNextSelectedRow(-1);
    SelectRow(row <= 0 ? m_model->rowCount() - 1 : row - 1);
}

void MessageListView::SelectAll() {
    selectAll();
}

void MessageListView::ClearSelection() {
    if (selectionModel())
        selectionModel()->clearSelection();
}

bool MessageListView::EditSheetOpen() {
    return MsgListHooks().editSheetOpen && MsgListHooks().editSheetOpen(*this);
}

bool MessageListView::FindSheetOpen() {
    return MsgListHooks().findSheetOpen && MsgListHooks().findSheetOpen(*this);
}

void MessageListView::ShowEditSheet(bool create) {
    if (FindSheetOpen() || !MsgListHooks().showEditSheet)
        return;
    if (!EditSheetOpen() && !create)
        return;
    theApp.SetTextCommandsEnabled(true);
    theApp.SetColorSizeCommandsEnabled(true);
    const int row = GetNextSelectedRow(-1);
    const uint16_t number = row >= 0 ? NumberAt(row) : NextMessageNumber(List(), m_kind);
    MsgListHooks().showEditSheet(*this, create, number);
}

void MessageListView::ShowFindSheet(bool create, int page) {
    if (m_model->rowCount() < 1 || EditSheetOpen() || !MsgListHooks().showFindSheet)
        return;
    if (create || FindSheetOpen())
        MsgListHooks().showFindSheet(*this, page);
    m_project->Changes().SetMessagesModified();
}

void MessageListView::ShowPreview(bool create) {
    if (!MsgListHooks().showPreview)
        return;
    if (!theApp.PreviewShown()) {
        MsgListHooks().showPreview(*this, false, 0);
        return;
    }
    int row = GetNextSelectedRow(-1);
    if (row < 0 && m_model->rowCount() > 0)
        row = 0;
    MsgListHooks().showPreview(*this, create, row >= 0 ? NumberAt(row) : 0);
}

void MessageListView::OnEditSheetClosed() {
    theApp.SetTextCommandsEnabled(false);
    theApp.SetColorSizeCommandsEnabled(false);
}

void MessageListView::OnPreviewClosed() {
    theApp.SetPreviewShown(false);
}

void MessageListView::OnCurrentRowChanged() {
    if (SelectedCount() > 0) {
        ShowEditSheet(false);
        if (theApp.PreviewShown())
            ShowPreview(false);
    }
}

void MessageListView::UpdateSortIndicator() {
    m_sortColumn = ColumnForSortKey(m_kind, List().GetSortKey(), m_sortColumn);
    horizontalHeader()->setSortIndicator(m_sortColumn, List().IsAscending() ? Qt::AscendingOrder
                                                                            : Qt::DescendingOrder);
}

void MessageListView::OnHeaderClicked(int column) {
    const int key = SortKeyForColumn(m_kind, column);
    if (key < 0) {
        UpdateSortIndicator(); // the header's own arrow goes back to the sorted column
        return;
    }
    SortBy(key);
}

void MessageListView::SortBy(int key) {
    if (m_model->rowCount() < 2) {
        UpdateSortIndicator();
        return;
    }
    ModelResult report;
    List().Sort(Project().Tags(), key, &report);
    ShowModelMessages(report);
    FillRows();
}

void MessageListView::DeleteSelected() {
    if (FindSheetOpen() || EditSheetOpen() || SelectedCount() == 0)
        return;
    if (LumicadeApp::ErrorMessageBox(IDS_DELETE_SELECTED_MESSAGES, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    // The selected rows from the first on; each removal moves the later rows up by one.
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    bool done = true;
    int removed = 0;
    for (int selectedRow : rows) {
        const int row = selectedRow - removed;
        const Message message = List().GetAt(row);
        if (theApp.ProjectMode() == PROJECT_MODE_ONLINE) {
            const auto& onMarquee = MsgListHooks().deleteOnMarquee;
            if (!onMarquee || !onMarquee(m_kind, message.number)) {
                LumicadeApp::ErrorMessageBox(IDS_DELETE_ON_MARQUEE_FAILED, MB_ICONINFORMATION,
                                              m_kind == 1 ? "Power-Up Message" : "Message",
                                              int(message.number));
                done = false;
                break;
            }
        }
        message.ReleaseTagUses(Project().Tags());
        List().RemoveAt(row);
        ++removed;
    }
    m_model->Reset();
    emit RowsChanged();
    emit SelectionCountChanged(SelectedCount());
    // Messages removed before a failure on the marquee are changes too.
    if (done || removed > 0)
        m_project->Changes().SetMessagesModified();
}

void MessageListView::CopySelected() {
    if (FindSheetOpen() || EditSheetOpen() || SelectedCount() == 0)
        return;
    MessageList& clipboard = theApp.CopiedList(m_kind);
    clipboard.RemoveAll();
    for (int row = GetNextSelectedRow(-1); row >= 0; row = GetNextSelectedRow(row))
        clipboard.Add(List().GetAt(row));
}

bool MessageListView::PasteMessages(bool showFirstPlaced) {
    if (FindSheetOpen() || EditSheetOpen() || theApp.CopiedList(m_kind).GetCount() == 0 ||
        !MsgListHooks().pasteMessages)
        return false;
    std::vector<uint16_t> placed;
    if (!MsgListHooks().pasteMessages(*this, &placed))
        return false;
    FillRows();
    if (showFirstPlaced && !placed.empty()) {
        std::sort(placed.begin(), placed.end());
        const MessageList& list = List();
        for (int row = 0; row < m_model->rowCount() && row < list.GetCount(); ++row)
            if (std::binary_search(placed.begin(), placed.end(), list.NumberAt(row))) {
                SelectRow(row);
                scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtTop);
                break;
            }
    }
    m_project->Changes().SetMessagesModified();
    return true;
}

void MessageListView::contextMenuEvent(QContextMenuEvent* event) {
    if (EditSheetOpen())
        return;
    const MsgListEditorHooks& hooks = MsgListHooks();
    const int selected = SelectedCount();
    const bool rows = m_model->rowCount() > 0;
    auto enabled = [&](unsigned id) {
        switch (id) {
        case ID_LIST_ADD_MESSAGE:
            return bool(hooks.showEditSheet);
        case ID_LIST_PROPERTIES:
            return selected == 1 && hooks.showEditSheet;
        case ID_LIST_DELETE_MESSAGES:
        case ID_LIST_COPY_MESSAGES:
            return selected >= 1;
        case ID_LIST_PASTE_MESSAGES:
            return theApp.CopiedList(m_kind).GetCount() > 0 && hooks.pasteMessages;
        case ID_LIST_FIND:
            return rows && hooks.showFindSheet;
        case ID_LIST_SORT_BY_NUMBER:
        case ID_LIST_SORT_BY_NAME:
            return rows;
        case ID_LIST_PREVIEW:
            return bool(hooks.showPreview);
        default:
            return false;
        }
    };
    auto run = [this](unsigned id) {
        switch (id) {
        case ID_LIST_ADD_MESSAGE:
            ClearSelection();
            ShowEditSheet(true);
            break;
        case ID_LIST_PROPERTIES:
            ShowEditSheet(true);
            break;
        case ID_LIST_DELETE_MESSAGES:
            DeleteSelected();
            break;
        case ID_LIST_COPY_MESSAGES:
            CopySelected();
            break;
        case ID_LIST_PASTE_MESSAGES:
            PasteMessages();
            break;
        case ID_LIST_FIND:
            ShowFindSheet(true, 0);
            break;
        case ID_LIST_SORT_BY_NUMBER:
            SortBy(SORT_NUMBER);
            break;
        case ID_LIST_SORT_BY_NAME:
            SortBy(SORT_ACTIVE_TEXT);
            break;
        case ID_LIST_PREVIEW:
            theApp.SetPreviewShown(true);
            ShowPreview(true);
            break;
        default:
            break;
        }
    };
    // The menu of the list's command table; a pop-up is enabled while one of its items is.
    std::function<bool(QMenu*, const std::vector<MenuItem>&)> fill =
        [&](QMenu* menu, const std::vector<MenuItem>& items) {
            bool any = false;
            for (const MenuItem& item : items) {
                if (item.id == 0 && !item.text) {
                    menu->addSeparator();
                } else if (item.id == 0) {
                    QMenu* sub = menu->addMenu(QString::fromLatin1(item.text));
                    GiveMenuItemsTheirHelp(sub);
                    sub->setEnabled(fill(sub, item.items));
                    any |= sub->isEnabled();
                } else {
                    QAction* a = menu->addAction(QString::fromLatin1(item.text));
                    a->setObjectName(QString::number(item.id));
                    a->setEnabled(enabled(item.id));
                    any |= a->isEnabled();
                    connect(a, &QAction::triggered, this, [run, id = item.id] { run(id); });
                }
            }
            return any;
        };
    QMenu menu(this);
    GiveMenuItemsTheirHelp(&menu);
    fill(&menu, MessageListMenu());
    menu.exec(event->globalPos());
}

void MessageListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        if (SelectedCount() > 0)
            DeleteSelected();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_A:
            SelectAll();
            return;
        case Qt::Key_C:
            CopySelected();
            return;
        case Qt::Key_F:
            ShowFindSheet(true, 0);
            return;
        case Qt::Key_H:
            ShowFindSheet(true, 1);
            return;
        case Qt::Key_V:
            PasteMessages();
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void MessageListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    ShowEditSheet(true);
}
