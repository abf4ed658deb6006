#pragma once

#include "MessageColumns.h"
#include "ModelResult.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

class Message;
class OpenProject;
class MessageList;

// The columns of the messages list (kind 0) and of the power-up list (kind 1).
int MessageColumnCount(int kind);
const char* MessageColumnHeading(int kind, int column, bool newModel);
int DefaultMessageColumnWidth(int kind, int column);

// The texts of one row (group names from `project`). For a message whose trigger tag is not in
// the tag database the tag column shows a marker and *tagMissing is set; the row keeps number,
// texts and type. A condition that is none of the conditions leaves its column empty and adds
// its message to *report.
std::vector<std::string> MessageRowTexts(const OpenProject& project, const Message& message,
                                         int kind, bool newModel, bool* tagMissing = nullptr,
                                         ModelResult* report = nullptr);
// The marker of a missing trigger tag.
std::string MissingTagMarker(uint32_t tagIndex);

// The sort key of a column click; -1 when the column does not sort.
int SortKeyForColumn(int kind, int column);
// The column that shows the sort arrow for a sort key; `previous` when the key has none.
int ColumnForSortKey(int kind, int key, int previous);

// The number of a new message: one above the highest while that stays in range, otherwise
// the lowest free number; 0 when the list is full.
uint16_t NextMessageNumber(MessageList& list, int kind);

// The rows of a message list as a table: only the rows that are shown are formatted.
class MessageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Lists the messages of `kind` of `project`.
    MessageListModel(OpenProject& project, int kind, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The list changed: every row is read again.
    void Reset();
    // One row changed.
    void RowChanged(int row);
    int Kind() const { return m_kind; }
    MessageList& List() const { return m_list; }

signals:
    // What reading the rows had to tell (a message with a damaged condition), once between
    // resets and after the paint that read it: data() shows no message box itself.
    void MessagesToTell(const ModelResult& report);

private:
    const std::vector<std::string>& Row(int row) const;

    OpenProject& m_project;
    MessageList& m_list;
    int m_kind;
    mutable int m_cachedRow = -1;
    mutable std::vector<std::string> m_cachedTexts;
    mutable bool m_cachedMissing = false;
    mutable bool m_toldSinceReset = false;
};
