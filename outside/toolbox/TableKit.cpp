#include "TableKit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

QTableWidget* RowListTable(QWidget* parent, const char* name, const QStringList& headers,
                           const QList<int>& widths) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < widths.size() && c < table->columnCount(); ++c)
        table->setColumnWidth(c, widths[c]);
    return table;
}

int SetRowTexts(QTableWidget* table, int row, const QStringList& texts) {
    if (row < 0 || row >= table->rowCount()) {
        row = table->rowCount();
        table->insertRow(row);
    }
    for (int c = 0; c < texts.size() && c < table->columnCount(); ++c)
        table->setItem(row, c, new QTableWidgetItem(texts[c]));
    return row;
}

int FirstSelectedRow(const QTableWidget* table) {
    int first = -1;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void SelectOnlyRow(QTableWidget* table, int row) {
    if (row < 0 || row >= table->rowCount())
        return;
    table->clearSelection();
    table->selectRow(row);
    table->setCurrentCell(row, 0);
}

void ScrollToRow(QTableWidget* table, int row) {
    if (row >= 0 && row < table->rowCount())
        table->scrollToItem(table->item(row, 0));
}

void FillFreeIds(QComboBox* list, int first, int last, const std::vector<int>& taken) {
    list->clear();
    for (int id = first; id <= last; ++id)
        if (std::find(taken.begin(), taken.end(), id) == taken.end())
            list->addItem(QString::number(id), id);
}
