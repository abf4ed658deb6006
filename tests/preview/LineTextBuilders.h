#pragma once

#include "MessageLine.h"

#include <string>

// Pieces of the internal line text, as the message editor writes them.
namespace linetext {

inline std::string Colour(char digit) { return std::string("\x1b\x05\x0b\x1b" "C") + digit; }
inline std::string Size(char digit) { return std::string("\x1b\x03\x0b\x1b") + digit; }
inline std::string Blink(bool on) { return std::string("\x1b\x03\x0c") + char(on ? 1 : 0); }
inline const std::string kEnd = "\xff";
// A time item (token "<TIME>").
inline std::string TimeItem() { return std::string("\x1b\x03\x08\x00", 4); }

inline MessageLine Line(const std::string& text)
{
    MessageLine line;
    line.SetText(text);
    return line;
}

} // namespace linetext
