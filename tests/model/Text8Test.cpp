#include "Text8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Equal without regard to case: the two cases of an ASCII or Windows-1252 letter are one
// character, and nothing else is.
TEST(Text8Test, EqualsNoCaseTakesBothCasesOfALetterAsOne)
{
    const struct {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"Level", "LEVEL", true},
        {"Level", "Levels", false},
        {"Level", "Lever", false},
        {"\xC9T\xC9", "\xE9t\xE9", true},    // accented E
        {"\x8A", "\x9A", true},              // S with caron
        {"\x9F", "\xFF", true},              // Y with diaeresis
        {"\xD7", "\xF7", false},             // multiplication and division signs
        {"\xDF", "\xFF", false},
        {"A_1", "a_1", true},
        {"[", "{", false},                   // 0x20 apart, yet no letters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsNoCase8(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(EqualsNoCase8(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

// Lines come out whole whatever the line before them held: LF or CR LF ends them, a last
// line without an end counts, an empty line is a line.
TEST(Text8Test, NextTextLineReadsEachLineWhole)
{
    const std::string text = "a much longer first line\r\nshort\n\r\nlast";
    size_t position = 0;
    std::string line = "left over from before";
    std::vector<std::string> lines;
    while (NextTextLine(text, &position, &line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a much longer first line", "short", "", "last"}));
    EXPECT_EQ(position, text.size());
    EXPECT_EQ(line, "last");
}

} // namespace
