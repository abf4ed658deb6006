#include "ImportedCells.h"

#include "ExchangeStrings.h"
#include "FormatString.h"
#include "FormattedStrings.h"
#include "SheetNumberFormat.h"
#include "Text8.h"
#include "WorkbookCells.h"

#include <algorithm>

bool HasNulByte(std::string_view text, long row, long column, std::string* reason) {
    if (text.find('\0') == std::string_view::npos)
        return false;
    *reason = LoadFormattedString(IDS_SHEET_CELL_NUL, SheetCellName(row, column));
    return true;
}

namespace {

// A cell's number format as a refusal quotes it (a cell without a table of formats is in
// General, as the table names it).
std::string QuotedFormat(const SheetValue& cell) {
    return cell.formats ? SheetTextFromUtf8(cell.formats->Quoted(cell.format))
                        : std::string("General");
}

// A number or date cell's value as a refusal gives it.
std::string ValueText(const SheetValue& cell) {
    return cell.type == SHEET_DATE ? cell.text : SheetNumberText(cell.number);
}

// The text of a number or date cell as its number format shows it; false, with *reason naming
// the cell, its value (`value`: as the log gives it) and its format, where the import cannot
// give that text exactly.
bool ShowInFormat(const SheetValue& cell, long row, long column, const std::string& value,
                  std::string* text, std::string* reason) {
    std::string shown;
    const FormatShown outcome =
        cell.formats ? cell.formats->Show(cell.number, cell.format, &shown)
                     : ShowNumberInFormat(cell.number, {}, false, &shown);
    if (outcome == FormatShown::Shown) {
        *text = std::move(shown);
        return true;
    }
    text->clear();
    const std::string name = SheetCellName(row, column);
    const std::string code = QuotedFormat(cell);
    switch (outcome) {
    case FormatShown::TooLong:
        *reason = LoadFormattedString(IDS_SHEET_CELL_FORMAT_TOO_LONG, name, value,
                                      std::to_string(cell.formats->CodeCharacters(cell.format)),
                                      code, std::to_string(kLongestFormatCode));
        break;
    case FormatShown::Differs:
        *reason = LoadFormattedString(IDS_SHEET_CELL_FORMAT_DIFFERS, name, value, code);
        break;
    case FormatShown::NoCodePage:
        *reason = LoadFormattedString(IDS_SHEET_CELL_FORMAT_NO_CODEPAGE, name, value, code, shown);
        break;
    default:
        *reason = LoadFormattedString(IDS_SHEET_CELL_FORMAT_UNKNOWN, name, value, code);
        break;
    }
    return false;
}

} // namespace

bool TakeSheetCell(const SheetValue& cell, long row, long column, std::string* text,
                   std::string* reason, bool asText) {
    // The cell's name is made only for a refusal: most cells are taken.
    const auto refuse = [&](unsigned id, const std::string& detail) {
        const std::string name = SheetCellName(row, column);
        *reason = id == IDS_SHEET_CELL_NO_CODEPAGE ? LoadFormattedString(id, detail, name)
                  : detail.empty()                 ? LoadFormattedString(id, name)
                                                   : LoadFormattedString(id, name, detail);
        return false;
    };
    text->clear();
    switch (cell.type) {
    case SHEET_STRING:
        if (HasNulByte(cell.text, row, column, reason))
            return false;
        *text = cell.text;
        return true;
    case SHEET_NUMBER:
        if (!asText) {
            *text = SheetNumberText(cell.number);
            return true;
        }
        return ShowInFormat(cell, row, column, ValueText(cell), text, reason);
    case SHEET_BOOL:
        *text = cell.number != 0 ? "TRUE" : "FALSE";
        return true;
    case SHEET_ERROR:
        return refuse(IDS_SHEET_CELL_ERROR, cell.text);
    case SHEET_DATE:
        if (cell.text.empty())
            return refuse(IDS_SHEET_CELL_NO_DATE, {});
        // A date the cell's format shows (a date written as ISO text in General shows so).
        if (asText && cell.format != 0)
            return ShowInFormat(cell, row, column, ValueText(cell), text, reason);
        *text = cell.text;
        return true;
    case SHEET_TOO_LONG:
        return refuse(IDS_SHEET_CELL_TOO_LONG, SheetNumberText(cell.number));
    case SHEET_NO_CODEPAGE:
        return refuse(IDS_SHEET_CELL_NO_CODEPAGE, cell.text);
    case SHEET_NO_VALUE:
        return refuse(IDS_SHEET_CELL_NO_VALUE, {});
    case SHEET_BAD_STRING:
        return refuse(IDS_SHEET_CELL_BAD_STRING, {});
    default:
        return true;
    }
}

bool ShownByNumberFormat(const SheetValue& cell, bool asText) {
    return asText && (cell.type == SHEET_NUMBER ||
                      (cell.type == SHEET_DATE && cell.format != 0 && !cell.text.empty()));
}

namespace {

std::string HighCharacterNoticeOf(std::string_view text) {
    for (const char c : text)
        if (uint8_t(c) >= 0x80 && uint8_t(c) != 0x93) { // 0x93: the overlay character
            // The 7-bit character of the byte's low bits, by its code when it is none that
            // prints.
            const char shown = char(uint8_t(c) & 0x7F);
            return LoadFormattedString(IDS_SHEET_HIGH_CHARACTER, std::string(1, c),
                                       shown >= 0x20 && shown < 0x7F
                                           ? "\"" + std::string(1, shown) + "\""
                                           : FormatString("character 0x%02X", unsigned(shown)));
        }
    return {};
}

} // namespace

