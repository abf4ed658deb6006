// The rows of the message exchange tables: headers, the row of a message, the message of a
// row, and the comma-delimited form of a row.

#include "GRDProExcelUtil.h"

#include "AppServices.h"
#include "BZMsgList.h"
#include "CsvText.h"
#include "ExchangeStrings.h"
#include "FormatString.h"
#include "GlowrailApp.h"
#include "LineExchangeText.h"
#include "MessageTagLinks.h"
#include "Messages.h"
#include "Text8.h"
#include "ValueTypes.h"
#include "Vocabulary.h"

#include <stdexcept>

namespace {

constexpr int kDataTypeDiscrete = 0;
constexpr size_t kLineColumns = 15;
constexpr size_t kItemColumns = 7;
constexpr size_t kItemsPerLine = 4;

// Fixed columns before the first line's columns.
size_t FixedColumns(int kind, bool newModel) {
    if (kind == 1)
        return newModel ? 5 : 6;
    return newModel ? 13 : 14;
}

const char* const kLineHeaders[kLineColumns] = {"Text",
                                                "Includes Frame Info",
                                                "Vantor Frame Upper Row",
                                                "Vantor Frame Lower Row",
                                                "Clear Display",
                                                "Center Message",
                                                "Blinks",
                                                "Enable Scrolling",
                                                "Scroll Upwards",
                                                "Scroll Top Line",
                                                "Scroll Bottom Line",
                                                "Scroll Left",
                                                "Scroll Line",
                                                "Scroll Rate",
                                                "Scroll Repeats"};

const char* const kItemHeaders[kItemColumns] = {"Name",
                                                "ON text",
                                                "Off Text",
                                                "Display Format",
                                                "Number of Digits",
                                                "Number of fractional digits",
                                                "padding (NUM_FILL)"};

void AddLineHeaders(std::vector<std::string>* h, const char* prefix) {
    for (const char* name : kLineHeaders)
        h->push_back(std::string(prefix) + name);
}

void AddItemHeaders(std::vector<std::string>* h, const char* prefix) {
    for (size_t n = 1; n <= kItemsPerLine; ++n)
        for (const char* name : kItemHeaders)
            h->push_back(FormatString("%s Embedded Tag%d %s", prefix, static_cast<int>(n), name));
}

void AddSlaveHeaders(std::vector<std::string>* h, bool newModel) {
    if (newModel) {
        h->push_back("Marquee or Marquee Group Name");
    } else {
        h->push_back("Slave group number");
        h->push_back("Send unit number");
    }
}

std::vector<std::string> MakeMessageHeader(bool newModel) {
    std::vector<std::string> h = {
        "Message Number", "Revision Number",      "Monitored Tagname", "Display Condition",
        "Low Value",      "High value",           "Message Type",      "Log",
        "Print",          "Send Message to Slave"};
    AddSlaveHeaders(&h, newModel);
    h.push_back("Match frame/line settings for active/inactive message");
    h.push_back("Allow Inactive Text");
    AddLineHeaders(&h, "AM ");
    AddLineHeaders(&h, "IAM ");
    AddItemHeaders(&h, "Active");
    AddItemHeaders(&h, "InActive");
    return h;
}

std::vector<std::string> MakePowerUpHeader(bool newModel) {
    std::vector<std::string> h = {"Message Number", "Revision Number", "Message Type",
                                  "Send Message to Slave"};
    AddSlaveHeaders(&h, newModel);
    AddLineHeaders(&h, "AM ");
    AddItemHeaders(&h, "Active");
    return h;
}

// The natural text of a trigger value image.
std::string ValueText(int dataType, const uint8_t image[4]) {
    return CValueTypeUtilities(static_cast<uint32_t>(dataType)).ImageToText(image);
}

bool IsTimeOrDateToken(const std::string& name) {
    for (int k = 0; k < 4; ++k)
        if (name == g_TimeFormatTokens[k] || name == g_DateFormatTokens[k])
            return true;
    return false;
}

} // namespace

const std::vector<std::string>& MessageSheetHeader(bool newModel) {
    static const std::vector<std::string> older = MakeMessageHeader(false);
    static const std::vector<std::string> newer = MakeMessageHeader(true);
    return newModel ? newer : older;
}

const std::vector<std::string>& PowerUpSheetHeader(bool newModel) {
    static const std::vector<std::string> older = MakePowerUpHeader(false);
    static const std::vector<std::string> newer = MakePowerUpHeader(true);
    return newModel ? newer : older;
}

