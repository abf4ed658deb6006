#include "ImportColumns.h"

#include "EmbeddedRecord.h"
#include "ExchangeStrings.h"
#include "FormatString.h"
#include "FormattedStrings.h"
#include "ImportedCells.h"
#include "LineTextEncoder.h"
#include "Message.h"
#include "ModelStrings.h"
#include "TagExchange.h"
#include "TagTypes.h"
#include "Text8.h"
#include "ValueTypes.h"
#include "Workbook.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>

namespace {

IMPORT_COLUMN Text(std::string header, long long longest) {
    return {std::move(header), COLUMN_TAKES::TEXT, 0, longest, {}};
}
IMPORT_COLUMN Whole(std::string header, long long least, long long most,
                    std::vector<std::string> words = {}) {
    return {std::move(header), COLUMN_TAKES::WHOLE_NUMBER, least, most, std::move(words)};
}
IMPORT_COLUMN Choice(std::string header, std::vector<std::string> choices) {
    return {std::move(header), COLUMN_TAKES::CHOICE, 0, 0, std::move(choices)};
}
IMPORT_COLUMN YesNo(std::string header) { return Choice(std::move(header), {"YES", "NO"}); }
IMPORT_COLUMN NotRead(std::string header) {
    return {std::move(header), COLUMN_TAKES::NOT_READ, 0, 0, {}};
}
IMPORT_COLUMN Value(std::string header) {
    return {std::move(header), COLUMN_TAKES::VALUE, 0, 0, {}};
}

// Any text a cell of the import holds (a longer one is refused before it is read).
constexpr long long kAnyText = kLongestImportedCellText;

void AddSlaveColumns(std::vector<IMPORT_COLUMN>* t, bool newModel) {
    if (newModel) {
        t->push_back(Text("Marquee or Marquee Group Name", kAnyText));
    } else {
        t->push_back(Whole("Slave group number", 0, 15));
        t->push_back(Whole("Send unit number", 0, 4095));
    }
}

// A text column of a text the marquee shows.
IMPORT_COLUMN MarqueeText(std::string header, long long longest) {
    IMPORT_COLUMN column = Text(std::move(header), longest);
    column.marqueeText = true;
    return column;
}

// A column that the line's rule reads only when the column `gate` (from 1) holds YES.
IMPORT_COLUMN ReadWhenYes(IMPORT_COLUMN column, size_t gate) {
    column.readWhenYes = gate;
    return column;
}

void AddLineColumns(std::vector<IMPORT_COLUMN>* t, const std::string& prefix) {
    t->push_back(MarqueeText(prefix + "Text", kAnyText));
    t->push_back(YesNo(prefix + "Includes Frame Info"));
    // The frame rows are the line's only where it includes frame info.
    const size_t frameInfo = t->size();
    t->push_back(ReadWhenYes(Whole(prefix + "Vantor Frame Upper Row", 1, 8), frameInfo));
    t->push_back(ReadWhenYes(Whole(prefix + "Vantor Frame Lower Row", 1, 8), frameInfo));
    t->push_back(YesNo(prefix + "Clear Display"));
    t->push_back(YesNo(prefix + "Center Message"));
    t->push_back(YesNo(prefix + "Blinks"));
    t->push_back(YesNo(prefix + "Enable Scrolling"));
    // The scroll settings are the line's only where it scrolls.
    const size_t scrolling = t->size();
    // Written for the reader's eye: the direction is read from Scroll Left alone.
    t->push_back(NotRead(prefix + "Scroll Upwards"));
    t->push_back(ReadWhenYes(Whole(prefix + "Scroll Top Line", 1, 8), scrolling));
    t->push_back(ReadWhenYes(Whole(prefix + "Scroll Bottom Line", 1, 8), scrolling));
    t->push_back(ReadWhenYes(YesNo(prefix + "Scroll Left"), scrolling));
    t->push_back(ReadWhenYes(Whole(prefix + "Scroll Line", 1, 8), scrolling));
    t->push_back(ReadWhenYes(Whole(prefix + "Scroll Rate", 1, 99), scrolling));
    t->push_back(ReadWhenYes(YesNo(prefix + "Scroll Repeats"), scrolling));
}

void AddItemColumns(std::vector<IMPORT_COLUMN>* t, const char* prefix) {
    for (int n = 1; n <= 4; ++n) {
        const std::string head = std::string(prefix) + " Embedded Tag" + std::to_string(n) + " ";
        t->push_back(Text(head + "Name", kAnyText));
        // The item holds both texts behind one count byte: the row check holds the two
        // together to it.
        t->push_back(MarqueeText(head + "ON text", kMaxOnOffTextsTogether));
        t->push_back(MarqueeText(head + "Off Text", kMaxOnOffTextsTogether));
        t->push_back(Choice(head + "Display Format",
                            {"Unsigned Decimal", "Signed Decimal", "Octal", "Hex",
                             "Floating Point", "BCD", "Discrete"}));
        // A numeric item's digits: the most a value type shows is 11.
        t->push_back(Whole(head + "Number of Digits", 1, 11, {"AUTOSIZE"}));
        t->push_back(Whole(head + "Number of fractional digits", 0, 11));
        t->push_back(Choice(head + "padding (NUM_FILL)",
                            {"LEADING ZEROS", "LEADING SPACES", "TRAILING SPACES"}));
    }
}

std::vector<IMPORT_COLUMN> MakeMessageColumns(int kind, bool newModel) {
    std::vector<IMPORT_COLUMN> t;
    if (kind == 1) {
        t.push_back(Whole("Message Number", 1, kMaxPowerUpMessageNumber));
        t.push_back(NotRead("Revision Number"));
        t.push_back(Text("Message Type", kAnyText)); // the row check names the types it takes
        t.push_back(NotRead("Send Message to Slave"));
        AddSlaveColumns(&t, newModel);
        AddLineColumns(&t, "AM ");
        AddItemColumns(&t, "Active");
        return t;
    }
    t.push_back(Whole("Message Number", 1, kMaxMessageNumber));
    t.push_back(NotRead("Revision Number"));
    t.push_back(Text("Monitored Tagname", kMaxTagNameLength));
    std::vector<std::string> conditions;
    for (const unsigned id : {IDS_DISCRETE_ON, IDS_DISCRETE_OFF, IDS_COND_IN_RANGE,
                              IDS_COND_OUT_OF_RANGE, IDS_COND_EQUAL, IDS_COND_NOT_EQUAL,
                              IDS_COND_GREATER_THAN, IDS_COND_LESS_THAN})
        conditions.push_back(LoadResString(id));
    t.push_back(Choice("Display Condition", std::move(conditions)));
    t.push_back(Value("Low Value"));
    t.push_back(Value("High value"));
    t.push_back(Text("Message Type", kAnyText));
    t.push_back(YesNo("Log"));
    t.push_back(YesNo("Print"));
    t.push_back(NotRead("Send Message to Slave"));
    AddSlaveColumns(&t, newModel);
    t.push_back(YesNo("Match frame/line settings for active/inactive message"));
    t.push_back(YesNo("Allow Inactive Text"));
    AddLineColumns(&t, "AM ");
    AddLineColumns(&t, "IAM ");
    AddItemColumns(&t, "Active");
    AddItemColumns(&t, "InActive");
    return t;
}

std::vector<IMPORT_COLUMN> MakeTagColumns() {
    std::vector<IMPORT_COLUMN> t;
    const auto header = [](size_t column) { return std::string(g_TagExchangeHeaders[column]); };
    t.push_back(Text(header(TAGX_COLUMN_NAME), kMaxTagNameLength));
    // An unknown data type makes an internal DISCRETE tag, which the row check tells.
    t.push_back(Text(header(TAGX_COLUMN_DATA_TYPE), kAnyText));
    t.push_back(Text(header(TAGX_COLUMN_ADDRESS), kAnyText));
    t.push_back({header(TAGX_COLUMN_CHAR_COUNT), COLUMN_TAKES::CHARACTER_COUNT, 2,
                 kMaxTagCharCount, {}});
    t.push_back(Value(header(TAGX_COLUMN_INITIAL_VALUE)));
    t.push_back(YesNo(header(TAGX_COLUMN_RETENTIVE)));
    t.push_back(Choice(header(TAGX_COLUMN_KIND),
                       {"INTERNAL", "PLC", "PLC1", "PLC2", "EXPRESSION", "1", "2"}));
    t.push_back(Text(header(TAGX_COLUMN_WRITE_TAG), kAnyText));
    return t;
}

std::string Decimal(long long n) { return std::to_string(n); }

} // namespace

