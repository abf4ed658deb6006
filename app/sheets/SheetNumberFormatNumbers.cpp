#include "SheetNumberFormatParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Numbers and exponents: where a section's digit placeholders, point and exponent are, and a
// number shown from its decimal digits (15 significant ones, as spreadsheets keep them):
// scaling by a percent or a thousands comma moves the decimal point, never multiplies a double,
// so that no number and no code overflows.

namespace sheet_format {

void ReadNumberPlaces(Section* section, bool padAfterPercent) {
    const auto refuse = [&] { section->Refuse(); };
    const auto differ = [&] { section->Differ(); };
    // Where the placeholders of the number are.
    const std::vector<Piece>& p = section->pieces;
    section->first = section->point = section->exponent = p.size();
    section->last = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const PieceKind kind = p[k].kind;
        if (kind == PieceKind::Exponent && section->exponent == p.size())
            section->exponent = k;
        else if (kind == PieceKind::Exponent)
            return refuse();
        if (kind == PieceKind::Point && section->exponent == p.size()) {
            if (section->point != p.size())
                return refuse(); // a second point
            section->point = k;
        }
        if (IsDigitPiece(kind) || kind == PieceKind::Point) {
            section->first = std::min(section->first, k);
            section->last = std::max(section->last, k);
        }
    }
    const bool number = section->first != p.size();
    if (section->otherLanguage && number) {
        ReadLocaleMarks(section);
        if (!section->readable)
            return;
    }