int ExchangeSheetColumns(int kind, bool newModel) {
    return static_cast<int>(kind == 1 ? PowerUpSheetHeader(newModel).size()
                                      : MessageSheetHeader(newModel).size());
}

namespace {

// Appends the comma-delimited form of `cells` to `line`.
void AppendCsvCells(const std::vector<std::string>& cells, std::string& line) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line.push_back(',');
        const std::string& c = cells[i];
        // Quoted only where the plain form would not read back as this one cell.
        if (c.find(',') == std::string::npos && (c.empty() || c[0] != '"'))
            line += c;
        else
            AppendQuotedCsvText(c, line);
    }
}

} // namespace

std::string JoinCsvCells(const std::vector<std::string>& cells) {
    std::string line;
    AppendCsvCells(cells, line);
    return line;
}

std::vector<std::string> SplitCsvLine(std::string_view line, size_t maxCells, bool* more) {
    std::vector<std::string> cells;
    if (more)
        *more = false;
    size_t i = 0;
    while (true) {
        if (cells.size() == maxCells) {
            if (more)
                *more = true;
            break;
        }
        // A cell in the quoted form: an opening quote, the text with its quotes doubled, and
        // a closing quote that ends the cell (a comma or the end of the line follows).
        if (i < line.size() && line[i] == '"') {
            std::string cell;
            bool closed = false;
            const size_t j = ReadQuotedCsvText(line, i, &cell, &closed);
            if (closed && (j == line.size() || line[j] == ',')) {
                cells.push_back(std::move(cell));
                if (j == line.size())
                    break;
                i = j + 1;
                continue;
            }
        }
        // Any other cell stands as it is, up to the next comma.
        const size_t comma = line.find(',', i);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        cells.emplace_back(line.substr(i, end - i));
        if (comma == std::string_view::npos)
            break;
        i = comma + 1;
    }
    return cells;
}

// ---- Building rows ----

void CGRDProExcelUtil::AppendLineColumns(const CBZMsgProp& line, std::vector<std::string>* items) {
    std::string code;
    line.GetCodeString(items, &code);
    m_cells.push_back(code);
    m_cells.push_back(YesNoText(line.includesFrameInfo));
    m_cells.push_back(std::to_string(line.frameUpperRow));
    m_cells.push_back(std::to_string(line.frameLowerRow));
    m_cells.push_back(YesNoText(line.clearDisplay));
    m_cells.push_back(YesNoText(line.centerMessage));
    m_cells.push_back(YesNoText(line.blinks));
    m_cells.push_back(YesNoText(line.enableScrolling));
    m_cells.push_back(YesNoText(!line.scrollLeft));
    m_cells.push_back(std::to_string(line.scrollTopLine));
    m_cells.push_back(std::to_string(line.scrollBottomLine));
    m_cells.push_back(YesNoText(line.scrollLeft));
    m_cells.push_back(std::to_string(line.scrollLine));
    m_cells.push_back(std::to_string(line.scrollRate));
    m_cells.push_back(YesNoText(line.scrollRepeats));
}

void CGRDProExcelUtil::BuildRow(const CBZMsg& message) {
    if (message.type == MSG_TYPE_POWER_UP)
        BuildPowerUpRow(message);
    else
        BuildMessageRow(message);
}

void CGRDProExcelUtil::BuildMessageRow(const CBZMsg& m) {
    m_cells.clear();
    m_cells.push_back(m.GetNumberText());
    m_cells.push_back(m_bNewModel ? "1" : "0");
    MessageTagFacts tag;
    if (m.triggerTag != 0 && LookupMessageTag(m.triggerTag, &tag)) {
        m_cells.push_back(tag.name);
        if (tag.dataType == kDataTypeDiscrete) {
            m_cells.push_back(m.GetDiscreteValueText());
            m_cells.push_back("");
            m_cells.push_back("");
        } else {
            m_cells.push_back(m.GetConditionText());
            m_cells.push_back(ValueText(tag.dataType, m.lowValue));
            const bool range = m.condition == COND_IN_RANGE || m.condition == COND_OUT_OF_RANGE;
            m_cells.push_back(range ? ValueText(tag.dataType, m.highValue) : std::string());
        }
    } else {
        m_cells.insert(m_cells.end(), 4, std::string());
    }
    m_cells.push_back(m.GetTypeName());
    m_cells.push_back(YesNoText(m.log));
    m_cells.push_back(YesNoText(m.print));
    m_cells.push_back(YesNoText(m.sendToSlave));
    if (m_bNewModel) {
        m_cells.push_back(theApp.GetGroupName(static_cast<int>(m.marqueeGroupId)));
    } else {
        m_cells.push_back(m.GetSlaveGroupText());
        m_cells.push_back(m.GetUnitNumberPaddedText());
    }
    m_cells.push_back(YesNoText(m.matchFrameLine));
    m_cells.push_back(YesNoText(m.allowInactive));
    std::vector<std::string> activeItems, inactiveItems;
    AppendLineColumns(m.activeLine, &activeItems);
    AppendLineColumns(m.inactiveLine, &inactiveItems);
    m_cells.insert(m_cells.end(), activeItems.begin(), activeItems.end());
    if (!inactiveItems.empty()) {
        // The inactive items stand under their own headers.
        const size_t inactiveStart =
            FixedColumns(0, m_bNewModel) + 2 * kLineColumns + kItemsPerLine * kItemColumns;
        m_cells.resize(inactiveStart);
        m_cells.insert(m_cells.end(), inactiveItems.begin(), inactiveItems.end());
    }
}

