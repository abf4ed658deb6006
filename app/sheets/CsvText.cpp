#include "CsvText.h"

#include "Codepage.h"
#include "ExchangeStrings.h"
#include "FormattedStrings.h"
#include "FileUtil.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool StartsAsUtf16(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool HasHighBytes(std::string_view line) {
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string CsvFileBytes(std::string text) {
    if (!HasHighBytes(text))
        return text;
    const QByteArray utf8 = ToQString(text).toUtf8();
    return "\xEF\xBB\xBF" + std::string(utf8.constData(), size_t(utf8.size()));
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

namespace {

// A quoted cell's text goes on over line ends for at most this many bytes.
constexpr size_t kMaxCellBytes = kMaxCsvCellBytes;

// The end of the line that starts at `from` (before its line end: LF, CR LF, or a CR alone, as
// files with the line ends of older systems have them); *next is where the next line starts.
size_t LineEnd(std::string_view text, size_t from, size_t* next) {
    size_t end = from;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    if (end == text.size())
        *next = end;
    else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        *next = end + 2;
    else
        *next = end + 1;
    return end;
}

// How many line ends (LF, CR LF, a CR alone) the bytes hold.
unsigned long CountLineEnds(std::string_view text) {
    unsigned long ends = 0;
    for (size_t i = 0; i < text.size(); ++i)
        ends += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return ends;
}

// Counts the cells of the row that starts at `start` and ends at *end, as SplitCsvLineViews
// reads them: a cell in the quoted form (its opening quote at the cell's start, its closing
// quote followed by a comma or the row's end) holds its commas, and any other cell stands as
// it is, up to the next comma. With `across`, a cell whose opening quote finds no closing
// quote on its line goes on to the first later quote that closes it that way, within
// kMaxCellBytes; *end and *next then move to the end of the line that holds that quote. A
// cell that finds none sets *unclosed (when given) to where its opening quote stands.
size_t ScanCsvCells(std::string_view text, size_t start, size_t* end, size_t* next,
                    bool across, size_t* unclosed = nullptr) {
    std::string scratch;
    size_t cells = 0;
    size_t i = start;
    while (true) {
        ++cells;
        if (i < *end && text[i] == '"') {
            bool closed = false;
            scratch.clear();
            size_t after = ReadQuotedCsvText(text.substr(0, *end), i, &scratch, &closed);
            if (closed && (after == *end || text[after] == ',')) {
                if (after == *end)
                    return cells;
                i = after + 1;
                continue;
            }
            if (!closed && across && *next < text.size()) {
                scratch.clear();
                after = ReadQuotedCsvText(text.substr(0, std::min(text.size(), i + kMaxCellBytes)),
                                          i, &scratch, &closed);
                if (!closed && unclosed)
                    *unclosed = i;
                size_t afterNext = 0;
                const size_t afterEnd = closed ? LineEnd(text, after, &afterNext) : 0;
                if (closed && (after == afterEnd || text[after] == ',')) {
                    *end = afterEnd;
                    *next = afterNext;
                    if (after == afterEnd)
                        return cells;
                    i = after + 1;
                    continue;
                }
            }
        }
        while (i < *end && text[i] != ',')
            ++i;
        if (i >= *end)
            return cells;
        ++i;
    }
}

// Whether one of the lines from `from` to `end` holds, read on its own, `cells` cells or more.
bool ALineHolds(std::string_view text, size_t from, size_t end, size_t cells) {
    while (from <= end) {
        size_t next = 0;
        size_t lineEnd = LineEnd(text, from, &next);
        if (ScanCsvCells(text, from, &lineEnd, &next, false) >= cells)
            return true;
        if (next >= text.size())
            break;
        from = next;
    }
    return false;
}

// The next row from *position (moved past it), without its line end; false at the end of the
// text. A cell in the quoted form goes on over line ends only where the lines make one row
// together of more cells than any of them holds on its own, and of at most `mostCells`: as an
// export writes a text with line breaks, whose lines hold a part of the row each. An opening
// quote that a user left unclosed on a row whose cells follow it on its line, or before lines
// that are rows of their own, leaves its row one line (the cell standing as it is), and the
// rows after it are read as rows, not as the cell's text.
// *unclosed is set to where a quoted cell opens that finds no closing quote within
// kMaxCellBytes (npos: none does).
bool NextCsvRow(std::string_view text, size_t* position, std::string_view* row,
                size_t mostCells, size_t* unclosed) {
    *unclosed = std::string_view::npos;
    const size_t start = *position;
    if (start >= text.size())
        return false;
    size_t next = 0;
    size_t end = LineEnd(text, start, &next);
    if (mostCells > 0) {
        size_t rowEnd = end, rowNext = next;
        const size_t cells = ScanCsvCells(text, start, &rowEnd, &rowNext, true, unclosed);
        if (rowNext != next && cells <= mostCells && !ALineHolds(text, start, rowEnd, cells)) {
            end = rowEnd;
            next = rowNext;
        }
    }
    *row = text.substr(start, end - start);
    *position = next;
    return true;
}

} // namespace

size_t CountCsvCells(std::string_view line) {
    size_t end = line.size(), next = line.size();
    return ScanCsvCells(line, 0, &end, &next, false);
}

CsvFile::~CsvFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

CsvFile::Opened CsvFile::Open(const std::string& path) {
    m_fd = OpenRegularFile(path);
    if (m_fd < 0)
        return Opened::Unreadable;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        errno = error;
        return Opened::Unreadable;
    }
    m_size = uint64_t(st.st_size);
    return m_size > kMaxCsvFileBytes ? Opened::TooLarge : Opened::Ok;
}