std::string LineTextCodeName(uint8_t code) {
    return code == kLineEnd ? "\"\xFF\" (0xFF)" : "0x1B (ESC)";
}

std::string LineTextCodeMeaning(uint8_t code) {
    return LoadResString(code == kLineEnd ? IDS_LINE_CODE_LINE_END : IDS_LINE_CODE_ESC);
}

namespace {

// The range of a value column of a numeric data type (made once: every value cell asks).
void ValueRange(int dataType, long long* least, long long* most) {
    static const auto ranges = [] {
        std::array<std::pair<long long, long long>, FLOATING_PT_32 + 1> r{};
        for (uint32_t type = 0; type < FLOATING_PT_32; ++type) {
            const ValueTypeUtilities values(type);
            r[type] = {std::stoll(values.GetMinValueText()), std::stoll(values.GetMaxValueText())};
        }
        r[FLOATING_PT_32] = {-10000000000LL, 10000000000LL};
        return r;
    }();
    *least = ranges[size_t(dataType)].first;
    *most = ranges[size_t(dataType)].second;
}

bool IsNumericType(int dataType) { return dataType >= 0 && dataType <= int(FLOATING_PT_32); }

std::string ChoiceList(const std::vector<std::string>& choices) {
    std::string list;
    for (size_t k = 0; k < choices.size(); ++k)
        list += (k == 0 ? "" : k + 1 == choices.size() ? " or " : ", ") + choices[k];
    return list;
}

} // namespace

