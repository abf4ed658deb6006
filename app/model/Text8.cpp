#include "Text8.h"

#include <array>

char ToUpper8(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u - 0x20);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<char>(u - 0x20);
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
    }
}

char ToLower8(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 0x20);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<char>(u + 0x20);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

std::string ToUpper8(std::string_view text)
{
    // Every character through a table of the upper cases above, made once: names are upper-
    // cased by the thousand for lookups without regard to case.
    static const auto upper = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[size_t(c)] = ToUpper8(static_cast<char>(c));
        return table;
    }();
    std::string out(text);
    for (char& c : out)
        c = upper[static_cast<unsigned char>(c)];
    return out;
}

std::string Trim8(std::string_view text)
{
    return std::string(TrimView8(text));
}

bool EqualsNoCase8(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && ToLower8(a[i]) != ToLower8(b[i]))
            return false;
    return true;
}

bool NextTextLine(std::string_view text, size_t* position, std::string_view* line)
{
    if (*position >= text.size())
        return false;
    size_t end = text.find('\n', *position);
    if (end == std::string_view::npos)
        end = text.size();
    *line = text.substr(*position, end - *position);
    *position = end < text.size() ? end + 1 : end;
    if (!line->empty() && line->back() == '\r')
        line->remove_suffix(1);
    return true;
}

bool NextTextLine(const std::string& text, size_t* position, std::string* line)
{
    std::string_view view;
    if (!NextTextLine(std::string_view(text), position, &view))
        return false;
    line->assign(view);
    return true;
}
