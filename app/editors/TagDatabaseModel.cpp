#include "TagDatabaseModel.h"

#include "Codepage.h"
#include "EditorsStrings.h"
#include "LineExchangeText.h"
#include "ReadableColours.h"
#include "TagRules.h"
#include "ValueTypes.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>

namespace {

const unsigned kColumnTitles[TagDatabaseModel::kColumnCount] = {
    IDS_TAGDB_COL_NUMBER,     IDS_TAGDB_COL_NAME,    IDS_TAGDB_COL_DATA_TYPE,
    IDS_TAGDB_COL_ADDRESS,    IDS_TAGDB_COL_CHARACTERS, IDS_TAGDB_COL_INITIAL,
    IDS_TAGDB_COL_RETENTIVE, IDS_TAGDB_COL_KIND};

} // namespace

TagDatabaseModel::TagDatabaseModel(const TagDatabase& tags, QObject* parent)
    : QAbstractTableModel(parent), m_tags(tags) {}

int TagDatabaseModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Tags().size());
}

int TagDatabaseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

std::string TagDatabaseModel::CellText(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(Tags().size()))
        return {};
    const Tag& tag = *Tags()[static_cast<size_t>(row)];
    switch (column) {
    case 0:
        return std::to_string(row + 1);
    case 1:
        return tag.name;
    case 2:
        return GetDataTypeCodeName(tag.dataType);
    case 3:
        if (tag.kind == TAG_KIND_EXPRESSION)
            return tag.expressionText;
        return tag.kind == TAG_KIND_INTERNAL ? std::string() : tag.address;
    case 4:
        return tag.dataType == ASCII_STRING ? std::to_string(tag.charCount) : std::string();
    case 5:
        if (!tag.hasInitialValue)
            return {};
        return tag.dataType == ASCII_STRING
                   ? tag.initialText
                   : ValueTypeUtilities(tag.dataType).ImageToText(tag.initialValue.data());
    case 6:
        return tag.hasInitialValue ? YesNoText(tag.retentive != 0) : std::string();
    case 7:
        return TagKindText(tag.kind);
    default:
        return {};
    }
}

QVariant TagDatabaseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(Tags().size()))
        return {};
    const Tag& tag = *Tags()[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(CellText(index.row(), index.column()));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // Expression tags red, internal tags blue, unused tags on yellow: each chosen against
        // the palette so that the row reads in a light and in a dark theme.
        const QPalette palette = QGuiApplication::palette();
        const bool unused = m_highlightUnused && tag.useCount == 0;
        const QColor background = unused ? HighlightBackground(QColor(255, 255, 0), palette)
                                         : palette.color(QPalette::Base);
        if (role == Qt::BackgroundRole)
            return unused ? QVariant(QBrush(background)) : QVariant();
        if (m_highlightIntExp && tag.kind == TAG_KIND_EXPRESSION)
            return QBrush(ReadableOn(QColor(255, 0, 0), background));
        if (m_highlightIntExp && tag.kind == TAG_KIND_INTERNAL)
            return QBrush(ReadableOn(QColor(0, 0, 255), background));
        if (unused)
            return QBrush(ReadableOn(palette.color(QPalette::Text), background));
        return {};
    }
    default:
        return {};
    }
}

QVariant TagDatabaseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ToQString(LoadResString(kColumnTitles[section]));
    if (role == Qt::DecorationRole && section == m_sortColumn && m_sortColumn != 0)
        return QApplication::style()->standardIcon(m_sortAscending ? QStyle::SP_ArrowUp
                                                                   : QStyle::SP_ArrowDown);
    return {};
}

void TagDatabaseModel::SetHighlights(bool internalAndExpression, bool unused) {
    m_highlightIntExp = internalAndExpression;
    m_highlightUnused = unused;
    AllRowsChanged();
}

void TagDatabaseModel::SetSortArrow(int column, bool ascending) {
    m_sortColumn = column;
    m_sortAscending = ascending;
    emit headerDataChanged(Qt::Horizontal, 1, 3);
}

void TagDatabaseModel::Reload() {
    beginResetModel();
    endResetModel();
}

void TagDatabaseModel::RowAppended() {
    const int row = static_cast<int>(Tags().size()) - 1;
    beginInsertRows({}, row, row);
    endInsertRows();
}

void TagDatabaseModel::RowChanged(int row) {
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void TagDatabaseModel::AllRowsChanged() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}
