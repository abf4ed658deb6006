#include "Toolbox.h"

#include "FileUtil.h"
#include "HelpService.h"
#include "MessageBox.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

CToolbox::~CToolbox() = default;

namespace {

struct Range {
    int64_t min;
    int64_t max;
};

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// Shared body of the 16- and 32-bit conversions. Accumulation stops growing once the value
// is past every range, so long digit strings cannot overflow.
bool Convert(const char* text, void* out, int format, int* error, bool wide)
{
    int dummy = 0;
    int& err = error ? *error : dummy;
    if (text == nullptr) {
        err = TOOLBOX_ERR_NOT_ENTERED;
        return false;
    }
    if (*text == '\0') {
        err = TOOLBOX_ERR_EMPTY;
        return false;
    }
    // The usual text, a few decimal digits alone in a decimal format (every part of an address
    // that a plug-in converts), is read in one pass: no digit is a space or a sign, and twelve
    // digits stay below the ceiling of the general reading, so both read the same value.
    if (format == TOOLBOX_FMT_DECIMAL || format == TOOLBOX_FMT_UNSIGNED) {
        int64_t value = 0;
        const char* p = text;
        for (; *p >= '0' && *p <= '9' && p - text < 12; ++p)
            value = value * 10 + (*p - '0');
        if (*p == '\0') {
            if (value > (wide ? int64_t(UINT32_MAX) : int64_t(UINT16_MAX))) {
                err = TOOLBOX_ERR_RANGE;
                return false;
            }
            if (out) {
                const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(value));
                std::memcpy(out, &v, sizeof v);
            }
            err = 0;
            return true;
        }
    }
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    if (begin == end) {
        err = TOOLBOX_ERR_NOT_ENTERED;
        return false;
    }

    int base = 10;
    int badCode = 0;
    bool allowSign = false;
    bool bcd = false;
    switch (format) {
    case TOOLBOX_FMT_DECIMAL:
        allowSign = true;
        badCode = TOOLBOX_ERR_NOT_SIGNED;
        break;
    case TOOLBOX_FMT_UNSIGNED:
        badCode = TOOLBOX_ERR_NOT_UNSIGNED;
        break;
    case TOOLBOX_FMT_BCD:
        bcd = true;
        badCode = TOOLBOX_ERR_NOT_BCD;
        break;
    case TOOLBOX_FMT_HEX:
        base = 16;
        badCode = TOOLBOX_ERR_NOT_HEX;
        break;
    case TOOLBOX_FMT_OCTAL:
        base = 8;
        badCode = TOOLBOX_ERR_NOT_OCTAL;
        break;
    default:
        // No text can be entered in an unknown format.
        err = TOOLBOX_ERR_NOT_ENTERED;
        return false;
    }

    bool negative = false;
    if (allowSign && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    } else if (!allowSign && *begin == '-' && format == TOOLBOX_FMT_UNSIGNED) {
        err = TOOLBOX_ERR_NOT_UNSIGNED;
        return false;
    }
    if (begin == end) {
        err = badCode;
        return false;
    }

    constexpr int64_t kCeiling = int64_t(1) << 40;
    int64_t magnitude = 0;
    int64_t bcdValue = 0;
    for (const char* p = begin; p < end; ++p) {
        int d = DigitValue(*p);
        if (d >= base) {
            err = badCode;
            return false;
        }
        if (magnitude < kCeiling)
            magnitude = magnitude * base + d;
    }
    if (bcd) {
        // Decimal digits packed four bits each: "1234" -> 0x1234.
        for (const char* p = begin; p < end && bcdValue < kCeiling; ++p)
            bcdValue = (bcdValue << 4) | DigitValue(*p);
        magnitude = bcdValue;
    }

    int64_t value = negative ? -magnitude : magnitude;
    Range range;
    if (wide)
        range = allowSign ? Range{INT32_MIN, UINT32_MAX} : Range{0, UINT32_MAX};
    else
        range = allowSign ? Range{INT16_MIN, UINT16_MAX} : Range{0, UINT16_MAX};
    if (value < range.min || value > range.max) {
        err = TOOLBOX_ERR_RANGE;
        return false;
    }
    if (out) {
        // The caller's 32-bit integer receives the value's low 32 bits.
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFF));
        std::memcpy(out, &v, sizeof v);
    }
    err = 0;
    return true;
}

template <typename E>
E Clamp(unsigned char b, int count)
{
    return static_cast<E>(b < count ? b : 0);
}