std::string HighCharacterNotice(std::span<const std::string_view> texts) {
    for (const std::string_view text : texts)
        if (std::string notice = HighCharacterNoticeOf(text); !notice.empty())
            return notice;
    return {};
}

std::string HighCharacterNotice(const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        if (std::string notice = HighCharacterNoticeOf(text); !notice.empty())
            return notice;
    return {};
}

std::string SheetReadLine(const std::string& sheetName, const std::string& path) {
    return LoadFormattedString(IDS_SHEET_READ, sheetName, path);
}

size_t ImportLog::ErrorBoundFor(uint64_t inputBytes) {
    return size_t(std::clamp<uint64_t>(inputBytes, kLeastErrorBytes, kMostErrorBytes));
}

void ImportLog::Kind::Add(std::string_view entry) {
    const size_t count = size_t(std::count(entry.begin(), entry.end(), '\n'));
    if (Full()) {
        dropped += count;
        return;
    }
    text += entry;
    lines += count;
}

void ImportLog::RowsOfKind::Take(long firstRow, long lastRow, unsigned long count) {
    if (rows == 0)
        first = firstRow;
    last = lastRow;
    rows += count;
}

namespace {

// The last line of an entry that holds more than blanks (without its line end): the reason
// that tells an entry's kind.
std::string_view ReasonLine(std::string_view entry) {
    size_t end = entry.size();
    while (end > 0) {
        const size_t start = entry.rfind('\n', end - 1);
        const size_t from = start == std::string_view::npos ? 0 : start + 1;
        std::string_view line = entry.substr(from, end - from);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (!line.empty())
            return line;
        if (start == std::string_view::npos)
            break;
        end = start;
    }
    return {};
}

// The key of a reason: its text with each run of digits as one "#" (a row's or a cell's
// number), at most 200 bytes of it.
std::string KindKey(std::string_view reason) {
    std::string key;
    key.reserve(std::min<size_t>(reason.size(), 200));
    for (size_t i = 0; i < reason.size() && key.size() < 200; ++i) {
        if (reason[i] >= '0' && reason[i] <= '9') {
            while (i + 1 < reason.size() && reason[i + 1] >= '0' && reason[i + 1] <= '9')
                ++i;
            key += '#';
        } else {
            key += reason[i];
        }
    }
    return key;
}

} // namespace

void ImportLog::TellByKind(std::string_view entry, long entryRow, long firstRow,
                           unsigned long times) {
    m_errors.dropped += times * size_t(std::count(entry.begin(), entry.end(), '\n'));
    m_rowsByKind += times;
    const long lastRow = firstRow == 0 ? 0 : firstRow + long(times) - 1;
    const std::string_view reason = ReasonLine(entry);
    std::string key = KindKey(reason);
    if (const auto found = m_kindIndex.find(key); found != m_kindIndex.end()) {
        m_kinds[found->second].Take(firstRow, lastRow, times);
        return;
    }
    if (m_kinds.size() >= kMostKinds) {
        m_otherKinds.Take(firstRow, lastRow, times);
        return;
    }
    m_kindIndex.emplace(std::move(key), m_kinds.size());
    m_kinds.emplace_back();
    m_kinds.back().reason = std::string(reason.substr(0, 1000));
    m_kinds.back().reasonRow = entryRow;
    m_kinds.back().Take(firstRow, lastRow, times);
}

void ImportLog::Add(std::string_view entry, long row) {
    if (entry.empty())
        return;
    if (m_errors.Full())
        TellByKind(entry, row, row, 1);
    else
        m_errors.Add(entry);
}

void ImportLog::AddNotice(std::string_view notice) { m_notices.Add(notice); }

void ImportLog::AddAlike(std::string_view entry, long entryRow, long firstRow,
                         unsigned long times) {
    if (times != 0 && !entry.empty())
        TellByKind(entry, entryRow, firstRow, times);
}

std::string ImportLog::Text() const {
    std::string byKind;
    if (m_rowsByKind != 0) {
        byKind = LoadFormattedString(IDS_SHEET_LOG_BY_KIND, static_cast<unsigned long>(m_errors.text.size()),
                                     m_rowsByKind) +
                 "\r\n";
        for (const RowsOfKind& kind : m_kinds)
            byKind += (kind.first == 0
                           ? LoadFormattedString(IDS_SHEET_LOG_KIND_NO_ROW, kind.rows, kind.reason)
                           : LoadFormattedString(IDS_SHEET_LOG_KIND, kind.rows, kind.first,
                                                 kind.last, kind.reasonRow, kind.reason)) +
                      "\r\n";
        if (m_otherKinds.rows != 0)
            byKind += LoadFormattedString(IDS_SHEET_LOG_OTHER_KINDS, m_otherKinds.rows,
                                          m_otherKinds.first, m_otherKinds.last) +
                      "\r\n";
        byKind += "\r\n";
    }
    std::string text;
    text.reserve(m_errors.text.size() + byKind.size() + m_notices.text.size());
    text += m_errors.text;
    text += byKind;
    text += m_notices.text;
    if (!Dropped())
        return text;
    return text + LoadFormattedString(IDS_SHEET_LOG_MORE, m_errors.dropped, m_notices.dropped) +
           "\r\n";
}
