// The rows of the message exchange tables: headers, the row of a message, the message of a
// row, and the comma-delimited form of a row.

#include "MessageExchange.h"

#include "AppServices.h"
#include "CsvText.h"
#include "EditorsStrings.h"
#include "EmbeddedRecord.h"
#include "ExchangeStrings.h"
#include "FormatString.h"
#include "ImportColumns.h"
#include "ImportedCells.h"
#include "LineExchangeText.h"
#include "LineTextEncoder.h"
#include "LumicadeApp.h"
#include "MessageList.h"
#include "MessageTagLinks.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "Text8.h"
#include "ValueTypes.h"
#include "Vocabulary.h"
#include "Workbook.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace {

constexpr int kDataTypeDiscrete = 0;
constexpr size_t kLineColumns = kMessageLineColumns;
constexpr size_t kItemColumns = 7;
constexpr size_t kItemsPerLine = 4;

// Fixed columns before the first line's columns.
size_t FixedColumns(int kind, bool newModel) {
    return MessageLineFirstColumn(kind, newModel, 0) - 1;
}

// The header texts of a table's columns.
std::vector<std::string> HeaderOf(const std::vector<IMPORT_COLUMN>& columns) {
    std::vector<std::string> header;
    for (const IMPORT_COLUMN& column : columns)
        header.push_back(column.header);
    return header;
}

// The natural text of a trigger value image.
std::string ValueText(int dataType, const uint8_t image[4]) {
    return ValueTypeUtilities(static_cast<uint32_t>(dataType)).ImageToText(image);
}

} // namespace

const std::vector<std::string>& MessageSheetHeader(bool newModel) {
    static const std::vector<std::string> older = HeaderOf(MessageImportColumns(0, false));
    static const std::vector<std::string> newer = HeaderOf(MessageImportColumns(0, true));
    return newModel ? newer : older;
}

const std::vector<std::string>& PowerUpSheetHeader(bool newModel) {
    static const std::vector<std::string> older = HeaderOf(MessageImportColumns(1, false));
    static const std::vector<std::string> newer = HeaderOf(MessageImportColumns(1, true));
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
        // Quoted only where the plain form would not read back as this one cell: a comma, a
        // line break (CR or LF, which a line text may hold) or a leading quote (most cells are
        // a few characters: a plain loop looks through them sooner than a search call).
        if ((c.empty() || c[0] != '"') &&
            std::find_if(c.begin(), c.end(), [](char b) {
                return b == ',' || b == '\n' || b == '\r';
            }) == c.end())
            line += c;
        else
            AppendQuotedCsvText(c, line);
    }
}

} // namespace

void SplitCsvLineViews(std::string_view line, size_t maxCells,
                       std::vector<std::string_view>* cells, std::vector<std::string>* quoted,
                       bool* more) {
    if (more)
        *more = false;
    cells->clear();
    // The quoted cells' texts stay where the views see them: the strings are reused from line
    // to line, and the room for every cell is taken first, so that none moves.
    quoted->reserve(std::min(maxCells, line.size() + 1));
    size_t quotedCount = 0;
    size_t i = 0;
    while (true) {
        if (cells->size() == maxCells) {
            if (more)
                *more = true;
            break;
        }
        // A cell in the quoted form: an opening quote, the text with its quotes doubled, and
        // a closing quote that ends the cell (a comma or the end of the line follows).
        if (i < line.size() && line[i] == '"') {
            if (quotedCount == quoted->size())
                quoted->emplace_back();
            std::string& cell = (*quoted)[quotedCount];
            cell.clear();
            bool closed = false;
            const size_t j = ReadQuotedCsvText(line, i, &cell, &closed);
            if (closed && (j == line.size() || line[j] == ',')) {
                ++quotedCount;
                cells->push_back(cell);
                if (j == line.size())
                    break;
                i = j + 1;
                continue;
            }
            // not in the quoted form: taken as it stands below
        }
        // Any other cell stands as it is, up to the next comma (most cells are a few
        // characters: a plain loop finds it sooner than a search call).
        size_t end = i;
        while (end < line.size() && line[end] != ',')
            ++end;
        cells->push_back(line.substr(i, end - i));
        if (end == line.size())
            break;
        i = end + 1;
    }
}

// ---- Building rows ----

