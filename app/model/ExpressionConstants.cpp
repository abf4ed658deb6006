#include "ExpressionConstants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kSigned16 = 2;
constexpr int kSigned32 = 3;
constexpr int kUnsigned32 = 6;
constexpr int kFloat32 = 10;

bool IsFourBytes(int dataType)
{
    return dataType == kSigned32 || dataType == kUnsigned32 || dataType == kFloat32 ||
           dataType == 9;
}
} // namespace

bool ConstantTextToValue(int dataType, int format, const std::string& digits, uint32_t* value)
{
    if (digits.empty() || digits.size() > 29)
        return false;
    const bool wide = IsFourBytes(dataType);
    const char* allowed = format == EXPR_FORMAT_HEX     ? "0123456789abcdefABCDEF"
                          : format == EXPR_FORMAT_OCTAL ? "01234567"
                                                        : "0123456789";
    if (digits.find_first_not_of(allowed) != std::string::npos)
        return false;
    const int base = format == EXPR_FORMAT_HEX ? 16 : format == EXPR_FORMAT_OCTAL ? 8 : 10;
    if (wide) {
        if (base == 16 && digits.size() >= 9)
            return false;
        if (base == 8 && (digits.size() >= 12 || (digits.size() == 11 && digits > "37777777777")))
            return false;
        if (base == 10 && (digits.size() >= 11 || (digits.size() == 10 && digits > "4294967295")))
            return false;
    }
    unsigned long long v = std::strtoull(digits.c_str(), nullptr, base);
    if (!wide && v > 65535)
        return false;
    *value = uint32_t(v);
    return true;
}

uint32_t FloatTextToBits(const std::string& digits)
{
    float f = 0;
    if (std::sscanf(digits.c_str(), "%f", &f) != 1)
        return 0;
    if (!(f >= -1e10f && f <= 1e10f))
        return 0;
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

std::string ConstantImageToText(int dataType, int format, const uint8_t image[4])
{
    const bool wide = IsFourBytes(dataType);
    uint32_t v = uint32_t(image[0]) | uint32_t(image[1]) << 8;
    if (wide)
        v |= uint32_t(image[2]) << 16 | uint32_t(image[3]) << 24;
    char buffer[64];
    switch (format) {
    case EXPR_FORMAT_FLOAT: {
        float f = 0;
        std::memcpy(&f, &v, 4);
        std::snprintf(buffer, sizeof buffer, "%f", double(f));
        break;
    }
    case EXPR_FORMAT_SIGNED:
        std::snprintf(buffer, sizeof buffer, "%ld",
                      long(wide ? int32_t(v) : (dataType == kSigned16 ? int16_t(v) : int32_t(v))));
        break;
    case EXPR_FORMAT_HEX:
        std::snprintf(buffer, sizeof buffer, "%lX", static_cast<unsigned long>(v));
        break;
    case EXPR_FORMAT_OCTAL:
        std::snprintf(buffer, sizeof buffer, "%lo", static_cast<unsigned long>(v));
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(v));
        break;
    }
    return buffer;
}
