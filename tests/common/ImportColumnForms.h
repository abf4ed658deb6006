#pragma once

// The cell forms that the column-table tests put into every column of an import, made from what
// the column takes (ImportColumns): the bounds and one past them, a fraction, a number with text
// around it, numbers as spreadsheets write them, a boolean, an error, a date, a NUL, a text one
// longer than the column takes. Each form says whether its cell lands, and as what, or refuses
// its row.

#include "GeneratedValues.h"
#include "ImportColumns.h"
#include "SheetFixtures.h"
#include "TagTypes.h"
#include "Text8.h"
#include "ValueTypes.h"
#include "Workbook.h"
#include "WorkbookCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct ColumnForm {
    std::string name;
    SheetCell cell;       // the cell of the workbook roads
    std::string csv;      // the field of the comma-delimited road
    bool onCsv = true;    // the comma-delimited road writes the form (a typed cell may not)
    bool onXls = true;    // the .xls copy holds the form as it is
    bool lands = false;   // false: the row is refused with a line naming the cell
    std::string value;    // what the column then holds, as the export writes it
    bool notice = false;  // it lands changed on purpose, with a notice naming the cell
};

namespace column_forms {

inline SheetCell Text(std::string text) { return {std::move(text), 0, false, SheetCell::PLAIN}; }
inline SheetCell Number(double n) { return {"", n, true, SheetCell::PLAIN}; }

inline std::string Decimal(long long n) { return std::to_string(n); }

// A form written alike on every road as a text.
inline ColumnForm AsText(std::string name, std::string text, bool lands, std::string value = {}) {
    ColumnForm f{std::move(name), Text(text), text, true, true, lands, std::move(value), false};
    return f;
}

// The forms every column meets, whatever it takes: a boolean, an error value, a date cell and a
// NUL; `asText` says what a column of texts does with the first three (they land as the text a
// spreadsheet shows).
inline void AddTypedForms(std::vector<ColumnForm>* forms, bool asText) {
    ColumnForm boolean{"a boolean", {"", 1, false, SheetCell::BOOLEAN}, "TRUE", true, true, false, ""};
    boolean.lands = asText;
    boolean.value = "TRUE";
    forms->push_back(boolean);
    ColumnForm error{"an error", {"#DIV/0!", 0, false, SheetCell::ERROR}, "", true, true, false, ""};
    error.onCsv = false;
    forms->push_back(error);
    ColumnForm date{"a date", {"2024-03-15", 0, false, SheetCell::DATE}, "2024-03-15", true, true, false, ""};
    date.lands = asText;
    date.value = "2024-03-15";
    forms->push_back(date);
    ColumnForm nul = AsText("a NUL", std::string("A\0B", 3), false);
    nul.cell.text = "A_x0000_B"; // the workbook's escape of a NUL
    // The copy into .xls is made from the .xlsx by a reader that keeps the escape as text: the
    // .xls road's NUL is held by a test of its own.
    nul.onXls = false;
    forms->push_back(nul);
}

// The forms of a column of numbers from `least` to `most` (whole: whole numbers only).
inline std::vector<ColumnForm> NumberForms(long long least, long long most, bool whole) {
    std::vector<ColumnForm> forms;
    const auto number = [&](std::string name, double n, bool lands, std::string value) {
        ColumnForm f{std::move(name), Number(n), SheetNumberText(n), true, true, lands,
                     std::move(value), false};
        forms.push_back(f);
    };
    number("least", double(least), true, Decimal(least));
    number("most", double(most), true, Decimal(most));
    number("one below", double(least) - 1, false, "");
    number("one above", double(most) + 1, false, "");
    forms.push_back(AsText("least as text", Decimal(least), true, Decimal(least)));
    forms.push_back(AsText("one above as text", Decimal(most + 1), false));
    // A fraction inside the range.
    if (least < most) {
        // One a float holds exactly.
        const double fraction = least <= 0 && most >= 1 ? 0.5 : double(least) + 0.5;
        ColumnForm f{"a fraction", Number(fraction), "", true, true, !whole, "", false};
        f.csv = SheetNumberText(f.cell.number);
        f.value = f.csv;
        forms.push_back(f);
    }
    const long long middle = least + (most - least) / 2;
    forms.push_back(AsText("as a spreadsheet shows two decimals", Decimal(middle) + ".00", true,
                           Decimal(middle)));
    if (most > least) {
        const long long plus = least >= 0 ? least + 1 : 1;
        forms.push_back(AsText("with a plus", "+" + Decimal(plus), true, Decimal(plus)));
    }
    if (least <= 10 && most >= 10)
        forms.push_back(AsText("with an exponent", "1E1", true, "10"));
    if (least <= 2500 && most >= 2500)
        forms.push_back(AsText("in scientific form", "2.5E3", true, "2500"));
    forms.push_back(AsText("with a zero exponent", Decimal(most) + "e0", true, Decimal(most)));
    if (least <= 0 && most >= 0)
        forms.push_back(AsText("as a float's value text", "0.000000", true, "0"));
    if (least <= 0 && most >= 0)
        forms.push_back(AsText("minus zero", "-0", true, "0"));
    forms.push_back(AsText("trailing text", Decimal(least) + "x", false));
    forms.push_back(AsText("a leading text", "x" + Decimal(least), false));
    forms.push_back(AsText("a range", "1-2", false));
    forms.push_back(AsText("a date as text", "2024-03-15", false));
    forms.push_back(AsText("two signs", "+-1", false));
    forms.push_back(AsText("an exponent without digits", "1.5e", false));
    // Exponents longer than any number holds: beyond every range, or a fraction too small for
    // any (a float takes it as 0, what a spreadsheet computes with it).
    forms.push_back(AsText("a long exponent", "1e99999999999999999999", false));
    forms.push_back(AsText("a long negative exponent", "-1e99999999999999999999", false));
    // Exponents that 64 bits would wrap to 1 and to 0: still beyond every range.
    forms.push_back(AsText("an exponent of 2^64 + 1", "1e18446744073709551617", false));
    forms.push_back(AsText("an exponent of 2^64", "5e18446744073709551616", false));
    forms.push_back(
        AsText("a long exponent below one", "1e-99999999999999999999", !whole, whole ? "" : "0"));
    AddTypedForms(&forms, false);
    return forms;
}

// The forms of a column of texts of at most `longest` characters.
inline std::vector<ColumnForm> TextForms(long longest) {
    std::vector<ColumnForm> forms;
    forms.push_back(AsText("a text", "Some text", true, "Some text"));
    forms.push_back(AsText("the longest text", std::string(size_t(longest), 'L'), true,
                           std::string(size_t(longest), 'L')));
    forms.push_back(AsText("one character more", std::string(size_t(longest) + 1, 'M'), false));
    ColumnForm n{"a number", Number(12.5), "12.5", true, true, true, "12.5", false};
    forms.push_back(n);
    AddTypedForms(&forms, true);
    return forms;
}

// The forms of a column of choices: the first choice as the table spells it and in lower case
// land as it, any other text refuses its row.
inline std::vector<ColumnForm> ChoiceForms(const std::vector<std::string>& choices) {
    std::vector<ColumnForm> forms;
    forms.push_back(AsText("the first choice", choices[0], true, choices[0]));
    std::string lower = choices[0];
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    forms.push_back(AsText("the first choice in lower case", lower, true, choices[0]));
    forms.push_back(AsText("no choice", "MAYBE", false));
    AddTypedForms(&forms, false);
    return forms;
}

// The line of an import's log that starts with `start` ("Row 7 is not imported: "), or "".
inline std::string LogLineStartingWith(const std::string& log, const std::string& start) {
    const size_t at = log.find(start);
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

} // namespace column_forms

// The forms of a column that says which item the row is (a tag's name or data type, the write
// tag, a message's trigger tag or type, an item's tag): what the row gives lands as it, and so
// does `longest` when given (a name of the longest length the column takes); a text one longer
// than the column takes, a NUL and an error refuse the row. With `shownAsText` (a column of
// names) a boolean, a date and a number land as the texts a spreadsheet shows for them; else
// they name another item, or none, and are the row check's to tell.
inline std::vector<ColumnForm> IdentityForms(const IMPORT_COLUMN& column, const std::string& given,
                                             const std::string& longest = {},
                                             bool shownAsText = false) {
    std::vector<ColumnForm> forms;
    forms.push_back(column_forms::AsText("as the row gives it", given, true, given));
    if (!longest.empty())
        forms.push_back(column_forms::AsText("the longest", longest, true, longest));
    forms.push_back(column_forms::AsText("one character more",
                                         std::string(size_t(column.most) + 1, 'M'), false));
    if (shownAsText)
        forms.push_back({"a number", column_forms::Number(12.5), "12.5", true, true, true, "12.5",
                         false});
    std::vector<ColumnForm> typed;
    column_forms::AddTypedForms(&typed, shownAsText);
    for (const ColumnForm& form : typed)
        if (shownAsText || form.name == "an error" || form.name == "a NUL")
            forms.push_back(form);
    return forms;
}

// The names a column of names walked with IdentityForms(..., shownAsText) lands as, besides
// the row's own and the longest: a project that walks a column naming its tags holds tags of
// these names.
inline std::vector<std::string> NamesShownAsText() { return {"TRUE", "2024-03-15", "12.5"}; }

// The forms of a column, with what its value cells take in the row (ROW_VALUES).
inline std::vector<ColumnForm> FormsOfColumn(const IMPORT_COLUMN& column, const ROW_VALUES& values) {
    using namespace column_forms;
    switch (column.takes) {
    case COLUMN_TAKES::WHOLE_NUMBER:
        return NumberForms(column.least, column.most, true);
    case COLUMN_TAKES::CHARACTER_COUNT: {
        // Any whole number is taken, brought to an even count within the bounds with a notice.
        std::vector<ColumnForm> forms = NumberForms(column.least, column.most, true);
        for (ColumnForm& f : forms) {
            SpelledNumber n;
            if (!ReadSpelledNumber(f.lands ? f.value : f.csv, &n) || !n.IsWhole() ||
                f.cell.kind != SheetCell::PLAIN || f.csv.find('\0') != std::string::npos)
                continue;
            // A count beyond any whole number the reader holds stays refused.
            if (n.pointAt > 18)
                continue;
            const long long written = n.Whole();
            long long count = std::clamp(written, column.least, column.most);
            count += count % 2;
            f.notice = count != written;
            f.lands = true;
            f.value = Decimal(count);
        }
        return forms;
    }
    case COLUMN_TAKES::VALUE: {
        if (values.dataType == int(ASCII_STRING))
            return TextForms(values.longestString);
        if (values.dataType < 0 || values.dataType > int(FLOATING_PT_32))
            return {};
        const ValueTypeUtilities type(uint32_t(values.dataType));
        const bool isFloat = values.dataType == int(FLOATING_PT_32);
        const long long least = isFloat ? -10000000000LL : std::stoll(type.GetMinValueText());
        const long long most = isFloat ? 10000000000LL : std::stoll(type.GetMaxValueText());
        return NumberForms(least, most, !isFloat);
    }
    case COLUMN_TAKES::CHOICE:
        return ChoiceForms(column.choices);
    case COLUMN_TAKES::TEXT:
        return TextForms(long(column.most));
    case COLUMN_TAKES::NOT_READ:
    default:
        return {};
    }
}

// Whether a landed cell holds what the form says: the same number for number columns, the
// same text (choices without regard to case) for the others.
inline bool LandedAsWritten(const IMPORT_COLUMN& column, const ROW_VALUES& values,
                            const std::string& exported, const std::string& expected) {
    const bool numbers = column.takes == COLUMN_TAKES::WHOLE_NUMBER ||
                         column.takes == COLUMN_TAKES::CHARACTER_COUNT ||
                         (column.takes == COLUMN_TAKES::VALUE && values.dataType >= 0 &&
                          values.dataType <= int(FLOATING_PT_32));
    if (numbers && values.dataType == int(FLOATING_PT_32) && column.takes == COLUMN_TAKES::VALUE) {
        // A float holds the number as written, narrowed to the nearest float.
        SpelledNumber a, b;
        if (!ReadSpelledNumber(exported, &a) || !ReadSpelledNumber(expected, &b))
            return false;
        return std::strtof(exported.c_str(), nullptr) == std::strtof(expected.c_str(), nullptr);
    }
    if (numbers) {
        SpelledNumber a, b;
        return ReadSpelledNumber(exported, &a) && ReadSpelledNumber(expected, &b) &&
               a.negative == b.negative && a.digits == b.digits && a.pointAt == b.pointAt;
    }
    if (column.takes == COLUMN_TAKES::CHOICE) {
        if (exported.size() != expected.size())
            return false;
        for (size_t i = 0; i < exported.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(exported[i])) !=
                std::toupper(static_cast<unsigned char>(expected[i])))
                return false;
        return true;
    }
    return exported == expected;
}

