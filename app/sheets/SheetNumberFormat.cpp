#include "SheetNumberFormat.h"

#include "CsvText.h"
#include "ReadBudget.h"
#include "Text8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

// The renderer reads each code once into sections of pieces, and shows a number from its
// decimal digits (15 significant ones, as spreadsheets keep them): scaling by a percent or a
// thousands comma moves the decimal point, never multiplies a double, so that no number and no
// code overflows. What it cannot show exactly it answers Unknown for, and the cell is refused.

namespace {

// ---- The pieces of a format section ----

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
    DateSeparator, // a '/' or ':' as written, which a date shows as its locale writes it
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
};

// The characters whose room `_` leaves as one blank on every sheet.
constexpr const char* kNarrowPads = "()-. ";

bool IsDigitPiece(PieceKind kind) {
    return kind == PieceKind::Zero || kind == PieceKind::Hash || kind == PieceKind::Question;
}

bool IsColour(std::string_view name) {
    static const std::array<std::string_view, 8> colours = {"BLACK",   "BLUE", "CYAN",  "GREEN",
                                                            "MAGENTA", "RED",  "WHITE", "YELLOW"};
    const std::string upper = ToUpper8(name);
    for (const std::string_view c : colours)
        if (upper == c)
            return true;
    if (upper.size() > 5 && upper.rfind("COLOR", 0) == 0) {
        for (size_t k = 5; k < upper.size(); ++k)
            if (upper[k] < '0' || upper[k] > '9')
                return false;
        return true;
    }
    return false;
}

// The bytes of the UTF-8 character that starts at `at` (1 for a stray byte).
size_t CharacterBytes(std::string_view code, size_t at) {
    const auto lead = uint8_t(code[at]);
    size_t bytes = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    bytes = std::min(bytes, code.size() - at);
    for (size_t k = 1; k < bytes; ++k)
        if ((uint8_t(code[at + k]) & 0xC0) != 0x80)
            return k;
    return bytes;
}

// Reads a condition ("<=-1") into the section; false for one that is none.
bool ReadCondition(std::string_view inside, Section* section) {
    size_t at = 0;
    const auto next = [&](char c) {
        if (at < inside.size() && inside[at] == c) {
            ++at;
            return true;
        }
        return false;
    };
    if (next('<'))
        section->op = next('=') ? Op::LessEqual : next('>') ? Op::NotEqual : Op::Less;
    else if (next('>'))
        section->op = next('=') ? Op::GreaterEqual : Op::Greater;
    else if (next('='))
        section->op = Op::Equal;
    else
        return false;
    const std::string number(inside.substr(at));
    if (number.empty() || number.size() > 30)
        return false;
    char* end = nullptr;
    section->limit = std::strtod(number.c_str(), &end);
    return end == number.c_str() + number.size() && std::isfinite(section->limit);
}

// A locale prefix "[$sym-LCID]": its symbol a literal; the language of names other than
// English, a calendar or other digits make the section one the import does not read.
void ReadLocale(std::string_view inside, Section* section, std::string* literal) {
    const size_t dash = inside.find('-', 1);
    *literal = std::string(inside.substr(1, dash == std::string_view::npos ? std::string::npos
                                                                           : dash - 1));
    if (dash == std::string_view::npos)
        return; // "[$USD]": the symbol alone, shown as it stands
    section->locale = true;
    section->currency = section->currency || !literal->empty();
    const std::string_view id = inside.substr(dash + 1);
    unsigned long long lcid = 0;
    if (id.empty() || id.size() > 8)
        return void(section->readable = false);
    for (const char c : id) {
        const int digit = std::isdigit(uint8_t(c))                    ? c - '0'
                          : std::isxdigit(uint8_t(c)) ? (std::tolower(uint8_t(c)) - 'a' + 10)
                                                                      : -1;
        if (digit < 0)
            return void(section->readable = false);
        lcid = lcid * 16 + unsigned(digit);
    }
    // English of the United States and of Great Britain show the names shown here; another
    // language shows its own (see NamesInEnglish); a calendar or other digits (the high bits)
    // are not read; the system's own formats (0xF000 on) show as the reader's system is set,
    // which differs from one machine and one program to the next.
    if (lcid > 0xFFFF) {
        section->readable = false;
    } else if (lcid > 0xEFFF) {
        section->readable = false;
        section->differs = true;
    } else if (lcid != 0x409 && lcid != 0x809 && lcid > 2) {
        // 1 and 2 ("[$€-1]", "[$€-2]", the euro of the format dialogs) name no language.
        section->otherLanguage = true;
        section->lcid = unsigned(lcid);
    }
}

// What a locale of a prefix decides in a date or a number, where both programs show it alike.
struct LocaleForm {
    unsigned lcid;
    char dateSeparator; // what a date's '/' shows ('\0': not known; its ':' shows ':')
    int names;          // the row of kLocaleNames of its months and days; -1: not held
    char decimal;       // its decimal mark in a number ('\0': the programs write it apart)
    char group;         // its thousands mark ('\0': the programs write it apart)
};