namespace {

// Fills the cells of a row in order. The strings of the row before are written over in place,
// so that a row of short cells costs no allocation; Finish drops the cells left over.
class RowCells {
public:
    explicit RowCells(std::vector<std::string>* cells) : m_cells(*cells) {}
    std::string& Next() {
        if (m_count == m_cells.size())
            m_cells.emplace_back();
        return m_cells[m_count++];
    }
    void Put(const char* text) { Next().assign(text); }
    void Put(const std::string& text) { Next().assign(text); }
    void Put(std::string&& text) { Next() = std::move(text); }
    void PutNumber(unsigned value) { // as std::to_string writes it
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        Next().assign(digits, static_cast<size_t>(result.ptr - digits));
    }
    void PutEmpty(size_t count) {
        for (size_t k = 0; k < count; ++k)
            Next().clear();
    }
    // Empty cells up to `count` cells, or the cells beyond it dropped.
    void SetCount(size_t count) {
        if (count > m_count)
            PutEmpty(count - m_count);
        m_count = count;
    }
    void PutAll(const std::vector<std::string>& texts) {
        for (const std::string& t : texts)
            Put(t);
    }
    void Finish() { m_cells.resize(m_count); }

private:
    std::vector<std::string>& m_cells;
    size_t m_count = 0;
};

// The length of the line's text as the import reads it back from its exchange text `code` and
// item columns `items` (seven columns an item, as the row gives them): the bound of a line is
// checked on that length on both roads.
size_t ImportedLineLength(const std::string& code, const std::vector<std::string>& items,
                          const TagPtrList& tags) {
    // The groups as the import takes them: the first four, each only when it names an item.
    std::vector<std::string> groups[kItemsPerLine];
    for (size_t k = 0; k < kItemsPerLine && (k + 1) * kItemColumns <= items.size(); ++k)
        if (!items[k * kItemColumns].empty())
            groups[k].assign(items.begin() + long(k * kItemColumns),
                             items.begin() + long((k + 1) * kItemColumns));
    MessageLine readBack;
    readBack.SetFromCodeString(tags, code, groups);
    return readBack.text.size();
}

// What the import gives back for a code of the exchange text that stands for characters of
// the line ("~" a comma, "<EOL>" a line end, "^C2" a colour ...).
std::string ComesBackAs(const std::string& code) {
    unsigned id = IDS_MSGX_BACK_AS_COMMA;
    if (code == "<EOL>")
        id = IDS_MSGX_BACK_AS_LINE_END;
    else if (code == "<OL>")
        id = IDS_MSGX_BACK_AS_NARROW_BLANK;
    else if (code.starts_with("^C"))
        id = IDS_MSGX_BACK_AS_COLOUR;
    else if (code.starts_with("^X"))
        id = IDS_MSGX_BACK_AS_BLINK;
    else if (code.starts_with("^S"))
        id = IDS_MSGX_BACK_AS_SIZE;
    else if (code.starts_with("^<")) {
        const std::string_view token = std::string_view(code).substr(1);
        if (!IsTimeOrDateToken(token))
            return LoadFormattedString(IDS_MSGX_BACK_AS_ITEM,
                                       std::string(token.substr(1, token.size() - 2)));
        id = std::any_of(std::begin(g_TimeFormatTokens), std::end(g_TimeFormatTokens),
                         [&](const char* t) { return token == t; })
                 ? IDS_MSGX_BACK_AS_TIME
                 : IDS_MSGX_BACK_AS_DATE;
    }
    return LoadResString(id);
}

// An item that the file has no form for, as the question names it: its kind and what its bare
// "^" comes back as.
std::string ItemWithoutForm(const ExchangeTextLosses::Item& item) {
    unsigned kind = IDS_MSGX_PRINTER_STRING;
    if (item.kind == EMBED_SLAVE)
        kind = IDS_MSGX_SLAVE_STRING;
    else if (item.kind == EMBED_TIME)
        kind = IDS_MSGX_BACK_AS_TIME;
    else if (item.kind == EMBED_DATE)
        kind = IDS_MSGX_BACK_AS_DATE;
    if (item.code == "^")
        return LoadFormattedString(IDS_MSGX_ITEM_WITHOUT_FORM, LoadResString(kind));
    return LoadFormattedString(IDS_MSGX_ITEM_WITHOUT_FORM_BEGINS, LoadResString(kind),
                               ComesBackAs(item.code));
}

// What of a line does not come back from the file as it is, as the question before the export
// names it ("its active text holds ..."); "" when the line comes back whole. A line the import
// would refuse is named with the reason: longer than a line takes as the import counts it, or
// with a byte in an item's ON or Off text (in `items`, seven columns an item) that the line
// text keeps as a code.
std::string LineOtherwise(const MessageLine& line, const std::string& code,
                          const std::vector<std::string>& items, const ExchangeTextLosses& losses,
                          const TagPtrList& tags, int which) {
    std::string told;
    const auto tell = [&told](const std::string& part) {
        told += (told.empty() ? "" : "; ") + part;
    };
    const unsigned lineWord = which == 0 ? IDS_LINE_ACTIVE_TEXT : IDS_LINE_INACTIVE_TEXT;
    if (!losses.Empty()) {
        std::string held;
        for (const std::string& c : losses.codes)
            held += (held.empty() ? "" : ", ") +
                    LoadFormattedString(IDS_MSGX_CODE_COMES_BACK_AS, c, ComesBackAs(c));
        for (const ExchangeTextLosses::Item& item : losses.items)
            held += (held.empty() ? "" : ", ") + ItemWithoutForm(item);
        tell(LoadFormattedString(IDS_MSGX_LINE_HOLDS_CODES, LoadResString(lineWord), held));
    }
    // Every piece of a line comes back as long as it is, or shorter (a final line end is not
    // written), but for the codes that characters of the text begin and an item built anew for
    // a tag of another type: a line within the bound is read back only for those.
    if (line.text.size() > kMaxLineTextBytes || !losses.Empty() || losses.itemOfAnotherType) {
        const size_t length = ImportedLineLength(code, items, tags);
        if (length > kMaxLineTextBytes)
            tell(LoadFormattedString(
                IDS_MSGX_IMPORT_REFUSES_ROW,
                LoadFormattedString(IDS_MSGX_LINE_TOO_LONG_TO_EXPORT, LoadResString(lineWord),
                                    static_cast<unsigned long>(length),
                                    static_cast<unsigned long>(kMaxLineTextBytes))));
    }
    for (size_t k = 1; k < items.size(); k += kItemColumns) {
        for (size_t text = k; text < k + 2 && text < items.size(); ++text) {
            if (const uint8_t c = FirstLineTextCode(items[text]); c != 0) {
                tell(LoadFormattedString(
                    IDS_MSGX_IMPORT_REFUSES_ROW,
                    LoadFormattedString(IDS_MSGX_ITEM_TEXT_HOLDS_CODE, LoadResString(lineWord),
                                        LineTextCodeName(c), LineTextCodeMeaning(c))));
                return told;
            }
        }
    }
    return told;
}

// The columns of a line. Where the line is read back by the import (`readBack`), *otherwise
// receives what of it does not come back as it is (LineOtherwise), "" when it comes back whole.
void PutLineColumns(RowCells& row, const MessageLine& line, const TagPtrList& tags,
                    std::vector<std::string>* items, int which, std::string* otherwise,
                    bool readBack = true) {
    ModelResult report;
    std::string& code = row.Next();
    ExchangeTextLosses losses;
    line.GetCodeString(tags, items, &code, &report, readBack ? &losses : nullptr);
    ShowModelMessages(report);
    otherwise->clear();
    if (readBack)
        *otherwise = LineOtherwise(line, code, *items, losses, tags, which);
    row.Put(YesNoText(line.includesFrameInfo));
    row.PutNumber(line.frameUpperRow);
    row.PutNumber(line.frameLowerRow);
    row.Put(YesNoText(line.clearDisplay));
    row.Put(YesNoText(line.centerMessage));
    row.Put(YesNoText(line.blinks));
    row.Put(YesNoText(line.enableScrolling));
    row.Put(YesNoText(!line.scrollLeft));
    row.PutNumber(line.scrollTopLine);
    row.PutNumber(line.scrollBottomLine);
    row.Put(YesNoText(line.scrollLeft));
    row.PutNumber(line.scrollLine);
    row.PutNumber(line.scrollRate);
    row.Put(YesNoText(line.scrollRepeats));
}

} // namespace

