#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Appends the quoted form of a comma-delimited field, which the tag and the message rows
// share: an opening quote, the text with each quote doubled, and a closing quote.
void AppendQuotedCsvText(std::string_view text, std::string& out);

// Reads the quoted form whose opening quote is at `open` into *text (each doubled quote taken
// as one). *closed tells whether a closing quote ended it; the result is the position just
// past that quote, or the line's end when the line ended first.
size_t ReadQuotedCsvText(std::string_view line, size_t open, std::string* text, bool* closed);

// Whether a file's first bytes are the UTF-16 byte-order mark (FF FE or FE FF): text the
// comma-delimited readers do not take.
bool StartsAsUtf16(std::string_view bytes);

// Whether a line holds any byte above 0x7F (one that UTF-8 and Windows-1252 read apart).
bool HasHighBytes(std::string_view line);
// One line of a UTF-8 file as project text (Windows-1252). False when a character has no
// Windows-1252 form: *missing then names the first such character ("U+4E2D").
bool CsvLineFromUtf8(std::string_view line, std::string* text8, std::string* missing);
// The bytes of a comma-delimited file that an export writes from project text: the text as it
// stands when it is ASCII alone; else UTF-8 behind the byte-order mark, so that every
// character comes back as it went (Windows-1252 text such as "Ã©" also reads as UTF-8, and
// spreadsheet programs read the mark).
std::string CsvFileBytes(std::string text);
// How many cells a line holds, read on its own as the message rows read it: a cell in the
// quoted form holds its commas, any other cell goes up to the next comma.
size_t CountCsvCells(std::string_view line);

// The most bytes a comma-delimited file that an import reads may hold: far above the export of
// the largest project (65,000 messages, each a row of a few kilobytes at most, or 30,000 tags),
// so a larger file holds more than any project and is refused before it is read.
inline constexpr uint64_t kMaxCsvFileBytes = uint64_t(1) << 30;
// The longest line of a comma-delimited file that an import reads: far above the longest row
// (102 cells of 4,096 characters, each of up to three bytes in UTF-8). A longer line is refused
// without being held.
inline constexpr size_t kMaxCsvLineBytes = size_t(4) << 20;
// The most bytes a quoted cell of a comma-delimited file goes on for over line ends: far above
// the longest cell (4,096 characters of up to three bytes in UTF-8).
inline constexpr size_t kMaxCsvCellBytes = size_t(1) << 16;

// A comma-delimited file opened to be read as a stream (CsvRowReader), after the check of its
// size against kMaxCsvFileBytes.
class CsvFile {
public:
    CsvFile() = default;
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    enum class Opened { Ok, Unreadable, TooLarge };
    // Opens the regular file `path`; Unreadable with errno kept when it cannot be opened,
    // TooLarge (nothing read) when it holds more than kMaxCsvFileBytes.
    Opened Open(const std::string& path);
    int Descriptor() const { return m_fd; }
    uint64_t Size() const { return m_size; }
    // The file's first `count` bytes, or fewer where it holds fewer (what tells its encoding).
    std::string Head(size_t count) const;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// The UTF-8 of a file's bytes, counted piece by piece: the characters of more than one byte,
// and the bytes above 0x7F that are none (stray bytes), with the line of the first such byte.
struct CsvUtf8Tally {
    uint64_t valid = 0;
    uint64_t stray = 0;
    unsigned long lineEnds = 0;
    unsigned long firstStrayLine = 0;
    unsigned char firstStrayByte = 0;
    // Counts `bytes`; *read tells how far: short of a sequence the piece's end cuts, unless
    // `atEnd` (the file ends there).
    void Add(std::string_view bytes, bool atEnd, size_t* read);
    // A file of more UTF-8 characters than stray bytes is UTF-8: Windows-1252 text with
    // accents almost never spells a UTF-8 character, and a stray byte in a UTF-8 file is a
    // slip of the program that wrote it. A tie goes to Windows-1252, the reading that refuses
    // no row (read as UTF-8, the lines of the stray bytes would be refused); the log says how
    // the file was read and which line decided.
    bool ReadsAsUtf8() const { return valid > stray; }
};

// The rows of a comma-delimited file, one at a time, as project text (Windows-1252). It is
// the one place that decides how the file's bytes are read:
// - a file that starts with the UTF-8 byte-order mark is UTF-8;
// - a file that holds more UTF-8 characters beyond ASCII than bytes that are no UTF-8 is
//   UTF-8 (spreadsheet programs write their comma-delimited files so, without the mark): a
//   line with a byte that is no UTF-8 is then refused, naming the byte (CsvUtf8Tally);
// - any other file is Windows-1252, the code page our exports write.
// A line ends at an LF, a CR LF or a CR alone (the line ends of older systems), as spreadsheet
// programs read them. A row is one line of the file, or more where a cell in the quoted form
// holds line breaks, as an export writes a text that holds them: the lines then make one row
// together of more cells than any of them holds on its own, and of no more than a row holds. A
// quote that a user left open leaves its row one line, and the rows after it are read as they
// are.
// A file is read in pieces (a pass for its encoding, then one for its rows), never held whole:
// what is held is a window of some kMaxCsvLineBytes from the row being read.
class CsvRowReader {
public:
    explicit CsvRowReader(std::string_view bytes);
    // The rows of an open file, read as a stream.
    explicit CsvRowReader(const CsvFile& file);