constexpr LocaleForm kLocaleForms[] = {
    {0x0407, '.', 0, ',', '.'},    // German (Germany)
    {0x0807, '.', 0, '\0', '\0'},  // German (Switzerland): its thousands mark apart
    {0x0C07, '.', 0, ',', '.'},    // German (Austria)
    {0x040C, '/', 1, ',', '\0'},   // French (France): its thousands blank apart
    {0x080C, '/', 1, ',', '\0'},   // French (Belgium)
    {0x0410, '/', 2, ',', '.'},    // Italian (Italy)
    {0x0413, '-', 3, ',', '.'},    // Dutch (Netherlands)
    {0x0411, '/', -1, '.', ','},   // Japanese
    {0x0404, '/', -1, '.', ','},   // Chinese (Taiwan)
    {0x0804, '/', -1, '.', ','},   // Chinese (PRC)
    {0x0412, '-', -1, '.', ','},   // Korean
    {0x0C09, '/', -1, '.', ','},   // English (Australia)
    {0x1009, '\0', -1, '.', ','},  // English (Canada): the programs write its dates apart
    {0x1409, '/', -1, '.', ','},   // English (New Zealand)
    {0x1809, '/', -1, '.', ','},   // English (Ireland)
    {0x4009, '\0', -1, '.', '\0'}, // English (India): its groups of two digits apart
};

const LocaleForm* FormOf(unsigned lcid) {
    for (const LocaleForm& form : kLocaleForms)
        if (form.lcid == lcid)
            return &form;
    return nullptr;
}

// The months, then the days from Sunday, then the days as "ddd" shows them (nullptr: one
// program shortens them otherwise), of the languages held.
const char* const kLocaleNames[][26] = {
    {"Januar",   "Februar",   "M\303\244rz", "April",    "Mai",      "Juni",    "Juli",
     "August",   "September", "Oktober",     "November", "Dezember", "Sonntag", "Montag",
     "Dienstag", "Mittwoch",  "Donnerstag",  "Freitag",  "Samstag",  "So",      "Mo",
     "Di",       "Mi",        "Do",          "Fr",       "Sa"},
    {"janvier",  "f\303\251vrier",  "mars",        "avril",     "mai",
     "juin",     "juillet",         "ao\303\273t", "septembre", "octobre",
     "novembre", "d\303\251cembre", "dimanche",    "lundi",     "mardi",
     "mercredi", "jeudi",           "vendredi",    "samedi",    nullptr},
    {"gennaio",          "febbraio",       "marzo",          "aprile",        "maggio",
     "giugno",           "luglio",         "agosto",         "settembre",     "ottobre",
     "novembre",         "dicembre",       "domenica",       "luned\303\254", "marted\303\254",
     "mercoled\303\254", "gioved\303\254", "venerd\303\254", "sabato",        nullptr},
    {"januari",  "februari",  "maart",     "april",    "mei",      "juni",   "juli",
     "augustus", "september", "oktober",   "november", "december", "zondag", "maandag",
     "dinsdag",  "woensdag",  "donderdag", "vrijdag",  "zaterdag", nullptr},
};

