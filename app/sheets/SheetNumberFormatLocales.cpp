#include "SheetNumberFormatParts.h"

#include <algorithm>
#include <cctype>
#include <string>

// Locales and their marks: the locale prefix of a section ("[$-407]", "[$€-1809]"), the
// locales held with their date separators, decimal and thousands marks and names of months and
// days, and where the spreadsheet programs show a locale's forms apart.

namespace sheet_format {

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
        return section->Refuse();
    for (const char c : id) {
        const int digit = std::isdigit(uint8_t(c))                    ? c - '0'
                          : std::isxdigit(uint8_t(c)) ? (std::tolower(uint8_t(c)) - 'a' + 10)
                                                                      : -1;
        if (digit < 0)
            return section->Refuse();
        lcid = lcid * 16 + unsigned(digit);
    }
    // English of the United States and of Great Britain show the names shown here; another
    // language shows its own (see NamesInEnglish); a calendar or other digits (the high bits)
    // are not read; the system's own formats (0xF000 on) show as the reader's system is set,
    // which differs from one machine and one program to the next.
    if (lcid > 0xFFFF) {
        section->Refuse();
    } else if (lcid > 0xEFFF) {
        section->Differ();
    } else if (lcid != 0x409 && lcid != 0x809 && lcid > 2) {
        // 1 and 2 ("[$€-1]", "[$€-2]", the euro of the format dialogs) name no language.
        section->otherLanguage = true;
        section->lcid = unsigned(lcid);
    }
}

namespace {

// Whether a date's '/' stays '/': one program writes the locale's own date separator for it
// ("15.03.2024" of "[$-407]dd/mm/yyyy"), the other keeps the '/', so a locale whose separator
// is not '/' shows such a date apart.
constexpr LocaleForm kLocaleForms[] = {
    {0x0407, false, 0, ',', '.', false},   // German (Germany)
    {0x0807, false, 0, '\0', '\0', false}, // German (Switzerland): its thousands mark apart
    {0x0C07, false, 0, ',', '.', true},    // German (Austria): "Jänner" and "Januar"
    {0x040C, true, 1, ',', '\0', false},   // French (France): its thousands blank apart
    {0x080C, true, 1, ',', '\0', false},   // French (Belgium)
    {0x0410, true, 2, ',', '.', false},    // Italian (Italy)
    {0x040A, true, -1, '\0', '\0', false},  // Spanish (Spain, traditional): its names apart
    {0x0C0A, true, -1, '\0', '\0', false},  // Spanish (Spain)
    {0x0416, true, -1, '\0', '\0', false},  // Portuguese (Brazil)
    {0x0813, true, -1, '\0', '\0', false},  // Dutch (Belgium)
    {0x0413, false, 3, ',', '.', false},   // Dutch (Netherlands)
    {0x0411, true, -1, '.', ',', false},   // Japanese
    {0x0404, true, -1, '.', ',', false},   // Chinese (Taiwan)
    {0x0804, true, -1, '.', ',', false},   // Chinese (PRC)
    {0x0412, true, -1, '.', ',', false},   // Korean
    {0x0C09, true, -1, '.', ',', false},   // English (Australia)
    {0x1009, false, -1, '.', ',', false},  // English (Canada)
    {0x1409, true, -1, '.', ',', false},   // English (New Zealand)
    {0x1809, true, -1, '.', ',', false},   // English (Ireland)
    {0x4009, true, -1, '.', '\0', false},  // English (India): its groups of two digits apart
};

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

} // namespace

const LocaleForm* FormOf(unsigned lcid) {
    for (const LocaleForm& form : kLocaleForms)
        if (form.lcid == lcid)
            return &form;
    return nullptr;
}

const char* const* LocaleNames(int row) { return kLocaleNames[row]; }

const char* LocaleShortMonth(int row, int month) { return kLocaleShortMonths[row][month - 1]; }

// A language other than English names months and days, and the halves of the day, its way.
// Where both programs show them alike they are shown; the shortened months, the halves of the
// day and a date's '/' where the locale writes another separator they show apart; a locale not
// held is not read.
void ReadLocaleDates(Section* section) {
    const std::vector<Piece>& pieces = section->pieces;
    const LocaleForm* form = FormOf(section->lcid);
    // A point among the parts of a time ("hh.mm"): one program writes the locale's decimal
    // mark for it.
    bool time = false, point = false;
    for (const Piece& piece : pieces) {
        time = time || (piece.kind == PieceKind::Date && (piece.text[0] == 'h' ||
                                                          piece.text[0] == 's' ||
                                                          piece.text[0] == '['));
        point = point || (piece.kind == PieceKind::Literal &&
                          piece.text.find('.') != std::string::npos);
    }
    if (time && point)
        return section->Differ();
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        if (piece.kind == PieceKind::DateSeparator && !form)
            return section->Refuse();
        if (piece.kind == PieceKind::DateSeparator && piece.text == "/" && !form->slashKept)
            return section->Differ();
        if (piece.kind != PieceKind::Date)
            continue;
        const bool month = piece.text[0] == 'm' && piece.text.size() >= 3;
        const bool day = piece.text[0] == 'd' && piece.text.size() >= 3;
        if (piece.text == "AM/PM")
            return section->Differ();
        if ((month || day) && (!form || form->names < 0))
            return section->Refuse();
        if (day && piece.text.size() == 3 && !kLocaleNames[form->names][19])
            return section->Differ();
    }
}

// Both programs write the language's decimal and thousands marks where they write them alike
// ("[$-407]0.0" shows "42,0"); a locale not held is not read alike. With a currency symbol
// ("[$€-407]") one program keeps our marks.
void ReadLocaleMarks(Section* section) {
    const LocaleForm* form = FormOf(section->lcid);
    if (!form || !form->decimal || (section->grouping && !form->group) ||
        (section->currency && form->decimal != '.'))
        return section->Differ();
    section->decimalMark = form->decimal;
    section->groupMark = form->group;
}

// One program takes a code's locale from its first section, for every section; the other from
// any. A later section's own marks are shown apart; the first section's marks, where both
// programs write them alike, are every section's.
void ShareFirstSectionMarks(Format* format) {
    // Only a point or thousands marks show the locale's marks.
    const auto marks = [](const Section& s) {
        return s.first < s.pieces.size() && !s.date && (s.point < s.pieces.size() || s.grouping);
    };
    if (!format->sections.empty()) {
        Section& first = format->sections[0];
        const LocaleForm* form = first.otherLanguage ? FormOf(first.lcid) : nullptr;
        // A later section's locale, where the first has none, is every section's in one
        // program ("0.0;[$-40C]0" shows "1,5" there), none in the other.
        const bool laterLocale =
            !first.otherLanguage &&
            std::any_of(format->sections.begin() + 1, format->sections.end(),
                        [](const Section& s) { return s.otherLanguage; });
        if (laterLocale && first.readable && marks(first))
            first.apart = true;
        for (size_t k = 1; k < format->sections.size(); ++k) {
            Section& later = format->sections[k];
            if (!later.readable || !marks(later))
                continue;
            if (laterLocale || later.decimalMark != '.' || later.groupMark != ',')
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
}

} // namespace sheet_format