    // Whether the file is read as UTF-8.
    bool ReadAsUtf8() const { return m_utf8; }
    // Whether the file starts with the UTF-8 byte-order mark.
    bool MarkedUtf8() const { return m_marked; }
    // The line of an import's log that says how the file was read: "" for a file of ASCII
    // bytes alone, which both encodings read alike.
    std::string EncodingLine() const;
    // Whether the log must show that line even when it has nothing else to say: a file read
    // as Windows-1252 that holds UTF-8 characters as well (the line names the first line
    // that decided).
    bool EncodingMustShow() const { return !m_utf8 && m_highBytes && m_tally.valid != 0; }
    // The most cells a row of the file holds (the header's count); until it is set, every row
    // is one line.
    void SetMostCells(size_t cells) { m_mostCells = cells; }
    // Whether no row follows (a file is read on to know).
    bool AtEnd();
    // Where the next row starts, in bytes of the file.
    uint64_t Position() const { return m_start + m_position; }
    // The bytes of the file (of the text read), what Position() runs up to.
    uint64_t Size() const { return m_size; }
    // Whether reading the file failed (its rows end there).
    bool ReadFailed() const { return m_failed; }

    enum class Problem {
        None,
        NotUtf8,        // a line of a file read as UTF-8 is not UTF-8 (`missing` names the
                        // first byte that is none: "0xE9")
        NoCodepageForm, // a character has no Windows-1252 form (`missing` names it)
        TooLong,        // the line holds more than kMaxCsvLineBytes, or a quoted cell goes on over
                        // line ends for more than kMaxCsvCellBytes (`quotedCell`; `text` is
                        // empty)
    };
    struct Row {
        std::string_view text; // the row without its line end, valid until the next call
        unsigned long line = 0; // the line of the file where the row starts, from 1
        Problem problem = Problem::None;
        std::string missing;
        bool quotedCell = false; // TooLong: a quoted cell, not the line, went past its bound
        // The row ends at a CR alone (no LF after it), and the row before it did so: spreadsheet
        // libraries write a line break inside a cell that is not in quotes so, which ends the
        // row there and begins the next with the rest of the cell.
        bool endsAtLoneCr = false;
        bool afterLoneCr = false;
    };
    // Where the file holds both UTF-8 characters and bytes that are none, decides its
    // encoding anew on the rows from the next one on that `lands` takes: a row the import
    // refuses anyway (a cell that is not a number) is no evidence of how the file was written.
    // `lands` sees each row as Windows-1252 reads it (its bytes as they stand); the rows are
    // then read from where the reader stood.
    void CountRowsThatLand(const std::function<bool(const Row&)>& lands);
    // Why a TooLong row is not imported, naming its line and the bound that refused it.
    static std::string TooLongReason(const Row& row);
    // The next row; false at the end of the file. A row with a problem keeps its bytes as the
    // file holds them. A row whose quoted cell closes only beyond the longest line a row may
    // take is TooLong and passed over whole, in one read of its bytes.
    bool Next(Row* row);
    // After an empty row: takes the empty rows (empty lines) that follow it at once, and tells
    // how many; a run of them costs a look at each of its bytes, no more.
    unsigned long TakeEmptyRows();
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the bytes the searches for the window's last line end have looked at.
    uint64_t EndSearchBytes() const { return m_endSearched; }
#endif

private:
    void DecideEncoding(std::string_view bytes, bool whole);
    // Reads on until the window holds kMaxCsvLineBytes beyond the next row's start, or the file
    // ends; the bytes before that start are let go.
    void Fill();
    // The end of what rows may be read from in the window: its last line end (the whole window
    // at the end of the file); 0 when a line longer than the window starts at the position.
    // Found once for each window: a window whose last bytes are a long line is not looked
    // through again for each of the short rows before it.
    size_t RowsEnd();
    // Skips the rest of a line longer than the window: counts its line, and moves to the next.
    void SkipLongLine();
    // Whether the row that starts at `rowStart` (offsets in the file) holds a quoted cell,
    // opening at `quote`, that closes in the quoted form only beyond kMaxCellBytes: the row is
    // then longer than any row, and the reader goes on after it.
    bool SkipLongQuotedRow(uint64_t rowStart, uint64_t quote);
    // Hands the bytes of the file from `offset` on to `take(piece)`, piece by piece, until it
    // answers false or the file ends.
    template <class Take> void ReadFrom(uint64_t offset, Take take) const;

    std::string_view m_bytes; // the file's bytes, or the window of them (m_window)
    uint64_t m_size = 0;      // the bytes of the file, or of the text
    // RowsEnd() of the window as it stands (kUnknownEnd until it is found).
    static constexpr size_t kUnknownEnd = ~size_t(0);
    size_t m_rowsEnd = kUnknownEnd;
    uint64_t m_endSearched = 0;
    uint64_t m_start = 0;     // where m_bytes starts in the file
    size_t m_position = 0;    // in m_bytes
    bool m_utf8 = false;
    bool m_marked = false;
    bool m_highBytes = false; // the file holds bytes beyond ASCII
    CsvUtf8Tally m_tally;
    size_t m_mostCells = 0;
    unsigned long m_linesBefore = 0; // line ends before m_counted
    bool m_afterLoneCr = false;      // the last row read ended at a CR alone
    size_t m_counted = 0;
    std::string m_converted;

    // Reading a file as a stream.
    int m_fd = -1;
    bool m_atFileEnd = true;
    bool m_failed = false;
    std::string m_window;
};