// ---- Generated forms ----

namespace column_forms {

// A float as "%f" writes it.
inline std::string FixedFloatText(float f) {
    char buffer[80];
    return std::string(
        buffer, std::to_chars(buffer, buffer + 80, double(f), std::chars_format::fixed, 6).ptr);
}

// A whole number's spellings as a spreadsheet user writes it (all of which a spreadsheet
// computes with as the number): plain, with a plus, with zero decimals, in scientific form,
// with blanks around it, and with thirty and more digits.
inline std::string SpellWhole(long long n, generated::Values& g) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    const std::string sign = n < 0 ? "-" : "";
    switch (g.Between(0, 5)) {
    case 0:
        return sign.empty() ? "+" + digits : sign + digits;
    case 1:
        return sign + digits + "." + std::string(size_t(g.Between(1, 4)), '0');
    case 2: { // d.dddE+k, every digit kept
        std::string mantissa = digits.substr(0, 1);
        if (digits.size() > 1)
            mantissa += "." + digits.substr(1);
        return sign + mantissa + (g.Chance(50) ? "E+" : "e") + std::to_string(digits.size() - 1);
    }
    case 3:
        return " " + sign + digits + " ";
    case 4:
        return sign + digits + "." + std::string(size_t(g.Between(30, 40)), '0');
    default:
        return sign + digits;
    }
}

