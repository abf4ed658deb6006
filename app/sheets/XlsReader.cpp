#include "XlsReader.h"

#include "LittleEndian.h"
#include "SheetNumberFormat.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

// The workbook stream is a run of records: a 2-byte type, a 2-byte length, then the data, all
// little-endian. The workbook's globals come first, from a BOF record (0x0809: the version,
// 0x0500 for BIFF5 or 0x0600 for BIFF8, then the kind of substream) to an EOF record (0x000A);
// each sheet follows as a substream of its own, from its BOF (kind 0x0010 for a worksheet) to
// its EOF, in the order the list of sheets gives them. The globals read:
//   CODEPAGE (0x0042)   the code page of BIFF5 texts (2)
//   DATEMODE (0x0022)   1 when date numbers count days from 1904 (2)
//   FILEPASS (0x002F)   the workbook is encrypted
//   FORMAT   (0x041E)   a number format: its id (2) and format code (a text)
//   XF       (0x00E0)   a cell format: its font (2) and number format id (2), ...
//   SST      (0x00FC)   BIFF8's shared strings: total uses (4), count (4), the strings
//   BOUNDSHEET (0x0085) a sheet: its BOF's stream offset (4), visibility (1), kind (1, 0 for a
//                       worksheet), its name (a text of an 8-bit count)
// The cell records of a sheet begin with the row (2), the column (2) and the cell format (2):
//   NUMBER  (0x0203)  an IEEE double (8)
//   RK      (0x027E)  an RK number (4)
//   MULRK   (0x00BD)  cells of one row from its column on: a format (2) and an RK number (4)
//                     each, then the last column (2)
//   LABELSST (0x00FD) the index of a shared string (4)
//   LABEL   (0x0204), RSTRING (0x00D6)  a text of a 16-bit count
//   BOOLERR (0x0205)  a value (1) and whether it is an error code (1) rather than a boolean
//   FORMULA (0x0006)  the stored result (8): an IEEE double, unless its last two bytes are
//                     FF FF, where its first byte tells the kind: 0 a text held by the STRING
//                     record (0x0207) that follows, 1 a boolean and 2 an error code (byte 2),
//                     3 an empty text (which writers that never calculate store for every
//                     formula: in a workbook without RECALCID (0x01C1), no result)
// and DIMENSIONS (0x0200) declares the sheet's size before its cells: BIFF8 the first row and
// the row after the last (4 each), the first column and the column after the last (2 each);
// BIFF5 the same with rows of 2 bytes.
// A BIFF8 text is a character count (2, or 1 in a sheet name), a flags byte (bit 0: two bytes
// a character, UTF-16LE, else one, Latin-1; in a shared string bit 3: rich-text runs, whose
// count (2) follows, and bit 2: phonetic data, whose size (4) follows), the characters, then
// the runs (4 bytes each) and the phonetic data. A record longer than 8,224 bytes goes on in
// CONTINUE records (0x003C); characters that one cuts go on after a new flags byte. A BIFF5
// text is a count and that many bytes in the workbook's code page.

namespace {

enum : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kRecalcId = 0x01C1,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The substream type a worksheet's BOF gives.
constexpr uint16_t kWorksheetSubstream = 0x0010;
constexpr const char* kSheetListAstray =
    "the workbook's list of sheets does not point at its first worksheet";

// A workbook that cannot be read, with the reason the user is told.
struct XlsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& reason) {
    throw XlsError(reason);
}
[[noreturn]] void Damaged() {
    Refuse("it is a damaged .xls workbook");
}

struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using InputPtr = std::unique_ptr<GsfInput, GObjectUnref>;

// The workbook stream of the .xls file at `path` ("Workbook" in BIFF8, "Book" in BIFF5).
InputPtr OpenWorkbookStream(const std::string& path) {
    gsf_init();
    GError* error = nullptr;
    GsfInput* file = gsf_input_stdio_new(path.c_str(), &error);
    if (!file) {
        g_clear_error(&error);
        Refuse("the file cannot be read");
    }
    GsfInfile* ole = gsf_infile_msole_new(file, &error);
    g_object_unref(file);
    if (!ole) {
        g_clear_error(&error);
        Refuse("it is not a readable .xls workbook");
    }
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    if (!stream)
        stream = gsf_infile_child_by_name(ole, "Book");
    g_object_unref(ole);
    if (!stream)
        Refuse("it is not a readable .xls workbook");
    return InputPtr(stream);
}

