#pragma once

// The pieces of the number-format renderer, shared by its files (private to them; the public
// face is SheetNumberFormat.h): a code is read once into sections of pieces
// (SheetNumberFormatCode.cpp), and a number is shown in the section that takes it as a number
// (SheetNumberFormatNumbers.cpp), a fraction (SheetNumberFormatFractions.cpp) or a date, a time
// or an elapsed time (SheetNumberFormatDates.cpp), with the marks and names of its locale
// (SheetNumberFormatLocales.cpp); what no section decides is refused in one place
// (SheetNumberFormatRefusals.cpp).
#include "SheetNumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sheet_format {

enum class PieceKind {
    Literal,
    Zero,
    Hash,
    Question,
    Point,
    Exponent,
    Percent,
    Date,
    General,
    FractionBar,   // the '/' of a fraction; its denominator is the section's
    DateSeparator, // a date's '/' or ':', which a locale prefix may make one program write apart
};

struct Piece {
    PieceKind kind = PieceKind::Literal;
    std::string text; // a literal's UTF-8 text; a date piece's token ("yyyy", "mm", "[h]")
    bool exponentPlus = false;
};

enum class Op { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

// One section of a code, read. `readable` false: something the import does not read (a
// fraction, a calendar, a letter without a meaning, a locale's names), refused when a number
// falls to this section.
struct Section {
    std::vector<Piece> pieces;
    bool readable = true;
    bool differs = false;  // not read because the spreadsheet programs show it apart
    bool grouping = false; // thousands separators between the digits
    int scale = 0;         // thousands the number is divided by (commas after the digits)
    int percents = 0;
    bool percentsApart = false; // several percent signs: the sheets scale all but zero apart
    bool date = false;
    bool general = false;
    bool text = false; // '@': the section of texts
    bool twelveHours = false;
    int secondDigits = 0; // digits of a fraction of seconds
    bool otherLanguage = false; // a locale prefix of a language other than English
    unsigned lcid = 0;          // that prefix's locale
    bool locale = false;        // a locale prefix with a locale ("[$-407]", "[$€-1809]")
    bool otherDigits = false;   // "[DBNum1]": the digits of the locale's script
    bool currency = false;      // a locale prefix with a symbol ("[$€-407]")
    char decimalMark = '.';     // the decimal and thousands marks of the section's locale
    char groupMark = ',';
    bool apart = false; // read, but the numbers that fall to it the programs show apart
    Op op = Op::None;
    double limit = 0;
    // Where the placeholders of a number are (pieces.size(): none).
    size_t first = 0, last = 0, point = 0, exponent = 0;
    std::vector<PieceKind> whole, fraction, exponentDigits;
    // The literals among the whole part's placeholders, each with the count of placeholders
    // after it, from the right.
    std::vector<std::pair<size_t, std::string>> wholeLiterals;
    // A fraction ("# ?/8"): its denominator, fixed (8) or the '?' places of one found (0), and
    // the placeholders of its numerator; `whole` those of the whole part, if any.
    bool isFraction = false;
    long long denominator = 0;
    size_t denominatorPlaces = 0;
    std::vector<PieceKind> numerator;

    // The two refusals of a section: not read (FormatShown::Unknown), and not read because the
    // spreadsheet programs show it apart (FormatShown::Differs).
    void Refuse() { readable = false; }
    void Differ() {
        readable = false;
        differs = true;
    }
};

inline bool IsDigitPiece(PieceKind kind) {
    return kind == PieceKind::Zero || kind == PieceKind::Hash || kind == PieceKind::Question;
}

// A number not negative as its significant decimal digits (15 at most, no trailing zeros) and
// where the point stands: the value is 0.digits times 10 to the `point`. Zero has no digits.
struct Decimal {
    std::string digits;
    long long point = 0;
};

// ---- The code and its sections (SheetNumberFormatCode.cpp) ----

// The first `characters` characters of a UTF-8 text.
std::string_view Head(std::string_view utf8, size_t characters);
// What one section holds, for the read's budget.
uint64_t SectionBytes(const Section& s);

} // namespace sheet_format

// A code read: its sections for numbers (a text section left out), or why it is not read.
struct SheetNumberFormats::Format {
    std::string code;   // UTF-8; the first kQuotedFormatCode characters of a longer code
    size_t characters = 0;
    bool tooLong = false;
    bool general = false;
    long builtIn = -1; // a built-in id without a known code: refused by it
    std::vector<sheet_format::Section> sections;
    bool conditional = false;
    bool calendar = false; // a section shows a day, a month or a year
    bool anyGeneral = false; // a section (or the text section alone) shows General
    // Why a code with a section the import does not read is refused: Differs where each such
    // section is one that the spreadsheet programs show apart.
    FormatShown refusal = FormatShown::Unknown;

