#include "SheetNumberFormat.h"

#include "ReadBudget.h"
#include "SheetNumberFormatParts.h"

#include <cmath>
#include <string>

// The renderer reads each code once into sections of pieces, and shows a number from its
// decimal digits (15 significant ones, as spreadsheets keep them): scaling by a percent or a
// thousands comma moves the decimal point, never multiplies a double, so that no number and no
// code overflows. What it cannot show exactly it answers Unknown for, and the cell is refused.

using namespace sheet_format;

namespace {

// The text `f` shows for `number`, or why it shows none.
FormatShown ShowIn(const Format& f, double number, bool date1904, std::string* text) {
    text->clear();
    if (f.tooLong)
        return FormatShown::TooLong;
    if (f.builtIn >= 0)
        return f.refusal;
    if (const FormatShown refused = RefusalOfNumber(f, number); refused != FormatShown::Shown)
        return refused;
    std::string utf8;
    bool minus = false;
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
            // A negative number that rounds to zero shows no minus. Under conditions, one
            // program keeps the minus of the decimals of zero ("-0.0"); in a fraction, one keeps
            // that of -0 ("-0    "), the other that of a number below zero ("-0/1").
            const bool fractionMinus = s->isFraction && std::signbit(number) &&
                                       (number != 0 || !s->whole.empty());
            if (zero && ((minus && f.conditional) || fractionMinus))
                return FormatShown::Differs;
            if (zero)
                minus = false;
        }
    }
    if (minus)
        utf8.insert(0, "-");
    return RefusalOfText(utf8, text);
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