// The records of a workbook stream, read in pieces: the data of a record stays where Data()
// points until the next record is read or looked at.
class RecordStream {
public:
    RecordStream(GsfInput* input, const SheetReadProgress& progress)
        : m_input(input), m_progress(progress) {}

    // Goes to the record at `offset` of the stream; false when the stream has no such place.
    bool Seek(uint32_t offset) {
        if (gsf_off_t(offset) >= gsf_input_size(m_input) ||
            gsf_input_seek(m_input, gsf_off_t(offset), G_SEEK_SET)) // true on failure
            return false;
        m_at = m_end = 0;
        m_read = offset;
        return true;
    }

    // Reads the next record; false at the end of the stream. Throws on a record cut short.
    bool Next() {
        if (!Fill(4))
            return false;
        const uint8_t* header = m_buffer.data() + m_at;
        m_type = LittleEndian16(header);
        m_size = LittleEndian16(header + 2);
        if (!Fill(4 + m_size))
            Damaged();
        m_data = m_buffer.data() + m_at + 4;
        m_at += 4 + m_size;
        return true;
    }
    // The type of the record after the current one (0 at the end of the stream); the current
    // record's data is not to be used after this.
    uint16_t PeekType() { return Fill(4) ? LittleEndian16(m_buffer.data() + m_at) : 0; }

    uint16_t Type() const { return m_type; }
    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_data; }
    // The bytes of the stream read so far.
    unsigned long long BytesRead() const { return m_read; }
    // Where the record after the current one stands in the stream.
    unsigned long long NextAt() const { return m_read - (m_end - m_at); }

private:
    // Makes `want` bytes from the current place stand in the buffer; false when the stream
    // ends before.
    bool Fill(size_t want) {
        if (m_end - m_at >= want)
            return true;
        std::memmove(m_buffer.data(), m_buffer.data() + m_at, m_end - m_at);
        m_end -= m_at;
        m_at = 0;
        while (m_end < want) {
            const gsf_off_t left = gsf_input_remaining(m_input);
            const size_t n = size_t(std::min<gsf_off_t>(left, gsf_off_t(m_buffer.size() - m_end)));
            if (n == 0 || !gsf_input_read(m_input, n, m_buffer.data() + m_end))
                return false;
            m_end += n;
            m_read += n;
            if (m_progress && !m_progress(m_read))
                throw SheetCancelled();
        }
        return true;
    }

    GsfInput* m_input;
    const SheetReadProgress& m_progress;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(kSheetPieceBytes + 4 + 0xFFFF);
    size_t m_at = 0;  // the next record's place in the buffer
    size_t m_end = 0; // the end of what the buffer holds
    unsigned long long m_read = 0;
    uint16_t m_type = 0;
    size_t m_size = 0;
    const uint8_t* m_data = nullptr;
};

// Turns the bytes of BIFF5 texts in a workbook's code page into UTF-8; a byte the code page
// does not define becomes U+FFFD.
class CodePageText {
public:
    explicit CodePageText(uint16_t codepage) : m_codepage(codepage) {}
    ~CodePageText() {
        if (m_converter != iconv_t(-1))
            iconv_close(m_converter);
    }
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;

    void Append(const uint8_t* bytes, size_t size, std::string* out) {
        if (std::all_of(bytes, bytes + size, [](uint8_t b) { return b < 0x80; })) {
            out->append(reinterpret_cast<const char*>(bytes), size);
            return;
        }
        if (m_converter == iconv_t(-1)) {
            m_converter = iconv_open("UTF-8", Name().c_str());
            if (m_converter == iconv_t(-1))
                m_converter = iconv_open("UTF-8", "CP1252"); // a code page not known here
            if (m_converter == iconv_t(-1))
                throw std::bad_alloc();
        }
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
        size_t inLeft = size;
        char buffer[1024];
        while (inLeft > 0) {
            char* put = buffer;
            size_t room = sizeof buffer;
            const size_t done = iconv(m_converter, &in, &inLeft, &put, &room);
            out->append(buffer, size_t(put - buffer));
            if (done == size_t(-1) && errno != E2BIG) {
                // A byte without a character, or a character cut off by the text's end.
                AppendUtf8(0xFFFD, *out);
                ++in;
                --inLeft;
            }
        }
    }

private:
    std::string Name() const {
        switch (m_codepage) {
        case 367:
            return "ASCII";
        case 1200:
        case 32769:
            return "CP1252"; // BIFF5 files of these code pages hold Windows-1252 bytes
        case 10000:
        case 32768:
            return "MACINTOSH";
        case 65001:
            return "UTF-8";
        default:
            return "CP" + std::to_string(m_codepage);
        }
    }