// The months as "mmm" shows them in the languages of kLocaleNames (nullptr: the programs
// shorten it apart, "Mär" and "Mrz", "janv." and "janv").
const char* const kLocaleShortMonths[][12] = {
    {"Jan", "Feb", nullptr, "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {nullptr, nullptr, "mars", nullptr, "mai", "juin", nullptr, "ao\303\273t", nullptr, nullptr,
     nullptr, nullptr},
    {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"},
    {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
};

// The placeholders of a fraction's section: its numerator the run of them before the bar, the
// whole part a run before that, apart from it by literals ("# ?/8", "0/4", "# ??/100").
void ReadFraction(Section* section) {
    const std::vector<Piece>& p = section->pieces;
    const auto refuse = [&] { section->readable = false; };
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
    while (k > 0 && p[k - 1].kind == PieceKind::Literal)
        --k;
    while (k > 0 && IsDigitPiece(p[k - 1].kind))
        section->whole.insert(section->whole.begin(), p[--k].kind);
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

void ReadSection(std::string_view code, Section* section) {
    std::vector<Piece>& pieces = section->pieces;
    const auto literal = [&](std::string_view text) {
        if (!pieces.empty() && pieces.back().kind == PieceKind::Literal)
            pieces.back().text += text;
        else
            pieces.push_back({PieceKind::Literal, std::string(text), false});
    };
    const auto refuse = [&] { section->readable = false; };
    const auto differ = [&] {
        section->readable = false;
        section->differs = true;
    };
    bool afterDigits = false; // a comma here follows digit placeholders
    bool padAfterPercent = false; // "%_)"
    bool sawText = false;
    for (size_t i = 0; i < code.size() && section->readable;) {
        const char c = code[i];
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '"') {
            const size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos)
                return refuse();
            literal(code.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\' || c == '!') {
            if (i + 1 >= code.size())
                return refuse();
            const size_t bytes = CharacterBytes(code, i + 1);
            literal(code.substr(i + 1, bytes));
            i += 1 + bytes;
        } else if (c == '_') {
            // The room of the next character, one whole character of any size: one blank for
            // the narrow characters; the sheets differ on how many blanks a wider one makes.
            if (i + 1 >= code.size() || !std::strchr(kNarrowPads, code[i + 1]))
                return differ();
            padAfterPercent =
                padAfterPercent || (!pieces.empty() && pieces.back().kind == PieceKind::Percent);
            literal(" ");
            i += 1 + CharacterBytes(code, i + 1);
        } else if (c == '*') {
            // A fill repeats its character to the width of the column: a fill of blanks shows
            // as nothing, any other depends on the column, which no text column has.
            if (i + 1 >= code.size() || code[i + 1] != ' ')
                return differ();
            i += 2;
        } else if (c == '[') {
            const size_t end = code.find(']', i);
            if (end == std::string_view::npos)
                return refuse();
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            const char head =
                inside.empty() ? '\0' : char(std::tolower(static_cast<unsigned char>(inside[0])));
            if (head == '$') {
                // Two locales in one section: one program reads none of the code (and shows
                // General), the other the last of them.
                const bool second = section->locale;
                std::string symbol;
                ReadLocale(inside, section, &symbol);
                if (second && section->locale)
                    return differ();
                literal(symbol);
            } else if ((head == 'h' || head == 'm' || head == 's') &&
                       inside.find_first_not_of(inside[0]) == std::string_view::npos &&
                       inside.size() <= 2) {
                // Elapsed time: "[h]", "[mm]"; three letters and more ("[hhh]") are not read.
                pieces.push_back({PieceKind::Date, "[" + std::string(1, head) +
                                                       std::string(inside.size() - 1, head) + "]",
                                  false});
                section->date = true;
            } else if (head == '<' || head == '>' || head == '=') {
                if (section->op != Op::None || !ReadCondition(inside, section))
                    return refuse();
            } else if (ToUpper8(inside).rfind("DBNUM", 0) == 0) {
                // Digits of another script, which a language other than English writes; in
                // English both programs show the digits as ours.
                section->otherDigits = true;
            } else if (!IsColour(inside)) {
                return refuse(); // a calendar, a word
            }
            i = end + 1;
        } else if (c == '0' || c == '#' || c == '?') {
            if (section->scale > 0)
                return refuse(); // a placeholder after the thousands that divide
            if (section->date && c == '0')
                return refuse(); // a zero among a date's parts (its seconds take ".00")
            pieces.push_back({c == '0'   ? PieceKind::Zero
                              : c == '#' ? PieceKind::Hash
                                         : PieceKind::Question,
                              {},
                              false});
            afterDigits = true;
            ++i;
        } else if (c == '.') {
            // After seconds, a fraction of them ("ss.00").
            if (section->date && !pieces.empty() && pieces.back().kind == PieceKind::Date &&
                pieces.back().text[0] == 's' &&
                i + 1 < code.size() && code[i + 1] == '0') {
                size_t zeros = 0;
                while (i + 1 + zeros < code.size() && code[i + 1 + zeros] == '0')
                    ++zeros;
                if (zeros > 3 || section->secondDigits != 0)
                    return refuse();
                section->secondDigits = int(zeros);
                pieces.push_back({PieceKind::Date, "." + std::string(zeros, '0'), false});
                i += 1 + zeros;
                continue;
            }
            if (section->date) {
                literal(".");
                ++i;
                continue;
            }
            if (section->scale > 0)
                return differ(); // a point after dividing commas: one sheet leaves it out
            pieces.push_back({PieceKind::Point, {}, false});
            ++i;
        } else if (c == ',') {
            // Between placeholders: thousands; after the last of them: divide by a thousand.
            const bool digitFollows =
                i + 1 < code.size() &&
                (code[i + 1] == '0' || code[i + 1] == '#' || code[i + 1] == '?');
            // Among the decimals ("0.0,0") both programs leave it out; after a literal that
            // follows the digits ("0 ,") it is not read.
            const bool afterPoint =
                std::any_of(pieces.begin(), pieces.end(),
                            [](const Piece& piece) { return piece.kind == PieceKind::Point; });
            if (afterDigits && !pieces.empty() && pieces.back().kind == PieceKind::Literal)
                return refuse();
            if (afterDigits && digitFollows)
                section->grouping = section->grouping || !afterPoint;
            else if (afterDigits)
                ++section->scale;
            else
                literal(",");
            ++i;
        } else if (c == '%') {
            pieces.push_back({PieceKind::Percent, {}, false});
            ++section->percents;
            ++i;
        } else if ((lower == 'e') && i + 1 < code.size() &&
                   (code[i + 1] == '+' || code[i + 1] == '-') && !section->date) {
            if (c == 'e' || code[i + 1] == '-')
                return differ(); // the sheets differ on the case of its letter, and on "E-"
            pieces.push_back({PieceKind::Exponent, {}, code[i + 1] == '+'});
            i += 2;
        } else if (c == '/') {
            // After placeholders, a fraction's bar and its denominator: digits ("/8", "/100")
            // or the '?' places of one found ("/??"). A slash in a date is its text.
            if (!afterDigits || section->date) {
                pieces.push_back({PieceKind::DateSeparator, "/", false});
                ++i;
                continue;
            }
            if (section->isFraction)
                return refuse();
            section->isFraction = true;
            size_t j = i + 1;
            if (j < code.size() && code[j] >= '1' && code[j] <= '9') {
                while (j < code.size() && code[j] >= '0' && code[j] <= '9' && j - i <= 6)
                    section->denominator = section->denominator * 10 + (code[j++] - '0');
            } else {
                while (j < code.size() && code[j] == '?')
                    ++j;
                section->denominatorPlaces = j - i - 1;
                if (section->denominatorPlaces == 0 || section->denominatorPlaces > 3 ||
                    (j < code.size() && (code[j] == '0' || code[j] == '#')))
                    return refuse();
            }
            if (j < code.size() && code[j] >= '0' && code[j] <= '9')
                return refuse();
            pieces.push_back({PieceKind::FractionBar, {}, false});
            i = j;
        } else if (code.substr(i).size() >= 5 && ToUpper8(code.substr(i, 5)) == "AM/PM") {
            // Shown in capitals, as a spreadsheet shows it, written so or in small letters.
            if (code.substr(i, 5) != "AM/PM" && code.substr(i, 5) != "am/pm")
                return differ(); // "Am/pm": the sheets differ on its case
            pieces.push_back({PieceKind::Date, "AM/PM", false});
            section->date = section->twelveHours = true;
            i += 5;
        } else if (code.substr(i).size() >= 3 && ToUpper8(code.substr(i, 3)) == "A/P") {
            // In the case the code writes it.
            const std::string_view ap = code.substr(i, 3);
            if (ap != "a/p")
                return differ(); // "A/P": the sheets differ on its case
            pieces.push_back({PieceKind::Date, std::string(ap), false});
            section->date = section->twelveHours = true;
            i += 3;
        } else if (code.substr(i).size() >= 7 && ToUpper8(code.substr(i, 7)) == "GENERAL") {
            if (section->percents > 0)
                return refuse();
            pieces.push_back({PieceKind::General, {}, false});
            section->general = true;
            i += 7;
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            size_t run = 1;
            while (i + run < code.size() &&
                   std::tolower(static_cast<unsigned char>(code[i + run])) == lower)
                ++run;
            if (run > 5)
                return refuse();
            pieces.push_back({PieceKind::Date, std::string(run, lower), false});
            section->date = true;
            i += run;
        } else if (c == '@') {
            section->text = true;
            sawText = true;
            ++i;
        } else if (lower == 'e' || lower == 'g' || lower == 'b') {
            // The year and the name of an era, a year of the Buddhist calendar: one program
            // shows its own count, or the letters as they stand.
            return differ();
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            return refuse(); // a letter with a meaning the import does not read
        } else if (c == ';') {
            return refuse();
        } else if (c == ':') {
            pieces.push_back({PieceKind::DateSeparator, ":", false});
            ++i;
        } else {
            const size_t bytes = CharacterBytes(code, i);
            literal(code.substr(i, bytes));
            i += bytes;
        }
    }
    // A '/' or ':' outside a date is its text.
    if (!section->date)
        for (Piece& piece : pieces)
            if (piece.kind == PieceKind::DateSeparator)
                piece.kind = PieceKind::Literal;
    (void)sawText;
    if (!section->readable)
        return;
    if (section->otherDigits && section->otherLanguage)
        return differ(); // one program writes the language's digits ("[DBNum1][$-411]")
    // A language other than English names months and days, and the halves of the day, its
    // way, and writes its dates with separators of its own ("[$-407]dd/mm/yyyy" shows
    // "15.03.2024"). Where both programs show them alike they are shown; the shortened months
    // and the halves of the day they show apart; a locale not held is not read.
    if (section->otherLanguage && section->date) {
        const LocaleForm* form = FormOf(section->lcid);
        for (size_t k = 0; k < pieces.size(); ++k) {
            const Piece& piece = pieces[k];
            if (piece.kind == PieceKind::DateSeparator && (!form || !form->dateSeparator))
                return refuse();
            if (piece.kind != PieceKind::Date)
                continue;
            const bool month = piece.text[0] == 'm' && piece.text.size() >= 3;
            const bool day = piece.text[0] == 'd' && piece.text.size() >= 3;
            if (piece.text == "AM/PM" || piece.text == "A/P" || piece.text == "a/p")
                return differ();
            if ((month || day) && (!form || form->names < 0))
                return refuse();
            if (day && piece.text.size() == 3 && !kLocaleNames[form->names][19])
                return differ();
        }
    }
    if (section->isFraction)
        return ReadFraction(section);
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
        // Both programs write the language's decimal and thousands marks where they write
        // them alike ("[$-407]0.0" shows "42,0"); a locale not held is not read alike.
        // With a currency symbol ("[$€-407]") one program keeps our marks.
        const LocaleForm* form = FormOf(section->lcid);
        if (!form || !form->decimal || (section->grouping && !form->group) ||
            (section->currency && form->decimal != '.'))
            return differ();
        section->decimalMark = form->decimal;
        section->groupMark = form->group;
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
                // '#' or '?' places before the zeros ("E+#0", "E+?") show the exponent's
                // digits, at least one; after a zero, or mixed, they are not read alike.
                if (!section->exponentDigits.empty() &&
                    section->exponentDigits.back() != p[k].kind && (p[k].kind != PieceKind::Zero))
                    return differ();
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
        // A currency symbol before a mantissa: one program reads the mantissa otherwise.
        if (section->currency)
            return differ();
    }
    if (section->whole.empty() && section->grouping)
        return refuse();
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

// The sections of a code, split at the semicolons outside quotes, escapes and brackets.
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

// ---- Numbers as decimal digits ----

// A number not negative as its significant decimal digits (15 at most, no trailing zeros) and
// where the point stands: the value is 0.digits times 10 to the `point`. Zero has no digits.
struct Decimal {
    std::string digits;
    long long point = 0;
};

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
        // A whole number past 15 digits shows its 15 digits and zeros after them, on both
        // programs (9007199254740993 as "9007199254740990").
        // Both programs round the number's 15 digits, half away from zero: 1.005 (a double a
        // little below it) shows "1.01" in "0.00". Scaled by a percent or a thousand, one of
        // them rounds the scaled double instead: 1.005 in "0%" (100.49999999999999) shows
        // "100%" there and "101%" from the 15 digits; 0.075 (7.5 scaled) "8%" in both.
        if (s.percents > 0 || s.scale > 0) {
            const double scaled = value * std::pow(100.0, s.percents) / std::pow(1000.0, s.scale);
            if (AmbiguousHalf(d, (long long)s.fraction.size(), scaled))
                return FormatShown::Differs;
        }
        d = Round(d, (long long)s.fraction.size());
    }
    if (d.point > 400)
        return FormatShown::Unknown;
    std::string wholeDigits, fractionDigits;
    Split(d, s.fraction.size(), &wholeDigits, &fractionDigits);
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
        std::string e = std::to_string(power < 0 ? -power : power);
        const size_t zeros =
            size_t(std::count(s.exponentDigits.begin(), s.exponentDigits.end(), PieceKind::Zero));
        // An exponent of 0 in places without a zero, after several whole places or a mantissa
        // without a point: one program shows no digit for it ("1E+"), the other "0".
        if (power == 0 && zeros == 0 && (s.whole.size() > 1 || s.point == p.size()))
            return FormatShown::Differs;
        if (e.size() < zeros)
            e.insert(0, zeros - e.size(), '0');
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
        if (scaled - below == 0.5)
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
    const bool blankFraction = numerator == 0 && hasWhole && s.denominator == 0;
    if (numerator == 0 && !blankFraction &&
        (hasWhole || (s.denominator != 0 && s.numerator.back() != PieceKind::Zero)))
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

const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
const char* const kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                              "Thursday", "Friday", "Saturday"};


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
    // The locale of a prefix: its date separator, and its names where it has its own.
    const LocaleForm* form = s.otherLanguage ? FormOf(s.lcid) : nullptr;
    const char* const* names = form && form->names >= 0 ? kLocaleNames[form->names] : nullptr;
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
            *out += piece.text == "/" && form ? form->dateSeparator : piece.text[0];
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
                form && form->names >= 0 ? kLocaleShortMonths[form->names][month - 1] : nullptr;
            if (t.size() == 3 && form && form->names >= 0 && !shortName)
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
            *out += "." + digits;
        } else if (t == "AM/PM") {
            *out += hour < 12 ? "AM" : "PM";
        } else if (t == "A/P" || t == "a/p") {
            const bool lower = t[0] == 'a';
            *out += hour < 12 ? (lower ? "a" : "A") : (lower ? "p" : "P");
        } else if (t[0] == '[') {
            if (serial >= 50000)
                return FormatShown::Differs; // past what one sheet shows of elapsed time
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

bool Holds(Op op, double limit, double number) {
    switch (op) {
    case Op::Less:
        return number < limit;
    case Op::LessEqual:
        return number <= limit;
    case Op::Greater:
        return number > limit;
    case Op::GreaterEqual:
        return number >= limit;
    case Op::Equal:
        return number == limit;
    case Op::NotEqual:
        return number != limit;
    case Op::None:
        return true;
    }
    return false;
}

uint64_t SectionBytes(const Section& s) {
    uint64_t bytes = sizeof(Section);
    for (const Piece& piece : s.pieces)
        bytes += sizeof(Piece) + piece.text.capacity();
    for (const auto& literal : s.wholeLiterals)
        bytes += sizeof(literal) + literal.second.capacity();
    return bytes + s.whole.capacity() + s.fraction.capacity() + s.exponentDigits.capacity() +
           s.numerator.capacity();
}

} // namespace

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