namespace {

// Reads up to `size` bytes at `offset`; the bytes read, or -1 on an error.
ssize_t ReadAt(int fd, char* into, size_t size, uint64_t offset) {
    for (;;) {
        const ssize_t n = ::pread(fd, into, size, off_t(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

std::string CsvFile::Head(size_t count) const {
    std::string head(count, '\0');
    const ssize_t n = m_fd >= 0 ? ReadAt(m_fd, head.data(), count, 0) : -1;
    head.resize(size_t(std::max<ssize_t>(n, 0)));
    return head;
}

namespace {

bool IsUtf8(std::string_view bytes) {
    return QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

// The byte as the log names it ("0xE9").
std::string ByteName(unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 15];
}

} // namespace

void CsvUtf8Tally::Add(std::string_view bytes, bool atEnd, size_t* read) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (c == '\n')
                ++lineEnds;
            ++i;
            continue;
        }
        // The length of the sequence c starts, and the bounds of its second byte.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        if (length != 0 && i + length > n && !atEnd)
            break; // the end of the piece cuts the sequence: the next piece reads it whole
        bool whole = length != 0 && i + length <= n;
        for (size_t k = 1; whole && k < length; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            whole = k == 1 ? b >= low && b <= high : b >= 0x80 && b <= 0xBF;
        }
        if (whole) {
            ++valid;
            i += length;
            continue;
        }
        if (stray++ == 0) {
            firstStrayLine = lineEnds + 1;
            firstStrayByte = c;
        }
        ++i;
    }
    *read = i;
}

CsvRowReader::CsvRowReader(std::string_view bytes) : m_bytes(bytes), m_size(bytes.size()) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        m_position = m_counted = 3;
        m_utf8 = m_marked = true;
        return;
    }
    m_highBytes = HasHighBytes(bytes);
    size_t read = 0;
    m_tally.Add(bytes, true, &read);
    m_utf8 = m_highBytes && m_tally.ReadsAsUtf8();
}

CsvRowReader::CsvRowReader(const CsvFile& file) : m_size(file.Size()), m_fd(file.Descriptor()) {
    m_atFileEnd = m_fd < 0;
    char mark[3];
    if (m_fd >= 0 && ReadAt(m_fd, mark, 3, 0) == 3 && std::string_view(mark, 3) == "\xEF\xBB\xBF") {
        m_start = 3;
        m_utf8 = m_marked = true;
    } else if (m_fd >= 0) {
        // The pass for the encoding, in pieces: it counts the UTF-8 characters and the bytes
        // that are none.
        std::string piece(kMaxCsvLineBytes, '\0');
        std::string cut; // a sequence that the end of a piece cut
        for (uint64_t offset = 0;;) {
            const ssize_t n = ReadAt(m_fd, piece.data() + cut.size(), piece.size() - cut.size(), offset);
            if (n < 0) {
                m_failed = m_atFileEnd = true;
                return;
            }
            if (n == 0) {
                size_t read = 0;
                m_tally.Add(cut, true, &read);
                break;
            }
            offset += uint64_t(n);
            std::copy(cut.begin(), cut.end(), piece.begin());
            const std::string_view bytes(piece.data(), cut.size() + size_t(n));
            m_highBytes = m_highBytes || HasHighBytes(bytes);
            size_t read = 0;
            m_tally.Add(bytes, false, &read);
            cut.assign(bytes.substr(read));
        }
        m_utf8 = m_highBytes && m_tally.ReadsAsUtf8();
    }
    Fill();
}

