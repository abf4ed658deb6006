#include "SheetNumberFormat.h"

#include "Text8.h"
#include "Workbook.h"
#include "WorkbookCells.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The codes met so far, and where each is (index 0: General).
struct FormatTable {
    std::mutex lock;
    std::vector<std::string> codes{std::string()};
    std::unordered_map<std::string, uint16_t> byCode;
};

FormatTable& Table() {
    static FormatTable table;
    return table;
}

// ---- The pieces of a format section ----

enum class PieceKind { Literal, Zero, Hash, Question, Point, Exponent, Percent, Date, General };

struct Piece {
    PieceKind kind = PieceKind::Literal;
    std::string text; // a literal's text; a date piece's token ("yyyy", "mm", "AM/PM", "[h]")
    bool exponentPlus = false;
};

// A section read into pieces; false for what the import does not read (a condition, a
// fraction, a letter no format gives a meaning).
struct Section {
    std::vector<Piece> pieces;
    bool grouping = false; // thousands separators between the digits
    int scale = 0;         // thousands the number is divided by (commas after the digits)
    bool date = false;
    bool twelveHours = false;
};

bool IsColour(std::string_view name) {
    static const std::array<std::string_view, 8> colours = {"BLACK",   "BLUE", "CYAN",  "GREEN",
                                                            "MAGENTA", "RED",  "WHITE", "YELLOW"};
    const std::string upper = ToUpper8(name);
    for (const std::string_view c : colours)
        if (upper == c)
            return true;
    return upper.rfind("COLOR", 0) == 0;
}

bool ReadSection(std::string_view code, Section* section) {
    std::vector<Piece>& pieces = section->pieces;
    const auto literal = [&](std::string_view text) {
        if (!pieces.empty() && pieces.back().kind == PieceKind::Literal)
            pieces.back().text += text;
        else
            pieces.push_back({PieceKind::Literal, std::string(text), false});
    };
    bool afterDigits = false; // a comma here follows digit placeholders
    for (size_t i = 0; i < code.size();) {
        const char c = code[i];
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '"') {
            const size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos)
                return false;
            literal(code.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\' || c == '!') {
            if (i + 1 < code.size())
                literal(code.substr(i + 1, 1));
            i += 2;
        } else if (c == '_') {
            literal(" "); // the room of the next character, which shows as a blank
            i += 2;
        } else if (c == '*') {
            i += 2; // a fill to the cell's width: nothing of the value
        } else if (c == '[') {
            const size_t end = code.find(']', i);
            if (end == std::string_view::npos)
                return false;
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            if (!inside.empty() && inside[0] == '$') {
                literal(inside.substr(1, inside.find('-') == std::string_view::npos
                                             ? std::string_view::npos
                                             : inside.find('-') - 1));
            } else if (!inside.empty() &&
                       (std::tolower(static_cast<unsigned char>(inside[0])) == 'h' ||
                        std::tolower(static_cast<unsigned char>(inside[0])) == 'm' ||
                        std::tolower(static_cast<unsigned char>(inside[0])) == 's')) {
                pieces.push_back({PieceKind::Date, "[" + ToUpper8(inside) + "]", false});
                section->date = true;
            } else if (!IsColour(inside)) {
                return false; // a condition, a locale, a calendar
            }
            i = end + 1;
        } else if (c == '0' || c == '#' || c == '?') {
            pieces.push_back({c == '0'   ? PieceKind::Zero
                              : c == '#' ? PieceKind::Hash
                                         : PieceKind::Question,
                              {},
                              false});
            afterDigits = true;
            ++i;
        } else if (c == '.') {
            // After seconds, a fraction of them ("ss.00").
            if (section->date) {
                size_t zeros = 0;
                while (i + 1 + zeros < code.size() && code[i + 1 + zeros] == '0')
                    ++zeros;
                if (zeros == 0)
                    literal(".");
                else
                    pieces.push_back({PieceKind::Date, "." + std::string(zeros, '0'), false});
                i += 1 + zeros;
                continue;
            }
            pieces.push_back({PieceKind::Point, {}, false});
            ++i;
        } else if (c == ',') {
            // Between placeholders: thousands; after the last of them: divide by a thousand.
            const bool digitFollows =
                i + 1 < code.size() &&
                (code[i + 1] == '0' || code[i + 1] == '#' || code[i + 1] == '?');
            if (afterDigits && digitFollows)
                section->grouping = true;
            else if (afterDigits)
                ++section->scale;
            else
                literal(",");
            ++i;
        } else if (c == '%') {
            pieces.push_back({PieceKind::Percent, {}, false});
            ++i;
        } else if ((lower == 'e') && i + 1 < code.size() &&
                   (code[i + 1] == '+' || code[i + 1] == '-') && !section->date) {
            pieces.push_back({PieceKind::Exponent, {}, code[i + 1] == '+'});
            i += 2;
        } else if (c == '/') {
            // A fraction ("# ?/?") is not read; a slash in a date is its text.
            if (!section->date && afterDigits)
                return false;
            literal("/");
            ++i;
        } else if (code.substr(i).size() >= 5 && ToUpper8(code.substr(i, 5)) == "AM/PM") {
            pieces.push_back({PieceKind::Date, "AM/PM", false});
            section->date = section->twelveHours = true;
            i += 5;
        } else if (code.substr(i).size() >= 3 && ToUpper8(code.substr(i, 3)) == "A/P") {
            pieces.push_back({PieceKind::Date, "A/P", false});
            section->date = section->twelveHours = true;
            i += 3;
        } else if (code.substr(i).size() >= 7 && ToUpper8(code.substr(i, 7)) == "GENERAL") {
            pieces.push_back({PieceKind::General, {}, false});
            i += 7;
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            size_t run = 1;
            while (i + run < code.size() &&
                   std::tolower(static_cast<unsigned char>(code[i + run])) == lower)
                ++run;
            pieces.push_back({PieceKind::Date, std::string(run, lower), false});
            section->date = true;
            i += run;
        } else if (c == '@') {
            pieces.push_back({PieceKind::General, {}, false});
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            return false; // a letter with a meaning the import does not read
        } else {
            literal(code.substr(i, 1));
            ++i;
        }
    }
    return true;
}