// A code read: its sections for numbers (a text section left out), or why it is not read.
struct SheetNumberFormats::Format {
    std::string code;   // UTF-8; the first kQuotedFormatCode characters of a longer code
    size_t characters = 0;
    bool tooLong = false;
    bool general = false;
    long builtIn = -1; // a built-in id without a known code: refused by it
    std::vector<Section> sections;
    bool conditional = false;
    bool calendar = false; // a section shows a day, a month or a year
    bool anyGeneral = false; // a section (or the text section alone) shows General
    // Why a code with a section the import does not read is refused: Differs where each such
    // section is one that the spreadsheet programs show apart.
    FormatShown refusal = FormatShown::Unknown;

    uint64_t Bytes() const {
        uint64_t bytes = sizeof(Format) + code.capacity();
        for (const Section& s : sections)
            bytes += SectionBytes(s);
        return bytes;
    }
};

namespace {

using Format = SheetNumberFormats::Format;

size_t CountCharacters(std::string_view utf8) {
    size_t characters = 0;
    for (const char c : utf8)
        characters += (uint8_t(c) & 0xC0) != 0x80;
    return characters;
}

// The first `characters` characters of a UTF-8 text.
std::string_view Head(std::string_view utf8, size_t characters) {
    // At most four bytes a character: stray continuation bytes count too.
    size_t at = 0, seen = 0;
    while (at < utf8.size() && at < 4 * characters) {
        if ((uint8_t(utf8[at]) & 0xC0) != 0x80 && seen++ == characters)
            break;
        ++at;
    }
    return utf8.substr(0, at);
}

std::unique_ptr<Format> ReadFormat(std::string_view code) {
    auto format = std::make_unique<Format>();
    format->characters = CountCharacters(code);
    if (format->characters > kLongestFormatCode) {
        format->tooLong = true;
        format->code = std::string(Head(code, kQuotedFormatCode));
        return format;
    }
    format->code = std::string(code);
    // "General" as a sheet writes it; another case of it reads as a section of General.
    if (code.empty() || code == "General") {
        format->general = true;
        return format;
    }
    const std::vector<std::string_view> texts = SplitSections(code);
    // The sections of texts: the fourth, whatever it holds, and a last one with '@' ("m/d/yyyy;@",
    // as the format dialogs write their dates). Numbers never fall to them; a code of nothing
    // else shows numbers as General.
    // General in any section, that of texts too, keeps the bounds of General (see ShowIn).
    size_t numberSections = std::min<size_t>(texts.size(), 3);
    bool textOnly = true;
    for (size_t k = 0; k < texts.size(); ++k) {
        Section probe;
        ReadSection(texts[k], &probe);
        textOnly = textOnly && (k >= numberSections || probe.text);
        format->anyGeneral = format->anyGeneral || probe.general;
    }
    if (textOnly) {
        format->anyGeneral = format->general = true;
        return format;
    }
    if (numberSections == texts.size() && numberSections > 1) {
        Section last;
        ReadSection(texts.back(), &last);
        if (last.text)
            --numberSections;
    }
    for (size_t k = 0; k < numberSections; ++k) {
        Section section;
        ReadSection(texts[k], &section);
        if (section.text) {
            // '@' in a section for numbers: one program shows nothing for the numbers that
            // fall to it, or the section's own literals; the other sections are read.
            section.apart = true;
        }
        format->conditional = format->conditional || section.op != Op::None;
        for (size_t j = 0; j < section.pieces.size(); ++j) {
            const Piece& piece = section.pieces[j];
            if (piece.kind == PieceKind::Date &&
                (piece.text[0] == 'y' || (piece.text[0] == 'd' && piece.text.size() <= 2) ||
                 (piece.text[0] == 'm' && (piece.text.size() > 2 || !IsMinute(section.pieces, j)))))
                format->calendar = true;
        }
        format->anyGeneral = format->anyGeneral || section.general;
        format->sections.push_back(std::move(section));
    }
    if (format->sections.empty())
        format->general = true;
    // One program takes a code's locale from its first section, for every section; the other
    // from any. A later section's own marks are shown apart; the first section's marks, where
    // both programs write them alike, are every section's.
    if (!format->sections.empty()) {
        const Section& first = format->sections[0];
        const LocaleForm* form = first.otherLanguage ? FormOf(first.lcid) : nullptr;
        for (size_t k = 1; k < format->sections.size(); ++k) {
            Section& later = format->sections[k];
            // Only a point or thousands marks show the locale's marks.
            const bool marks = later.first < later.pieces.size() && !later.date &&
                               (later.point < later.pieces.size() || later.grouping);
            if (!later.readable || !marks)
                continue;
            if (later.decimalMark != '.' || later.groupMark != ',')
                later.apart = true;
            else if (form && (!form->decimal || (later.grouping && !form->group) ||
                              (first.currency && form->decimal != '.')))
                later.apart = true;
            else if (form && !later.otherLanguage) {
                later.decimalMark = form->decimal;
                later.groupMark = form->group;
            }
        }
    }
    // A code with a section the import does not read is not read: a sheet that does not read
    // one section of a code reads none of it.
    bool readable = texts.size() <= 4, differs = readable;
    for (const Section& section : format->sections) {
        readable = readable && section.readable;
        differs = differs && (section.readable || section.differs);
    }
    if (!readable) {
        format->refusal = differs ? FormatShown::Differs : FormatShown::Unknown;
        format->general = false;
        format->sections.clear();
    }
    return format;
}

// The section that shows `number` and whether the number keeps its minus in it; null when no
// section of the code shows it as the import reads it.
const Section* PickSection(const Format& f, double number, bool* minus) {
    const std::vector<Section>& s = f.sections;
    *minus = false;
    if (s.empty())
        return nullptr;
    if (!f.conditional) {
        if (s.size() == 1) {
            *minus = number < 0;
            return &s[0];
        }
        if (number < 0)
            return &s[1];
        if (number == 0 && s.size() >= 3)
            return &s[2];
        return &s[0];
    }
    // With conditions: the first section whose condition holds, and the next one without a
    // condition for what no condition holds. A negative number keeps its minus unless the
    // condition of its section asks for numbers below zero.
    // Of a negative number in a section for what its condition holds (a code of two
    // sections): a section for numbers below zero ("[<0]", "[<=0]") shows it without its
    // minus. The sheets differ on the others.
    const auto keepsMinus = [&](const Section& section) {
        return number < 0 && !((section.op == Op::Less || section.op == Op::LessEqual) &&
                               section.limit == 0);
    };
    // A negative number in a section of a limit below zero ("[<=-1]0;0" of -19.99): one program
    // shows its minus, the other not.
    if (number < 0 && s[0].op != Op::None && s[0].limit < 0)
        return nullptr;
    if (number < 0) {
        const Section& first = s[0];
        const bool belowZero =
            (first.op == Op::Less || first.op == Op::LessEqual) && first.limit <= 0;
        if (s.size() != 2 || s[1].op != Op::None || !belowZero ||
            !Holds(first.op, first.limit, number))
            return nullptr;
    }
    if (s[0].op != Op::None && Holds(s[0].op, s[0].limit, number)) {
        *minus = keepsMinus(s[0]);
        return &s[0];
    }
    if (s[0].op == Op::None || s.size() < 2)
        return nullptr;
    if (s[1].op == Op::None) {
        // What no condition holds for; the sheets differ on the minus of a negative number.
        if (s.size() > 2 || number < 0)
            return nullptr;
        return &s[1];
    }
    if (Holds(s[1].op, s[1].limit, number)) {
        *minus = keepsMinus(s[1]);
        return &s[1];
    }
    if (s.size() < 3 || s[2].op != Op::None || number < 0)
        return nullptr;
    return &s[2];
}

FormatShown ShowIn(const Format& f, double number, bool date1904, std::string* text) {
    text->clear();
    if (f.tooLong)
        return FormatShown::TooLong;
    if (f.builtIn >= 0)
        return f.refusal;
    if (!std::isfinite(number))
        return FormatShown::Unknown;
    // Below the smallest normal double: no sheet holds it (one shows fewer digits of it).
    if (number != 0 && std::fabs(number) < 2.2250738585072014e-308)
        return FormatShown::Differs;
    // The largest doubles one program reads from a workbook as infinite ("INF").
    if (std::fabs(number) >= 1.797693134862315e308)
        return FormatShown::Differs;
    std::string utf8;
    bool minus = false;
    // General in a code of its own shows an exponent below 1e-9; in a code of other sections
    // one sheet shows the digits. Beyond 15 digits the sheets differ (a column's width, an
    // exponent's digits), whatever section shows the number.
    if ((f.anyGeneral || f.general) && std::fabs(number) >= 1e15)
        return FormatShown::Differs;
    const bool generalAlone =
        f.sections.size() == 1 && f.sections[0].general && f.sections[0].pieces.size() == 1;
    if (f.anyGeneral && !generalAlone && number != 0 && std::fabs(number) < 1e-9)
        return FormatShown::Differs;
    // A small number of many digits in General: one program shows it with an exponent and
    // all its digits ("1.23456789E-09"), the other rounds it to six ("1.23457E-09").
    if ((f.anyGeneral || f.general) && number != 0 && std::fabs(number) < 1e-4 &&
        ToDecimal(number).digits.size() > 6)
        return FormatShown::Differs;
    if (f.general) {
        utf8 = GeneralText(ToDecimal(number));
        minus = number < 0;
    } else {
        const Section* s = PickSection(f, number, &minus);
        if (!s || s->apart)
            return f.sections.empty() ? f.refusal : FormatShown::Differs;
        const double value = std::fabs(number);
        if (s->date) {
            // Before 1900-03-01 the sheets count the days otherwise: a code that shows a day,
            // a month or a year in any section shows none of them.
            if (number < 0 || (!date1904 && number < 61 && f.calendar))
                return FormatShown::Differs;
            if (const FormatShown shown = ShowDate(value, date1904, *s, &utf8);
                shown != FormatShown::Shown)
                return shown;
            minus = false;
        } else if (s->general) {
            for (const Piece& piece : s->pieces)
                utf8 += piece.kind == PieceKind::General ? GeneralText(ToDecimal(value))
                        : piece.kind == PieceKind::Percent ? "%"
                                                           : piece.text;
        } else {
            bool zero = false;
            if (number == 0 && std::signbit(number) && s->exponent < s->pieces.size())
                return FormatShown::Differs; // "-0" in scientific form: the sheets differ
            if (const FormatShown shown = s->isFraction ? ShowFraction(value, *s, &utf8, &zero)
                                                        : ShowNumber(value, *s, &utf8, &zero);
                shown != FormatShown::Shown)
                return shown;
            // A section without a digit shows no number, and the sheets differ on its minus.
            if (minus && s->first == s->pieces.size())
                return FormatShown::Differs;
            // A negative number that rounds to zero shows no minus; -0 itself in a fraction of a
            // whole part keeps it ("-0    ").
            if (zero)
                minus = s->isFraction && !s->whole.empty() && number == 0 && std::signbit(number);
        }
    }
    if (minus)
        utf8.insert(0, "-");
    if (!utf8.empty() && utf8.find_first_not_of('#') == std::string::npos)
        return FormatShown::Unknown; // what a sheet shows for a number it cannot show
    std::string missing;
    if (!CsvLineFromUtf8(utf8, text, &missing)) {
        *text = missing;
        return FormatShown::NoCodePage;
    }
    return FormatShown::Shown;
}

} // namespace