    uint16_t m_codepage;
    iconv_t m_converter = iconv_t(-1);
};

// The data of one record, or of a record and the CONTINUE records that carry it on, read from
// the front; a read beyond the bytes there throws. CONTINUE records are taken from the stream
// only as the reads reach them, and what has been read is let go: however many follow, no more
// is held than a record and the piece being read (a text of a cell at most).
class RecordBytes {
public:
    // The data of one record alone.
    void Reset(const uint8_t* data, size_t size) {
        m_bytes.assign(data, data + size);
        m_starts.clear();
        m_at = 0;
        m_records = nullptr;
    }
    // The data of the current record of `records`, carried on by the CONTINUE records after it.
    void Follow(RecordStream& records) {
        Reset(records.Data(), records.Size());
        m_records = &records;
    }
    // Passes over the CONTINUE records that have not been read, without holding them.
    void Finish() {
        while (m_records && m_records->PeekType() == kContinue)
            m_records->Next();
        m_records = nullptr;
    }

    size_t Left() const { return m_bytes.size() - m_at; }
    // Whether any byte is left, in the bytes held or a CONTINUE record still to come.
    bool More() { return Left() > 0 || Pull(); }
    void Skip(size_t n) {
        while (Left() < n)
            if (!Pull())
                Damaged();
        m_at += n;
    }
    // Passes over `n` bytes, across records, without holding them together.
    void Pass(uint64_t n) {
        while (n > Left()) {
            n -= Left();
            m_at = m_bytes.size();
            if (!Pull())
                Damaged();
        }
        m_at += size_t(n);
    }
    uint8_t U8() {
        Skip(1);
        return m_bytes[m_at - 1];
    }
    uint16_t U16() {
        Skip(2);
        return LittleEndian16(m_bytes.data() + m_at - 2);
    }
    uint32_t U32() {
        Skip(4);
        return LittleEndian32(m_bytes.data() + m_at - 4);
    }

    // `count` characters of a BIFF8 text, of two bytes each when `wide` (UTF-16LE) or one
    // (Latin-1), as UTF-8 onto `out` (none: passed over). Where a CONTINUE record cuts them,
    // they go on after a flags byte that tells their width again; an empty CONTINUE record
    // carries no flags byte, the record after it does. Half a surrogate pair stands for no
    // character and becomes U+FFFD, so that the text is always UTF-8.
    void Characters(size_t count, bool wide, std::string* out) {
        uint32_t high = 0; // the first half of a surrogate pair, waiting for the second
        const auto unit = [&](uint32_t u) {
            if (u >= 0xDC00 && u <= 0xDFFF && high) {
                AppendUtf8(0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00), *out);
                high = 0;
                return;
            }
            if (high)
                AppendUtf8(0xFFFD, *out);
            high = 0;
            if (u >= 0xD800 && u <= 0xDBFF)
                high = u;
            else
                AppendUtf8(u >= 0xDC00 && u <= 0xDFFF ? 0xFFFD : u, *out);
        };
        while (count > 0) {
            if (m_at == m_bytes.size()) {
                if (!Pull())
                    Damaged(); // the bytes end
                continue;
            }
            // A byte is there: the flags byte when a record begins at it.
            if (std::binary_search(m_starts.begin(), m_starts.end(), m_at)) {
                wide = (m_bytes[m_at++] & 1) != 0;
                continue;
            }
            const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), m_at);
            const size_t end = after != m_starts.end() ? *after : m_bytes.size();
            const size_t width = wide ? 2 : 1;
            const size_t n = std::min(count, (end - m_at) / width);
            if (n == 0)
                Damaged(); // a record ends within a character
            if (out) {
                const uint8_t* p = m_bytes.data() + m_at;
                for (size_t i = 0; i < n; ++i)
                    unit(wide ? LittleEndian16(p + 2 * i) : p[i]);
            }
            m_at += n * width;
            count -= n;
        }
        if (out && high)
            AppendUtf8(0xFFFD, *out);
    }

    // A BIFF8 text of a 16-bit (or, `shortCount`, 8-bit) character count and a flags byte,
    // without rich-text runs or phonetic data; a BIFF5 one of that count and bytes in the code
    // page of `text`.
    void Text(bool biff8, bool shortCount, CodePageText& text, std::string* out) {
        const size_t count = shortCount ? U8() : U16();
        if (biff8) {
            Characters(count, (U8() & 1) != 0, out);
            return;
        }
        Skip(count);
        if (out)
            text.Append(m_bytes.data() + m_at - count, count, out);
    }