// The sections of a code, split at the semicolons outside quotes and brackets.
std::vector<std::string_view> SplitSections(std::string_view code) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    bool quoted = false, bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '\\' && !quoted) {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '[') {
            bracket = true;
        } else if (!quoted && c == ']') {
            bracket = false;
        } else if (!quoted && !bracket && c == ';') {
            sections.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(code.substr(start));
    return sections;
}

// A number rounded to 15 significant digits, as spreadsheets show it: the shortest text.
std::string GeneralText(double number) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.15g", number);
    return SheetNumberText(std::strtod(digits, nullptr));
}

// The digits of `value` (not negative) to `places` decimals, as spreadsheets round them: from
// its 15 significant digits, a half away from zero. *whole gets the digits before the point
// ("" for none), *fraction the `places` after it.
void RoundedDigits(double value, size_t places, std::string* whole, std::string* fraction) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const std::string text = buffer;
    std::string digits = text.substr(0, 1) + text.substr(2, 14);
    long long pointAt = std::stoll(text.substr(text.find('e') + 1)) + 1;
    if (value == 0) {
        digits = "0";
        pointAt = 1;
    }
    if (pointAt < 0) {
        digits.insert(0, size_t(-pointAt), '0');
        pointAt = 0;
    }
    const size_t need = size_t(pointAt) + places;
    if (digits.size() > need) {
        const bool up = digits[need] >= '5';
        digits.resize(need);
        for (size_t k = need; up;) {
            if (k == 0) {
                digits.insert(digits.begin(), '1');
                ++pointAt;
                break;
            }
            --k;
            if (digits[k] == '9') {
                digits[k] = '0';
            } else {
                ++digits[k];
                break;
            }
        }
    }
    if (digits.size() < size_t(pointAt) + places)
        digits.append(size_t(pointAt) + places - digits.size(), '0');
    *whole = digits.substr(0, size_t(pointAt));
    whole->erase(0, std::min(whole->find_first_not_of('0'), whole->size()));
    *fraction = digits.substr(size_t(pointAt));
}