SheetNumberFormats::SheetNumberFormats(std::shared_ptr<ReadBudget> budget)
    : m_budget(std::move(budget)) {
    auto general = std::make_unique<Format>();
    general->general = true;
    m_formats.push_back(std::move(general));
}

SheetNumberFormats::~SheetNumberFormats() {
    if (m_budget)
        m_budget->Release(m_charged);
}

uint16_t SheetNumberFormats::Add(std::string_view code) {
    if (code.empty() || code == "General")
        return 0; // as ReadFormat reads it: another case of it is a section of General
    // A code is looked up by its first bytes past the longest read: a longer one is refused
    // whatever follows, and is never held whole.
    const std::string key(code.substr(0, std::min(code.size(), 4 * kLongestFormatCode + 4)));
    if (const auto found = m_byCode.find(key); found != m_byCode.end())
        return found->second;
    if (m_formats.size() >= kFormatNotHeld)
        return kFormatNotHeld;
    return Hold(key, ReadFormat(code));
}

uint16_t SheetNumberFormats::AddBuiltIn(long id) {
    bool known = false;
    const std::string code = BuiltInNumberFormat(id, &known);
    if (known)
        return Add(code);
    return HoldBuiltIn(id, FormatShown::Unknown);
}

uint16_t SheetNumberFormats::AddUnwrittenBuiltIn(long id) {
    if ((id >= 5 && id <= 8) || (id >= 41 && id <= 44))
        return HoldBuiltIn(id, FormatShown::Differs);
    return AddBuiltIn(id);
}

