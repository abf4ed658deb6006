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
        if (ShowSheetNumber(cell.number, cell.format, text))
            return true;
        *reason = LoadFormattedString(IDS_SHEET_CELL_FORMAT_UNKNOWN, SheetCellName(row, column),
                                      SheetNumberText(cell.number),
                                      SheetTextFromUtf8(NumberFormatCode(cell.format)));
        return false;
    case SHEET_BOOL:
        *text = cell.number != 0 ? "TRUE" : "FALSE";
        return true;
    case SHEET_ERROR:
        return refuse(IDS_SHEET_CELL_ERROR, cell.text);
    case SHEET_DATE:
        if (cell.text.empty())
            return refuse(IDS_SHEET_CELL_NO_DATE, {});
        // A date the cell's format shows (a date written as ISO text has none: it shows so).
        if (asText && cell.format != 0) {
            if (ShowSheetNumber(cell.number, cell.format, text))
                return true;
            *reason =
                LoadFormattedString(IDS_SHEET_CELL_FORMAT_UNKNOWN, SheetCellName(row, column),
                                    cell.text, SheetTextFromUtf8(NumberFormatCode(cell.format)));
            return false;
        }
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

void ImportLog::Kind::Add(std::string_view entry) {
    const size_t count = size_t(std::count(entry.begin(), entry.end(), '\n'));
    if (lines >= kMaxLines) {
        dropped += count;
        return;
    }
    text += entry;
    lines += count;
    ends.emplace_back(text.size(), lines);
}

void ImportLog::Add(std::string_view entry) { m_errors.Add(entry); }

void ImportLog::AddNotice(std::string_view notice) { m_notices.Add(notice); }

void ImportLog::CountErrors(std::string_view entry, unsigned long times) {
    m_errors.dropped += times * size_t(std::count(entry.begin(), entry.end(), '\n'));
}

std::string ImportLog::Text() const {
    // The notices that fit in the room the errors leave, whole entries only.
    const size_t room = kMaxLines > m_errors.lines ? kMaxLines - m_errors.lines : 0;
    size_t noticeBytes = 0, noticeLines = 0;
    for (const auto& [end, lines] : m_notices.ends) {
        if (lines > room)
            break;
        noticeBytes = end;
        noticeLines = lines;
    }
    std::string text = m_errors.text;
    text.append(m_notices.text, 0, noticeBytes);
    const unsigned long notShown = m_notices.dropped + (m_notices.lines - noticeLines);
    if (m_errors.dropped == 0 && notShown == 0)
        return text;
    return text + LoadFormattedString(IDS_SHEET_LOG_MORE, m_errors.dropped, notShown) + "\r\n";
}
