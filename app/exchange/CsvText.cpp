#include "CsvText.h"

#include "Codepage.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstdio>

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

bool HasHighBytes(std::string_view line) {
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsUtf8CsvFile(std::string_view bytes, size_t* textStart) {
    *textStart = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        *textStart = 3;
        return true;
    }
    return HasHighBytes(bytes) && QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

bool CsvLineFromUtf8(std::string_view line, std::string* text8, std::string* missing) {
    const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    *text8 = FromQString(text);
    // The conversion gives one byte per character, '?' for one without a Windows-1252 form.
    size_t at = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++at) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (at < text8->size() && (*text8)[at] == '?' && c != U'?') {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
            *missing = name;
            return false;
        }
    }
    return true;
}