// The digits of a whole number with a comma between each three.
inline std::string Grouped(std::string digits) {
    const size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
    for (size_t at = digits.size(); at > start + 3;) {
        at -= 3;
        digits.insert(at, ",");
    }
    return digits;
}

// A number cell in a number format drawn at random, and the text a spreadsheet shows for it,
// spelled here on its own (printf and the date's ISO text): General, decimals, thousands,
// percent, currency, leading zeros, dates and times.
inline void FormattedNumber(generated::Values& g, SheetCell* cell, std::string* shown) {
    char b[80];
    // Sevenths have no tie at any place shown: their rounding is the same everywhere.
    const double seventh = double(g.Between(-7000000, 7000000)) / 7;
    *cell = Number(seventh);
    switch (g.Between(0, 8)) {
    case 0:
        std::snprintf(b, sizeof b, "%.15g", seventh);
        *shown = SheetNumberText(std::strtod(b, nullptr));
        return;
    case 1:
        cell->format = "0.00";
        std::snprintf(b, sizeof b, "%.2f", seventh);
        *shown = b;
        return;
    case 2:
        cell->format = "0";
        std::snprintf(b, sizeof b, "%.0f", seventh);
        *shown = b;
        return;
    case 3:
        cell->format = "#,##0";
        std::snprintf(b, sizeof b, "%.0f", seventh);
        *shown = Grouped(b);
        return;
    case 4:
        cell->number = seventh / 100000;
        cell->format = "0%";
        std::snprintf(b, sizeof b, "%.0f%%", seventh / 1000);
        *shown = b;
        return;
    case 5: {
        const long long n = g.Between(0, 99999);
        *cell = Number(double(n));
        cell->format = "00000";
        std::snprintf(b, sizeof b, "%05lld", n);
        *shown = b;
        return;
    }
    case 6: {
        cell->format = "$#,##0.00";
        std::snprintf(b, sizeof b, "%.2f", std::fabs(seventh));
        const std::string digits = b;
        *shown = std::string(seventh < 0 ? "-" : "") + "$" +
                 Grouped(digits.substr(0, digits.find('.'))) + digits.substr(digits.find('.'));
        return;
    }
    case 7: {
        const long long day = g.Between(61, 2958000);
        *cell = Number(double(day));
        cell->format = "mm/dd/yyyy";
        const std::string iso = SheetDateText(double(day), false);
        *shown = iso.substr(5, 2) + "/" + iso.substr(8, 2) + "/" + iso.substr(0, 4);
        return;
    }
    default: {
        const long long minutes = g.Between(0, 1439);
        *cell = Number(double(minutes) / 1440);
        cell->format = "hh:mm";
        std::snprintf(b, sizeof b, "%02lld:%02lld", minutes / 60, minutes % 60);
        *shown = b;
        return;
    }
    }
}