uint16_t SheetNumberFormats::HoldBuiltIn(long id, FormatShown refusal) {
    // Apart from the codes: a code may read as any id's key would.
    const long key = refusal == FormatShown::Differs ? -id - 1 : id;
    if (const auto found = m_byBuiltIn.find(key); found != m_byBuiltIn.end())
        return found->second;
    if (m_formats.size() >= kFormatNotHeld)
        return kFormatNotHeld;
    auto format = std::make_unique<Format>();
    format->builtIn = id;
    format->refusal = refusal;
    const uint16_t index = Hold({}, std::move(format));
    m_byBuiltIn.emplace(key, index);
    return index;
}

uint16_t SheetNumberFormats::Hold(std::string key, std::unique_ptr<Format> format) {
    const uint64_t bytes = format->Bytes() + 2 * key.capacity() + 64;
    if (m_budget)
        m_budget->Charge(bytes, "the number formats of the workbook");
    m_charged += bytes;
    const uint16_t index = uint16_t(m_formats.size());
    m_formats.push_back(std::move(format));
    if (!key.empty())
        m_byCode.emplace(std::move(key), index);
    return index;
}

FormatShown SheetNumberFormats::Show(double number, uint16_t format, std::string* text) const {
    const uint16_t index = format & kFormatIndexMask;
    if (index >= m_formats.size()) {
        text->clear();
        return FormatShown::Unknown;
    }
    return ShowIn(*m_formats[index], number, (format & kFormat1904) != 0, text);
}

