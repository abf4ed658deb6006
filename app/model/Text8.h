#pragma once

#include <string>
#include <string_view>

// 8-bit (Windows-1252) text helpers that never depend on the C locale.

// Upper case of one Windows-1252 character (ASCII letters and the accented letters).
char ToUpper8(char c);
// Lower case of one Windows-1252 character.
char ToLower8(char c);
std::string ToUpper8(std::string_view text);

// White space as the framework's trimming sees it: blank, tab, CR, LF, VT, FF.
inline bool IsSpace8(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// The text without white space at either end.
std::string Trim8(std::string_view text);
// The same as a view into `text` (no copy); inline, as the import trims every cell it reads.
inline std::string_view TrimView8(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace8(text[begin]))
        ++begin;
    while (end > begin && IsSpace8(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The characters of UTF-8 text (as a workbook holds it): its bytes that start a character.
inline size_t Utf8CharacterCount(std::string_view utf8)
{
    size_t characters = 0;
    for (const char c : utf8)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

// Equality without regard to case, by the lower-cased character codes.
bool EqualsNoCase8(std::string_view a, std::string_view b);

// The line of `text` that starts at *position, without its line end (LF or CR LF); moves
// *position past it. False at the end of the text. A last line without a line end counts.
bool NextTextLine(const std::string& text, size_t* position, std::string* line);
// The same as a view into `text` (no copy).
bool NextTextLine(std::string_view text, size_t* position, std::string_view* line);
