#include "ValueTypes.h"

#include "ByteFile.h"
#include "ModelStrings.h"
#include "TagTypes.h"
#include "Text8.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// One row of the rules per data type.
struct TypeRule {
    uint32_t byteSize;
    uint32_t naturalClass;
    uint32_t naturalFormat;
    uint8_t formatsAllowed;  // bit per display format
    uint8_t classesAllowed;  // bit per value class
    uint32_t maxValue;
    uint32_t minValue;       // two's complement for the signed types
};

constexpr uint8_t Bit(unsigned n) { return static_cast<uint8_t>(1u << n); }

constexpr uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

const TypeRule kRules[] = {
    {1, 6, 0, Bit(0) | Bit(2) | Bit(3), Bit(6), 1, 0},                               // DISCRETE
    {1, 0, 1, Bit(1), Bit(0), 127, static_cast<uint32_t>(-128)},                     // S8
    {2, 0, 1, Bit(1), Bit(0), 32767, static_cast<uint32_t>(-32768)},                 // S16
    {4, 0, 1, Bit(1), Bit(0), 2147483647u, 0x80000000u},                             // S32
    {1, 1, 0, Bit(0) | Bit(2) | Bit(3), Bit(1) | Bit(3) | Bit(4), 255, 0},           // U8
    {2, 1, 0, Bit(0) | Bit(2) | Bit(3), Bit(1) | Bit(3) | Bit(4), 65535, 0},         // U16
    {4, 1, 0, Bit(0) | Bit(2) | Bit(3), Bit(1) | Bit(3) | Bit(4), 4294967295u, 0},   // U32
    {1, 2, 0, Bit(0), Bit(2), 99, 0},                                                // BCD8
    {2, 2, 0, Bit(0), Bit(2), 9999, 0},                                              // BCD16
    {4, 2, 0, Bit(0), Bit(2), 99999999, 0},                                          // BCD32
    {4, 0, 4, Bit(4), Bit(0), FloatBits(1e10f), FloatBits(-1e10f)},                  // FLOAT
};
const TypeRule kOtherRule = {2, 0, 0, 0, 0, 1, 0};  // NOTHING, ASCII_STRING and unknown codes

const TypeRule& RuleOf(uint32_t dataType)
{
    return dataType <= FLOATING_PT_32 ? kRules[dataType] : kOtherRule;
}

// The value class that a display format reads its text in.
uint32_t ClassOfFormat(uint32_t format)
{
    switch (format) {
    case 0: return VALUE_CLASS_UNSIGNED;
    case 1: return VALUE_CLASS_SIGNED;
    case 2: return VALUE_CLASS_OCTAL;
    case 3: return VALUE_CLASS_HEX;
    case 4: return VALUE_CLASS_SIGNED;
    default: return VALUE_CLASS_UNSIGNED;
    }
}

bool IsDigitIn(char c, int base)
{
    if (base == 16)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return c >= '0' && c < '0' + base;
}

// Reads the digits of `digits` (all valid, at least one) in `base`; saturates above 2^40.
uint64_t ReadDigits(std::string_view digits, int base)
{
    uint64_t v = 0;
    for (char c : digits) {
        int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        v = v * base + d;
        if (v > (uint64_t(1) << 40))
            return uint64_t(1) << 40;
    }
    return v;
}

std::string_view SkipSpace(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && IsSpace8(s[i]))
        ++i;
    return s.substr(i);
}

bool AllIn(std::string_view s, int base)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!IsDigitIn(c, base))
            return false;
    return true;
}

uint32_t SignExtend(uint32_t v, uint32_t bytes)
{
    if (bytes == 1)
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v & 0xFF)));
    if (bytes == 2)
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF)));
    return v;
}

std::string ToText(uint64_t v, int base, bool upper)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, base);
    std::string s(buf, r.ptr);
    if (upper)
        s = ToUpper8(s);
    return s;
}

