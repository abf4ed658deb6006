// The number-format renderer of the workbook imports: a number (the first 8 bytes, the bits of
// a double: NaN, infinities and subnormals among them), a byte of flags (bit 0: dates from
// 1904) and a format code (the rest). Nothing throws out of the renderer, the workbook's table
// of formats shows what a code read on the spot shows, and a log quotes a bounded start of the
// code.
#include "ReadBudget.h"
#include "SheetNumberFormat.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    double number = 0;
    std::memcpy(&number, data, sizeof number);
    const bool date1904 = (data[8] & 1) != 0;
    const std::string code(reinterpret_cast<const char*>(data + 9), size - 9);

    std::string direct;
    const FormatShown shown = ShowNumberInFormat(number, code, date1904, &direct);

    auto budget = std::make_shared<ReadBudget>(uint64_t(1) << 20);
    SheetNumberFormats formats(budget);
    uint16_t format = 0;
    try {
        format = formats.Add(code);
    } catch (const ReadBudget::Exceeded&) {
        return 0; // a code the budget of a small read does not take
    }
    format |= date1904 ? kFormat1904 : 0;
    std::string held;
    const FormatShown again = formats.Show(number, format, &held);
    if (format != 0 && (again != shown || held != direct))
        std::abort(); // the table shows otherwise than the code read on the spot
    if (formats.Quoted(format).size() > 4 * kQuotedFormatCode + 3)
        std::abort(); // a log line would quote more than the start of the code
    // The same cell shown twice gives the same text.
    std::string twice;
    if (formats.Show(number, format, &twice) != again || twice != held)
        std::abort();
    return 0;
}
