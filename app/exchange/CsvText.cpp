#include "CsvText.h"

#include <algorithm>

void AppendQuotedCsvText(std::string_view text, std::string& out) {
    out.push_back('"');
    // Up to and with each quote, then the quote once more.
    for (size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        out.append(text.substr(0, quote + 1));
        out.push_back('"');
        text.remove_prefix(quote + 1);
    }
    out.append(text);
    out.push_back('"');
}

std::string QuotedCsvText(std::string_view text) {
    std::string out;
    AppendQuotedCsvText(text, out);
    return out;
}

size_t ReadQuotedCsvText(std::string_view line, size_t open, std::string* text, bool* closed) {
    *closed = false;
    size_t j = open + 1;
    while (j < line.size()) {
        if (line[j] != '"') {
            // The run up to the next quote in one step.
            const size_t quote = std::min(line.find('"', j), line.size());
            text->append(line.substr(j, quote - j));
            j = quote;
        } else if (j + 1 < line.size() && line[j + 1] == '"') {
            text->push_back('"');
            j += 2;
        } else {
            *closed = true;
            return j + 1;
        }
    }
    return j;
}