private:
    // Takes the next CONTINUE record of the stream followed, the bytes read before it let go;
    // false when none follows.
    bool Pull() {
        if (!m_records || m_records->PeekType() != kContinue)
            return false;
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + long(m_at));
        m_starts.erase(m_starts.begin(),
                       std::lower_bound(m_starts.begin(), m_starts.end(), m_at));
        for (size_t& start : m_starts)
            start -= m_at;
        m_at = 0;
        m_records->Next();
        m_starts.push_back(m_bytes.size());
        m_bytes.insert(m_bytes.end(), m_records->Data(), m_records->Data() + m_records->Size());
        return true;
    }

    std::vector<uint8_t> m_bytes;
    std::vector<size_t> m_starts; // where each CONTINUE record's data begins, in order
    size_t m_at = 0;
    RecordStream* m_records = nullptr; // the stream whose CONTINUE records carry the data on
};

// The text a spreadsheet shows for an error code; "" for a code that is none.
const char* ErrorText(uint8_t code) {
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return "";
    }
}

// The number of an RK value: a 30-bit signed whole number (bit 1 set) or the top 30 bits of a
// double, divided by 100 when bit 0 is set.
double RkNumber(uint32_t rk) {
    double number;
    if (rk & 2) {
        number = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&number, &bits, sizeof number);
    }
    return (rk & 1) ? number / 100 : number;
}