std::string SheetNumberFormats::Quoted(uint16_t format) const {
    const uint16_t index = format & kFormatIndexMask;
    if (index >= m_formats.size())
        return "a format past the " + std::to_string(kFormatNotHeld - 1) + " a workbook may hold";
    const Format& f = *m_formats[index];
    if (f.general && f.code.empty())
        return "General";
    if (f.builtIn >= 0)
        return "built-in format " + std::to_string(f.builtIn);
    if (f.characters > kQuotedFormatCode || f.code.size() > 4 * kQuotedFormatCode)
        return std::string(Head(f.code, kQuotedFormatCode)) + "...";
    return f.code;
}

size_t SheetNumberFormats::CodeCharacters(uint16_t format) const {
    const uint16_t index = format & kFormatIndexMask;
    return index < m_formats.size() ? m_formats[index]->characters : 0;
}

FormatShown ShowNumberInFormat(double number, std::string_view code, bool date1904,
                               std::string* text) {
    const std::unique_ptr<Format> format = ReadFormat(code);
    return ShowIn(*format, number, date1904, text);
}

std::string BuiltInNumberFormat(long id, bool* known) {
    if (known)
        *known = true;
    switch (id) {
    case 0:
        return {};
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
    case 41:
        return "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)";
    case 42:
        return "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)";
    case 43:
        return "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)";
    case 44:
        return "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)";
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
        // 23-36 and 50-81: dates, times and numbers whose codes the writer's language decides
        // (the East Asian and Thai forms); any other id names no built-in format.
        if (known)
            *known = false;
        return {};
    }
}