// The number part of a section: `value` is not negative.
bool ShowNumber(double value, const Section& section, std::string* out) {
    const std::vector<Piece>& p = section.pieces;
    int percents = 0;
    for (const Piece& piece : p)
        percents += piece.kind == PieceKind::Percent ? 1 : 0;
    value *= std::pow(100.0, percents) / std::pow(1000.0, section.scale);
    // Where the placeholders are: the integer ones, the point, the fraction ones, the exponent.
    size_t first = p.size(), last = 0, point = p.size(), exponent = p.size();
    for (size_t k = 0; k < p.size(); ++k) {
        const PieceKind kind = p[k].kind;
        const bool digit =
            kind == PieceKind::Zero || kind == PieceKind::Hash || kind == PieceKind::Question;
        if (kind == PieceKind::Point && point == p.size() && exponent == p.size())
            point = k;
        if (kind == PieceKind::Exponent && exponent == p.size())
            exponent = k;
        if (digit || kind == PieceKind::Point) {
            first = std::min(first, k);
            last = std::max(last, k);
        }
    }
    if (first == p.size()) {
        // No placeholder: the literals alone (a number is not shown).
        for (const Piece& piece : p)
            *out += piece.kind == PieceKind::Literal   ? piece.text
                    : piece.kind == PieceKind::Percent ? "%"
                                                       : "";
        return true;
    }
    const size_t mantissaEnd = std::min(exponent, p.size());
    // A literal between the placeholders of the number is not read.
    for (size_t k = first; k < mantissaEnd && k <= last; ++k)
        if (p[k].kind == PieceKind::Literal || p[k].kind == PieceKind::Percent)
            return false;
    const auto isDigit = [&](size_t k) {
        return p[k].kind == PieceKind::Zero || p[k].kind == PieceKind::Hash ||
               p[k].kind == PieceKind::Question;
    };
    std::vector<PieceKind> whole, fraction, exponentDigits;
    for (size_t k = first; k < mantissaEnd; ++k)
        if (isDigit(k))
            (k < point ? whole : fraction).push_back(p[k].kind);
    for (size_t k = exponent + 1; k < p.size() && exponent < p.size(); ++k) {
        if (isDigit(k))
            exponentDigits.push_back(p[k].kind);
        else if (p[k].kind != PieceKind::Literal && p[k].kind != PieceKind::Percent)
            return false;
    }
    long long power = 0;
    if (exponent < p.size()) {
        if (exponentDigits.empty() || whole.empty())
            return false;
        // Engineering notation where the whole part has several placeholders and a '#'.
        const long long step = whole.size() > 1 && whole.front() == PieceKind::Hash
                                   ? static_cast<long long>(whole.size())
                                   : 1;
        if (value != 0) {
            power = (long long)std::floor(std::log10(value));
            power = power >= 0 ? power / step * step : -((-power + step - 1) / step * step);
            value /= std::pow(10.0, double(power));
            // Rounding may give a mantissa of the next power.
            std::string w, f;
            RoundedDigits(value, fraction.size(), &w, &f);
            if (w.size() > size_t(step)) {
                power += step;
                value /= std::pow(10.0, double(step));
            }
        }
    }
    // The digits of the rounded value.
    std::string wholeDigits, fractionDigits;
    RoundedDigits(value, fraction.size(), &wholeDigits, &fractionDigits);
    // The whole part, from the right: a digit for each placeholder, '0' a zero where none is
    // left, '?' a blank, '#' nothing; digits beyond the placeholders before them.
    std::string wholeText;
    {
        size_t used = 0;
        for (size_t k = whole.size(); k-- > 0;) {
            if (used < wholeDigits.size())
                wholeText.insert(wholeText.begin(), wholeDigits[wholeDigits.size() - 1 - used++]);
            else if (whole[k] == PieceKind::Zero)
                wholeText.insert(wholeText.begin(), '0');
            else if (whole[k] == PieceKind::Question)
                wholeText.insert(wholeText.begin(), ' ');
        }
        if (used < wholeDigits.size())
            wholeText.insert(0, wholeDigits.substr(0, wholeDigits.size() - used));
    }
    if (section.grouping) {
        std::string grouped;
        size_t digitsSeen = 0;
        for (size_t k = wholeText.size(); k-- > 0;) {
            const bool digit = wholeText[k] >= '0' && wholeText[k] <= '9';
            if (digit && digitsSeen > 0 && digitsSeen % 3 == 0)
                grouped.insert(grouped.begin(), ',');
            grouped.insert(grouped.begin(), wholeText[k]);
            digitsSeen += digit ? 1 : 0;
        }
        wholeText = grouped;
    }
    // The fraction: trailing zeros of '#' placeholders dropped, of '?' ones blank.
    for (size_t k = fraction.size(); k-- > 0;) {
        if (fractionDigits[k] != '0' || fraction[k] == PieceKind::Zero)
            break;
        fractionDigits[k] = fraction[k] == PieceKind::Question ? ' ' : '\x01';
    }
    std::erase(fractionDigits, '\x01');
    std::string number = wholeText;
    if (point < p.size())
        number += "." + fractionDigits;
    if (exponent < p.size()) {
        std::string e = std::to_string(power < 0 ? -power : power);
        size_t zeros = 0;
        for (const PieceKind kind : exponentDigits)
            zeros += kind == PieceKind::Zero ? 1 : 0;
        if (e.size() < zeros)
            e.insert(0, zeros - e.size(), '0');
        number += std::string("E") + (power < 0 ? "-" : p[exponent].exponentPlus ? "+" : "") + e;
    }
    // The literals before the number and after it (a percent sign among them).
    const auto put = [&](const Piece& piece) {
        if (piece.kind == PieceKind::Literal)
            *out += piece.text;
        else if (piece.kind == PieceKind::Percent)
            *out += "%";
    };
    for (size_t k = 0; k < first; ++k)
        put(p[k]);
    *out += number;
    for (size_t k = last + 1; k < p.size(); ++k)
        put(p[k]);
    return true;
}

