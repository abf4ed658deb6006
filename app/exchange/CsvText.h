#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The quoted form of a comma-delimited field, which the tag and the message rows share: an
// opening quote, the text with each quote doubled, and a closing quote.
std::string QuotedCsvText(std::string_view text);
// The same appended to `out`.
void AppendQuotedCsvText(std::string_view text, std::string& out);

// Reads the quoted form whose opening quote is at `open` into *text (each doubled quote taken
// as one). *closed tells whether a closing quote ended it; the result is the position just
// past that quote, or the line's end when the line ended first.
size_t ReadQuotedCsvText(std::string_view line, size_t open, std::string* text, bool* closed);