    if (section->date && (number || section->general || section->percents > 0 ||
                          section->exponent != p.size()))
        return refuse(); // digits among a date's parts
    if (section->general && (number || section->percents > 0))
        return refuse();
    if (!number) {
        if (section->exponent != p.size())
            return refuse();
        return;
    }
    const size_t mantissaEnd = section->exponent;
    // A literal between the placeholders of the whole part stays where it is written
    // ("000-00-0000", "(###) ###-####"); among grouped digits, decimals or a mantissa it is not
    // read.
    for (size_t k = section->first; k < mantissaEnd && k <= section->last; ++k) {
        if (p[k].kind == PieceKind::Percent)
            return refuse();
        if (p[k].kind != PieceKind::Literal)
            continue;
        if (k > section->point || section->grouping || section->exponent != p.size())
            return refuse();
        size_t after = 0;
        for (size_t j = k + 1; j < section->point && j < p.size(); ++j)
            after += IsDigitPiece(p[j].kind) ? 1 : 0;
        section->wholeLiterals.push_back({after, p[k].text});
    }
    for (size_t k = section->first; k < mantissaEnd; ++k)
        if (IsDigitPiece(p[k].kind))
            (k < section->point ? section->whole : section->fraction).push_back(p[k].kind);
    if (section->exponent < p.size()) {
        for (size_t k = section->exponent + 1; k < p.size(); ++k) {
            if (IsDigitPiece(p[k].kind)) {
                // The exponent's places, shown as the whole part's ("E+?0": a blank for the
                // '?' where the exponent has one digit).
                section->exponentDigits.push_back(p[k].kind);
                if (k > section->exponent + 1 && !IsDigitPiece(p[k - 1].kind))
                    return refuse();
                section->last = k;
            } else if (p[k].kind != PieceKind::Literal && p[k].kind != PieceKind::Percent) {
                return refuse();
            }
        }
        if (section->exponentDigits.empty() || section->whole.empty() ||
            section->percents > 0 || section->scale > 0)
            return refuse();
        // More than 15 digits of a mantissa, or blanks among its whole places: the sheets
        // differ. A whole place of '?' alone shows the mantissa's digit as '0' would.
        if (section->whole.size() + section->fraction.size() > 15)
            return differ();
        for (const PieceKind kind : section->whole)
            if (kind == PieceKind::Question && section->whole.size() > 1)
                return differ();
        // A '?' in a mantissa, among the decimals of several whole places ("##.0??E+00") or
        // with an exponent of several places, one of them '#' or '?' ("?.#E+0?"): one program
        // drops the exponent's zeros ("10.0  E-4", "2.8E+2").
        const auto question = [](PieceKind kind) { return kind == PieceKind::Question; };
        const bool questionDecimals =
            std::any_of(section->fraction.begin(), section->fraction.end(), question);
        const bool questionPlaces =
            questionDecimals || std::any_of(section->whole.begin(), section->whole.end(), question);
        const bool exponentBlanks =
            section->exponentDigits.size() > 1 &&
            std::any_of(section->exponentDigits.begin(), section->exponentDigits.end(),
                        [](PieceKind kind) { return kind != PieceKind::Zero; });
        if ((questionDecimals && section->whole.size() > 1) || (questionPlaces && exponentBlanks))
            return differ();
        // A currency symbol before a mantissa: one program reads the mantissa otherwise.
        if (section->currency)
            return differ();
    }
    if (section->whole.empty() && section->grouping)
        return refuse();
    // Places of several kinds read alike only in the order the format dialogs write them: the
    // whole part's '#', then '?', then '0' ("#,??0"); the decimals' '0', then '?' or '#'
    // ("0.00##"). Another order ("0?#", ".0#?") the programs fill apart.
    const auto rank = [](PieceKind kind) {
        return kind == PieceKind::Hash ? 0 : kind == PieceKind::Question ? 1 : 2;
    };
    for (size_t k = 1; k < section->whole.size(); ++k)
        if (rank(section->whole[k]) < rank(section->whole[k - 1]))
            return differ();
    for (size_t k = 1; k < section->fraction.size(); ++k)
        if (section->fraction[k - 1] != PieceKind::Zero &&
            section->fraction[k] != section->fraction[k - 1])
            return differ();
    // An exponent's '#' or '?' before two zeros ("E+?00"): the programs fill it apart.
    for (size_t k = 0; k + 2 < section->exponentDigits.size(); ++k)
        if (section->exponentDigits[k] != PieceKind::Zero &&
            section->exponentDigits[k + 1] == PieceKind::Zero &&
            section->exponentDigits[k + 2] == PieceKind::Zero)
            return differ();
    // Several percent signs: one sheet multiplies by a hundred for each, the other once; and a
    // percent sign apart from the digits one sheet does not multiply by at all. Blanks between
    // the digits and the sign keep it theirs ("0.00\ %" shows "12.50 %" on both).
    section->percentsApart = section->percents > 1;
    for (size_t k = 0; k < p.size(); ++k) {
        if (p[k].kind != PieceKind::Percent)
            continue;
        size_t before = k;
        while (before > 0 && ((p[before - 1].kind == PieceKind::Literal &&
                               p[before - 1].text.find_first_not_of(' ') == std::string::npos) ||
                              p[before - 1].kind == PieceKind::Percent))
            --before;
        if (before == 0 ||
            !(IsDigitPiece(p[before - 1].kind) || p[before - 1].kind == PieceKind::Point))
            return differ();
        // Apart by a blank and followed by a blank's room ("0.00 %_)"), one sheet reads the
        // sign as text and does not multiply.
        if (before != k && padAfterPercent)
            return differ();
    }
    // A zero after a '#' or '?' among the decimals: the sheets differ.
    for (size_t k = 1; k < section->fraction.size(); ++k)
        if (section->fraction[k] == PieceKind::Zero && section->fraction[k - 1] != PieceKind::Zero)
            return differ();
}