const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
const char* const kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                              "Thursday", "Friday", "Saturday"};

// The date and time part of a section.
bool ShowDate(double serial, bool date1904, const Section& section, std::string* out) {
    if (!std::isfinite(serial) || serial < 0)
        return false;
    double days = std::floor(serial);
    long long ms = std::llround((serial - days) * 86400000.0);
    if (ms >= 86400000) {
        days += 1;
        ms -= 86400000;
    }
    int year = 0, month = 0, day = 0;
    const std::string iso = SheetDateText(days, date1904);
    if (iso.size() >= 10 && iso[4] == '-') {
        year = std::stoi(iso.substr(0, 4));
        month = std::stoi(iso.substr(5, 2));
        day = std::stoi(iso.substr(8, 2));
    } else if (days != 0 || date1904) {
        return false; // past the last day a spreadsheet shows
    } else {
        year = 1900, month = 1, day = 0; // the 1900 system's day 0
    }
    // Sakamoto's weekday of the date.
    static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = month < 3 ? year - 1 : year;
    const int weekday = (y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + day) % 7;
    const long long totalSeconds = (long long)days * 86400 + ms / 1000;
    const int hour = int(ms / 3600000), minute = int(ms / 60000 % 60), second = int(ms / 1000 % 60);
    const auto two = [](long long n) {
        char b[24];
        std::snprintf(b, sizeof b, "%02lld", n);
        return std::string(b);
    };
    const std::vector<Piece>& p = section.pieces;
    for (size_t k = 0; k < p.size(); ++k) {
        const Piece& piece = p[k];
        if (piece.kind == PieceKind::Literal) {
            *out += piece.text;
            continue;
        }
        if (piece.kind != PieceKind::Date)
            return false; // digits among a date's parts
        const std::string& t = piece.text;
        // A month, or minutes after hours or before seconds.
        const auto isMinute = [&] {
            for (size_t j = k; j-- > 0;)
                if (p[j].kind == PieceKind::Date)
                    return p[j].text[0] == 'h' || p[j].text.rfind("[H", 0) == 0;
            for (size_t j = k + 1; j < p.size(); ++j)
                if (p[j].kind == PieceKind::Date)
                    return p[j].text[0] == 's' || p[j].text.rfind("[S", 0) == 0;
            return false;
        };
        if (t[0] == 'y') {
            *out += t.size() <= 2 ? two(year % 100) : std::to_string(year);
        } else if (t[0] == 'm' && t.size() <= 2 && isMinute()) {
            *out += t.size() == 2 ? two(minute) : std::to_string(minute);
        } else if (t[0] == 'm') {
            const std::string name = kMonths[month - 1];
            *out += t.size() == 1   ? std::to_string(month)
                    : t.size() == 2 ? two(month)
                    : t.size() == 3 ? name.substr(0, 3)
                    : t.size() == 5 ? name.substr(0, 1)
                                    : name;
        } else if (t[0] == 'd') {
            const std::string name = kDays[weekday];
            *out += t.size() == 1   ? std::to_string(day)
                    : t.size() == 2 ? two(day)
                    : t.size() == 3 ? name.substr(0, 3)
                                    : name;
        } else if (t[0] == 'h') {
            const int shown = section.twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            *out += t.size() >= 2 ? two(shown) : std::to_string(shown);
        } else if (t[0] == 's') {
            *out += t.size() >= 2 ? two(second) : std::to_string(second);
        } else if (t[0] == '.') {
            const int places = int(t.size()) - 1;
            const long long part = (ms % 1000) / (long long)std::pow(10.0, 3 - std::min(places, 3));
            std::string digits = std::to_string(part);
            digits.insert(0, size_t(std::max(0, std::min(places, 3) - int(digits.size()))), '0');
            *out += "." + digits + std::string(size_t(std::max(0, places - 3)), '0');
        } else if (t == "AM/PM") {
            *out += hour < 12 ? "AM" : "PM";
        } else if (t == "A/P") {
            *out += hour < 12 ? "A" : "P";
        } else if (t.rfind("[H", 0) == 0) {
            const long long hours = totalSeconds / 3600;
            *out += t.size() >= 4 ? two(hours) : std::to_string(hours);
        } else if (t.rfind("[M", 0) == 0) {
            const long long minutes = totalSeconds / 60;
            *out += t.size() >= 4 ? two(minutes) : std::to_string(minutes);
        } else if (t.rfind("[S", 0) == 0) {
            *out += t.size() >= 4 ? two(totalSeconds) : std::to_string(totalSeconds);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

uint16_t NumberFormatIndex(std::string_view code) {
    if (code.empty() || ToUpper8(code) == "GENERAL")
        return 0;
    FormatTable& table = Table();
    const std::lock_guard<std::mutex> hold(table.lock);
    const std::string key(code);
    if (const auto found = table.byCode.find(key); found != table.byCode.end())
        return found->second;
    if (table.codes.size() >= kFormatNotHeld)
        return kFormatNotHeld;
    const uint16_t index = uint16_t(table.codes.size());
    table.codes.push_back(key);
    table.byCode.emplace(key, index);
    return index;
}

std::string NumberFormatCode(uint16_t format) {
    const uint16_t index = format & kFormatIndexMask;
    FormatTable& table = Table();
    const std::lock_guard<std::mutex> hold(table.lock);
    return index < table.codes.size() ? table.codes[index] : std::string();
}

std::string BuiltInNumberFormat(long id) {
    switch (id) {
    case 1:
        return "0";
    case 2:
        return "0.00";
    case 3:
        return "#,##0";
    case 4:
        return "#,##0.00";
    case 5:
        return "\"$\"#,##0_);(\"$\"#,##0)";
    case 6:
        return "\"$\"#,##0_);[Red](\"$\"#,##0)";
    case 7:
        return "\"$\"#,##0.00_);(\"$\"#,##0.00)";
    case 8:
        return "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)";
    case 9:
        return "0%";
    case 10:
        return "0.00%";
    case 11:
        return "0.00E+00";
    case 12:
        return "# ?/?";
    case 13:
        return "# ?\?/?\?";
    case 14:
        return "m/d/yyyy";
    case 15:
        return "d-mmm-yy";
    case 16:
        return "d-mmm";
    case 17:
        return "mmm-yy";
    case 18:
        return "h:mm AM/PM";
    case 19:
        return "h:mm:ss AM/PM";
    case 20:
        return "h:mm";
    case 21:
        return "h:mm:ss";
    case 22:
        return "m/d/yyyy h:mm";
    case 37:
        return "#,##0_);(#,##0)";
    case 38:
        return "#,##0_);[Red](#,##0)";
    case 39:
        return "#,##0.00_);(#,##0.00)";
    case 40:
        return "#,##0.00_);[Red](#,##0.00)";
    case 45:
        return "mm:ss";
    case 46:
        return "[h]:mm:ss";
    case 47:
        return "mm:ss.0";
    case 48:
        return "##0.0E+0";
    case 49:
        return "@";
    default:
        return {};
    }
}

bool ShowSheetNumber(double number, uint16_t format, std::string* shown) {
    shown->clear();
    if ((format & kFormatIndexMask) == kFormatNotHeld)
        return false;
    const std::string code = NumberFormatCode(format);
    if (code.empty()) {
        *shown = GeneralText(number);
        return true;
    }
    const std::vector<std::string_view> texts = SplitSections(code);
    // The section of the number's sign: positive (and zero without a third), negative, zero.
    size_t pick = 0;
    if (number < 0 && texts.size() >= 2)
        pick = 1;
    else if (number == 0 && texts.size() >= 3)
        pick = 2;
    Section section;
    if (!ReadSection(texts[pick], &section))
        return false;
    const bool ownSign = pick == 1;
    double value = ownSign ? -number : number;
    std::string text;
    if (section.date) {
        if (!ShowDate(value, (format & kFormat1904) != 0, section, &text))
            return false;
    } else {
        bool general = false;
        for (const Piece& piece : section.pieces)
            general = general || piece.kind == PieceKind::General;
        if (general) {
            // "General" or "@" among literals.
            for (const Piece& piece : section.pieces)
                text +=
                    piece.kind == PieceKind::General ? GeneralText(std::fabs(value)) : piece.text;
        } else if (!ShowNumber(std::fabs(value), section, &text)) {
            return false;
        }
        // One section shows the sign itself, unless the number rounds to nothing it shows.
        if (!ownSign && value < 0)
            text.insert(0, "-");
    }
    *shown = SheetTextFromUtf8(text);
    return true;
}