void MessageExchange::BuildRow(const Message& message) {
    if (message.type == MSG_TYPE_POWER_UP)
        BuildPowerUpRow(message);
    else
        BuildMessageRow(message);
}

void MessageExchange::BuildMessageRow(const Message& m) {
    RowCells row(&m_cells);
    row.Put(m.GetNumberText());
    row.Put(m_bNewModel ? "1" : "0");
    MessageTagFacts tag;
    if (m.triggerTag != 0 && LookupMessageTag(m_project.Tags(), m.triggerTag, &tag)) {
        row.Put(tag.name);
        if (tag.dataType == kDataTypeDiscrete) {
            row.Put(m.GetDiscreteValueText());
            row.PutEmpty(2);
        } else {
            ModelResult report;
            row.Put(m.GetConditionText(&report));
            ShowModelMessages(report);
            row.Put(ValueText(tag.dataType, m.lowValue));
            const bool range = m.condition == COND_IN_RANGE || m.condition == COND_OUT_OF_RANGE;
            if (range)
                row.Put(ValueText(tag.dataType, m.highValue));
            else
                row.PutEmpty(1);
        }
    } else {
        row.PutEmpty(4);
    }
    row.Put(m.GetTypeName());
    row.Put(YesNoText(m.log));
    row.Put(YesNoText(m.print));
    row.Put(YesNoText(m.sendToSlave));
    if (m_bNewModel) {
        row.Put(m_project.GetGroupName(static_cast<int>(m.marqueeGroupId)));
    } else {
        row.Put(m.GetSlaveGroupText());
        row.Put(m.GetUnitNumberPaddedText());
    }
    row.Put(YesNoText(m.matchFrameLine));
    row.Put(YesNoText(m.allowInactive));
    std::string inactive;
    PutLineColumns(row, m.activeLine, m_project.Tags(), &m_activeItems, 0, &m_rowOtherwise);
    // The inactive line is read back only where the message allows inactive text.
    PutLineColumns(row, m.inactiveLine, m_project.Tags(), &m_inactiveItems, 1, &inactive,
                   m.allowInactive);
    if (!inactive.empty())
        m_rowOtherwise += (m_rowOtherwise.empty() ? "" : "; ") + inactive;
    row.PutAll(m_activeItems);
    if (!m_inactiveItems.empty()) {
        // The inactive items stand under their own headers.
        const size_t inactiveStart =
            FixedColumns(0, m_bNewModel) + 2 * kLineColumns + kItemsPerLine * kItemColumns;
        row.SetCount(inactiveStart);
        row.PutAll(m_inactiveItems);
    }
    row.Finish();
}