// "%f"-style fixed text of a float, independent of the locale.
std::string FixedText(double v, int decimals)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// The text of a float value: six decimals ("%f") where they read back as the same float, else
// the shortest text that does ("1e-07", "3.1415927"), so that a value written as text and read
// again is the value it was.
std::string FloatValueText(float v) {
    std::string fixed = FixedText(v, 6);
    float back = 0;
    const auto r = std::from_chars(fixed.data(), fixed.data() + fixed.size(), back);
    if (r.ec == std::errc() && std::bit_cast<uint32_t>(back) == std::bit_cast<uint32_t>(v))
        return fixed;
    char buf[64];
    const auto shortest = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, shortest.ptr);
}

// Pads `body` (which may begin with a sign) to `width` as printf's flags would.
std::string PadFixed(std::string body, int width, int justify)
{
    if (justify == 1 && !body.empty() && body[0] != '-')
        body.insert(body.begin(), ' ');
    if (static_cast<int>(body.size()) >= width)
        return body;
    const size_t pad = width - body.size();
    if (justify == 2)
        return body + std::string(pad, ' ');
    if (justify == 0) {
        const size_t at = (!body.empty() && body[0] == '-') ? 1 : 0;
        body.insert(at, pad, '0');
        return body;
    }
    return std::string(pad, ' ') + body;
}

} // namespace

uint32_t BinaryToBcd(uint32_t value)
{
    uint32_t result = 0;
    uint32_t power10 = 10000000;
    uint32_t power16 = 0x10000000;
    while (power10 > 1 && power10 > value) {
        power10 /= 10;
        power16 >>= 4;
    }
    for (;;) {
        while (value >= power10) {
            value -= power10;
            result += power16;
        }
        if (power10 == 1)
            break;
        power10 /= 10;
        power16 >>= 4;
    }
    return result;
}

uint32_t BcdToBinary(uint32_t bcd)
{
    uint32_t result = 0;
    uint32_t power16 = 0x10000000;
    uint32_t power10 = 10000000;
    for (;;) {
        while (bcd >= power16) {
            bcd -= power16;
            result += power10;
        }
        if (power16 == 1)
            break;
        power16 >>= 4;
        power10 /= 10;
    }
    return result;
}

bool ReadSpelledNumber(std::string_view text, SpelledNumber* number, bool upperExponent)
{
    SpelledNumber n;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        n.negative = text[i++] == '-';
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string all; // every digit of the mantissa
    long long before = 0; // digits before the point
    while (i < text.size() && isDigit(text[i])) {
        all.push_back(text[i++]);
        ++before;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            all.push_back(text[i++]);
    }
    if (all.empty())
        return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || (upperExponent && text[i] == 'E'))) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        if (i == text.size() || !isDigit(text[i]))
            return false;
        // Exponents beyond any range a column has are held at a bound that keeps them so.
        for (; i < text.size() && isDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    if (i != text.size())
        return false;
    const size_t first = all.find_first_not_of('0');
    if (first != std::string::npos) {
        const size_t last = all.find_last_not_of('0');
        n.digits = all.substr(first, last - first + 1);
        n.pointAt = before - static_cast<long long>(first) + exponent;
    } else {
        n.negative = false; // "-0" is 0
    }
    *number = std::move(n);
    return true;
}

int SpelledNumber::Compare(long long other) const
{
    SpelledNumber o;
    ReadSpelledNumber(std::to_string(other), &o);
    const auto sign = [](const SpelledNumber& x) { return x.IsZero() ? 0 : x.negative ? -1 : 1; };
    if (sign(*this) != sign(o))
        return sign(*this) < sign(o) ? -1 : 1;
    if (sign(*this) == 0)
        return 0;
    // Same sign: compare the magnitudes, then turn for negative numbers.
    int magnitude = 0;
    if (pointAt != o.pointAt)
        magnitude = pointAt < o.pointAt ? -1 : 1;
    else
        magnitude = digits < o.digits ? -1 : digits == o.digits ? 0 : 1;
    return negative ? -magnitude : magnitude;
}