std::string CsvRowReader::TooLongReason(const Row& row) {
    return row.quotedCell ? LoadFormattedString(IDS_CSV_QUOTED_CELL_TOO_LONG, row.line,
                                                static_cast<unsigned long>(kMaxCsvCellBytes))
                          : LoadFormattedString(IDS_CSV_LINE_TOO_LONG, row.line,
                                                static_cast<unsigned long>(kMaxCsvLineBytes));
}

std::string CsvRowReader::EncodingLine() const {
    if (m_utf8)
        return LoadResString(IDS_CSV_READ_AS_UTF8);
    if (EncodingMustShow())
        return LoadFormattedString(IDS_CSV_READ_AS_CP1252_AT, m_tally.firstStrayLine,
                                   ByteName(m_tally.firstStrayByte));
    return m_highBytes ? LoadResString(IDS_CSV_READ_AS_CP1252) : std::string();
}

void CsvRowReader::Fill() {
    if (m_atFileEnd || m_bytes.size() - m_position >= kMaxCsvLineBytes)
        return;
    // The bytes before the position are let go, their line ends counted first.
    m_linesBefore += CountLineEnds(m_bytes.substr(m_counted, m_position - m_counted));
    m_window.erase(0, m_position);
    m_start += m_position;
    m_position = m_counted = 0;
    size_t have = m_window.size();
    m_window.resize(2 * kMaxCsvLineBytes);
    while (have < m_window.size()) {
        const ssize_t n = ReadAt(m_fd, m_window.data() + have, m_window.size() - have, m_start + have);
        if (n <= 0) {
            m_failed = n < 0;
            m_atFileEnd = true;
            break;
        }
        have += size_t(n);
    }
    m_window.resize(have);
    m_bytes = m_window;
    m_rowsEnd = kUnknownEnd;
}

size_t CsvRowReader::RowsEnd() {
    if (m_atFileEnd)
        return m_bytes.size();
    // The window changes only as it is filled: its last line end stays where it was found
    // while the position is before it.
    if (m_rowsEnd != kUnknownEnd && m_rowsEnd > m_position)
        return m_rowsEnd;
    m_rowsEnd = 0;
    // The last line end of the window; a CR that ends it is left out (an LF may follow it).
    size_t i = m_bytes.size() - 1;
    while (i-- > m_position)
        if (m_bytes[i] == '\n' || m_bytes[i] == '\r') {
            m_rowsEnd = i + 1 + (m_bytes[i] == '\r' && m_bytes[i + 1] == '\n');
            break;
        }
    m_endSearched += m_bytes.size() - 1 - std::min(i + 1, m_bytes.size() - 1);
    return m_rowsEnd;
}

void CsvRowReader::SkipLongLine() {
    for (;;) {
        size_t next = 0;
        const size_t end = LineEnd(m_bytes, m_position, &next);
        // A CR that ends the window may be the first half of a CR LF.
        const bool cut = !m_atFileEnd && end + 1 == m_bytes.size() && m_bytes[end] == '\r';
        if (end < m_bytes.size() && !cut) {
            ++m_linesBefore;
            m_position = m_counted = next;
            return;
        }
        if (m_atFileEnd) {
            m_position = m_counted = m_bytes.size();
            return;
        }
        // The line goes on past the window: what is held of it is let go.
        const size_t keep = cut ? 1 : 0;
        m_start += m_window.size() - keep;
        m_window.erase(0, m_window.size() - keep);
        m_position = m_counted = 0;
        m_bytes = m_window;
        m_rowsEnd = kUnknownEnd;
        Fill();
    }
}

