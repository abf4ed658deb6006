#pragma once

#include "TagDatabase.h"

#include <QAbstractTableModel>

// The rows of the Tag Database dialog: row i is the i-th tag of the working copy, read on
// demand, so that a list of 30,000 tags shows at once. The tags are read where the database
// has them (the project's tags until the working copy is made at the first change). The
// dialog tells the model whenever it changes the working copy.
class TagDatabaseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 8;

    explicit TagDatabaseModel(const TagDatabase& tags, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of one cell (8-bit), as the list shows it.
    std::string CellText(int row, int column) const;

    // Highlighting: internal tags blue and expression tags red (int/exp), unused tags on
    // yellow (unused).
    void SetHighlights(bool internalAndExpression, bool unused);
    // The sorted column (1, 2 or 3; 0 none) and the direction its arrow shows.
    void SetSortArrow(int column, bool ascending);

    // Notifications of changes made to the working copy.
    void Reload();
    void RowAppended();
    void RowChanged(int row);
    void AllRowsChanged();

private:
    const TagPtrList& Tags() const { return m_tags.ListToRead(true); }

    const TagDatabase& m_tags;
    bool m_highlightIntExp = true;
    bool m_highlightUnused = false;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
};