long long SpelledNumber::Whole() const
{
    long long value = 0;
    for (long long k = 0; k < std::min(pointAt, 19LL); ++k)
        value = value * 10 + (k < static_cast<long long>(digits.size()) ? digits[size_t(k)] - '0' : 0);
    return negative ? -value : value;
}

ValueTypeUtilities::ValueTypeUtilities(uint32_t type)
    : byteSize(RuleOf(type).byteSize), dataType(type), valueClass(RuleOf(type).naturalClass),
      displayFormat(RuleOf(type).naturalFormat)
{
}

ValueTypeUtilities::ValueTypeUtilities(uint32_t type, uint32_t* format, ModelResult* report)
    : ValueTypeUtilities(type)
{
    const uint32_t wanted = ClassOfFormat(*format);
    if (IsValueClassAllowed(wanted, report))
        valueClass = wanted;
    if (IsDisplayFormatAllowed(*format))
        displayFormat = *format;
    else
        *format = displayFormat;
}

uint32_t ValueTypeUtilities::MaxValue() const { return RuleOf(dataType).maxValue; }
uint32_t ValueTypeUtilities::MinValue() const { return RuleOf(dataType).minValue; }

int ValueTypeUtilities::ParseValue(const std::string& text, uint32_t* value) const
{
    // A floating-point value is read as written, however many digits spell it; the texts of
    // the other classes are held to the longest their edit boxes take.
    const bool floating = valueClass == VALUE_CLASS_SIGNED && displayFormat == VALUE_FORMAT_FLOAT;
    if ((!floating && text.size() > 29) || text.empty() || text == "-")
        return PARSE_EMPTY_OR_TOO_LONG;

    const bool fourBytes = byteSize == 4;
    uint64_t read = 0;

    switch (valueClass) {
    case VALUE_CLASS_SIGNED: {
        if (displayFormat == VALUE_FORMAT_FLOAT) {
            // After leading white space the whole text must spell a number (a small "e" for
            // the exponent), and the number as written must lie from -1e10 to 1e10: a float
            // would round 10000000001 to 1e10.
            std::string_view body = SkipSpace(text);
            SpelledNumber number;
            if (!ReadSpelledNumber(body, &number, false))
                return PARSE_BAD_TEXT;
            if (number.Compare(-10000000000LL) < 0 || number.Compare(10000000000LL) > 0)
                return PARSE_BAD_TEXT;
            if (!body.empty() && body[0] == '+')
                body.remove_prefix(1);
            double d = 0;
            auto r = std::from_chars(body.data(), body.data() + body.size(), d,
                                     std::chars_format::general);
            if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)
                return PARSE_BAD_TEXT;
            if (r.ec == std::errc::result_out_of_range)
                d = 0; // a number too small for a double is 0
            *value = FloatBits(static_cast<float>(d));
            return PARSE_OK;
        }
        const size_t minus = text.find('-');
        int64_t v = 0;
        if (minus != std::string::npos) {
            // Only white space may stand before the sign.
            if (!SkipSpace(std::string_view(text).substr(0, minus)).empty())
                return PARSE_BAD_TEXT;
            std::string_view digits = std::string_view(text).substr(minus + 1);
            if (!AllIn(digits, 10))
                return PARSE_BAD_TEXT;
            if (fourBytes && (digits.size() > 10 || (digits.size() == 10 && digits > "2147483648")))
                return PARSE_BAD_TEXT;
            v = -static_cast<int64_t>(ReadDigits(digits, 10));
            if (v < static_cast<int32_t>(MinValue()))
                return PARSE_OUT_OF_RANGE;
        } else {
            std::string_view digits = SkipSpace(text);
            if (!AllIn(digits, 10))
                return PARSE_BAD_TEXT;
            if (fourBytes && (digits.size() > 10 || (digits.size() == 10 && digits > "2147483647")))
                return PARSE_BAD_TEXT;
            v = static_cast<int64_t>(ReadDigits(digits, 10));
            if (v > static_cast<int64_t>(MaxValue()))
                return PARSE_OUT_OF_RANGE;
        }
        *value = static_cast<uint32_t>(static_cast<int32_t>(v));
        return PARSE_OK;
    }
    case VALUE_CLASS_BCD: {
        if (fourBytes && text.size() >= 9)
            return PARSE_BAD_TEXT;
        std::string_view digits = SkipSpace(text);
        if (!AllIn(digits, 10))
            return PARSE_BAD_TEXT;
        read = ReadDigits(digits, 10);
        if (read > MaxValue())
            return PARSE_OUT_OF_RANGE;
        *value = static_cast<uint32_t>(read);
        return PARSE_OK;
    }
    case VALUE_CLASS_HEX:
    case VALUE_CLASS_OCTAL:
    default: {
        const int base = valueClass == VALUE_CLASS_HEX ? 16 : valueClass == VALUE_CLASS_OCTAL ? 8 : 10;
        std::string_view digits = SkipSpace(text);
        if (fourBytes) {
            // Longest texts of a 32-bit value in each base.
            const size_t longest = base == 16 ? 8 : base == 8 ? 11 : 10;
            const std::string_view largest = base == 16 ? "FFFFFFFF" : base == 8 ? "37777777777" : "4294967295";
            if (digits.size() > longest || (base != 16 && digits.size() == longest && digits > largest))
                return PARSE_BAD_TEXT;
        }
        if (!AllIn(digits, base))
            return PARSE_BAD_TEXT;
        read = ReadDigits(digits, base);
        // A number too large for a 1- or 2-byte type is out of its range, however many
        // digits it has; only a 4-byte type refuses digits beyond 32 bits as bad text.
        if (dataType == DISCRETE && read > 1)
            return PARSE_OUT_OF_RANGE;
        if ((byteSize == 1 && read > 255) || (byteSize == 2 && read > 65535))
            return PARSE_OUT_OF_RANGE;
        if (read > 0xFFFFFFFFu)
            return PARSE_BAD_TEXT;
        *value = byteSize == 1 ? static_cast<uint32_t>(read & 0xFF) : static_cast<uint32_t>(read);
        return PARSE_OK;
    }
    }
}