// Forms drawn at random from what the column takes: numbers over the whole range and beyond it
// (number cells, and texts in the spellings spreadsheets take), fractions, texts of every
// length up to one past the column's bound, choices in any case and words that are none, and
// the typed cells; each says whether it lands, and as what.
inline std::vector<ColumnForm> GeneratedForms(const IMPORT_COLUMN& column, const ROW_VALUES& values,
                                              generated::Values& g, int count) {
    std::vector<ColumnForm> forms;
    const auto add = [&](std::string name, SheetCell cell, std::string csv, bool lands,
                         std::string value) {
        forms.push_back({std::move(name), std::move(cell), std::move(csv), true, true, lands,
                         std::move(value), false});
    };
    // Texts without the bytes the comma-delimited fixtures write as they stand, nor the line
    // text's codes.
    const std::string alphabet = generated::Alphabet(",\"~^<", false);
    const auto texts = [&](long longest) {
        for (int k = 0; k < count; ++k) {
            const size_t length = g.Chance(20) ? size_t(longest) + size_t(g.Between(0, 1))
                                               : size_t(g.Between(0, longest));
            const std::string text = g.Text(length, length, alphabet);
            const bool fits = long(text.size()) <= longest;
            add("a generated text of " + std::to_string(text.size()), Text(text), text, fits,
                fits ? text : "");
            if (g.Chance(50)) {
                // A number cell: the text a spreadsheet shows for it in its number format.
                SheetCell cell;
                std::string shown;
                FormattedNumber(g, &cell, &shown);
                const bool shownFits = long(shown.size()) <= longest;
                add("a generated number shown as " + shown + " (" + cell.format + ")", cell, shown,
                    shownFits, shownFits ? shown : "");
            }
        }
    };
    const auto numbers = [&](long long least, long long most, bool whole) {
        const long long span = most - least;
        for (int k = 0; k < count; ++k) {
            long long n = g.Between(least, most);
            if (g.Chance(15))
                n = g.Chance(50) ? least - g.Between(1, span / 10 + 1)
                                 : most + g.Between(1, span / 10 + 1);
            else if (g.Chance(15))
                n = g.Chance(50) ? least : most;
            const bool in = n >= least && n <= most;
            const std::string value = in ? Decimal(n) : "";
            if (g.Chance(40))
                add("a generated number cell", Number(double(n)), SheetNumberText(double(n)), in,
                    value);
            else {
                const std::string text = SpellWhole(n, g);
                add("a generated number spelled " + text, Text(text), text, in, value);
            }
            if (g.Chance(25) && least < most) {
                // A fraction inside the range, a long spelling of one among them.
                const std::string frac = Decimal(std::clamp(n, least, most - 1)) +
                                         (g.Chance(50) ? ".5" : "." + std::string(30, '0') + "1");
                add("a generated fraction " + frac, Text(frac), frac, !whole, whole ? "" : frac);
            }
        }
    };
    const auto floats = [&] {
        for (int k = 0; k < count; ++k) {
            const float f = g.Float();
            char buffer[80];
            std::string text;
            switch (g.Between(0, 3)) {
            case 0:
                text = std::string(buffer, std::to_chars(buffer, buffer + 80, f).ptr);
                break;
            case 1: // thirty and more digits: a long spelling of a number is the number
                text = std::string(buffer, std::to_chars(buffer, buffer + 80, double(f),
                                                         std::chars_format::scientific, 35)
                                               .ptr);
                break;
            case 2:
                text = FixedFloatText(f);
                break;
            default:
                text = SheetNumberText(double(f));
                break;
            }
            if (g.Chance(30) && text.find('e') != std::string::npos)
                text[text.find('e')] = 'E';
            if (g.Chance(30)) {
                add("a generated float cell", Number(double(f)), SheetNumberText(double(f)), true,
                    SheetNumberText(double(f)));
            } else {
                add("a generated float spelled " + text, Text(text), text, true, text);
            }
            if (g.Chance(15)) {
                const std::string beyond = (g.Chance(50) ? "-" : "") +
                                           std::to_string(g.Between(10000000001LL, 99999999999LL));
                add("a generated float beyond the range", Text(beyond), beyond, false, "");
            }
        }
    };
    switch (column.takes) {
    case COLUMN_TAKES::WHOLE_NUMBER:
        numbers(column.least, column.most, true);
        break;
    case COLUMN_TAKES::VALUE:
        if (values.dataType == int(ASCII_STRING)) {
            texts(values.longestString);
        } else if (values.dataType == int(FLOATING_PT_32)) {
            floats();
        } else if (values.dataType >= 0 && values.dataType < int(FLOATING_PT_32)) {
            const ValueTypeUtilities type(uint32_t(values.dataType));
            numbers(std::stoll(type.GetMinValueText()), std::stoll(type.GetMaxValueText()), true);
        }
        break;
    case COLUMN_TAKES::CHOICE:
        for (int k = 0; k < count; ++k) {
            // The first choice (which keeps the walked row what it is) in any case.
            std::string choice = column.choices[0];
            for (char& c : choice)
                if (g.Chance(50))
                    c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string canonical;
            for (const std::string& c : column.choices)
                if (EqualsNoCase8(c, choice))
                    canonical = c;
            add("a generated choice " + choice, Text(choice), choice, true, canonical);
            const std::string word = g.Text(1, 12, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            bool isChoice = false;
            for (const std::string& c : column.choices)
                isChoice = isChoice || EqualsNoCase8(c, word);
            if (!isChoice)
                add("a generated word " + word, Text(word), word, false, "");
        }
        break;
    case COLUMN_TAKES::TEXT:
        texts(long(column.most));
        break;
    default:
        return {};
    }
    // A boolean, a date and a number are texts a text column takes; no choice is one of them.
    AddTypedForms(
        &forms, column.takes == COLUMN_TAKES::TEXT ||
                    (column.takes == COLUMN_TAKES::VALUE && values.dataType == int(ASCII_STRING)));
    return forms;
}

} // namespace column_forms