Decimal ToDecimal(double value) {
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    // "d.dddddddddddddde±x"
    d.digits.assign(1, buffer[0]);
    d.digits.append(buffer + 2, 14);
    d.point = std::strtol(std::strchr(buffer, 'e') + 1, nullptr, 10) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// A double as its 15 significant digits give it.
double Digits15(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    return std::strtod(buffer, nullptr);
}

namespace {

// Rounds half away from zero to `places` decimals (places may be negative).
Decimal Round(Decimal d, long long places) {
    const long long keep = d.point + places;
    if (keep < 0 || d.digits.empty())
        return Decimal{};
    if (size_t(keep) >= d.digits.size())
        return d;
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        size_t k = d.digits.size();
        for (;;) {
            if (k == 0) {
                d.digits.insert(d.digits.begin(), '1');
                ++d.point;
                break;
            }
            --k;
            if (d.digits[k] == '9') {
                d.digits[k] = '0';
            } else {
                ++d.digits[k];
                break;
            }
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.point = 0;
    return d;
}

// Whether rounding `d` (15 digits) to `places` decimals cuts at a half that the double `value`
// (d's number, scaled) is below: scaled by a percent, one sheet rounds the 15 digits up, the
// other the double down (1.005 in "0%": 100.49999999999999). A double at or above the half
// both round up.
bool AmbiguousHalf(const Decimal& d, long long places, double value) {
    const long long keep = d.point + places;
    if (keep < 0 || size_t(keep) + 1 != d.digits.size() || d.digits.back() != '5')
        return false;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.30e", std::fabs(value));
    // "d.ddd...e±x": the double's first 15 digits, cut, against d's.
    std::string cut(1, buffer[0]);
    cut.append(buffer + 2, 14);
    std::string digits = d.digits;
    digits.resize(15, '0');
    return cut != digits;
}

// The digits before the point ("" for none) and the `places` after it.
void Split(const Decimal& d, size_t places, std::string* whole, std::string* fraction) {
    whole->clear();
    fraction->clear();
    if (d.point > 0) {
        whole->assign(d.digits, 0, std::min(d.digits.size(), size_t(d.point)));
        if (whole->size() < size_t(d.point))
            whole->append(size_t(d.point) - whole->size(), '0');
    }
    for (size_t k = 0; k < places; ++k) {
        const long long at = d.point + (long long)k;
        fraction->push_back(at >= 0 && size_t(at) < d.digits.size() ? d.digits[size_t(at)]
                                                                       : '0');
    }
}

} // namespace

// General: the number to 15 significant digits, in fixed notation from 1e-9 to below 1e15 (the
// range in which a text column takes General, see Show), with an exponent beyond.
std::string GeneralText(const Decimal& d) {
    if (d.digits.empty())
        return "0";
    std::string text;
    if (d.point > 15 || d.point < -8) {
        text = d.digits.substr(0, 1);
        if (d.digits.size() > 1)
            text += "." + d.digits.substr(1);
        const long long e = d.point - 1;
        char exponent[24];
        std::snprintf(exponent, sizeof exponent, "E%c%02lld", e < 0 ? '-' : '+', e < 0 ? -e : e);
        return text + exponent;
    }
    std::string whole, fraction;
    Split(d, d.digits.size() > size_t(std::max(0LL, d.point))
                 ? size_t((long long)d.digits.size() - d.point)
                 : 0,
          &whole, &fraction);
    return (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

// The number part of a section: `value` is not negative. Anything but Shown: not shown exactly,
// and why. *zero tells whether every digit shown is a zero.
FormatShown ShowNumber(double value, const Section& s, std::string* out, bool* zero) {
    const std::vector<Piece>& p = s.pieces;
    *zero = true;
    if (s.percentsApart && value != 0)
        return FormatShown::Differs;
    // A percent past the largest number a sheet holds is shown by none.
    if (value != 0 && !std::isfinite(value * std::pow(100.0, s.percents)))
        return FormatShown::Unknown;
    Decimal d = ToDecimal(value);
    if (!d.digits.empty())
        d.point += 2LL * s.percents - 3LL * s.scale;
    if (s.first == p.size()) {
        // No placeholder: the literals alone (a number is not shown).
        for (const Piece& piece : p)
            *out += piece.kind == PieceKind::Literal   ? piece.text
                    : piece.kind == PieceKind::Percent ? "%"
                                                       : "";
        *zero = value == 0;
        return FormatShown::Shown;
    }
    long long power = 0;
    if (s.exponent < p.size()) {
        const long long width = (long long)s.whole.size();
        // Several whole places take the exponent in steps of their count ("##0.0E+0",
        // "00.0E+00" of 12345: "01.2E+04"), their zeros shown.
        const bool engineering = width > 1;
        if (!d.digits.empty()) {
            const long long e = d.point - 1;
            const auto pick = [&](long long at) {
                return engineering ? (at >= 0 ? at / width * width
                                              : -((-at + width - 1) / width * width))
                                   : at - (width - 1);
            };
            power = pick(e);
            Decimal m = d;
            m.point -= power;
            m = Round(m, (long long)s.fraction.size());
            // Rounding may give a mantissa of the next power.
            if (m.point - (engineering ? 0 : 0) > (engineering ? width : width)) {
                power = pick(e + 1);
                m = d;
                m.point -= power;
                m = Round(m, (long long)s.fraction.size());
            }
            d = m;
        }
    } else {
        // Both programs round the number's 15 digits, half away from zero: 1.005 (a double a
        // little below it) shows "1.01" in "0.00". Scaled by a percent or a thousand, one of
        // them rounds the scaled double instead: 1.005 in "0%" (100.49999999999999) shows
        // "100%" there and "101%" from the 15 digits; 0.075 (7.5 scaled) "8%" in both.
        const double scaled = value * std::pow(100.0, s.percents) / std::pow(1000.0, s.scale);
        if ((s.percents > 0 || s.scale > 0) &&
            AmbiguousHalf(d, (long long)s.fraction.size(), scaled))
            return FormatShown::Differs;
        // Past 15 digits one program shows the 15 digits and zeros after them
        // ("9007199254740990" of 9007199254740992); the other, below 2^53, every digit of the
        // (scaled) double ("1234567890123456"). They agree on a whole double that its 15 digits
        // give exactly.
        // Scaled past 15 digits, one program shows the scaled double's digits, rounded its own
        // way: alike only for a number of fewer digits.
        if (s.percents > 0 && scaled >= 1e15 &&
            (ToDecimal(scaled).digits != d.digits || d.digits.size() >= 15))
            return FormatShown::Differs;
        if (scaled >= 1e15 && scaled < 9007199254740992.0 &&
            (std::floor(scaled) != scaled || Digits15(scaled) != scaled))
            return FormatShown::Differs;
        d = Round(d, (long long)s.fraction.size());
    }
    if (d.point > 400)
        return FormatShown::Unknown;
    std::string wholeDigits, fractionDigits;
    Split(d, s.fraction.size(), &wholeDigits, &fractionDigits);
    // Whole digits of a section without whole places, after literals ("(.000)" of 1234.568):
    // one program writes them before the literals ("1234(.568)"), the other after.
    if (s.whole.empty() && !wholeDigits.empty() && s.first > 0)
        return FormatShown::Differs;
    *zero = d.digits.empty();
    // The whole part, from the right: a digit for each placeholder, '0' a zero where none is
    // left, '?' a blank, '#' nothing; digits beyond the placeholders before them. Built in
    // reverse, then turned, so that each placeholder costs the same.
    std::string reversed;
    size_t used = 0;
    for (size_t k = s.whole.size(); k-- > 0;) {
        for (auto it = s.wholeLiterals.rbegin(); it != s.wholeLiterals.rend(); ++it)
            if (it->first == s.whole.size() - 1 - k)
                reversed.append(it->second.rbegin(), it->second.rend());
        if (used < wholeDigits.size())
            reversed.push_back(wholeDigits[wholeDigits.size() - 1 - used++]);
        else if (s.whole[k] == PieceKind::Zero)
            reversed.push_back('0');
        else if (s.whole[k] == PieceKind::Question)
            reversed.push_back(' ');
    }
    while (used < wholeDigits.size())
        reversed.push_back(wholeDigits[wholeDigits.size() - 1 - used++]);
    if (s.grouping) {
        // A thousands mark between places: the mark after a digit, a blank after the blank of
        // a '?', nothing where no place shows (" 12.00" in "#,??0.00", "   12" in "?,???").
        std::string grouped;
        size_t placesSeen = 0;
        for (const char c : reversed) {
            if (placesSeen > 0 && placesSeen % 3 == 0)
                grouped.push_back(c == ' ' ? ' ' : s.groupMark);
            grouped.push_back(c);
            ++placesSeen;
        }
        reversed = std::move(grouped);
    }
    // Zero in a mantissa of several whole places, not all of them '0': one program shows a
    // zero for each place ("000.0E+0" of "##0.0E+0"), the other its places as they stand.
    if (s.exponent < p.size() && *zero && s.whole.size() > 1 &&
        std::any_of(s.whole.begin(), s.whole.end(),
                    [](PieceKind kind) { return kind != PieceKind::Zero; }))
        return FormatShown::Differs;
    if (s.exponent < p.size() && (reversed.empty() || reversed == " "))
        reversed = "0"; // a mantissa of '#' or '?' alone shows its zero
    std::string number(reversed.rbegin(), reversed.rend());
    // The fraction: trailing zeros of '#' placeholders dropped, of '?' ones blank.
    size_t keep = fractionDigits.size();
    for (size_t k = s.fraction.size(); k-- > 0;) {
        if (fractionDigits[k] != '0' || s.fraction[k] == PieceKind::Zero)
            break;
        if (s.fraction[k] == PieceKind::Question)
            fractionDigits[k] = ' ';
        else
            keep = k;
    }
    for (size_t k = 0; k < keep; ++k)
        if (fractionDigits[k] == ' ' && s.fraction[k] != PieceKind::Question)
            return FormatShown::Unknown;
    fractionDigits.resize(keep);
    if (s.point < p.size() && fractionDigits.empty())
        return FormatShown::Differs; // a point with no digit after it: one sheet shows it, the
                                     // other not
    if (s.point < p.size())
        number += s.decimalMark + fractionDigits;
    if (s.exponent < p.size()) {
        const std::string digits = std::to_string(power < 0 ? -power : power);
        const size_t zeros =
            size_t(std::count(s.exponentDigits.begin(), s.exponentDigits.end(), PieceKind::Zero));
        // An exponent of 0 in places without a zero, after several whole places or a mantissa
        // without a point: one program shows no digit for it ("1E+"), the other "0".
        if (power == 0 && zeros == 0 && (s.whole.size() > 1 || s.point == p.size()))
            return FormatShown::Differs;
        // The exponent's digits from the right, one a place, digits beyond the places before
        // them; a place left over shows '0' for a zero, a blank for a '?', nothing for a '#'
        // ("E+?0" of 2: " 2"). After a mantissa of one whole place one program shows every
        // place left over as '0' ("E+##" of 3: "03"): there a '#' or '?' left over is apart.
        std::string e;
        size_t used = 0;
        for (size_t k = s.exponentDigits.size(); k-- > 0;) {
            if (used < digits.size()) {
                e.insert(e.begin(), digits[digits.size() - 1 - used++]);
                continue;
            }
            if (s.exponentDigits[k] != PieceKind::Zero && s.whole.size() == 1)
                return FormatShown::Differs;
            if (s.exponentDigits[k] == PieceKind::Zero)
                e.insert(e.begin(), '0');
            else if (s.exponentDigits[k] == PieceKind::Question)
                e.insert(e.begin(), ' ');
        }
        e.insert(0, digits, 0, digits.size() - used);
        number += std::string(1, p[s.exponent].exponentPlus || power < 0 ? 'E' : 'E') +
                  (power < 0 ? "-" : p[s.exponent].exponentPlus ? "+" : "") + e;
    }
    // The literals before the number and after it (a percent sign among them).
    const auto put = [&](const Piece& piece) {
        if (piece.kind == PieceKind::Literal)
            *out += piece.text;
        else if (piece.kind == PieceKind::Percent)
            *out += "%";
    };
    for (size_t k = 0; k < s.first; ++k)
        put(p[k]);
    *out += number;
    for (size_t k = s.last + 1; k < p.size(); ++k)
        if (k != s.exponent && !IsDigitPiece(p[k].kind))
            put(p[k]);
    return FormatShown::Shown;
}

} // namespace sheet_format