double Float64(const uint8_t* p) {
    const uint64_t bits = LittleEndian64(p);
    double number;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

// The cells of one pass over a worksheet, made into values and handed to the pass.
class XlsSheetCells {
public:
    XlsSheetCells(const SheetSource& source, SheetCellPass& pass, RecordStream& records)
        : m_source(source), m_book(*source.xls), m_pass(pass), m_records(records),
          m_text(m_book.codepage) {}

    // Reads the records of the sheet from the one after its BOF to its EOF.
    void Read() {
        int depth = 0; // substreams (charts) inside the sheet
        while (m_going) {
            if (!m_records.Next())
                Damaged(); // the sheet has no end
            const uint16_t type = m_records.Type();
            if (type == kBof) {
                ++depth;
                continue;
            }
            if (type == kEof && depth > 0) {
                --depth;
                continue;
            }
            if (depth > 0)
                continue;
            if (type == kString && m_waiting) {
                Waiting(StringResult());
                continue;
            }
            if (type == kEof) {
                Waiting(NoValue());
                return;
            }
            Record(type);
        }
    }

    // Throws the out-of-memory status error when the cells read reach beyond kMaxSheetCells.
    void CheckReach() const { CheckSheetCellCount(m_reachRows, m_reachColumns); }

private:
    static SheetValue NoValue() {
        SheetValue value;
        value.type = SHEET_NO_VALUE;
        return value;
    }

    // Whether the text of a cell of `column` (from 0) is wanted.
    bool TextWanted(uint16_t column) const {
        return !m_pass.positionsOnly &&
               (m_pass.wantedColumns <= 0 || long(column) < m_pass.wantedColumns);
    }

    SheetValue Number(double number, uint16_t xf) const {
        SheetValue value;
        value.number = number;
        const bool date = xf < m_source.xfIsDate.size() && m_source.xfIsDate[xf];
        value.type = date ? SHEET_DATE : SHEET_NUMBER;
        if (xf < m_source.xfFormat.size() && m_source.xfFormat[xf] != 0) {
            value.format = uint16_t(m_source.xfFormat[xf] | (m_source.date1904 ? kFormat1904 : 0));
            value.formats = m_source.formats;
        }
        if (date)
            value.text = SheetDateText(number, m_source.date1904);
        return value;
    }

    SheetValue Error(uint8_t code) const {
        SheetValue value;
        value.text = ErrorText(code);
        value.type = value.text.empty() ? SHEET_NO_VALUE : SHEET_ERROR;
        return value;
    }

    static SheetValue Bool(bool set) {
        SheetValue value;
        value.type = SHEET_BOOL;
        value.number = set ? 1 : 0;
        return value;
    }

    // Hands a cell (row and column from 0) to the pass. A cell beyond the largest sheet is
    // passed over, as the .xlsx parse does; cells that reach beyond kMaxSheetCells end the pass.
    void Take(uint16_t row, uint16_t column, SheetValue&& value, long shared = -1) {
        if (!m_going || long(column) + 1 > kMaxSheetColumns)
            return;
        m_reachRows = std::max(m_reachRows, long(row) + 1);
        m_reachColumns = std::max(m_reachColumns, long(column) + 1);
        if ((long long)m_reachRows * m_reachColumns > kMaxSheetCells) {
            m_going = false;
            return;
        }
        m_going = m_pass.take(long(row) + 1, long(column) + 1, std::move(value), shared,
                              m_records.BytesRead());
    }


    // The formula cell waiting for its text result gets `value`.
    void Waiting(SheetValue&& value) {
        if (!m_waiting)
            return;
        m_waiting = false;
        Take(m_waitingRow, m_waitingColumn, std::move(value));
    }

    // The text result in the STRING record being read; a record that does not hold the
    // whole text leaves the formula without a result that can be read.
    SheetValue StringResult() {
        m_bytes.Follow(m_records);
        std::string utf8;
        const bool wanted = TextWanted(m_waitingColumn);
        try {
            m_bytes.Text(m_book.biff8, false, m_text, wanted ? &utf8 : nullptr);
        } catch (const XlsError&) {
            m_bytes.Finish();
            return NoValue();
        }
        m_bytes.Finish();
        if (!wanted) {
            SheetValue value;
            value.type = SHEET_STRING;
            return value;
        }
        return SheetTextValue(utf8, m_source.longestText);
    }

    void Record(uint16_t type) {
        const uint8_t* d = m_records.Data();
        const size_t size = m_records.Size();
        switch (type) {
        case kDimensions: {
            // The size the sheet declares is checked before any of its cells is read.
            if (size < (m_book.biff8 ? 12u : 8u))
                Damaged();
            const long rows = m_book.biff8 ? long(LittleEndian32(d + 4)) : LittleEndian16(d + 2);
            const long columns = LittleEndian16(d + (m_book.biff8 ? 10 : 6));
            CheckSheetCellCount(rows, columns);
            return;
        }
        case kNumber:
        case kRk:
        case kMulRk:
        case kLabelSst:
        case kLabel:
        case kRString:
        case kBoolErr:
        case kFormula:
            break;
        default:
            return; // blank cells and everything else
        }
        if (size < 6)
            Damaged();
        // A formula's text result comes before any further cell.
        Waiting(NoValue());
        const uint16_t row = LittleEndian16(d);
        const uint16_t column = LittleEndian16(d + 2);
        const uint16_t xf = LittleEndian16(d + 4);
        switch (type) {
        case kNumber:
            if (size < 14)
                Damaged();
            Take(row, column, Number(Float64(d + 6), xf));
            break;
        case kRk:
            if (size < 10)
                Damaged();
            Take(row, column, Number(RkNumber(LittleEndian32(d + 6)), xf));
            break;
        case kMulRk: {
            if (size < 6 || (size - 6) % 6 != 0)
                Damaged();
            const size_t count = (size - 6) / 6;
            if (LittleEndian16(d + size - 2) < column)
                Damaged(); // its last column before its first
            for (size_t i = 0; i < count && m_going; ++i) {
                const uint8_t* cell = d + 4 + 6 * i;
                if (column + i > 0xFFFF)
                    Damaged();
                Take(row, uint16_t(column + i),
                     Number(RkNumber(LittleEndian32(cell + 2)), LittleEndian16(cell)));
            }
            break;
        }
        case kLabelSst: {
            if (size < 10)
                Damaged();
            const uint32_t index = LittleEndian32(d + 6);
            SheetValue value;
            if (index >= m_source.strings.Count()) {
                value.type = SHEET_BAD_STRING;
                value.number = double(index);
                Take(row, column, std::move(value));
            } else if (m_pass.sharedAsIndex) {
                value.type = SHEET_STRING;
                Take(row, column, std::move(value), long(index));
            } else if (!TextWanted(column)) {
                value.type = SHEET_STRING;
                Take(row, column, std::move(value));
            } else {
                Take(row, column, m_source.strings.Value(index, m_source.longestText));
            }
            break;
        }
        case kLabel:
        case kRString: {
            // A text not wanted is still walked through: a damaged one refuses the file
            // whichever columns are read.
            const bool wanted = TextWanted(column);
            m_bytes.Reset(d + 6, size - 6);
            std::string utf8;
            m_bytes.Text(m_book.biff8, false, m_text, wanted ? &utf8 : nullptr);
            SheetValue value;
            value.type = SHEET_STRING;
            if (wanted)
                value = SheetTextValue(utf8, m_source.longestText);
            Take(row, column, std::move(value));
            break;
        }
        case kBoolErr:
            if (size < 8)
                Damaged();
            Take(row, column, d[7] ? Error(d[6]) : Bool(d[6] != 0));
            break;
        case kFormula: {
            if (size < 14)
                Damaged();
            const uint8_t* result = d + 6;
            if (LittleEndian16(result + 6) != 0xFFFF) {
                Take(row, column, Number(Float64(result), xf));
            } else if (result[0] == 0) {
                // The text follows in a STRING record.
                m_waiting = true;
                m_waitingRow = row;
                m_waitingColumn = column;
            } else if (result[0] == 1) {
                Take(row, column, Bool(result[2] != 0));
            } else if (result[0] == 2) {
                Take(row, column, Error(result[2]));
            } else if (result[0] == 3 && m_book.calculated) {
                SheetValue value;
                value.type = SHEET_STRING;
                Take(row, column, std::move(value));
            } else if (result[0] == 3) {
                // An empty text is what a writer that never calculates (no RECALCID in the
                // globals) stores for every formula: no result was stored.
                Take(row, column, NoValue());
            } else {
                Take(row, column, NoValue());
            }
            break;
        }
        }
    }

    const SheetSource& m_source;
    const XlsBook& m_book;
    SheetCellPass& m_pass;
    RecordStream& m_records;
    CodePageText m_text;
    RecordBytes m_bytes;
    bool m_going = true;
    long m_reachRows = 0; // the rows and columns from A1 that the cells taken reach
    long m_reachColumns = 0;
    bool m_waiting = false; // a formula cell waits for its text result
    uint16_t m_waitingRow = 0;
    uint16_t m_waitingColumn = 0;
};

} // namespace