void MessageExchange::BuildPowerUpRow(const Message& m) {
    RowCells row(&m_cells);
    row.Put(m.GetNumberText());
    row.Put(m_bNewModel ? "1" : "0");
    row.Put(m.GetTypeName());
    row.Put(YesNoText(m.sendToSlave));
    if (m_bNewModel) {
        row.Put(m_project.GetGroupName(static_cast<int>(m.marqueeGroupId)));
    } else {
        row.Put(m.GetSlaveGroupText());
        row.Put(m.GetUnitNumberPaddedText());
    }
    PutLineColumns(row, m.activeLine, m_project.Tags(), &m_activeItems, 0, &m_rowOtherwise);
    row.PutAll(m_activeItems);
    row.Finish();
}

void MessageExchange::WriteCsvRow(std::string* out) const {
    if (!out)
        return;
    AppendCsvCells(m_cells, *out);
    *out += "\r\n";
}

// ---- Reading rows ----

namespace {

// The first item a line's exchange text names ("^<LEVEL>") that none of the line's item groups
// gives, nor a time or date token: "" when every named item is given. Such a name would land
// as the characters of its text, which the marquee shows as they stand.
std::string ItemNotGiven(std::string_view text, const std::vector<std::string> groups[4]) {
    for (size_t at = text.find("^<"); at != std::string_view::npos; at = text.find("^<", at + 1)) {
        const std::string_view token = ItemNameAtCaret(text.substr(at));
        if (token.empty())
            continue;
        bool given = false;
        for (int k = 0; k < 4 && !given; ++k)
            given = !groups[k].empty() && groups[k][0] == token;
        if (!given)
            return std::string(token);
    }
    return {};
}

} // namespace

std::string MessageExchange::RowRefusal(std::string_view number, const std::string& reason) const {
    if (TrimView8(number).empty())
        return LoadFormattedString(IDS_MSGX_ROW_REFUSED_NO_NUMBER, m_rowNumber, reason);
    return LoadFormattedString(IDS_MSGX_ROW_REFUSED, m_rowNumber, std::string(number), reason);
}

std::string MessageExchange::RowNotice(std::string_view number, const std::string& text) const {
    if (TrimView8(number).empty())
        return LoadFormattedString(IDS_MSGX_ROW_NOTICE_NO_NUMBER, m_rowNumber, text);
    return LoadFormattedString(IDS_MSGX_ROW_NOTICE, m_rowNumber, std::string(number), text);
}

std::string_view MessageExchange::Cell(size_t oneBased) const {
    return oneBased >= 1 && oneBased <= m_row.size() ? m_row[oneBased - 1] : std::string_view();
}

bool MessageExchange::RefuseShortRow(size_t needed) {
    // Rows of comma-delimited files written by hand or cut short; a row of the cell array
    // alone (no row number) names no row.
    if (m_rowNumber <= 0) {
        m_strRowError = LoadFormattedString(IDS_MSGX_TOO_FEW_CELLS, static_cast<int>(m_row.size()),
                                            static_cast<int>(needed));
        return false;
    }
    m_strRowError = RowRefusal(Cell(1), LoadFormattedString(IDS_MSGX_ROW_TOO_FEW_CELLS,
                                                            static_cast<int>(m_row.size()),
                                                            static_cast<int>(needed)));
    return false;
}