void CGRDProExcelUtil::BuildPowerUpRow(const CBZMsg& m) {
    m_cells.clear();
    m_cells.push_back(m.GetNumberText());
    m_cells.push_back(m_bNewModel ? "1" : "0");
    m_cells.push_back(m.GetTypeName());
    m_cells.push_back(YesNoText(m.sendToSlave));
    if (m_bNewModel) {
        m_cells.push_back(theApp.GetGroupName(static_cast<int>(m.marqueeGroupId)));
    } else {
        m_cells.push_back(m.GetSlaveGroupText());
        m_cells.push_back(m.GetUnitNumberPaddedText());
    }
    std::vector<std::string> items;
    AppendLineColumns(m.activeLine, &items);
    m_cells.insert(m_cells.end(), items.begin(), items.end());
}

void CGRDProExcelUtil::WriteCsvRow(std::string* out) const {
    if (!out)
        return;
    AppendCsvCells(m_cells, *out);
    *out += "\r\n";
}

// ---- Reading rows ----

const std::string& CGRDProExcelUtil::Cell(size_t oneBased) const {
    static const std::string empty;
    return oneBased >= 1 && oneBased <= m_cells.size() ? m_cells[oneBased - 1] : empty;
}

bool CGRDProExcelUtil::RefuseShortRow(size_t needed) {
    // Rows of comma-delimited files written by hand or cut short.
    m_strRowError = LoadFormattedString(IDS_MSGX_TOO_FEW_CELLS, static_cast<int>(m_cells.size()),
                                        static_cast<int>(needed));
    return false;
}

bool CGRDProExcelUtil::ReadType(CBZMsg* m, size_t column, bool powerUpList) {
    if (!m->SetTypeFromText(Cell(column))) {
        m_strRowError = LoadResString(IDS_MSGX_BAD_TYPE);
        return false;
    }
    if ((m->type == MSG_TYPE_POWER_UP) != powerUpList) {
        m_strRowError =
            LoadResString(powerUpList ? IDS_MSGX_NOT_POWERUP : IDS_MSGX_POWERUP_IN_MESSAGES);
        return false;
    }
    return true;
}

bool CGRDProExcelUtil::ReadNumber(CBZMsg* m, int kind) {
    // A number out of range or not a whole number would land on another message's number.
    if (m->SetNumberFromText(Cell(1), kind))
        return true;
    m_strRowError = LoadFormattedString(IDS_MSGX_BAD_NUMBER, Cell(1),
                                        kind == 1 ? kMaxPowerUpMessageNumber : kMaxMessageNumber);
    return false;
}

size_t CGRDProExcelUtil::ReadSlaveColumns(CBZMsg* m, size_t column) {
    if (m_bNewModel) {
        m->marqueeGroupId = static_cast<uint32_t>(theApp.GetGroupNumber(Cell(column)));
        return column + 1;
    }
    // The group is taken as it is; a unit out of range leaves the unit 0.
    m->slaveGroup = static_cast<uint16_t>(StringToInt(Cell(column)));
    if (!m->SetUnitNumberText(Cell(column + 1)))
        m->slaveUnit = 0;
    return column + 2;
}

bool CGRDProExcelUtil::ImportRow(int kind) {
    m_strRowError.clear();
    return kind == 1 ? ImportPowerUpRow() : ImportMessageRow();
}

void CGRDProExcelUtil::KeepInCopiedList(const CBZMsg& message, int kind) {
    CBZMsgList& copied = theApp.CopiedList(kind);
    if (copied.Contains(message.number))
        copied.Replace(message);
    else
        copied.Add(message);
}

