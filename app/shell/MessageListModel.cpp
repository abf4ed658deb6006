#include "MessageListModel.h"

#include "AppServices.h"
#include "MessageList.h"
#include "Codepage.h"
#include "FormatString.h"
#include "LumicadeApp.h"
#include "LineExchangeText.h"
#include "MessageTagLinks.h"
#include "PlcPluginApi.h"
#include "ReadableColours.h"
#include "ValueTypes.h"
#include "Vocabulary.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

#include <algorithm>

namespace {

struct Column {
    const char* heading;
    int width;
};

const Column kMessageColumnTable[kMessageColumns] = {
    {"Message #", 50},     {"Tag Name", 150},
    {"Active Text", 175},  {"InActive Text", 175},
    {"Msg Type", 75},      {"Tag Datatype", 120},
    {"Active State", 90},  {"Minimum Value", 70},
    {"Maximum Value", 70}, {"Marquee or Marquee Group Name", 70}};

const Column kPowerUpColumnTable[kPowerUpColumns] = {
    {"Message #", 50},     {"Active Text", 175},  {"Group #", 125},       {"Unit #", 125},
    {"Enable Scroll", 75}, {"Clear Display", 75}, {"Center Message", 75}, {"Blink Message", 50}};

// Column click -> sort key of each list (-1: no sort).
const int kMessageSortKeys[kMessageColumns] = {0, 1, 2, 3, 4, 5, 6, 0, 0, 0};
const int kPowerUpSortKeys[kPowerUpColumns] = {0, 2, 9, -1, 10, 11, 12, 13};

} // namespace

int MessageColumnCount(int kind) {
    return kind == 1 ? kPowerUpColumns : kMessageColumns;
}

const char* MessageColumnHeading(int kind, int column, bool newModel) {
    if (column < 0 || column >= MessageColumnCount(kind))
        return "";
    if (kind == 1 && column == 2 && newModel)
        return "Marquee or Marquee Group Name";
    return kind == 1 ? kPowerUpColumnTable[column].heading : kMessageColumnTable[column].heading;
}

int DefaultMessageColumnWidth(int kind, int column) {
    if (column < 0 || column >= MessageColumnCount(kind))
        return 0;
    return kind == 1 ? kPowerUpColumnTable[column].width : kMessageColumnTable[column].width;
}

std::string MissingTagMarker(uint32_t tagIndex) {
    return FormatString("<missing tag %d>", int(tagIndex));
}

std::vector<std::string> MessageRowTexts(const OpenProject& project, const Message& m, int kind,
                                         bool newModel, bool* tagMissing, ModelResult* report) {
    std::vector<std::string> t(MessageColumnCount(kind));
    if (tagMissing)
        *tagMissing = false;
    t[0] = m.GetNumberText();
    if (kind == 1) {
        t[1] = m.activeLine.GetDisplayText(project.Tags());
        if (newModel) {
            t[2] = project.GetGroupName(static_cast<int>(m.marqueeGroupId));
        } else {
            t[2] = m.GetSlaveGroupText();
            t[3] = m.GetUnitNumberPaddedText();
        }
        const MessageLine& line = m.activeLine;
        t[4] = !line.enableScrolling ? "NO SCROLL"
                                     : (line.scrollLeft == 1 ? "SCROLL LEFT" : "SCROLL UP");
        t[5] = YesNoText(line.clearDisplay);
        t[6] = YesNoText(line.centerMessage);
        t[7] = YesNoText(line.blinks);
        return t;
    }
    t[2] = m.activeLine.GetDisplayText(project.Tags());
    t[3] = m.inactiveLine.GetDisplayText(project.Tags());
    t[4] = m.GetTypeName();
    MessageTagFacts tag;
    if (!LookupMessageTag(project.Tags(), m.triggerTag, &tag)) {
        t[1] = MissingTagMarker(m.triggerTag);
        if (tagMissing)
            *tagMissing = true;
        return t;
    }
    t[1] = tag.name;
    if (tag.dataType >= 0 && tag.dataType < kTagDataTypeCount)
        t[5] = g_TagDataTypeNames[2 * tag.dataType];
    if (tag.dataType == DISCRETE) {
        t[6] = m.GetDiscreteValueText();
    } else {
        t[6] = m.GetConditionText(report);
        ValueTypeUtilities values(static_cast<uint32_t>(tag.dataType));
        t[7] = values.ImageToText(m.lowValue);
        if (m.condition == COND_IN_RANGE || m.condition == COND_OUT_OF_RANGE)
            t[8] = values.ImageToText(m.highValue);
    }
    if (newModel)
        t[9] = project.GetGroupName(static_cast<int>(m.marqueeGroupId));
    return t;
}

int SortKeyForColumn(int kind, int column) {
    if (column < 0 || column >= MessageColumnCount(kind))
        return -1;
    return kind == 1 ? kPowerUpSortKeys[column] : kMessageSortKeys[column];
}

int ColumnForSortKey(int kind, int key, int previous) {
    if (kind != 1)
        return key >= 0 && key <= 6 ? key : previous;
    for (int c = 0; c < kPowerUpColumns; ++c)
        if (kPowerUpSortKeys[c] == key)
            return c;
    return previous;
}

uint16_t NextMessageNumber(MessageList& list, int kind) {
    const int limit = kind == 1 ? kMaxPowerUpMessageNumber : kMaxMessageNumber;
    if (list.GetCount() == 0)
        return 1;
    const int next = list.GetHighestNumber() + 1;
    if (next <= limit)
        return static_cast<uint16_t>(next);
    for (int n = 1; n <= limit; ++n)
        if (!list.Find(static_cast<uint16_t>(n)))
            return static_cast<uint16_t>(n);
    return 0;
}

MessageListModel::MessageListModel(OpenProject& project, int kind, QObject* parent)
    : QAbstractTableModel(parent), m_project(project), m_list(project.MessagesOfKind(kind)),
      m_kind(kind) {}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.GetCount();
}

int MessageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : MessageColumnCount(m_kind);
}

const std::vector<std::string>& MessageListModel::Row(int row) const {
    if (row != m_cachedRow) {
        ModelResult report;
        m_cachedTexts = MessageRowTexts(m_project, m_list.GetAt(row), m_kind, IsNewModelDevice(),
                                        &m_cachedMissing, &report);
        m_cachedRow = row;
        if (report.Ok() || m_toldSinceReset) {
            report.SetAside();
        } else {
            // Told once, from the event loop: a message box inside a paint would paint again.
            m_toldSinceReset = true;
            auto* self = const_cast<MessageListModel*>(this);
            QTimer::singleShot(0, self, [self, report] { emit self->MessagesToTell(report); });
        }
    }
    return m_cachedTexts;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_list.GetCount())
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(Row(index.row())[static_cast<size_t>(index.column())]);
    if (role == Qt::ForegroundRole && index.column() == 1) {
        Row(index.row());
        // The marker of a missing trigger tag: red, as far toward the text colour as it must be
        // to read on the list in a light and in a dark theme.
        if (m_cachedMissing)
            return ReadableOn(QColor(Qt::red), QGuiApplication::palette().color(QPalette::Base));
    }
    return {};
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The tool tip gives the whole heading of a column too narrow to show it.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(MessageColumnHeading(m_kind, section, IsNewModelDevice()));
}

void MessageListModel::Reset() {
    beginResetModel();
    m_cachedRow = -1;
    m_toldSinceReset = false;
    endResetModel();
}

void MessageListModel::RowChanged(int row) {
    if (row == m_cachedRow)
        m_cachedRow = -1;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