unsigned long CsvRowReader::TakeEmptyRows() {
    unsigned long taken = 0;
    for (;;) {
        size_t i = m_position;
        bool cut = false; // a CR ends the window: an LF may follow it in the file
        while (i < m_bytes.size()) {
            if (m_bytes[i] == '\n') {
                ++i;
            } else if (m_bytes[i] == '\r') {
                if (i + 1 == m_bytes.size() && !m_atFileEnd) {
                    cut = true;
                    break;
                }
                i += i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n' ? 2 : 1;
            } else {
                break;
            }
            ++taken;
        }
        m_position = i;
        if ((i < m_bytes.size() && !cut) || m_atFileEnd)
            return taken;
        Fill();
        if (m_position >= m_bytes.size())
            return taken;
    }
}

template <class Take> void CsvRowReader::ReadFrom(uint64_t offset, Take take) const {
    if (m_fd < 0) {
        // A text in memory: its offsets are those of m_bytes.
        if (offset < m_bytes.size())
            take(m_bytes.substr(size_t(offset)));
        return;
    }
    std::string piece(size_t(1) << 20, '\0');
    for (;;) {
        const ssize_t n = ReadAt(m_fd, piece.data(), piece.size(), offset);
        if (n <= 0 || !take(std::string_view(piece.data(), size_t(n))))
            return;
        offset += uint64_t(n);
    }
}

bool CsvRowReader::SkipLongQuotedRow(uint64_t rowStart, uint64_t quote) {
    // The quote that closes the cell: the first after the opening one that no second quote
    // follows (a doubled quote stands for one in the text). The scans stay linear in the
    // bytes: an opening quote stands at a cell's start, never after a quote, so a later one
    // that an earlier scan passed over starts a run of doubled quotes, and its own scan ends
    // with that run.
    constexpr uint64_t kNoClose = ~uint64_t(0);
    uint64_t close = kNoClose;
    {
        uint64_t at = quote + 1;
        bool pending = false; // a quote read whose follower is still to come
        ReadFrom(at, [&](std::string_view piece) {
            size_t i = 0;
            if (pending) {
                if (piece[0] != '"') {
                    close = at - 1;
                    return false;
                }
                pending = false;
                i = 1;
            }
            while (i < piece.size()) {
                const void* found = std::memchr(piece.data() + i, '"', piece.size() - i);
                if (!found)
                    break;
                i = size_t(static_cast<const char*>(found) - piece.data());
                if (i + 1 == piece.size()) {
                    pending = true;
                    break;
                }
                if (piece[i + 1] != '"') {
                    close = at + i;
                    return false;
                }
                i += 2;
            }
            at += piece.size();
            return true;
        });
        if (pending && close == kNoClose)
            close = at - 1; // the last byte of the file
    }
    if (close == kNoClose)
        return false;
    // A cell in the quoted form: its closing quote followed by a comma, a line end or the end
    // of the file; the row ends with the line that holds it.
    int follower = -1;
    uint64_t end = close + 1, next = close + 1;
    bool found = false;
    ReadFrom(close + 1, [&](std::string_view piece) {
        if (follower < 0)
            follower = static_cast<unsigned char>(piece[0]);
        for (size_t i = 0; i < piece.size(); ++i)
            if (piece[i] == '\n' || piece[i] == '\r') {
                end = next + i;
                found = true;
                return false;
            }
        next += piece.size();
        return true;
    });
    if (!found)
        end = next;
    if (follower >= 0 && follower != ',' && follower != '\n' && follower != '\r')
        return false;
    // The cell is longer than any cell (its lines are its text, not rows): the reader goes on
    // after the line end of its row, its lines counted.
    unsigned long lines = 0;
    bool crBefore = false; // the piece before ended with a CR
    uint64_t left = end + 1 - rowStart;
    ReadFrom(rowStart, [&](std::string_view piece) {
        piece = piece.substr(0, size_t(std::min<uint64_t>(left, piece.size())));
        if (crBefore && piece[0] == '\n')
            --lines; // the CR before was half of a CR LF
        lines += CountLineEnds(piece);
        crBefore = piece.back() == '\r';
        left -= piece.size();
        return left > 0;
    });
    uint64_t resume = found ? end + 1 : end;
    ReadFrom(end, [&](std::string_view piece) {
        if (found && piece[0] == '\r' && piece.size() > 1 && piece[1] == '\n')
            ++resume;
        return false;
    });
    m_linesBefore += lines;
    if (m_fd < 0) {
        m_position = m_counted = size_t(std::min<uint64_t>(resume, m_bytes.size()));
        return true;
    }
    // The window starts again at the next row.
    m_window.clear();
    m_start = resume;
    m_position = m_counted = 0;
    m_bytes = m_window;
    m_rowsEnd = kUnknownEnd;
    m_atFileEnd = false;
    Fill();
    return true;
}

