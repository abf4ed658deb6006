#pragma once

// Building blocks of the dialogs that keep a list of rows (the PLC lists of the plug-ins'
// settings dialogs): the list itself, its rows and selection, and a drop-down list of the
// ids that are still free.

#include "ToolboxExport.h"

#include <QList>
#include <QStringList>

#include <vector>

class QComboBox;
class QTableWidget;
class QWidget;

// A read-only list named `name`: full-row and multiple selection, grid lines, left-aligned
// columns of these widths (the last one stretches), no row numbers.
TOOLBOX_API QTableWidget* RowListTable(QWidget* parent, const char* name,
                                       const QStringList& headers, const QList<int>& widths);
// Writes the texts into a row; a row out of range becomes a new last row. Returns the row.
TOOLBOX_API int SetRowTexts(QTableWidget* table, int row, const QStringList& texts);
// The first selected row, -1 when none is.
TOOLBOX_API int FirstSelectedRow(const QTableWidget* table);
// Selects and focuses that row alone (nothing when it does not exist).
TOOLBOX_API void SelectOnlyRow(QTableWidget* table, int row);
TOOLBOX_API void ScrollToRow(QTableWidget* table, int row);
// Fills `list` with the ids first to last (item data = the id) but those in `taken`.
TOOLBOX_API void FillFreeIds(QComboBox* list, int first, int last, const std::vector<int>& taken);