const std::vector<IMPORT_COLUMN>& TagImportColumns() {
    static const std::vector<IMPORT_COLUMN> columns = MakeTagColumns();
    return columns;
}

const std::vector<IMPORT_COLUMN>& MessageImportColumns(int kind, bool newModel) {
    static const std::vector<IMPORT_COLUMN> tables[4] = {
        MakeMessageColumns(0, false), MakeMessageColumns(0, true), MakeMessageColumns(1, false),
        MakeMessageColumns(1, true)};
    return tables[(kind == 1 ? 2 : 0) + (newModel ? 1 : 0)];
}

size_t MessageLineFirstColumn(int kind, bool newModel, int line) {
    const size_t fixed = kind == 1 ? (newModel ? 5 : 6) : (newModel ? 13 : 14);
    return fixed + 1 + size_t(line) * kMessageLineColumns;
}

bool ColumnReadsText(const IMPORT_COLUMN& column, const ROW_VALUES& values) {
    switch (column.takes) {
    case COLUMN_TAKES::WHOLE_NUMBER:
    case COLUMN_TAKES::CHARACTER_COUNT:
        return false;
    case COLUMN_TAKES::VALUE:
        return !IsNumericType(values.dataType);
    default:
        return true;
    }
}

namespace {

// A header as the comparison reads it: upper case, without blanks.
std::string HeaderKey(std::string_view text) {
    std::string key;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            key.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    return key;
}

} // namespace

namespace {

// The first character of a header that shows as nothing or as a blank without being one (a
// no-break space, a soft hyphen, a control character), named as the refusal names it
// ("U+00A0 NO-BREAK SPACE"), and its place from 1; 0 when there is none. Such a header looks
// like the table's and is not.
size_t InvisibleCharacter(std::string_view text, std::string* name) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The bytes of the project's code page without a character of their own stand for the
        // control characters of their code.
        const bool control = c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F ||
                             c == 0x90 || c == 0x9D;
        if (!control && c != 0xA0 && c != 0xAD)
            continue;
        *name = FormatString("U+%04X ", unsigned(c)) + (c == 0xA0   ? "NO-BREAK SPACE"
                                                        : c == 0xAD ? "SOFT HYPHEN"
                                                                    : "(a control character)");
        return i + 1;
    }
    return 0;
}

} // namespace

