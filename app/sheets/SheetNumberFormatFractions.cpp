#include "SheetNumberFormatParts.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Fractions: the placeholders of a fraction's section ("# ?/8", "# ??/100"), and a number shown
// as a whole part and a fraction of a fixed denominator or of the nearest one that fits.

namespace sheet_format {

void ReadFraction(Section* section) {
    const std::vector<Piece>& p = section->pieces;
    const auto refuse = [&] { section->Refuse(); };
    if (section->date || section->general || section->percents > 0 || section->grouping ||
        section->scale > 0)
        return refuse();
    size_t bar = 0;
    while (p[bar].kind != PieceKind::FractionBar)
        ++bar;
    size_t k = bar;
    while (k > 0 && IsDigitPiece(p[k - 1].kind))
        section->numerator.insert(section->numerator.begin(), p[--k].kind);
    if (section->numerator.empty())
        return refuse();
    const size_t numeratorStart = k;
    while (k > 0 && p[k - 1].kind == PieceKind::Literal)
        --k;
    while (k > 0 && IsDigitPiece(p[k - 1].kind))
        section->whole.insert(section->whole.begin(), p[--k].kind);
    if (section->whole.empty())
        k = numeratorStart; // the literals before the numerator are no separator
    // A fraction as the format dialogs write it: places of one kind in each part, the whole
    // part apart from the numerator by one blank ("# ??/??"). Other literals there ("0 \"and\"
    // #/8", two blanks) and mixed places ("?0#/16") the programs show apart.
    const auto oneKind = [](const std::vector<PieceKind>& places) {
        return std::all_of(places.begin(), places.end(),
                           [&](PieceKind kind) { return kind == places.front(); });
    };
    if (!oneKind(section->whole) || !oneKind(section->numerator))
        return section->Differ();
    // Literals before it ("\"kg\"#/1000", "[$USD]0/?"), or a numerator of '#' or '0' after a
    // whole part ("0 #/8"): one program leaves its blanks and literals out apart.
    for (size_t j = 0; j < k; ++j)
        if (!p[j].text.empty())
            return section->Differ();
    if (!section->whole.empty() && section->numerator.front() != PieceKind::Question)
        return section->Differ();
    if (!section->whole.empty() &&
        (numeratorStart != k + section->whole.size() + 1 ||
         p[numeratorStart - 1].text != " "))
        return section->Differ();
    for (size_t j = 0; j < p.size(); ++j) {
        const bool placed = (j >= k && j <= bar) || p[j].kind == PieceKind::Literal;
        if (!placed)
            return refuse(); // a point, an exponent, digits elsewhere: not read
    }
    section->first = k;
    section->last = bar;
    // A fraction has no point and no exponent.
    section->point = section->exponent = p.size();
}

namespace {

// The last step of the continued fraction of `value` (not negative) whose denominator is below
// `bound`, as a numerator and a denominator: steps until one is within 1e-13 of the value.
std::pair<long long, long long> LastContinuedFraction(double value, long long bound) {
    if (std::floor(value) == value)
        return {(long long)value, 1};
    double z = value;
    long long lastDenominator = 0;
    long long numerator = (long long)std::floor(value), denominator = 1;
    do {
        z = 1 / (z - std::floor(z));
        const double next = double(denominator) * std::floor(z) + double(lastDenominator);
        if (next >= double(bound))
            return {numerator, denominator};
        lastDenominator = denominator;
        denominator = (long long)next;
        numerator = (long long)std::floor(value * double(denominator) + 0.5);
    } while (std::fabs(value - double(numerator) / double(denominator)) >= 1e-13 &&
             z != std::floor(z));
    return {numerator, denominator};
}

} // namespace

// A fraction's section: `value` is not negative. The whole part, then the numerator over the
// denominator: a fixed one, or the nearest fraction whose denominator fits its places. Both
// programs show " 1/2" for 0.5 in "# ?/?" and "3 3/4" for 3.75; they differ on the blanks left
// where no fraction is shown (a whole number), on an exact half of the denominator's unit, and
// past what one of them shows (2^31).
FormatShown ShowFraction(double value, const Section& s, std::string* out, bool* zero) {
    const std::vector<Piece>& p = s.pieces;
    if (value >= 2147483648.0)
        return FormatShown::Differs;
    const bool hasWhole = !s.whole.empty();
    long long whole = hasWhole ? (long long)std::floor(value) : 0;
    const double part = hasWhole ? value - double(whole) : value;
    long long numerator = 0, denominator = s.denominator;
    if (denominator > 0) {
        const double scaled = part * double(denominator);
        const double below = std::floor(scaled);
        // At a half of the denominator's unit, or where the double and its 15 digits round
        // apart (2.675 in "# ?/100": 67.49999999999997 and 67.5), the programs differ.
        if (scaled - below == 0.5 || (Digits15(scaled) - below >= 0.5) != (scaled - below > 0.5))
            return FormatShown::Differs;
        numerator = (long long)below + (scaled - below > 0.5 ? 1 : 0);
    } else {
        long long largest = 1;
        for (size_t k = 0; k < s.denominatorPlaces; ++k)
            largest *= 10;
        --largest;
        // 0/1 to begin with: a part too small for any other fraction shows it.
        double best = part, second = 2;
        long long bestNumerator = 0, bestDenominator = 1;
        for (long long q = 1; q <= largest; ++q) {
            const long long n = std::llround(part * double(q));
            const double error = std::fabs(part - double(n) / double(q));
            if (n * bestDenominator == bestNumerator * q)
                continue; // the same fraction, unreduced
            if (error < best) {
                second = best;
                best = error;
                bestNumerator = n;
                bestDenominator = q;
            } else if (error < second) {
                second = error;
            }
        }
        if (second - best < 1e-12)
            return FormatShown::Differs; // two fractions as near: the programs may pick apart
        // One program shows the nearest fraction, the other the last of the continued
        // fraction's steps whose denominator fits (0.075 in "# ?/?": " 1/9" and "0").
        const auto [stepNumerator, stepDenominator] = LastContinuedFraction(part, largest + 1);
        if (stepNumerator * bestDenominator != bestNumerator * stepDenominator)
            return FormatShown::Differs;
        numerator = bestNumerator;
        denominator = bestDenominator;
    }
    if (hasWhole && numerator == denominator) {
        ++whole;
        numerator = 0;
    }
    *zero = whole == 0 && numerator == 0;
    // A number that rounds to a whole one, in a fraction of '?' places: its whole part (0 too)
    // and a blank for each character of the fraction (and blanks between them); without a
    // whole part, 0 as "0/1". Of a fixed denominator, or of other literals, the programs leave
    // different blanks.
    // A fixed denominator without a whole part shows a zero numerator apart ("0/4", "0/1").
    const bool blankFraction = numerator == 0 && hasWhole && s.denominator == 0;
    if (numerator == 0 && !blankFraction && (hasWhole || s.denominator != 0))
        return FormatShown::Differs;
    if (numerator == 0 && !hasWhole && s.denominator == 0)
        denominator = 1;
    // The placeholders of a part, from the right: a digit for each, '0' a zero where none is
    // left, '?' a blank, '#' nothing; digits beyond the placeholders before them.
    const auto placed = [](long long number, const std::vector<PieceKind>& places, bool shown) {
        const std::string digits = shown ? std::to_string(number) : std::string();
        std::string text;
        size_t used = 0;
        for (size_t k = places.size(); k-- > 0;) {
            if (used < digits.size())
                text.insert(text.begin(), digits[digits.size() - 1 - used++]);
            else if (places[k] == PieceKind::Zero)
                text.insert(text.begin(), '0');
            else if (places[k] == PieceKind::Question)
                text.insert(text.begin(), ' ');
        }
        return digits.substr(0, digits.size() - used) + text;
    };
    std::string denominatorText = std::to_string(denominator);
    if (s.denominator == 0 && denominatorText.size() < s.denominatorPlaces)
        denominatorText.append(s.denominatorPlaces - denominatorText.size(), ' ');
    for (size_t k = 0; k < p.size(); ++k) {
        if (blankFraction && k > s.first + s.whole.size() - 1 && k <= s.last) {
            if (p[k].kind == PieceKind::Literal &&
                p[k].text.find_first_not_of(' ') != std::string::npos)
                return FormatShown::Differs;
            *out += p[k].kind == PieceKind::FractionBar
                        ? std::string(1 + s.denominatorPlaces, ' ')
                        : std::string(p[k].kind == PieceKind::Literal ? p[k].text.size() : 1, ' ');
        } else if (k == s.first && hasWhole) {
            *out += placed(whole, s.whole, whole != 0 || blankFraction);
            k += s.whole.size() - 1;
        } else if (IsDigitPiece(p[k].kind)) {
            *out += placed(numerator, s.numerator, true);
            k += s.numerator.size() - 1;
        } else if (p[k].kind == PieceKind::FractionBar) {
            *out += "/" + denominatorText;
        } else if (p[k].kind == PieceKind::Literal) {
            *out += p[k].text;
        } else {
            return FormatShown::Unknown;
        }
    }
    return FormatShown::Shown;
}

} // namespace sheet_format
