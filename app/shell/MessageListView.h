#pragma once

#include <QTableView>

#include <vector>

#include <cstdint>
#include <functional>

class Message;
class MessageList;
class MessageListHeader;
class MessageListModel;
class MessageListView;
class OpenProject;

// What the message list asks of the message editors and of the link; each is set by the part
// of the program that provides it. A missing one leaves its command greyed.
struct MsgListEditorHooks {
    // The modeless Add/Edit Message sheet: open it (create) or let an open one follow, showing
    // message `number` (a number not in the list: a new message).
    std::function<void(MessageListView&, bool create, uint16_t number)> showEditSheet;
    std::function<bool(MessageListView&)> editSheetOpen;
    // The modeless find sheet on page 0 (Find) or 1 (Replace).
    std::function<void(MessageListView&, int page)> showFindSheet;
    std::function<bool(MessageListView&)> findSheetOpen;
    // The modeless preview: show (create) or follow, with message `number`; 0: close it.
    std::function<void(MessageListView&, bool create, uint16_t number)> showPreview;
    // The modal Message Paste dialog; true unless it was cancelled. `placed` gets the numbers
    // of the messages it placed.
    std::function<bool(MessageListView&, std::vector<uint16_t>* placed)> pasteMessages;
    // Deletes a message on the marquee (ON-LINE); false when that failed.
    std::function<bool(int kind, uint16_t number)> deleteOnMarquee;
};
MsgListEditorHooks& MsgListHooks();

// The list of messages (kind 0) or power-up messages (kind 1) of the main window: a view of
// the application's message list, sorted through it, with its context menu and keys.
class MessageListView : public QTableView {
    Q_OBJECT
public:
    explicit MessageListView(QWidget* parent = nullptr);
    ~MessageListView() override;

    // Lists the messages of `kind` (0: messages, 1: power-up messages) of `project`.
    void Init(OpenProject& project, int kind);
    OpenProject& Project() const { return *m_project; }
    int Kind() const { return m_kind; }
    MessageList& List() const;
    MessageListModel* Model() const { return m_model; }

    void FillRows();
    void ClearRows();
    void SetMessageRow(const Message& message, int row);
    int GetNextSelectedRow(int start) const;
    int SelectedCount() const;
    void SelectRow(int row);
    void SelectNextRow();
    void SelectPreviousRow();
    void SelectAll();
    void ClearSelection();
    // The message number shown in column 0 of a row.
    uint16_t NumberAt(int row) const;

    void ShowEditSheet(bool create);
    void ShowFindSheet(bool create, int page);
    void ShowPreview(bool create);
    void OnEditSheetClosed();
    void OnPreviewClosed();

    void SortBy(int key);
    void DeleteSelected();
    void CopySelected();
    // The Message Paste dialog over the copied list; true when it placed the messages. The
    // last row is selected then, or with `showFirstPlaced` the first row of a placed message
    // (an import's first message).
    bool PasteMessages(bool showFirstPlaced = false);
    // The height the list needs to show `rows` rows with its heading (and its scroll bar, when
    // its columns are wider than it).
    int HeightForRows(int rows) const;
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the sort arrow's column.
    int SortColumn() const { return m_sortColumn; }
#endif

signals:
    void SelectionCountChanged(int count);
    void RowsChanged();
    // The headings took another number of lines: HeightForRows changed.
    void HeaderHeightChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void OnHeaderClicked(int column);
    void UpdateSortIndicator();
    // Gives each column its width: the one the user dragged it to, else the width of its
    // heading and of what it holds (measured again with `measure`); where the list is too
    // narrow for those, the headings take two lines, then what the columns hold is cut (the
    // widest first), and only then the headings, so that all columns fit the list's width.
    void ApplyColumnWidths(bool measure = true);
    void StoreColumnWidth(int column, int width);
    bool EditSheetOpen();
    bool FindSheetOpen();
    void OnCurrentRowChanged();

    MessageListModel* m_model = nullptr;
    MessageListHeader* m_header = nullptr;
    int m_kind = 0;
    OpenProject* m_project = nullptr;
    int m_sortColumn = 0;
    bool m_applyingWidths = false;
    // The width of what each column holds, as last measured.
    std::vector<int> m_contentWidths;
    // The least width all columns take: the widths the user dragged and the least of the rest.
    int m_leastColumnsWidth = 0;
};
