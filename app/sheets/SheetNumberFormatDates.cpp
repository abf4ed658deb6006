#include "SheetNumberFormatParts.h"

#include <cmath>
#include <cstdio>
#include <string>

// Dates, times and elapsed times: a serial day number shown in a section's date and time
// pieces (days, months, years, hours, minutes, seconds and their fractions, the halves of the
// day, "[h]" and the other elapsed times), in English or in a locale's names; and the civil
// date of a day.

namespace sheet_format {

namespace {

const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
const char* const kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                              "Thursday", "Friday", "Saturday"};


} // namespace

// Whether the date piece at `k` is minutes: after hours, or before seconds.
bool IsMinute(const std::vector<Piece>& p, size_t k) {
    for (size_t j = k; j-- > 0;)
        if (p[j].kind == PieceKind::Date && p[j].text[0] != '.') {
            if (p[j].text[0] == 'h' || p[j].text.rfind("[h", 0) == 0)
                return true;
            break;
        }
    for (size_t j = k + 1; j < p.size(); ++j)
        if (p[j].kind == PieceKind::Date)
            return p[j].text[0] == 's' || p[j].text.rfind("[s", 0) == 0;
    return false;
}

// The date and time part of a section. Anything but Shown: not shown exactly, and why.
FormatShown ShowDate(double serial, bool date1904, const Section& s, std::string* out) {
    const std::vector<Piece>& p = s.pieces;
    // The locale of a prefix: its names where it has its own, and its decimal mark.
    const LocaleForm* form = s.otherLanguage ? FormOf(s.lcid) : nullptr;
    const char* const* names = form && form->names >= 0 ? LocaleNames(form->names) : nullptr;
    if (!std::isfinite(serial) || serial < 0 || serial >= (date1904 ? 2957004 : 2958466))
        return FormatShown::Differs;
    // Rounded to the finest unit shown: hundredths of a second for "ss.00", else seconds.
    long long unit = 1;
    for (int k = 0; k < s.secondDigits; ++k)
        unit *= 10;
    const long long perDay = 86400LL * unit;
    const long long ticks = std::llround(serial * double(perDay));
    const long long days = ticks / perDay;
    const long long inDay = ticks % perDay;
    const long long totalSeconds = ticks / unit;
    const long long second = inDay / unit % 60, minute = inDay / unit / 60 % 60,
                    hour = inDay / unit / 3600;
    const long long part = inDay % unit;
    // Without its seconds shown, a time shows its minute on both sheets (02:57:46.659 in "h:mm"
    // is "2:57"), but within half a second of the next minute one sheet rounds to the second
    // first and shows the next minute, the other leaves the seconds out.
    bool secondsShown = false, elapsed = false;
    for (const Piece& piece : p) {
        secondsShown = secondsShown || (piece.kind == PieceKind::Date &&
                                        (piece.text[0] == 's' || piece.text.rfind("[s", 0) == 0));
        elapsed = elapsed || (piece.kind == PieceKind::Date && piece.text[0] == '[');
    }
    if (!secondsShown) {
        const double inMinute = std::fmod(serial * 86400.0, 60.0);
        if (inMinute >= 59.5 - 1e-7)
            return FormatShown::Differs;
    } else if (!elapsed) {
        // Half a unit and more past the finest unit shown (a second, a tenth of one): one
        // program rounds it up, the other keeps the second it is in, unless its 15 digits reach
        // the next unit (it rounds a fraction of a second, but never into the next second:
        // 149.9999999 seconds in "mm:ss.0" is "02:29.9" there, "02:30.0" in the other). Both
        // round elapsed time.
        // Into the next day, with the day shown, both round.
        const double shown = serial * double(perDay);
        const long long rounded = std::llround(shown);
        const long long kept = (long long)std::floor(Digits15(shown));
        bool dayShown = false;
        for (size_t k = 0; k < p.size(); ++k) {
            const std::string& t = p[k].text;
            dayShown = dayShown || (p[k].kind == PieceKind::Date &&
                                    (t[0] == 'y' || (t[0] == 'd' && t.size() <= 2) ||
                                     (t[0] == 'm' && (t.size() > 2 || !IsMinute(p, k)))));
        }
        if (rounded != kept && rounded % unit == 0 && !(dayShown && rounded % perDay == 0))
            return FormatShown::Differs;
    }
    if (days >= (date1904 ? 2957004 : 2958466))
        return FormatShown::Differs;
    int year = 0, month = 0, day = 0;
    bool calendar = true; // the day, month and year are those both kinds of sheets show
    if (date1904) {
        CivilDate(days - 24107, &year, &month, &day);
    } else if (days >= 61) {
        CivilDate(days - 25569, &year, &month, &day);
    } else {
        calendar = false; // the 1900 system's day 0 and its 29 February
    }
    // The weekday: the 1900 system's day 1 is a Sunday, the 1904 system's day 0 a Friday.
    const int weekday = int((days + (date1904 ? 5 : 6)) % 7);
    const auto two = [](long long n) {
        char b[24];
        std::snprintf(b, sizeof b, "%02lld", n);
        return std::string(b);
    };
    for (size_t k = 0; k < p.size(); ++k) {
        const Piece& piece = p[k];
        if (piece.kind == PieceKind::Literal) {
            *out += piece.text;
            continue;
        }
        if (piece.kind == PieceKind::Percent) {
            *out += "%";
            continue;
        }
        if (piece.kind == PieceKind::DateSeparator) {
            *out += piece.text; // as written: a locale that writes its own is read as apart
            continue;
        }
        if (piece.kind != PieceKind::Date)
            return FormatShown::Unknown;
        const std::string& t = piece.text;
        if (t[0] == 'y') {
            if (t.size() == 1 || t.size() == 3 || t.size() > 4)
                return FormatShown::Unknown;
            if (!calendar)
                return FormatShown::Differs;
            *out += t.size() == 2 ? two(year % 100) : std::to_string(year);
        } else if (t[0] == 'm' && t.size() <= 2 && IsMinute(p, k)) {
            *out += t.size() == 2 ? two(minute) : std::to_string(minute);
        } else if (t[0] == 'm') {
            if (!calendar)
                return FormatShown::Differs;
            const std::string name = names ? names[month - 1] : kMonths[month - 1];
            // A language's short month, where both programs write it alike.
            const char* shortName =
                form && form->names >= 0 ? LocaleShortMonth(form->names, month) : nullptr;
            if (t.size() == 3 && form && form->names >= 0 && !shortName)
                return FormatShown::Differs;
            if ((t.size() == 3 || t.size() == 4) && form && form->januaryApart && month == 1)
                return FormatShown::Differs;
            *out += t.size() == 3 && shortName ? std::string(shortName)
                    : t.size() == 1            ? std::to_string(month)
                    : t.size() == 2            ? two(month)
                    : t.size() == 3            ? name.substr(0, 3)
                    : t.size() == 5            ? name.substr(0, 1)
                                               : name;
        } else if (t[0] == 'd') {
            if (t.size() <= 2 && !calendar)
                return FormatShown::Differs;
            if (t.size() > 4)
                return FormatShown::Unknown;
            const std::string name = names ? names[12 + weekday] : kDays[weekday];
            *out += t.size() == 1   ? std::to_string(day)
                    : t.size() == 2 ? two(day)
                    : t.size() == 3 ? (names ? std::string(names[19 + weekday]) : name.substr(0, 3))
                                    : name;
        } else if (t[0] == 'h') {
            if (t.size() > 2)
                return FormatShown::Unknown;
            const long long shown = s.twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            *out += t.size() == 2 ? two(shown) : std::to_string(shown);
        } else if (t[0] == 's') {
            if (t.size() > 2)
                return FormatShown::Unknown;
            *out += t.size() == 2 ? two(second) : std::to_string(second);
        } else if (t[0] == '.') {
            std::string digits = std::to_string(part);
            digits.insert(0, size_t(s.secondDigits) - std::min(digits.size(),
                                                                size_t(s.secondDigits)),
                          '0');
            // The decimal mark of the locale of a prefix, where both programs write it alike.
            const char mark = !s.otherLanguage ? '.' : form ? form->decimal : '\0';
            if (mark == '\0')
                return FormatShown::Differs;
            *out += mark + digits;
        } else if (t == "AM/PM") {
            *out += hour < 12 ? "AM" : "PM";
        } else if (t[0] == '[') {
            if (serial * 86400.0 >= 4294967296.0)
                return FormatShown::Differs; // past 2^32 seconds one sheet shows no elapsed time
            const long long elapsed = t[1] == 'h'   ? totalSeconds / 3600
                                      : t[1] == 'm' ? totalSeconds / 60
                                                    : totalSeconds;
            *out += t.size() >= 4 ? two(elapsed) : std::to_string(elapsed);
        } else {
            return FormatShown::Unknown;
        }
    }
    return FormatShown::Shown;
}

} // namespace sheet_format

void CivilDate(long long z, int* year, int* month, int* day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    *day = int(doy - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yoe + era * 400 + (*month <= 2));
}
