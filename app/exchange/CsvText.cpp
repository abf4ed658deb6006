#include "CsvText.h"

#include "Codepage.h"
#include "Text8.h"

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

bool NextCsvRow(std::string_view text, size_t* position, std::string_view* row) {
    const size_t start = *position;
    if (!NextTextLine(text, position, row))
        return false;
    // A quoted cell's text goes on over line ends for at most this many bytes.
    constexpr size_t kMaxCellBytes = 1 << 16;
    // The cells as SplitCsvLineViews reads them; one in the quoted form whose closing quote
    // is not on its line goes on to the quote that closes it, if a comma or a line end follows
    // that quote.
    std::string scratch;
    size_t lineEnd = start + row->size();
    size_t i = start;
    while (i <= lineEnd) {
        if (i < lineEnd && text[i] == '"') {
            bool closed = false;
            scratch.clear();
            size_t after = ReadQuotedCsvText(text.substr(0, lineEnd), i, &scratch, &closed);
            if (closed && (after == lineEnd || text[after] == ',')) {
                i = after + 1;
                continue;
            }
            if (!closed && lineEnd < text.size()) {
                scratch.clear();
                const std::string_view ahead = text.substr(0, std::min(text.size(), i + kMaxCellBytes));
                after = ReadQuotedCsvText(ahead, i, &scratch, &closed);
                if (closed && (after == text.size() || text[after] == ',' || text[after] == '\r' ||
                               text[after] == '\n')) {
                    // The row ends with the line that holds the closing quote.
                    size_t next = text.find('\n', after);
                    next = next == std::string_view::npos ? text.size() : next;
                    lineEnd = next > after && text[next - 1] == '\r' ? next - 1 : next;
                    *position = next < text.size() ? next + 1 : next;
                    i = after + 1;
                    continue;
                }
            }
        }
        // A cell that stands as it is, up to the next comma.
        while (i < lineEnd && text[i] != ',')
            ++i;
        ++i;
    }
    *row = text.substr(start, lineEnd - start);
    return true;
}