std::unique_ptr<SheetSource> ReadXlsSheetSource(const std::string& path,
                                                const SheetReadOptions& options) {
    const InputPtr stream = OpenWorkbookStream(path);
    RecordStream records(stream.get(), options.progress);
    if (!records.Next() || records.Type() != kBof || records.Size() < 4)
        Refuse("it is not a readable .xls workbook");
    const uint16_t version = LittleEndian16(records.Data());
    if (version != 0x0500 && version != 0x0600)
        Refuse("it is an .xls workbook of a version that cannot be read (Excel 5 and later are)");
    auto book = std::make_shared<XlsBook>();
    book->biff8 = version == 0x0600;
    auto source = std::make_unique<SheetSource>();
    source->path = path;
    source->longestText = std::clamp(options.longestText, 0L, kMaxSheetCellText);
    source->progress = options.progress;
    source->budget = std::make_shared<ReadBudget>(options.budgetBytes);

    std::map<uint16_t, bool> formatIsDate; // number format id -> shows a date
    std::map<uint16_t, uint16_t> formatIndex; // number format id -> its code's index
    auto formats = std::make_shared<SheetNumberFormats>(source->budget);
    std::vector<uint16_t> xfFormats;       // each cell format's number format id
    bool sheetFound = false;
    size_t sheetsSeen = 0;
    uint32_t lastSheetAt = 0;
    RecordBytes bytes;
    std::unique_ptr<CodePageText> text = std::make_unique<CodePageText>(book->codepage);
    for (;;) {
        if (!records.Next())
            Damaged(); // the globals have no end
        const uint16_t type = records.Type();
        const uint8_t* d = records.Data();
        const size_t size = records.Size();
        if (type == kEof)
            break;
        switch (type) {
        case kFilePass:
            Refuse("the .xls workbook is encrypted");
        case kCodePage:
            if (size < 2)
                Damaged();
            book->codepage = LittleEndian16(d);
            text = std::make_unique<CodePageText>(book->codepage);
            break;
        case kDateMode:
            if (size < 2)
                Damaged();
            source->date1904 = LittleEndian16(d) == 1;
            break;
        case kRecalcId:
            book->calculated = true;
            break;
        case kFormat: {
            bytes.Reset(d, size);
            const uint16_t id = bytes.U16();
            std::string code;
            bytes.Text(book->biff8, !book->biff8, *text, &code);
            formatIsDate[id] = IsDateFormatCode(code);
            formatIndex[id] = formats->Add(code);
            break;
        }
        case kXf:
            if (size < 4)
                Damaged();
            if (xfFormats.size() == kMaxCellFormats)
                Refuse("the .xls workbook holds more than " + std::to_string(kMaxCellFormats) +
                       " cell formats, more than any workbook of messages or tags needs");
            xfFormats.push_back(LittleEndian16(d + 2));
            break;
        case kSst: {
            // The strings are read as their records come, each charged to the budget; the
            // records after the count declared are passed over.
            bytes.Follow(records);
            bytes.Skip(4);
            const uint32_t count = bytes.U32();
            SheetSharedStrings& strings = source->strings;
            std::string utf8;
            for (uint32_t i = 0; i < count && bytes.More(); ++i) {
                const size_t characters = bytes.U16();
                const uint8_t flags = bytes.U8();
                const size_t runs = (flags & 8) ? bytes.U16() : 0;
                const size_t phonetic = (flags & 4) ? bytes.U32() : 0;
                utf8.clear();
                bytes.Characters(characters, (flags & 1) != 0, &utf8);
                bytes.Pass(4 * uint64_t(runs));
                bytes.Pass(phonetic);
                strings.Add(utf8, *source->budget);
            }
            bytes.Finish();
            break;
        }
        case kBoundSheet:
            if (size < 7)
                Damaged();
            // Each sheet's substream follows the one before, in the order of the list.
            if (sheetsSeen++ > 0 && LittleEndian32(d) <= lastSheetAt)
                Refuse(kSheetListAstray);
            lastSheetAt = LittleEndian32(d);
            if (sheetFound)
                break;
            if (d[5] == 0) { // a worksheet
                sheetFound = true;
                book->sheetAt = LittleEndian32(d);
                bytes.Reset(d + 6, size - 6);
                std::string name;
                bytes.Text(book->biff8, true, *text, &name);
                source->name = SheetTextFromUtf8(name);
            }
            break;
        default:
            break;
        }
    }
    if (!sheetFound)
        Refuse("the workbook has no worksheet that can be read");
    // The sheets' substreams follow the globals.
    if (book->sheetAt < records.NextAt())
        Refuse(kSheetListAstray);
    source->xfIsDate.reserve(xfFormats.size());
    source->xfFormat.reserve(xfFormats.size());
    for (const uint16_t id : xfFormats) {
        const auto custom = formatIsDate.find(id);
        source->xfIsDate.push_back(custom != formatIsDate.end() ? custom->second
                                                                : IsDateFormatId(id));
        const auto code = formatIndex.find(id);
        source->xfFormat.push_back(code != formatIndex.end() ? code->second
                                                             : formats->AddUnwrittenBuiltIn(id));
    }
    source->formats = std::move(formats);
    source->xls = std::move(book);
    source->parseCells = &ParseXlsSheet;
    return source;
}

unsigned long long ParseXlsSheet(const SheetSource& source, SheetCellPass& pass) {
    const InputPtr stream = OpenWorkbookStream(source.path);
    RecordStream records(stream.get(), source.progress);
    if (!records.Seek(source.xls->sheetAt) || !records.Next() || records.Type() != kBof ||
        records.Size() < 4)
        Refuse("the first worksheet cannot be read");
    // A BOF of the workbook's globals, of a chart or of a macro sheet is no worksheet.
    if (LittleEndian16(records.Data() + 2) != kWorksheetSubstream)
        Refuse(kSheetListAstray);
    XlsSheetCells cells(source, pass, records);
    cells.Read();
    cells.CheckReach();
    return records.BytesRead();
}

std::shared_ptr<WorkbookCells> ReadXlsWorkbook(const std::string& path,
                                               const SheetReadOptions& options) {
    return OpenSheetCells(ReadXlsSheetSource(path, options), options.heldColumns);
}