bool MessageExchange::ReadType(Message* m, size_t column, bool powerUpList) {
    // The type is read before the row's other cells, but a cell its column cannot take is told
    // by its cell as theirs are.
    std::string taken, reason, notice;
    if (!TakeColumnCell(MessageImportColumns(powerUpList ? 1 : 0, m_bNewModel)[column - 1],
                        Cell(column), m_rowNumber, long(column), ROW_VALUES(), &taken, &reason,
                        &notice)) {
        m_strRowError = RowRefusal(Cell(1), reason);
        return false;
    }
    if (!m->SetTypeFromText(Cell(column))) {
        // A row of the cell array alone (no row number) names no cell.
        if (m_rowNumber <= 0) {
            m_strRowError = LoadResString(IDS_MSGX_BAD_TYPE);
            return false;
        }
        const std::string cell = SheetCellName(m_rowNumber, long(column));
        const std::string_view type = TrimView8(Cell(column));
        m_strRowError = RowRefusal(
            Cell(1), type.empty()
                         ? LoadFormattedString(IDS_CELL_EMPTY_WHICH_IS, cell,
                                               LoadResString(IDS_MSGX_BAD_TYPE))
                         : LoadFormattedString(IDS_CELL_HOLDS_WHICH_IS, cell, std::string(type),
                                               LoadResString(IDS_MSGX_BAD_TYPE)));
        return false;
    }
    if ((m->type == MSG_TYPE_POWER_UP) != powerUpList) {
        m_strRowError =
            LoadResString(powerUpList ? IDS_MSGX_NOT_POWERUP : IDS_MSGX_POWERUP_IN_MESSAGES);
        return false;
    }
    return true;
}

bool MessageExchange::ReadNumber(Message* m, int kind) {
    // A number out of range or not a whole number would land on another message's number.
    if (m->SetNumberFromText(Cell(1), kind))
        return true;
    m_strRowError = LoadFormattedString(IDS_MSGX_BAD_NUMBER, std::string(Cell(1)),
                                        kind == 1 ? kMaxPowerUpMessageNumber : kMaxMessageNumber);
    return false;
}

size_t MessageExchange::ReadSlaveColumns(Message* m, size_t column) {
    if (m_bNewModel) {
        const std::string name(TrimView8(Cell(column)));
        m->marqueeGroupId = static_cast<uint32_t>(m_project.GetGroupNumber(name));
        // A name that no group has leaves the message without one, which the log tells.
        if (m->marqueeGroupId == 0 && !name.empty() && m_rowNumber > 0) {
            m_log.AddNotice(
                RowNotice(Cell(1),
                          LoadFormattedString(IDS_MSGX_NO_SUCH_GROUP,
                                              SheetCellName(m_rowNumber, long(column)), name)) +
                "\r\n");
            ++m_nNotices;
        }
        return column + 1;
    }
    // The column table took the group (0 to 15) and the unit (0 to 4095) as whole numbers.
    m->slaveGroup = static_cast<uint16_t>(StringToInt(Cell(column)));
    m->SetUnitNumberText(Cell(column + 1));
    return column + 2;
}

bool MessageExchange::ImportRow(int kind) {
    m_row.assign(m_cells.begin(), m_cells.end());
    return ImportRowViews(kind);
}

bool MessageExchange::ImportRowViews(int kind) {
    m_strRowError.clear();
    return kind == 1 ? ImportPowerUpRow() : ImportMessageRow();
}