    uint64_t Bytes() const {
        uint64_t bytes = sizeof(Format) + code.capacity();
        for (const sheet_format::Section& s : sections)
            bytes += sheet_format::SectionBytes(s);
        return bytes;
    }
};

namespace sheet_format {

using Format = SheetNumberFormats::Format;

// Reads a code into its sections, or why it is not read.
std::unique_ptr<Format> ReadFormat(std::string_view code);
// The section that shows `number` and whether the number keeps its minus in it; null when no
// section of the code shows it as the import reads it.
const Section* PickSection(const Format& f, double number, bool* minus);

// ---- Numbers and exponents (SheetNumberFormatNumbers.cpp) ----

// Where the placeholders of a number section are, its whole and decimal places and its
// exponent, once its pieces are read (`padAfterPercent`: a blank's room follows a percent
// sign); refuses the section where they are not read alike.
void ReadNumberPlaces(Section* section, bool padAfterPercent);
Decimal ToDecimal(double value);
// A double as its 15 significant digits give it.
double Digits15(double value);
// General: the number to 15 significant digits, in fixed notation from 1e-9 to below 1e15, with
// an exponent beyond.
std::string GeneralText(const Decimal& d);
// The number part of a section: `value` is not negative. Anything but Shown: not shown exactly,
// and why. *zero tells whether every digit shown is a zero.
FormatShown ShowNumber(double value, const Section& s, std::string* out, bool* zero);

// ---- Fractions (SheetNumberFormatFractions.cpp) ----

// The placeholders of a fraction's section: its numerator the run of them before the bar, the
// whole part a run before that, apart from it by literals ("# ?/8", "0/4", "# ??/100").
void ReadFraction(Section* section);
// A fraction's section: `value` is not negative; as ShowNumber.
FormatShown ShowFraction(double value, const Section& s, std::string* out, bool* zero);

// ---- Dates, times and elapsed times (SheetNumberFormatDates.cpp) ----

// Whether the date piece at `k` is minutes: after hours, or before seconds.
bool IsMinute(const std::vector<Piece>& p, size_t k);
// The date and time part of a section. Anything but Shown: not shown exactly, and why.
FormatShown ShowDate(double serial, bool date1904, const Section& s, std::string* out);

// ---- Locales and their marks (SheetNumberFormatLocales.cpp) ----

// What a locale of a prefix decides in a date or a number, where both programs show it alike.
struct LocaleForm {
    unsigned lcid;
    bool slashKept;     // a date's '/' shows '/' in both programs (its ':' shows ':' in both)
    int names;          // the row of the names of its months and days; -1: not held
    char decimal;       // its decimal mark in a number ('\0': the programs write it apart)
    char group;         // its thousands mark ('\0': the programs write it apart)
    bool januaryApart;  // the programs name January apart, in full and shortened
};
// The form of a locale held; null for one not held.
const LocaleForm* FormOf(unsigned lcid);
// The names of a locale's row (LocaleForm::names): the months, then the days from Sunday, then
// the days as "ddd" shows them (nullptr: one program shortens them otherwise).
const char* const* LocaleNames(int row);
// The month (1-12) as "mmm" shows it in the language of a row; nullptr where the programs
// shorten it apart.
const char* LocaleShortMonth(int row, int month);
// A locale prefix "[$sym-LCID]": its symbol a literal; the language of names other than
// English, a calendar or other digits make the section one the import does not read.
void ReadLocale(std::string_view inside, Section* section, std::string* literal);
// The dates of a section in a language other than English, once its pieces are read: refused
// where its names or separators are not shown alike.
void ReadLocaleDates(Section* section);
// The decimal and thousands marks of a number section in a language other than English; the
// section refused where the programs write them apart.
void ReadLocaleMarks(Section* section);
// The marks of the later sections of a code, as its first section's locale decides them.
void ShareFirstSectionMarks(Format* format);

// ---- The refusals of a number whatever its section (SheetNumberFormatRefusals.cpp) ----

// Why `number` is not shown in `f` whatever section takes it (its size, General's bounds);
// Shown where nothing refuses it yet.
FormatShown RefusalOfNumber(const Format& f, double number);
// Why the text shown is not taken (a text of '#' alone, a character without an 8-bit form:
// *text then names it); Shown, with *text the 8-bit text, where it is taken.
FormatShown RefusalOfText(const std::string& utf8, std::string* text);

} // namespace sheet_format