bool CGRDProExcelUtil::TakeItemGroups(size_t firstCell, int count,
                                      std::vector<std::string> groups[4],
                                      const std::string& number) {
    for (int k = 0; k < count; ++k) {
        const size_t start = firstCell + static_cast<size_t>(k) * kItemColumns;
        // A group counts only when all its cells are in the row, and gives an item only
        // when it names one.
        if (start + kItemColumns - 1 > m_cells.size() || Cell(start).empty())
            continue;
        groups[k].assign(m_cells.begin() + static_cast<long>(start - 1),
                         m_cells.begin() + static_cast<long>(start - 1 + kItemColumns));
        // An item of a tag that is not in the database would vanish from the text.
        const std::string& name = groups[k][0];
        if (IsTimeOrDateToken(name) || name.size() < 2)
            continue;
        MessageTagFacts tag;
        if (!LookupMessageTagByName(name.substr(1, name.size() - 2), &tag)) {
            m_strRowError = LoadFormattedString(IDS_MSGX_BAD_TAG, number) +
                            LoadFormattedString(IDS_MSGX_NO_SUCH_EMBEDDED_TAG, name);
            return false;
        }
    }
    return true;
}

void CGRDProExcelUtil::ReadLine(CBZMsgProp* line, size_t firstCell,
                                std::vector<std::string> groups[4]) {
    const std::vector<std::string> cells(m_cells.begin() + static_cast<long>(firstCell - 1),
                                         m_cells.begin() +
                                             static_cast<long>(firstCell - 1 + kLineColumns));
    line->SetFromRow(cells, groups);
}

bool CGRDProExcelUtil::ImportMessageRow() {
    m_strRowError.clear();
    const size_t fixed = FixedColumns(0, m_bNewModel);
    if (m_cells.size() < 7)
        return RefuseShortRow(fixed + kLineColumns);
    CBZMsg m;
    if (!ReadType(&m, 7, false))
        return false;
    const std::string& numberText = Cell(1);
    if (!ReadNumber(&m, 0))
        return false;
    if (!m.SetTriggerFromText(Cell(3), Cell(4), Cell(5), Cell(6))) {
        m_strRowError =
            LoadFormattedString(IDS_MSGX_BAD_TAG, numberText) + LoadResString(IDS_MSGX_NO_SUCH_TAG);
        return false;
    }
    if (m_cells.size() < fixed + kLineColumns)
        return RefuseShortRow(fixed + kLineColumns);
    m.SetLogFromText(Cell(8));
    m.SetPrintFromText(Cell(9));
    size_t col = ReadSlaveColumns(&m, 11);
    m.SetMatchFrameLineFromText(Cell(col++));
    m.SetAllowInactiveFromText(Cell(col++));
    if (m.allowInactive && m_cells.size() < fixed + 2 * kLineColumns)
        return RefuseShortRow(fixed + 2 * kLineColumns);
    const size_t itemsStart = fixed + 2 * kLineColumns + 1;
    std::vector<std::string> activeGroups[4], inactiveGroups[4];
    if (!TakeItemGroups(itemsStart, 4, activeGroups, numberText))
        return false;
    if (m.allowInactive &&
        !TakeItemGroups(itemsStart + kItemsPerLine * kItemColumns, 4, inactiveGroups, numberText))
        return false;
    ReadLine(&m.activeLine, fixed + 1, activeGroups);
    if (m.allowInactive)
        ReadLine(&m.inactiveLine, fixed + 1 + kLineColumns, inactiveGroups);
    KeepInCopiedList(m, 0);
    return true;
}

bool CGRDProExcelUtil::ImportPowerUpRow() {
    m_strRowError.clear();
    const size_t fixed = FixedColumns(1, m_bNewModel);
    if (m_cells.size() < 3)
        return RefuseShortRow(fixed + kLineColumns);
    CBZMsg m;
    if (!ReadType(&m, 3, true))
        return false;
    if (m_cells.size() < fixed + kLineColumns)
        return RefuseShortRow(fixed + kLineColumns);
    const std::string& numberText = Cell(1);
    if (!ReadNumber(&m, 1))
        return false;
    ReadSlaveColumns(&m, 5);
    std::vector<std::string> groups[4];
    if (!TakeItemGroups(fixed + kLineColumns + 1, 4, groups, numberText))
        return false;
    ReadLine(&m.activeLine, fixed + 1, groups);
    KeepInCopiedList(m, 1);
    return true;
}