const std::array<const char*, 6> kBaudTexts = {"1200", "2400", "4800", "9600", "19200", "38400"};

// PLC families between which tags keep their meaning: (manufacturer, model) codes.
struct PlcCode {
    uint8_t mfg;
    uint8_t model;
};
struct ConvertibleFamily {
    std::array<PlcCode, 2> members;
};
const ConvertibleFamily kConvertibleFamilies[] = {
    {{{{20, 10}, {20, 18}}}},  // SRTP and redundant SRTP over Ethernet
    {{{{20, 11}, {20, 6}}}},   // Corbit over TCP/IP and over serial
    {{{{31, 9}, {31, 8}}}},    // Productivity over Ethernet and over serial
};

int FamilyOf(uint8_t mfg, uint8_t model)
{
    int i = 0;
    for (const auto& family : kConvertibleFamilies) {
        for (const auto& m : family.members)
            if (m.mfg == mfg && m.model == model)
                return i;
        ++i;
    }
    return -1;
}

} // namespace

bool CToolbox::StringtoValue(const char* text, void* out, int format, int* error) const
{
    return Convert(text, out, format, error, false);
}

bool CToolbox::StringtoLongValue(const char* text, void* out, int format, int* error) const
{
    return Convert(text, out, format, error, true);
}

int CToolbox::QxAfxMessageBox(const char* text, unsigned type, unsigned helpId) const
{
    return Prompt(text ? text : "", type, helpId);
}

void CToolbox::DisplayContextSensitiveHelp(QWidget* window, unsigned long contextId) const
{
    ShowHelpTopic(window, contextId);
}

std::string CToolbox::GetTemporaryFileName(const std::string& prefix) const
{
    return CreateUniqueTempFile(prefix.empty() ? std::string("tbx") : prefix);
}

void CToolbox::DisplayDLLErrorStrings(int code) const
{
    static const char* const kTexts[] = {
        "Error T02_1:  Invalid Station Number.",
        "Error T02_2:  Invalid Address Type.",
        "Error T02_3:  Invalid Address.",
        "Error T02_4:  Invalid Bit Number.",
    };
    if (code >= 1 && code <= 4)
        Prompt(kTexts[code - 1], MB_OK | MB_ICONSTOP);
}

bool CToolbox::IsPLCConvertible(uint8_t fromMfg, uint8_t fromModel, uint8_t toMfg,
                                uint8_t toModel) const
{
    if (fromMfg == toMfg && fromModel == toModel)
        return true;
    int a = FamilyOf(fromMfg, fromModel);
    return a >= 0 && a == FamilyOf(toMfg, toModel);
}

BAUD_ENUM CToolbox::ConvertUnsignedChartoBaudEnum(unsigned char b) { return Clamp<BAUD_ENUM>(b, 6); }
DATA_ENUM CToolbox::ConvertUnsignedChartoDataEnum(unsigned char b) { return Clamp<DATA_ENUM>(b, 2); }
PARITY_ENUM CToolbox::ConvertUnsignedChartoParityEnum(unsigned char b)
{
    return Clamp<PARITY_ENUM>(b, 3);
}
STOP_ENUM CToolbox::ConvertUnsignedChartoStopEnum(unsigned char b) { return Clamp<STOP_ENUM>(b, 2); }
RS232_422_485 CToolbox::ConvertUnsignedChartoRS232Enum(unsigned char b)
{
    return Clamp<RS232_422_485>(b, 3);
}
CONTROL_RTS CToolbox::ConvertUnsignedChartoControlRTSEnum(unsigned char b)
{
    return Clamp<CONTROL_RTS>(b, 2);
}
REQUIRE_CTS CToolbox::ConvertUnsignedChartoRequireCTSEnum(unsigned char b)
{
    return Clamp<REQUIRE_CTS>(b, 2);
}

const std::vector<std::string>& CToolbox::BaudRateTexts()
{
    static const std::vector<std::string> texts(kBaudTexts.begin(), kBaudTexts.end());
    return texts;
}

std::vector<std::string> CToolbox::SupportedBaudRateTexts() const
{
    // Every application type of this system supports every rate of the list.
    return BaudRateTexts();
}

BAUD_ENUM CToolbox::BaudEnumFromText(const std::string& text)
{
    for (size_t i = 0; i < kBaudTexts.size(); ++i)
        if (text == kBaudTexts[i])
            return static_cast<BAUD_ENUM>(i);
    return BAUD_9600;
}
