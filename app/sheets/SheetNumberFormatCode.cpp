#include "SheetNumberFormatParts.h"

#include "Text8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The code of a number format and its sections: a code is split at its semicolons, each
// section read once into pieces (literals, placeholders, date parts), its condition, colour
// and locale prefix; and the section that shows a number is chosen.

namespace sheet_format {

namespace {

// The characters whose room `_` leaves as one blank on every sheet.
constexpr const char* kNarrowPads = "()-. ";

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

// Reads one section of a code into its pieces, then where its number, fraction or date
// places are; a section the import does not read is marked so (Section::readable).
void ReadSection(std::string_view code, Section* section) {
    std::vector<Piece>& pieces = section->pieces;
    const auto literal = [&](std::string_view text) {
        if (!pieces.empty() && pieces.back().kind == PieceKind::Literal)
            pieces.back().text += text;
        else
            pieces.push_back({PieceKind::Literal, std::string(text), false});
    };
    const auto refuse = [&] { section->Refuse(); };
    const auto differ = [&] { section->Differ(); };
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
            } else if (std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) {
                           return piece.kind != PieceKind::Literal || !piece.text.empty();
                       })) {
                return differ(); // a colour after the section's start: one program shows nothing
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
            // One program shows "a" or "p" in the case the code writes, the other the
            // capitals, or of "a/p" the letters as they stand and the hours of a whole day.
            return differ();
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
    // General in a language other than English: one program writes its decimal mark.
    if (section->general && section->otherLanguage)
        return section->Differ();
    if (section->otherLanguage && section->date) {
        ReadLocaleDates(section);
        if (!section->readable)
            return;
    }
    if (section->isFraction)
        return ReadFraction(section);
    ReadNumberPlaces(section, padAfterPercent);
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

} // namespace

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

uint64_t SectionBytes(const Section& s) {
    uint64_t bytes = sizeof(Section);
    for (const Piece& piece : s.pieces)
        bytes += sizeof(Piece) + piece.text.capacity();
    for (const auto& literal : s.wholeLiterals)
        bytes += sizeof(literal) + literal.second.capacity();
    return bytes + s.whole.capacity() + s.fraction.capacity() + s.exponentDigits.capacity() +
           s.numerator.capacity();
}

std::unique_ptr<Format> ReadFormat(std::string_view code) {
    auto format = std::make_unique<Format>();
    format->characters = Utf8CharacterCount(code);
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
    size_t textSections = 0;
    for (size_t k = 0; k < texts.size(); ++k) {
        Section probe;
        ReadSection(texts[k], &probe);
        textOnly = textOnly && (k >= numberSections || probe.text);
        textSections += probe.text ? 1 : 0;
        format->anyGeneral = format->anyGeneral || probe.general;
    }
    // '@' in two sections ("@;@", "0;0;@;@"): one program reads none of the code.
    if (textSections > 1) {
        format->refusal = FormatShown::Differs;
        return format;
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
    ShareFirstSectionMarks(format.get());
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
    // condition for what no condition holds. The programs put a negative number's minus apart:
    // one shows it in the first section alone, and there not where a code of two sections
    // gives it to numbers below zero ("[<0]", "[<=0]"), nor in a section without digits; the
    // other in every section, but not in one for numbers below a limit under zero ("[<-5]",
    // "[<=-1]", "[=-1]") or below zero ("[<0]"), and in the section of the rest of a code of
    // two sections only after one for numbers from a limit not below zero up ("[>=0]",
    // "[>100]") or for one number ("[=5]"). Shown where both put it alike.
    if (number < 0) {
        const auto below = [](const Section& section) {
            return (section.limit < 0 && (section.op == Op::Less || section.op == Op::LessEqual ||
                                          section.op == Op::Equal)) ||
                   (section.limit == 0 && section.op == Op::Less);
        };
        const Section* picked = nullptr;
        bool firstKeeps = false, everyKeeps = false;
        if (s[0].op == Op::None || s.size() > 3)
            return nullptr;
        if (s.size() == 2 && s[1].op == Op::None) {
            if (Holds(s[0].op, s[0].limit, number)) {
                picked = &s[0];
                firstKeeps = !(s[0].limit == 0 && (s[0].op == Op::Less || s[0].op == Op::LessEqual));
                everyKeeps = !below(s[0]);
            } else {
                picked = &s[1];
                everyKeeps = s[0].op == Op::Equal ||
                             (s[0].limit >= 0 && (s[0].op == Op::Greater ||
                                                  s[0].op == Op::GreaterEqual));
            }
        } else if (s.size() == 3 && s[1].op != Op::None && s[2].op == Op::None &&
                   !(s[0].limit == 0 && s[1].limit == 0)) {
            // (Two limits of zero one program may read as a code for numbers below zero.)
            if (Holds(s[0].op, s[0].limit, number)) {
                picked = &s[0];
                firstKeeps = true;
                everyKeeps = !below(s[0]);
            } else if (Holds(s[1].op, s[1].limit, number)) {
                picked = &s[1];
                everyKeeps = !below(s[1]);
            } else {
                return nullptr; // the rest: one program shows its minus, the other not
            }
        } else {
            return nullptr;
        }
        // The plain digits of a number show the minus as the programs put it; a section without
        // digits shows none in one program, General, a fraction or an exponent none in either
        // only where neither puts one.
        const bool digits = picked->first < picked->pieces.size() && !picked->general &&
                            !picked->date && !picked->isFraction &&
                            picked->exponent == picked->pieces.size();
        const bool none = picked->first == picked->pieces.size() && !picked->general;
        if (digits ? firstKeeps != everyKeeps : none ? everyKeeps : firstKeeps || everyKeeps)
            return nullptr;
        *minus = digits && firstKeeps;
        return picked;
    }
    // Zero after a first section for numbers above zero: one program gives it that section.
    if (number == 0 && s[0].op == Op::Greater && s[0].limit == 0)
        return nullptr;
    if (s[0].op != Op::None && Holds(s[0].op, s[0].limit, number))
        return &s[0];
    if (s[0].op == Op::None || s.size() < 2)
        return nullptr;
    if (s[1].op == Op::None) {
        // What no condition holds for.
        if (s.size() > 2)
            return nullptr;
        return &s[1];
    }
    if (Holds(s[1].op, s[1].limit, number))
        return &s[1];
    if (s.size() < 3 || s[2].op != Op::None)
        return nullptr;
    return &s[2];
}

} // namespace sheet_format