bool IsImportHeader(const std::vector<IMPORT_COLUMN>& table, const std::vector<std::string>& cells,
                    size_t least, std::string* reason) {
    for (size_t c = 0; c < table.size() && (c < cells.size() || c < least); ++c) {
        const std::string given = c < cells.size() ? Trim8(cells[c]) : std::string();
        if (HeaderKey(given) == HeaderKey(table[c].header))
            continue;
        *reason = LoadFormattedString(IDS_HEADER_NOT_THE_TABLES, SheetCellName(1, long(c) + 1),
                                      given, table[c].header);
        std::string name;
        if (const size_t at = InvisibleCharacter(given, &name); at != 0)
            *reason = LoadFormattedString(IDS_HEADER_INVISIBLE_CHARACTER, *reason,
                                          static_cast<unsigned long>(at), name);
        return false;
    }
    return true;
}

std::string ColumnTakesText(const IMPORT_COLUMN& column, const ROW_VALUES& values) {
    switch (column.takes) {
    case COLUMN_TAKES::WHOLE_NUMBER:
    case COLUMN_TAKES::CHARACTER_COUNT:
        if (!column.choices.empty())
            return LoadFormattedString(IDS_COLUMN_TAKES_WHOLE_OR, Decimal(column.least),
                                       Decimal(column.most), ChoiceList(column.choices));
        return LoadFormattedString(IDS_COLUMN_TAKES_WHOLE, Decimal(column.least),
                                   Decimal(column.most));
    case COLUMN_TAKES::VALUE:
        if (values.dataType == int(ASCII_STRING))
            return LoadFormattedString(IDS_COLUMN_TAKES_TEXT, values.longestString);
        if (IsNumericType(values.dataType)) {
            long long least = 0, most = 0;
            ValueRange(values.dataType, &least, &most);
            return LoadFormattedString(values.dataType == int(FLOATING_PT_32)
                                           ? IDS_COLUMN_TAKES_NUMBER
                                           : IDS_COLUMN_TAKES_WHOLE,
                                       Decimal(least), Decimal(most));
        }
        return LoadFormattedString(IDS_COLUMN_TAKES_TEXT, long(kAnyText));
    case COLUMN_TAKES::CHOICE:
        return LoadFormattedString(IDS_COLUMN_TAKES_CHOICE, ChoiceList(column.choices));
    case COLUMN_TAKES::TEXT:
    case COLUMN_TAKES::NOT_READ:
    default:
        return LoadFormattedString(IDS_COLUMN_TAKES_TEXT, long(column.most));
    }
}

