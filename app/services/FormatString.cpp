#include "FormatString.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace {

// What a test set to receive the mismatches (SetFormatMismatchHandler); none in the program.
using MismatchHandler = std::function<void(const std::string&)>;

std::mutex g_handlerLock;
MismatchHandler g_handler;

void ReportMismatch(const std::string& what)
{
    MismatchHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerLock);
        handler = g_handler;
    }
    if (handler)
        handler(what);
    else
        std::cerr << "format mismatch: " << what << '\n';
}

template <typename T>
std::string FormatOne(const std::string& spec, T value)
{
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return big;
}

// A plain %d or %u (no flags, width or precision), as printf writes it, without its cost: the
// formats run for every row of an import.
template <typename T>
void AppendDecimal(T value, std::string& out)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

} // namespace

int64_t FormatArg::asInt() const
{
    switch (m_kind) {
    case Kind::Int:
        return m_int;
    case Kind::UInt:
        return static_cast<int64_t>(m_uint);
    case Kind::Double:
        return static_cast<int64_t>(m_double);
    case Kind::Text:
        return std::strtoll(m_text.c_str(), nullptr, 10);
    }
    return 0;
}

uint64_t FormatArg::asUInt() const
{
    return m_kind == Kind::UInt ? m_uint : static_cast<uint64_t>(asInt());
}

double FormatArg::asDouble() const
{
    switch (m_kind) {
    case Kind::Int:
        return static_cast<double>(m_int);
    case Kind::UInt:
        return static_cast<double>(m_uint);
    case Kind::Double:
        return m_double;
    case Kind::Text:
        return std::strtod(m_text.c_str(), nullptr);
    }
    return 0;
}

std::string FormatArg::asText() const
{
    switch (m_kind) {
    case Kind::Int:
        return std::to_string(m_int);
    case Kind::UInt:
        return std::to_string(m_uint);
    case Kind::Double:
        return FormatOne("%g", m_double);
    case Kind::Text:
        return m_text;
    }
    return {};
}

#ifdef LUMICADE_TEST_SEAMS
FormatMismatchHandler SetFormatMismatchHandler(FormatMismatchHandler handler)
{
    std::lock_guard<std::mutex> lock(g_handlerLock);
    FormatMismatchHandler old = std::move(g_handler);
    g_handler = std::move(handler);
    return old;
}
#endif

std::string FormatStringArgs(std::string_view format, const std::vector<FormatArg>& args)
{
    std::string out;
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            // The text up to the next conversion, in one piece.
            const size_t percent = std::min(format.find('%', i), format.size());
            out.append(format.substr(i, percent - i));
            i = percent;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion; '*' is not used by the program.
        size_t j = i + 1;
        std::string spec = "%";
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            spec.push_back(format[j++]);
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            spec.push_back(format[j++]);
        if (j < format.size() && format[j] == '.') {
            spec.push_back(format[j++]);
            while (j < format.size() && format[j] >= '0' && format[j] <= '9')
                spec.push_back(format[j++]);
        }
        while (j < format.size() && std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos)
            ++j;  // the argument's own kind decides its size
        if (j >= format.size()) {
            ReportMismatch("incomplete conversion at the end of \"" + std::string(format) + "\"");
            out.append(format.substr(i));
            break;
        }
        const char conv = format[j];
        i = j + 1;
        if (next >= args.size()) {
            ReportMismatch("too few arguments for \"" + std::string(format) + "\"");
            continue;
        }
        const FormatArg& arg = args[next++];
        using Kind = FormatArg::Kind;
        switch (conv) {
        case 'd':
        case 'i':
            if (arg.kind() != Kind::Int && arg.kind() != Kind::UInt)
                ReportMismatch(std::string("%") + conv + " given a non-integer");
            if (spec.size() == 1)
                AppendDecimal(static_cast<long long>(arg.asInt()), out);
            else
                out += FormatOne(spec + "lld", static_cast<long long>(arg.asInt()));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (arg.kind() != Kind::Int && arg.kind() != Kind::UInt)
                ReportMismatch(std::string("%") + conv + " given a non-integer");
            // An unsigned conversion of a 32-bit int shows its 32-bit pattern, as printf does.
            {
                const unsigned long long value =
                    arg.kind() == Kind::Int && arg.asInt() >= INT32_MIN && arg.asInt() < 0
                        ? static_cast<unsigned long long>(static_cast<uint32_t>(arg.asInt()))
                        : static_cast<unsigned long long>(arg.asUInt());
                if (conv == 'u' && spec.size() == 1)
                    AppendDecimal(value, out);
                else
                    out += FormatOne(spec + "ll" + conv, value);
            }
            break;
        case 'c':
            if (arg.kind() != Kind::Int && arg.kind() != Kind::UInt)
                ReportMismatch("%c given a non-integer");
            out.push_back(static_cast<char>(arg.asInt()));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            if (arg.kind() != Kind::Double)
                ReportMismatch(std::string("%") + conv + " given a non-floating value");
            out += FormatOne(spec + conv, arg.asDouble());
            break;
        case 's':
            if (arg.kind() != Kind::Text)
                ReportMismatch("%s given a number");
            if (spec.size() == 1) {
                // As printf's %s: the text up to a NUL byte it may hold.
                const std::string text = arg.asText();
                out.append(text.c_str());
            } else {
                out += FormatOne(spec + "s", arg.asText().c_str());
            }
            break;
        default:
            ReportMismatch(std::string("unknown conversion %") + conv);
            break;
        }
    }
    if (next < args.size())
        ReportMismatch("too many arguments for \"" + std::string(format) + "\"");
    return out;
}

int StringToInt(std::string_view text)
{
    // The usual text (ASCII blanks, a sign, at most nine digits) is read here, where the
    // result cannot overflow; anything else, which the C library's idea of blanks or its
    // overflow may decide, goes to the C library.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    if (i == text.size() || static_cast<unsigned char>(text[i]) < 0x80) {
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        int value = 0;
        size_t digits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9; ++i, ++digits)
            value = value * 10 + (text[i] - '0');
        if (i == text.size() || text[i] < '0' || text[i] > '9')
            return negative ? -value : value;
    }
    std::string copy(text);
    return std::atoi(copy.c_str());
}
