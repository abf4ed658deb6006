#include "CsvText.h"

void AppendQuotedCsvText(std::string_view text, std::string& out) {
    out.push_back('"');
    for (char c : text) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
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
            text->push_back(line[j++]);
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