bool MessageExchange::TakeRowCells(int kind) {
    const std::vector<IMPORT_COLUMN>& table = MessageImportColumns(kind, m_bNewModel);
    // The low and high values are those of the trigger tag's data type; a discrete trigger
    // reads its condition alone, and a row whose tag is unknown is refused by the row check.
    ROW_VALUES values;
    values.dataType = ROW_VALUES::kValuesNotRead;
    MessageTagFacts tag;
    // The condition column takes On or Off for a discrete trigger, any other trigger one of the
    // six conditions.
    constexpr size_t kConditionColumn = 4;
    static const std::array<IMPORT_COLUMN, 2> kConditions = [] {
        // The message table lists On and Off first, then the six conditions.
        const IMPORT_COLUMN& all = MessageImportColumns(0, false)[kConditionColumn - 1];
        std::array<IMPORT_COLUMN, 2> narrowed = {all, all};
        std::vector<std::string>& discrete = narrowed[0].choices;
        discrete.erase(discrete.begin() + 2, discrete.end());
        std::vector<std::string>& others = narrowed[1].choices;
        others.erase(others.begin(), others.begin() + 2);
        return narrowed;
    }();
    const IMPORT_COLUMN* condition = &table[kConditionColumn - 1];
    const std::string number(Cell(1));
    const auto refuse = [&](const std::string& reason) {
        m_strRowError = RowRefusal(number, reason);
        return false;
    };
    if (kind != 1 && LookupMessageTagByName(m_project.Tags(), TrimView8(Cell(3)), &tag)) {
        // A message's trigger is a tag of a number or a discrete value, never a string tag:
        // its low and high values have no text to compare with.
        if (tag.dataType > int(FLOATING_PT_32))
            return refuse(LoadFormattedString(IDS_MSGX_STRING_TRIGGER,
                                              SheetCellName(m_rowNumber, 3),
                                              std::string(TrimView8(Cell(3)))));
        const bool discrete = tag.dataType == kDataTypeDiscrete;
        condition = &kConditions[discrete ? 0 : 1];
        if (!discrete) {
            values.dataType = int(tag.dataType);
            values.longestString = long(kLongestImportedCellText);
        }
    }
    // The inactive line's cells are read only when the row allows inactive text.
    size_t inactiveFrom = m_row.size() + 1, inactiveItemsFrom = m_row.size() + 1;
    if (kind != 1) {
        const size_t allowColumn = MessageLineFirstColumn(kind, m_bNewModel, 0) - 1;
        if (!EqualsNoCase8(TrimView8(Cell(allowColumn)), "YES")) {
            inactiveFrom = MessageLineFirstColumn(kind, m_bNewModel, 1);
            inactiveItemsFrom = inactiveFrom + kLineColumns + kItemsPerLine * kItemColumns;
        }
    }
    m_taken.resize(std::max(m_taken.size(), m_row.size()));
    std::string reason, notice;
    const auto addNotice = [&](const std::string& text) {
        if (m_rowNumber <= 0)
            return;
        m_log.AddNotice(RowNotice(number, text) + "\r\n");
        ++m_nNotices;
    };
    for (size_t c = 1; c <= m_row.size() && c <= table.size(); ++c) {
        if ((c >= inactiveFrom && c < inactiveFrom + kLineColumns) || c >= inactiveItemsFrom)
            continue;
        const bool value = table[c - 1].takes == COLUMN_TAKES::VALUE;
        std::string& taken = m_taken[c - 1];
        const IMPORT_COLUMN& column =
            kind != 1 && c == kConditionColumn ? *condition : table[c - 1];
        if (!TakeColumnCell(column, m_row[c - 1], m_rowNumber, long(c),
                            value ? values : ROW_VALUES(), &taken, &reason, &notice)) {
            // A cell that the line reads only when another says YES is no refusal where that
            // one does not: it is left out (the line keeps its own value), with a notice.
            const size_t gate = column.readWhenYes;
            if (gate == 0 || EqualsNoCase8(TrimView8(Cell(gate)), "YES"))
                return refuse(reason);
            addNotice(LoadFormattedString(
                IDS_CELL_NOT_READ_LEFT_OUT, SheetCellName(m_rowNumber, long(c)),
                std::string(TrimView8(m_row[c - 1])), SheetCellName(m_rowNumber, long(gate))));
            m_row[c - 1] = std::string_view();
            continue;
        }
        if (taken != m_row[c - 1])
            m_row[c - 1] = taken;
        // A message is always sent to slaves: a row that says otherwise is told so.
        if (column.takes == COLUMN_TAKES::NOT_READ && m_rowNumber > 0 &&
            column.header == "Send Message to Slave" &&
            !TrimView8(m_row[c - 1]).empty() && !EqualsNoCase8(TrimView8(m_row[c - 1]), "YES"))
            notice = LoadFormattedString(IDS_MSGX_SEND_TO_SLAVE_NOT_READ,
                                         SheetCellName(m_rowNumber, long(c)),
                                         std::string(TrimView8(m_row[c - 1])));
        if (!notice.empty())
            addNotice(notice);
    }
    // An item keeps its ON and Off texts behind one count byte.
    const size_t itemsFrom = MessageLineFirstColumn(kind, m_bNewModel, kind == 1 ? 1 : 2);
    for (size_t item = itemsFrom; item + 2 <= std::min(m_row.size(), table.size());
         item += kItemColumns) {
        if (item >= inactiveItemsFrom)
            break;
        const size_t together = m_row[item].size() + m_row[item + 1].size();
        if (together > kMaxOnOffTextsTogether)
            return refuse(LoadFormattedString(
                IDS_MSGX_ONOFF_TOO_LONG, SheetCellName(m_rowNumber, long(item) + 1),
                SheetCellName(m_rowNumber, long(item) + 2), static_cast<unsigned long>(together),
                static_cast<unsigned long>(kMaxOnOffTextsTogether)));
    }
    // An empty condition or Log cell gives the message a value of its own: the log says which.
    if (kind != 1 && m_row.size() >= 8) {
        if (TrimView8(Cell(kConditionColumn)).empty() && !TrimView8(Cell(3)).empty())
            addNotice(LoadFormattedString(
                IDS_CELL_EMPTY_TAKES_DEFAULT, SheetCellName(m_rowNumber, long(kConditionColumn)),
                LoadResString(condition == &kConditions[0] ? IDS_DISCRETE_ON
                                                           : IDS_COND_OUT_OF_RANGE)));
        if (TrimView8(Cell(8)).empty())
            addNotice(LoadFormattedString(IDS_CELL_EMPTY_TAKES_DEFAULT,
                                          SheetCellName(m_rowNumber, 8), std::string("YES")));
    }
    return true;
}