bool ValueTypeUtilities::IsValidValueText(const std::string& text) const
{
    uint32_t v = 0;
    return ParseValue(text, &v) == PARSE_OK;
}

std::string ValueTypeUtilities::FormatValue(uint32_t value) const
{
    switch (valueClass) {
    case VALUE_CLASS_SIGNED:
        if (displayFormat == VALUE_FORMAT_FLOAT)
            return FloatValueText(std::bit_cast<float>(value));
        {
            const auto s = static_cast<int32_t>(SignExtend(value, byteSize));
            return s < 0 ? "-" + ToText(static_cast<uint64_t>(-static_cast<int64_t>(s)), 10, false)
                         : ToText(static_cast<uint64_t>(s), 10, false);
        }
    case VALUE_CLASS_HEX: return ToText(value, 16, true);
    case VALUE_CLASS_OCTAL: return ToText(value, 8, false);
    default: return ToText(value, 10, false);
    }
}

std::string ValueTypeUtilities::GetMaxValueText() const { return FormatValue(MaxValue()); }
std::string ValueTypeUtilities::GetMinValueText() const { return FormatValue(MinValue()); }

int ValueTypeUtilities::CompareValues(uint32_t a, uint32_t b) const
{
    auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (dataType) {
    case SIGNED_INT_8: return order(static_cast<int8_t>(a), static_cast<int8_t>(b));
    case SIGNED_INT_16: return order(static_cast<int16_t>(a), static_cast<int16_t>(b));
    case SIGNED_INT_32: return order(static_cast<int32_t>(a), static_cast<int32_t>(b));
    case DISCRETE:
    case UNSIGNED_INT_8:
    case BCD_INT_8: return order(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
    case UNSIGNED_INT_16:
    case UNSIGNED_INT_32:
    case BCD_INT_16:
    case BCD_INT_32: return order(a, b);
    case FLOATING_PT_32: return order(std::bit_cast<float>(a), std::bit_cast<float>(b));
    default: return 1;
    }
}

int ValueTypeUtilities::CompareValueTexts(const std::string& a, const std::string& b) const
{
    uint32_t va = 0, vb = 0;
    ParseValue(a, &va);
    ParseValue(b, &vb);
    return CompareValues(va, vb);
}

void ValueTypeUtilities::ValueToImage(uint32_t value, uint8_t image[4]) const
{
    if (dataType >= BCD_INT_8 && dataType <= BCD_INT_32)
        value = BinaryToBcd(value);
    const uint32_t n = byteSize > 4 ? 4 : byteSize;
    for (uint32_t i = 0; i < 4; ++i)
        image[i] = i < n ? static_cast<uint8_t>((value >> (8 * i)) & 0xFF) : 0;
}

std::string ValueTypeUtilities::ImageToText(const uint8_t image[4]) const
{
    uint32_t value = 0;
    const uint32_t n = byteSize > 4 ? 4 : byteSize;
    for (uint32_t i = 0; i < n; ++i)
        value |= static_cast<uint32_t>(image[i]) << (8 * i);
    if (dataType >= BCD_INT_8 && dataType <= BCD_INT_32)
        value = BcdToBinary(value);
    return FormatValue(value);
}

void ValueTypeUtilities::TextToImage(const std::string& text, uint8_t image[4]) const
{
    uint32_t value = 0;
    ParseValue(text, &value);
    ValueToImage(value, image);
}

void ValueTypeUtilities::ImageToValue(uint32_t* value, const uint8_t image[4]) const
{
    uint32_t v = 0;
    ParseValue(ImageToText(image), &v);
    *value = v;
}

// Every value image holds 4 bytes; the numeric types store only their own size of them.
static size_t StoredBytes(uint32_t dataType)
{
    const uint32_t size = NumericValueSize(dataType);
    return size != 0 ? size : 4;
}

size_t ValueTypeUtilities::GetStoredBytes() const { return StoredBytes(dataType); }

size_t ValueTypeUtilities::ReadValue(ByteFile* file, uint8_t image[4]) const
{
    std::memset(image, 0, 4);
    if (!file)
        return 0;
    return file->Read(image, StoredBytes(dataType));
}

void ValueTypeUtilities::WriteValue(ByteFile* file, const uint8_t image[4]) const
{
    if (file)
        file->Write(image, StoredBytes(dataType));
}

std::string ValueTypeUtilities::GetFormatName() const
{
    switch (displayFormat) {
    case VALUE_FORMAT_UNSIGNED:
        if (dataType == DISCRETE)
            return "Discrete";
        if (dataType >= BCD_INT_8 && dataType <= BCD_INT_32)
            return "BCD";
        return "Unsigned Decimal";
    case VALUE_FORMAT_SIGNED: return "Signed Decimal";
    case VALUE_FORMAT_OCTAL: return "Octal";
    case VALUE_FORMAT_HEX: return "Hex";
    case VALUE_FORMAT_FLOAT: return "Floating Point";
    default: return "Unsigned Decimal";
    }
}

uint32_t ValueTypeUtilities::GetNaturalFormat() const
{
    if (dataType >= SIGNED_INT_8 && dataType <= SIGNED_INT_32)
        return VALUE_FORMAT_SIGNED;
    return dataType == FLOATING_PT_32 ? VALUE_FORMAT_FLOAT : VALUE_FORMAT_UNSIGNED;
}

bool ValueTypeUtilities::IsDisplayFormatAllowed(uint32_t format) const
{
    return format < 8 && (RuleOf(dataType).formatsAllowed & Bit(format)) != 0;
}

bool ValueTypeUtilities::IsValueClassAllowed(uint32_t cls, ModelResult* report) const
{
    if (dataType > FLOATING_PT_32) {
        if (report)
            report->Add(MakeModelMessage(IDS_TAG_NO_DATATYPE, MB_ICONERROR));
        return false;
    }
    return cls < 8 && (RuleOf(dataType).classesAllowed & Bit(cls)) != 0;
}

ComboFill ValueTypeUtilities::FillFormatCombo(bool noOctal, bool comboEnabled) const
{
    ComboFill fill;
    auto single = [&fill](const char* text) {
        fill.entries.push_back({text, 0});
        fill.selected = 0;
    };
    switch (dataType) {
    case DISCRETE: single("Discrete"); break;
    case SIGNED_INT_8:
    case SIGNED_INT_16:
    case SIGNED_INT_32: single("Signed Decimal"); break;
    case BCD_INT_8:
    case BCD_INT_16:
    case BCD_INT_32: single("BCD"); break;
    case FLOATING_PT_32: single("Floating Point"); break;
    case UNSIGNED_INT_8:
    case UNSIGNED_INT_16:
    case UNSIGNED_INT_32:
        fill.entries.push_back({"Unsigned Decimal", 0});
        if (!noOctal)
            fill.entries.push_back({"Octal", 0});
        fill.entries.push_back({"Hex", 0});
        if (comboEnabled) {
            if (displayFormat > VALUE_FORMAT_FLOAT)
                fill.selected = 0;
            else
                fill.selected = fill.FindExact(GetFormatName());
        }
        break;
    default: fill.enabled = false; break;
    }
    return fill;
}

uint32_t ValueTypeUtilities::SelectFormatFromCombo(const std::string& text, bool comboEnabled)
{
    if (!comboEnabled) {
        displayFormat = VALUE_FORMAT_SIGNED;
        return GetNaturalFormat();
    }
    const std::string_view name = TrimView8(text);
    if (name.empty())
        displayFormat = GetNaturalFormat();
    else if (name == "Unsigned Decimal" || name == "BCD" || name == "Discrete")
        displayFormat = VALUE_FORMAT_UNSIGNED;
    else if (name == "Signed Decimal")
        displayFormat = VALUE_FORMAT_SIGNED;
    else if (name == "Octal")
        displayFormat = VALUE_FORMAT_OCTAL;
    else if (name == "Hex")
        displayFormat = VALUE_FORMAT_HEX;
    else if (name == "Floating Point")
        displayFormat = VALUE_FORMAT_FLOAT;
    else
        displayFormat = VALUE_FORMAT_SIGNED;
    valueClass = ClassOfFormat(displayFormat);
    return displayFormat;
}

int ValueTypeUtilities::GetMarqueeFormatCode() const
{
    // Columns: hex, octal, unsigned, any other class.
    static const int kCodes[11][4] = {
        {2, 2, 2, 2},   {3, 3, 3, 3},   {5, 5, 5, 5},   {10, 10, 10, 10},
        {2, 3, 3, 5},   {4, 6, 5, 5},   {8, 11, 10, 5}, {2, 2, 2, 2},
        {4, 4, 4, 4},   {8, 8, 8, 8},   {7, 7, 7, 7},
    };
    if (dataType > FLOATING_PT_32)
        return 5;
    const int column = valueClass == VALUE_CLASS_HEX     ? 0
                       : valueClass == VALUE_CLASS_OCTAL ? 1
                       : valueClass == VALUE_CLASS_UNSIGNED ? 2
                                                            : 3;
    return kCodes[dataType][column];
}

uint32_t ValueTypeUtilities::CheckNumericType(uint32_t value, ModelResult* report) const
{
    if (dataType <= BCD_INT_32)
        return value;
    if (report)
        report->Add(MakeModelMessage(IDS_TAG_UNEXPECTED_DATATYPE, MB_ICONERROR));
    return 0;
}

int ValueTypeUtilities::FormatImageForDisplay(std::string& out, const uint8_t image[4], int mode,
                                               int width, int decimals, int justify) const
{
    if (dataType != FLOATING_PT_32) {
        uint32_t value = 0;
        ImageToValue(&value, image);
        return FormatIntegerForDisplay(out, value, mode, width, decimals, justify);
    }
    uint32_t bits = image[0] | (image[1] << 8) | (image[2] << 16) | (static_cast<uint32_t>(image[3]) << 24);
    const double v = std::bit_cast<float>(bits);
    if (width > 8)
        width = 8;
    if (decimals < 0)
        decimals = 0;
    if (width != 0 && decimals > width)
        decimals = width;
    const int integerDigits = width != 0 ? width - decimals : 7 - decimals;
    const double magnitude = std::fabs(v);
    if (v != 0 && (magnitude >= std::pow(10.0, integerDigits) || magnitude < std::pow(10.0, -decimals))) {
        // Exponent form, laid out with a three-digit exponent and then shortened to two
        // digits, so that padding comes out as the marquee shows it.
        const int fieldWidth = width != 0 ? width - 1 : decimals;
        const int precision = decimals > 5 ? 5 : decimals;
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
        std::string s(buf, r.ptr);
        const size_t e = s.find('e');
        int exponent = 0;
        std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
        const int ae = exponent < 0 ? -exponent : exponent;
        std::string expText = std::to_string(ae);
        while (expText.size() < 3)
            expText.insert(expText.begin(), '0');
        s = s.substr(0, e + 1) + (exponent < 0 ? "-" : "+") + expText;
        if (static_cast<int>(s.size()) < fieldWidth)
            s.append(fieldWidth - s.size(), ' ');
        s.erase(e + 2, 1);
        out = s;
        return 1;
    }
    const int fieldWidth = width != 0 ? width : decimals;
    out = PadFixed(FixedText(v, decimals), fieldWidth, justify);
    return 1;
}

int ValueTypeUtilities::FormatIntegerForDisplay(std::string& out, uint32_t value, int mode,
                                                 int width, int decimals, int justify)
{
    int base = 10;
    std::string sign;
    uint32_t magnitude = value;
    switch (mode) {
    case 0: base = 10; break;
    case 1:
        base = 10;
        if (static_cast<int32_t>(value) < 0) {
            sign = "-";
            magnitude = static_cast<uint32_t>(-static_cast<int64_t>(static_cast<int32_t>(value)));
        } else {
            sign = " ";
        }
        break;
    case 2: base = 8; break;
    case 3: base = 16; break;
    default: out = "0"; return 0;
    }
    int digits = 1;
    for (uint32_t v = magnitude / base; v != 0; v /= base)
        ++digits;
    if (digits <= decimals)
        digits = decimals + (decimals < width ? 1 : 0);
    if (width == 0)
        width = digits;
    const int pad = width > digits ? width - digits : 0;

    out.clear();
    if (justify == 1)
        out.append(pad, ' ');
    out += sign;
    if (justify == 0)
        out.append(pad, '0');
    for (int position = digits; position >= 1; --position) {
        if (position == decimals)
            out += '.';
        if (position > width)
            continue;
        uint64_t divisor = 1;
        for (int i = 1; i < position && divisor <= magnitude; ++i)
            divisor *= base;
        const unsigned d = static_cast<unsigned>((magnitude / divisor) % base);
        out += static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
    }
    if (justify == 2)
        out.append(pad, ' ');
    return static_cast<int>(out.size());
}