void CsvRowReader::CountRowsThatLand(const std::function<bool(const Row&)>& lands) {
    if (m_marked || m_failed || m_tally.valid == 0 || m_tally.stray == 0)
        return;
    // Where the reader stands, to go on from there.
    const uint64_t start = m_start;
    const size_t position = m_position, counted = m_counted, rowsEnd = m_rowsEnd;
    const unsigned long linesBefore = m_linesBefore;
    const bool atFileEnd = m_atFileEnd, afterLoneCr = m_afterLoneCr;
    const std::string window = m_window;
    m_utf8 = false;
    CsvUtf8Tally landed;
    Row row;
    while (!AtEnd() && Next(&row)) {
        if (row.problem != Problem::None || !HasHighBytes(row.text))
            continue;
        CsvUtf8Tally tally;
        size_t read = 0;
        tally.Add(row.text, true, &read);
        if (!lands(row))
            continue;
        if (tally.stray != 0 && landed.stray == 0) {
            landed.firstStrayLine = row.line + tally.firstStrayLine - 1;
            landed.firstStrayByte = tally.firstStrayByte;
        }
        landed.valid += tally.valid;
        landed.stray += tally.stray;
    }
    m_failed = false;
    m_start = start;
    m_position = position;
    m_counted = counted;
    m_rowsEnd = rowsEnd;
    m_linesBefore = linesBefore;
    m_atFileEnd = atFileEnd;
    m_afterLoneCr = afterLoneCr;
    if (m_fd >= 0) {
        m_window = window;
        m_bytes = m_window;
    }
    m_tally = landed;
    m_utf8 = m_tally.ReadsAsUtf8();
}

bool CsvRowReader::AtEnd() {
    Fill();
    return m_position >= m_bytes.size();
}

bool CsvRowReader::Next(Row* row) {
    m_linesBefore += CountLineEnds(m_bytes.substr(m_counted, m_position - m_counted));
    m_counted = m_position;
    Fill();
    row->line = m_linesBefore + 1;
    row->problem = Problem::None;
    row->missing.clear();
    row->quotedCell = false;
    row->text = {};
    row->afterLoneCr = m_afterLoneCr;
    row->endsAtLoneCr = m_afterLoneCr = false;
    if (m_position >= m_bytes.size())
        return false;
    const std::string_view rows = m_bytes.substr(0, RowsEnd());
    size_t next = 0;
    if (rows.size() <= m_position || LineEnd(rows, m_position, &next) - m_position > kMaxCsvLineBytes) {
        row->problem = Problem::TooLong;
        SkipLongLine();
        return true;
    }
    const size_t rowStart = m_position;
    size_t unclosed = std::string_view::npos;
    NextCsvRow(rows, &m_position, &row->text, m_mostCells, &unclosed);
    const size_t rowEnd = rowStart + row->text.size();
    row->endsAtLoneCr = m_afterLoneCr =
        rowEnd < rows.size() && rows[rowEnd] == '\r' && m_position == rowEnd + 1;
    if (unclosed != std::string_view::npos &&
        SkipLongQuotedRow(m_start + rowStart, m_start + unclosed)) {
        row->problem = Problem::TooLong;
        row->quotedCell = true;
        row->text = {};
        return true;
    }
    if (!m_utf8 || !HasHighBytes(row->text))
        return true;
    if (!IsUtf8(row->text)) {
        // A byte that is no UTF-8 in a file read as UTF-8: the row is refused, naming it.
        row->problem = Problem::NotUtf8;
        CsvUtf8Tally tally;
        size_t read = 0;
        tally.Add(row->text, true, &read);
        row->missing = ByteName(tally.firstStrayByte);
    } else if (!CsvLineFromUtf8(row->text, &m_converted, &row->missing))
        row->problem = Problem::NoCodepageForm;
    if (row->problem == Problem::None)
        row->text = m_converted;
    return true;
}