void MessageExchange::NoteRepeatedNumber(uint16_t number) {
    // Rows read from the cell array alone (no row number) are not told apart.
    if (m_rowNumber <= 0)
        return;
    const auto [where, first] = m_rowOfNumber.try_emplace(number, m_rowNumber);
    if (first)
        return;
    m_log.AddNotice(RowNotice(Cell(1), LoadFormattedString(IDS_MSGX_SAME_NUMBER, where->second)) +
                    "\r\n");
    ++m_nNotices;
    where->second = m_rowNumber;
}

void MessageExchange::NoteHighCharacters() {
    if (m_rowNumber <= 0)
        return;
    const std::string notice = HighCharacterNotice(std::span<const std::string_view>(m_row));
    if (notice.empty())
        return;
    m_log.AddNotice(RowNotice(Cell(1), notice) + "\r\n");
    ++m_nNotices;
}

void MessageExchange::KeepInCopiedList(std::unique_ptr<Message> message, int kind) {
    if (m_heldRows) {
        m_heldRows->push_back(std::move(message));
        return;
    }
    MessageList& copied = theApp.CopiedList(kind);
    if (copied.Contains(message->number))
        copied.Replace(*message);
    else
        copied.Add(std::move(message));
}

bool MessageExchange::TakeItemGroups(size_t firstCell, int count,
                                      std::vector<std::string> groups[4],
                                      std::string_view number) {
    // The groups' strings are reused from row to row: a group left out is made empty.
    for (int k = count; k < 4; ++k)
        groups[k].clear();
    for (int k = 0; k < count; ++k) {
        const size_t start = firstCell + static_cast<size_t>(k) * kItemColumns;
        // A group counts only when all its cells are in the row, and gives an item only
        // when it names one.
        if (start + kItemColumns - 1 > m_row.size() || Cell(start).empty()) {
            groups[k].clear();
            continue;
        }
        groups[k].resize(kItemColumns);
        for (size_t c = 0; c < kItemColumns; ++c)
            groups[k][c].assign(m_row[start - 1 + c]);
        // An item of a tag that is not in the database would vanish from the text.
        const std::string& name = groups[k][0];
        if (IsTimeOrDateToken(name) || name.size() < 2)
            continue;
        if (!LookupMessageTagByName(m_project.Tags(), std::string_view(name).substr(1, name.size() - 2),
                                    nullptr)) {
            m_strRowError = LoadFormattedString(IDS_MSGX_BAD_TAG, std::string(number)) +
                            LoadFormattedString(IDS_MSGX_NO_SUCH_EMBEDDED_TAG, name);
            return false;
        }
    }
    return true;
}

bool MessageExchange::RefuseItemNotGiven(size_t textColumn,
                                         const std::vector<std::string> groups[4],
                                         std::string_view number) {
    const std::string item = ItemNotGiven(Cell(textColumn), groups);
    if (item.empty())
        return true;
    m_strRowError =
        RowRefusal(number, LoadFormattedString(IDS_MSGX_ITEM_NOT_IN_GROUPS,
                                               SheetCellName(m_rowNumber, long(textColumn)), item));
    return false;
}

bool MessageExchange::RefuseLongLine(const MessageLine& line, size_t textColumn,
                                     std::string_view number) {
    if (line.text.size() <= kMaxLineTextBytes)
        return true;
    // The message editor's own words, on one line and without their full stop.
    std::string editor = LoadFormattedString(IDS_LINE_TOO_LONG, int(line.text.size()));
    std::replace(editor.begin(), editor.end(), '\n', ' ');
    if (editor.ends_with('.'))
        editor.pop_back();
    m_strRowError = RowRefusal(
        number, LoadFormattedString(IDS_MSGX_LINE_TOO_LONG,
                                    SheetCellName(m_rowNumber, long(textColumn)), editor));
    return false;
}

