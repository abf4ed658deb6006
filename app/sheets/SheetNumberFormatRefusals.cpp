#include "SheetNumberFormatParts.h"

#include "CsvText.h"

#include <cmath>
#include <string>

// The refusals of a number whatever section shows it: what no sheet holds, what the
// spreadsheet programs show apart in General, and a text shown that the import does not take.

namespace sheet_format {

FormatShown RefusalOfNumber(const Format& f, double number) {
    if (!std::isfinite(number))
        return FormatShown::Unknown;
    // Below the smallest normal double: no sheet holds it (one shows fewer digits of it).
    if (number != 0 && std::fabs(number) < 2.2250738585072014e-308)
        return FormatShown::Differs;
    // The largest doubles one program reads from a workbook as infinite ("INF").
    if (std::fabs(number) >= 1.797693134862315e308)
        return FormatShown::Differs;
    // General in a code of its own shows an exponent below 1e-9; in a code of other sections
    // one sheet shows the digits. Beyond 15 digits the sheets differ (a column's width, an
    // exponent's digits), whatever section shows the number.
    if ((f.anyGeneral || f.general) && std::fabs(number) >= 1e15)
        return FormatShown::Differs;
    // (With a colour, "[Red]General", one program shows 0 for it.)
    const bool generalAlone = f.sections.size() == 1 && f.sections[0].general &&
                              f.sections[0].pieces.size() == 1 &&
                              f.code.find('[') == std::string::npos;
    if (f.anyGeneral && !generalAlone && number != 0 && std::fabs(number) < 1e-9)
        return FormatShown::Differs;
    // A small number of many digits in General: one program shows it with an exponent and
    // all its digits ("1.23456789E-09"), the other rounds it to six ("1.23457E-09").
    if ((f.anyGeneral || f.general) && number != 0 && std::fabs(number) < 1e-4 &&
        ToDecimal(number).digits.size() > 6)
        return FormatShown::Differs;
    return FormatShown::Shown;
}

FormatShown RefusalOfText(const std::string& utf8, std::string* text) {
    if (!utf8.empty() && utf8.find_first_not_of('#') == std::string::npos)
        return FormatShown::Unknown; // what a sheet shows for a number it cannot show
    std::string missing;
    if (!CsvLineFromUtf8(utf8, text, &missing)) {
        *text = missing;
        return FormatShown::NoCodePage;
    }
    return FormatShown::Shown;
}

} // namespace sheet_format
