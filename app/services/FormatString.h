#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// One argument of a printf-style format, kept with its kind so that the formatter
// never reads an argument as something it is not.
class FormatArg {
public:
    enum class Kind { Int, UInt, Double, Text };

    template <typename T>
        requires std::is_integral_v<T>
    FormatArg(T v)
    {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Int;
            m_int = v;
        } else {
            m_kind = Kind::UInt;
            m_uint = v;
        }
    }
    template <typename T>
        requires std::is_enum_v<T>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v))
    {
    }
    FormatArg(double v) : m_kind(Kind::Double), m_double(v) {}
    FormatArg(const char* v) : m_kind(Kind::Text), m_text(v ? v : "") {}
    FormatArg(const std::string& v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(std::string_view v) : m_kind(Kind::Text), m_text(v) {}

    Kind kind() const { return m_kind; }
    int64_t asInt() const;
    uint64_t asUInt() const;
    double asDouble() const;
    std::string asText() const;

private:
    Kind m_kind;
    int64_t m_int = 0;
    uint64_t m_uint = 0;
    double m_double = 0;
    std::string m_text;
};

// printf-style formatting of arguments whose kinds are checked against the conversions.
// A mismatch (a number for %s, text for %d, too few or too many arguments) is a programming
// error: it is reported to the mismatch handler and formatted as sensibly as possible.
std::string FormatStringArgs(std::string_view format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string FormatString(std::string_view format, const Args&... args)
{
    return FormatStringArgs(format, std::vector<FormatArg>{FormatArg(args)...});
}

#ifdef LUMICADE_TEST_SEAMS
// Test seam: receives a description of each mismatch (the default writes it to stderr).
using FormatMismatchHandler = std::function<void(const std::string&)>;
FormatMismatchHandler SetFormatMismatchHandler(FormatMismatchHandler handler);
#endif

// The C library's decimal conversion (leading blanks, a sign, digits; 0 when none).
int StringToInt(std::string_view text);