bool TakeColumnCell(const IMPORT_COLUMN& column, std::string_view text, long row,
                    long columnNumber, const ROW_VALUES& values, std::string* taken,
                    std::string* reason, std::string* notice) {
    const std::string_view trimmed = TrimView8(text);
    taken->assign(text);
    notice->clear();
    const auto cell = [&] { return SheetCellName(row, columnNumber); };
    const auto refuse = [&](unsigned id) {
        *reason = LoadFormattedString(id, cell(), std::string(trimmed),
                                      ColumnTakesText(column, values));
        return false;
    };
    // A number column reads the whole text as one number: whole, within its range.
    const auto takeNumber = [&](long long least, long long most, bool whole) {
        // Most cells are plain decimal digits, read at once; any other spelling is read as
        // written below.
        if (!trimmed.empty() && trimmed.size() <= 18 && trimmed[0] != '+' &&
            (trimmed.size() == 1 || trimmed[0] != '0') &&
            !(trimmed[0] == '-' && (trimmed.size() == 1 || trimmed[1] == '0'))) {
            long long plain = 0;
            const auto [end, error] =
                std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), plain);
            if (error == std::errc() && end == trimmed.data() + trimmed.size()) {
                if (plain < least || plain > most)
                    return refuse(IDS_CELL_HOLDS_BUT_TAKES);
                if (trimmed.size() != text.size())
                    taken->assign(trimmed);
                return true;
            }
        }
        SpelledNumber number;
        if (!ReadSpelledNumber(trimmed, &number)) {
            *reason = LoadFormattedString(
                IDS_CELL_NOT_A_NUMBER, cell(), std::string(trimmed),
                LoadResString(whole ? IDS_COLUMN_TAKES_WHOLE_KIND : IDS_COLUMN_TAKES_NUMBER_KIND));
            return false;
        }
        if (number.Compare(least) < 0 || number.Compare(most) > 0)
            return refuse(IDS_CELL_HOLDS_BUT_TAKES);
        if (whole && !number.IsWhole())
            return refuse(IDS_CELL_A_FRACTION);
        if (whole) {
            taken->assign(Decimal(number.Whole()));
        } else {
            // The value reader of the data types takes a small "e" for the exponent.
            taken->assign(trimmed);
            std::replace(taken->begin(), taken->end(), 'E', 'e');
        }
        return true;
    };
    switch (column.takes) {
    case COLUMN_TAKES::NOT_READ:
        return true;
    case COLUMN_TAKES::TEXT:
        if (static_cast<long long>(text.size()) > column.most) {
            *reason = LoadFormattedString(IDS_CELL_TEXT_TOO_LONG, cell(),
                                          static_cast<unsigned long>(text.size()), long(column.most));
            return false;
        }
        if (column.marqueeText) {
            if (const uint8_t code = FirstLineTextCode(text); code != 0) {
                *reason = LoadFormattedString(IDS_CELL_HOLDS_LINE_CODE, cell(),
                                              LineTextCodeName(code), LineTextCodeMeaning(code));
                return false;
            }
        }
        return true;
    case COLUMN_TAKES::CHOICE:
        if (trimmed.empty())
            return true;
        for (const std::string& choice : column.choices)
            if (EqualsNoCase8(trimmed, choice)) {
                taken->assign(choice);
                return true;
            }
        return refuse(IDS_CELL_HOLDS_BUT_TAKES);
    case COLUMN_TAKES::WHOLE_NUMBER:
        if (trimmed.empty())
            return true;
        for (const std::string& word : column.choices)
            if (EqualsNoCase8(trimmed, word)) {
                taken->assign(word);
                return true;
            }
        return takeNumber(column.least, column.most, true);
    case COLUMN_TAKES::CHARACTER_COUNT: {
        // Read for string tags only; an empty cell gives the fewest characters.
        if (values.dataType != int(ASCII_STRING) || trimmed.empty())
            return true;
        if (!takeNumber(LLONG_MIN / 2, LLONG_MAX / 2, true))
            return false;
        // The count a string tag holds: within the bounds, and even.
        long long count = std::clamp(std::stoll(*taken), column.least, column.most);
        count += count % 2;
        if (Decimal(count) != *taken) {
            *notice = LoadFormattedString(IDS_CELL_TAKEN_AS, cell(), std::string(trimmed),
                                          Decimal(count),
                                          LoadResString(IDS_CELL_CHARACTER_COUNT_RULE));
            taken->assign(Decimal(count));
        }
        return true;
    }
    case COLUMN_TAKES::VALUE:
        if (values.dataType == ROW_VALUES::kValuesNotRead || trimmed.empty())
            return true;
        if (values.dataType == int(ASCII_STRING)) {
            const size_t length = values.stringAsShown ? text.size() : trimmed.size();
            if (long(length) > values.longestString) {
                *reason =
                    LoadFormattedString(IDS_CELL_TEXT_TOO_LONG, cell(),
                                        static_cast<unsigned long>(length), values.longestString);
                return false;
            }
            return true;
        }
        if (!IsNumericType(values.dataType))
            return true;
        {
            long long least = 0, most = 0;
            ValueRange(values.dataType, &least, &most);
            if (!takeNumber(least, most, values.dataType != int(FLOATING_PT_32)))
                return false;
            // What is taken is what the value reader of the data type reads: a text it does not
            // read is refused here, never landed as some other value.
            uint32_t read = 0;
            if (ValueTypeUtilities(uint32_t(values.dataType)).ParseValue(*taken, &read) != PARSE_OK)
                return refuse(IDS_CELL_HOLDS_BUT_TAKES);
            return true;
        }
    }
    return true;
}