void MessageExchange::ReadLine(MessageLine* line, size_t firstCell,
                                std::vector<std::string> groups[4]) {
    line->SetFromRow(m_project.Tags(),
                     std::span<const std::string_view>(m_row).subspan(firstCell - 1, kLineColumns),
                     groups);
}

bool MessageExchange::ImportMessageRow() {
    m_strRowError.clear();
    const size_t fixed = FixedColumns(0, m_bNewModel);
    if (m_row.size() < 7)
        return RefuseShortRow(fixed + kLineColumns);
    // Made where the copied list keeps it.
    auto owned = std::make_unique<Message>();
    Message& m = *owned;
    if (!ReadType(&m, 7, false))
        return false;
    // The type decides the list; every other cell is read through the column table.
    if (!TakeRowCells(0))
        return false;
    const std::string_view numberText = Cell(1);
    if (!ReadNumber(&m, 0))
        return false;
    if (!m.SetTriggerFromText(m_project.Tags(), Cell(3), Cell(4), Cell(5), Cell(6))) {
        m_strRowError =
            LoadFormattedString(IDS_MSGX_BAD_TAG, std::string(numberText)) + LoadResString(IDS_MSGX_NO_SUCH_TAG);
        return false;
    }
    if (m_row.size() < fixed + kLineColumns)
        return RefuseShortRow(fixed + kLineColumns);
    m.SetLogFromText(Cell(8));
    m.SetPrintFromText(Cell(9));
    size_t col = ReadSlaveColumns(&m, 11);
    m.SetMatchFrameLineFromText(Cell(col++));
    m.SetAllowInactiveFromText(Cell(col++));
    if (m.allowInactive && m_row.size() < fixed + 2 * kLineColumns)
        return RefuseShortRow(fixed + 2 * kLineColumns);
    const size_t itemsStart = fixed + 2 * kLineColumns + 1;
    std::vector<std::string>* activeGroups = m_itemGroups[0];
    std::vector<std::string>* inactiveGroups = m_itemGroups[1];
    if (!TakeItemGroups(itemsStart, 4, activeGroups, numberText))
        return false;
    if (m.allowInactive &&
        !TakeItemGroups(itemsStart + kItemsPerLine * kItemColumns, 4, inactiveGroups, numberText))
        return false;
    if (!RefuseItemNotGiven(fixed + 1, activeGroups, numberText) ||
        (m.allowInactive &&
         !RefuseItemNotGiven(fixed + 1 + kLineColumns, inactiveGroups, numberText)))
        return false;
    ReadLine(&m.activeLine, fixed + 1, activeGroups);
    if (!RefuseLongLine(m.activeLine, fixed + 1, numberText))
        return false;
    if (m.allowInactive) {
        ReadLine(&m.inactiveLine, fixed + 1 + kLineColumns, inactiveGroups);
        if (!RefuseLongLine(m.inactiveLine, fixed + 1 + kLineColumns, numberText))
            return false;
    }
    NoteRepeatedNumber(m.number);
    NoteHighCharacters();
    KeepInCopiedList(std::move(owned), 0);
    return true;
}

bool MessageExchange::ImportPowerUpRow() {
    m_strRowError.clear();
    const size_t fixed = FixedColumns(1, m_bNewModel);
    if (m_row.size() < 3)
        return RefuseShortRow(fixed + kLineColumns);
    auto owned = std::make_unique<Message>();
    Message& m = *owned;
    if (!ReadType(&m, 3, true))
        return false;
    if (m_row.size() < fixed + kLineColumns)
        return RefuseShortRow(fixed + kLineColumns);
    if (!TakeRowCells(1))
        return false;
    const std::string_view numberText = Cell(1);
    if (!ReadNumber(&m, 1))
        return false;
    ReadSlaveColumns(&m, 5);
    std::vector<std::string>* groups = m_itemGroups[0];
    if (!TakeItemGroups(fixed + kLineColumns + 1, 4, groups, numberText) ||
        !RefuseItemNotGiven(fixed + 1, groups, numberText))
        return false;
    ReadLine(&m.activeLine, fixed + 1, groups);
    if (!RefuseLongLine(m.activeLine, fixed + 1, numberText))
        return false;
    NoteRepeatedNumber(m.number);
    NoteHighCharacters();
    KeepInCopiedList(std::move(owned), 1);
    return true;
}
