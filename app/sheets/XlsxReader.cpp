// Reads worksheet 1 of an .xlsx file: strings (shared or inline), numbers, booleans and dates
// (numbers whose cell format shows a date or time) are kept; formulas give their stored result;
// fonts, fills and the rest are passed over. Part names may be relative or absolute, as
// different writers give them. Every part is found in the archive and inflated by libzip and
// parsed (expat) in pieces as it is read, within bounds of ours: no part is ever held whole as
// text, none may inflate beyond kMaxPartBytes, and a damaged part ends the read with the reason.
// The cells of the worksheet go to the held cells (SheetCells.cpp) through the pass of its
// SheetSource, as the cells of an .xls worksheet do from the .xls reader.
#include "LittleEndian.h"
#include "SheetNumberFormat.h"
#include "XlsxReader.h"

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace {

long ToLong(std::string_view text, long fallback = -1) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

bool ToDouble(std::string_view text, double* value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

// A cell's number past what a double holds ("1.797693134862316e+308" as some writers round the
// largest one): infinite, or zero for one too small, so that the cell is refused by name where
// a text column takes it, not dropped as an empty one.
bool ToDoubleOutOfRange(std::string_view text, double* value) {
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc::result_out_of_range || end != text.data() + text.size())
        return false;
    const size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    const bool negative = !text.empty() && text[0] == '-';
    *value = tiny ? (negative ? -0.0 : 0.0)
                  : (negative ? -std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::infinity());
    return true;
}

// The folder of a part name ("xl/workbook.xml" -> "xl/").
std::string FolderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target as a part name: absolute targets from the package root, relative
// ones from the folder of the part that names them; "." and ".." are resolved.
std::string ResolvePart(const std::string& folder, std::string_view target) {
    std::string joined = !target.empty() && target[0] == '/' ? std::string(target.substr(1))
                                                             : folder + std::string(target);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string piece = joined.substr(start, slash - start);
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// The relationships file of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string RelsOf(const std::string& part) {
    const std::string folder = FolderOf(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// What one part may inflate to: far above the largest sheet the program writes (65,000 rows
// of 100 cells take some hundred megabytes), far below what a declared size of a damaged or
// hostile file may claim.
constexpr uint64_t kMaxPartBytes = uint64_t(1) << 30;

// A workbook that cannot be read, with the reason the user is told.
struct XlsxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& reason) {
    throw XlsxError(reason);
}

// Whether the entries that the zip directory (`directorySize` bytes at `directoryAt` of the
// file open as `fd`) names tile the bytes before it: the first starts the file, and each
// (its local header, name, extra field, data, and data descriptor where its flags give one)
// ends where the next starts, the last where the directory starts.
bool EntriesTileTheFile(int fd, uint64_t directoryAt, uint64_t directorySize) {
    // Far above the directory of any workbook (some hundred bytes an entry).
    constexpr uint64_t kMaxDirectoryBytes = uint64_t(64) << 20;
    if (directorySize > kMaxDirectoryBytes)
        return false;
    std::vector<unsigned char> directory(static_cast<size_t>(directorySize));
    if (::pread(fd, directory.data(), directory.size(), off_t(directoryAt)) !=
        ssize_t(directory.size()))
        return false;
    struct Entry {
        uint64_t at;   // its local header
        uint64_t size; // its data as stored
        bool descriptor;
    };
    std::vector<Entry> entries;
    // Each directory header: 46 bytes (the flags at 8, the stored size at 20, the lengths of
    // the name, extra field and comment at 28, 30 and 32, the local header's offset at 42),
    // then the name, the extra field and the comment. A ZIP64 extra field (id 1) holds, in
    // order, the sizes and the offset that the header gives as FFFFFFFF.
    for (size_t p = 0; p < directory.size();) {
        const unsigned char* h = directory.data() + p;
        if (directory.size() - p < 46 || LittleEndian32(h) != 0x02014b50)
            return false;
        const size_t name = LittleEndian16(h + 28), extra = LittleEndian16(h + 30),
                     comment = LittleEndian16(h + 32);
        if (directory.size() - p - 46 < name + extra + comment)
            return false;
        Entry entry{LittleEndian32(h + 42), LittleEndian32(h + 20),
                    (LittleEndian16(h + 8) & 8) != 0};
        const uint32_t fullSize = LittleEndian32(h + 24);
        for (const unsigned char* x = h + 46 + name; x + 4 <= h + 46 + name + extra;) {
            const size_t length = LittleEndian16(x + 2);
            if (x + 4 + length > h + 46 + name + extra)
                return false;
            if (LittleEndian16(x) == 1) {
                const unsigned char* field = x + 4;
                const auto take = [&](uint64_t* value) {
                    if (field + 8 > x + 4 + length)
                        return false;
                    *value = LittleEndian64(field);
                    field += 8;
                    return true;
                };
                uint64_t ignored = 0;
                if ((fullSize == 0xFFFFFFFF && !take(&ignored)) ||
                    (entry.size == 0xFFFFFFFF && !take(&entry.size)) ||
                    (entry.at == 0xFFFFFFFF && !take(&entry.at)))
                    return false;
            }
            x += 4 + length;
        }
        entries.push_back(entry);
        p += 46 + name + extra + comment;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.at < b.at; });
    uint64_t next = 0; // where the next entry must start
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // A local header: 30 bytes (the lengths of the name and extra field at 26 and 28).
        unsigned char local[30];
        if (entry.at != next || entry.at > directoryAt ||
            ::pread(fd, local, sizeof local, off_t(entry.at)) != ssize_t(sizeof local) ||
            LittleEndian32(local) != 0x04034b50)
            return false;
        next = entry.at + 30 + LittleEndian16(local + 26) + LittleEndian16(local + 28);
        if (entry.size > directoryAt || next > directoryAt - entry.size)
            return false;
        next += entry.size;
        if (entry.descriptor) {
            // The checksum and both sizes, after a signature that some writers leave out; a
            // writer that streams its entries may give the sizes 8 bytes each even where the
            // directory needs no ZIP64 field: either form ends where the next entry starts.
            const uint64_t following = i + 1 < entries.size() ? entries[i + 1].at : directoryAt;
            unsigned char signature[4];
            const bool marked = ::pread(fd, signature, 4, off_t(next)) == 4 &&
                                 LittleEndian32(signature) == 0x08074b50;
            const uint64_t shortForm = next + (marked ? 4 : 0) + 12;
            next = following == shortForm + 8 ? shortForm + 8 : shortForm;
        }
    }
    return next == directoryAt;
}

// Whether the zip directory at the end of the file (`size` bytes, open as `fd`) accounts for the
// file's bytes: its end record (22 bytes and a comment) ends the file, the directory it names
// (through the ZIP64 end record where the archive has one) ends where that record starts, and
// the entries it names tile the bytes before it from the file's start.
// A file that holds a second archive after the first, bytes before an archive, or bytes
// between its entries, fails: zip readers differ in which archive they read there, and bytes
// that no entry accounts for are no part of a workbook.
bool DirectoryAccountsForTheFile(int fd, uint64_t size) {
    // The end record with the longest comment, and the ZIP64 locator and end record before it.
    constexpr uint64_t kTail = 22 + 0xFFFF;
    const uint64_t from = size > kTail ? size - kTail : 0;
    std::vector<unsigned char> tail(size_t(size - from));
    if (::pread(fd, tail.data(), tail.size(), off_t(from)) != ssize_t(tail.size()))
        return false;
    // The last end record whose comment reaches exactly to the end of the file.
    for (size_t at = tail.size() >= 22 ? tail.size() - 22 + 1 : 0; at-- > 0;) {
        const unsigned char* end = tail.data() + at;
        if (LittleEndian32(end) != 0x06054b50 || at + 22 + LittleEndian16(end + 20) != tail.size())
            continue;
        uint64_t recordAt = from + at;
        uint64_t directorySize = LittleEndian32(end + 12);
        uint64_t directoryAt = LittleEndian32(end + 16);
        if (from + at >= 20 && at >= 20 && LittleEndian32(end - 20) == 0x07064b50) {
            // A ZIP64 archive: the locator names the ZIP64 end record (56 bytes at least),
            // which gives the directory's size and place.
            const uint64_t zip64At = LittleEndian64(end - 20 + 8);
            unsigned char record[56];
            if (zip64At + sizeof record > recordAt - 20 ||
                ::pread(fd, record, sizeof record, off_t(zip64At)) != ssize_t(sizeof record) ||
                LittleEndian32(record) != 0x06064b50 ||
                zip64At + 12 + LittleEndian64(record + 4) != recordAt - 20)
                return false;
            recordAt = zip64At;
            directorySize = LittleEndian64(record + 40);
            directoryAt = LittleEndian64(record + 48);
        }
        return directoryAt <= recordAt && directoryAt + directorySize == recordAt &&
               EntriesTileTheFile(fd, directoryAt, directorySize);
    }
    return false;
}

// The zip archive of a workbook, read through libzip. Opening checks the whole directory
// before any part is read: every entry name once (part names compare case-insensitively, in
// ASCII, so "xl/Workbook.xml" and "xl/workbook.xml" are one name), and entries that do not
// share bytes (a file whose entries overlap makes a few bytes inflate many times over).
class ZipDirectory {
public:
    ~ZipDirectory() {
        if (m_archive)
            zip_discard(m_archive);
    }

    // Throws XlsxError when the file is no zip archive or its directory is refused.
    void Open(const std::string& path) {
        struct stat file {};
        if (::stat(path.c_str(), &file) != 0)
            Refuse("the file cannot be read");
        int error = 0;
        m_archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (!m_archive) {
            if (error == ZIP_ER_MEMORY)
                throw std::bad_alloc();
            if (error == ZIP_ER_OPEN || error == ZIP_ER_READ || error == ZIP_ER_SEEK)
                Refuse("the file cannot be read");
            NoArchive();
        }
        const zip_int64_t count = zip_get_num_entries(m_archive, 0);
        if (count <= 0)
            NoArchive(); // libzip takes an empty file for an empty archive
        // In a sound archive each entry takes its own bytes: a local header (30 bytes and the
        // name) with the data, and a directory header (46 bytes and the name); the end record
        // takes 22. Entries that claim more than the file holds share bytes.
        const uint64_t fileSize = uint64_t(file.st_size);
        uint64_t claimed = 22;
        for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
            zip_stat_t entry;
            if (zip_stat_index(m_archive, i, ZIP_FL_ENC_RAW, &entry) != 0 || !entry.name ||
                !(entry.valid & ZIP_STAT_COMP_SIZE))
                NoArchive();
            const std::string name(entry.name);
            if (!m_index.emplace(FoldCase(name), i).second)
                Refuse("it holds two parts named " + name);
            const uint64_t own = 76 + 2 * uint64_t(name.size());
            if (entry.comp_size > fileSize || own + entry.comp_size > fileSize)
                Damaged(name); // its data would reach beyond the end of the file
            claimed += own + entry.comp_size;
            if (claimed > fileSize)
                Refuse("the parts of its zip archive overlap: they claim more bytes than the "
                       "file holds");
        }
        CheckEnd(path, fileSize);
    }

    // The index of the entry of that name, found case-insensitively; false when the archive
    // has none.
    bool Find(const std::string& name, zip_uint64_t* index) const {
        const auto found = m_index.find(FoldCase(name));
        if (found == m_index.end())
            return false;
        *index = found->second;
        return true;
    }
    zip_t* Archive() const { return m_archive; }

    [[noreturn]] static void NoArchive() {
        Refuse("it is not a workbook, or its zip directory is damaged");
    }
    [[noreturn]] static void Damaged(const std::string& part) {
        Refuse("the part " + part + " is damaged");
    }

private:
    // Refuses an archive (one that libzip opened) whose zip directory does not account for the
    // file's bytes.
    static void CheckEnd(const std::string& path, uint64_t size) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            Refuse("the file cannot be read");
        const bool accounted = DirectoryAccountsForTheFile(fd, size);
        ::close(fd);
        if (!accounted)
            Refuse("its zip directory does not account for all of its bytes (it holds a second "
                   "archive, or bytes before, between or after its parts)");
    }

    static std::string FoldCase(std::string name) {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return name;
    }

    zip_t* m_archive = nullptr;
    std::unordered_map<std::string, zip_uint64_t> m_index; // case-folded name -> entry
};

// One stored or deflated entry of a zip archive, read and inflated in pieces by libzip,
// which checks the checksum at its end. What it gives is the entry's declared size, and never
// more than kMaxPartBytes.
class ZipEntryReader {
public:
    ~ZipEntryReader() {
        if (m_file)
            zip_fclose(m_file);
    }

    // False when the archive holds no entry of that name; throws on an entry that cannot be
    // read.
    bool Open(ZipDirectory& zip, const std::string& name) {
        zip_uint64_t index = 0;
        if (!zip.Find(name, &index))
            return false;
        m_name = name;
        zip_stat_t entry;
        if (zip_stat_index(zip.Archive(), index, 0, &entry) != 0)
            ZipDirectory::Damaged(m_name);
        if (entry.encryption_method != ZIP_EM_NONE)
            Refuse("the part " + name + " is encrypted");
        if (entry.comp_method != ZIP_CM_STORE && entry.comp_method != ZIP_CM_DEFLATE)
            Refuse("the part " + name + " is compressed in a way that cannot be read");
        if (entry.size > kMaxPartBytes)
            TooLarge();
        m_declared = entry.size;
        m_file = zip_fopen_index(zip.Archive(), index, 0);
        if (!m_file) {
            if (zip_error_code_zip(zip_get_error(zip.Archive())) == ZIP_ER_MEMORY)
                throw std::bad_alloc();
            ZipDirectory::Damaged(m_name);
        }
        return true;
    }

    // The next piece of the entry's bytes; false at its end. Throws on a damaged entry.
    bool Read(std::string_view* piece) {
        const zip_int64_t n = zip_fread(m_file, m_buffer.data(), m_buffer.size());
        if (n < 0) {
            if (zip_error_code_zip(zip_file_get_error(m_file)) == ZIP_ER_MEMORY)
                throw std::bad_alloc();
            ZipDirectory::Damaged(m_name); // the data, its checksum or its size
        }
        if (n == 0) {
            // libzip checks the checksum at the end, but not the size the directory declares.
            if (m_made != m_declared)
                ZipDirectory::Damaged(m_name);
            return false;
        }
        m_made += uint64_t(n);
        if (m_made > kMaxPartBytes)
            TooLarge();
        if (m_made > m_declared)
            ZipDirectory::Damaged(m_name);
        *piece = std::string_view(m_buffer.data(), size_t(n));
        return true;
    }

private:
    [[noreturn]] void TooLarge() const {
        Refuse("the part " + m_name + " is larger than " + std::to_string(kMaxPartBytes >> 20) +
               " MB");
    }

    zip_file_t* m_file = nullptr;
    std::string m_name;
    uint64_t m_declared = 0;
    uint64_t m_made = 0;
    std::vector<char> m_buffer = std::vector<char>(kSheetPieceBytes);
};

// What a part's parse hands on: elements by their local name (without a namespace prefix),
// with their attributes as the XML parser gives them (name and value pairs, names with their
// prefix), and character data.
struct XmlSink {
    virtual ~XmlSink() = default;
    virtual void Start(std::string_view name) = 0;
    virtual void End(std::string_view) {}
    virtual void Characters(std::string_view) {}
    // Set by a handler to end the parse where it is (what was wanted has been read).
    bool stop = false;
    // Set by a handler that refuses the part: the reason, and the parse ends.
    std::string refusal;

    // The attributes of the element being started.
    const char** atts = nullptr;
    std::string_view Attr(std::string_view name) const {
        for (const char** a = atts; a && a[0]; a += 2)
            if (LocalName(a[0]) == name)
                return a[1];
        return {};
    }
    bool HasAttr(std::string_view name) const {
        for (const char** a = atts; a && a[0]; a += 2)
            if (LocalName(a[0]) == name)
                return true;
        return false;
    }
    static std::string_view LocalName(const char* name) {
        const std::string_view n(name);
        const size_t colon = n.rfind(':');
        return colon == std::string_view::npos ? n : n.substr(colon + 1);
    }
};

// The deepest nesting of elements a part of a workbook has (rich text in a cell, extensions
// of a writer: some ten levels). The XML parser keeps a record for each open element, so a
// part nested deeper is refused before that grows without bound.
constexpr int kMaxElementDepth = 64;
// The longest markup token taken (a tag with its attributes, a comment, a processing
// instruction, a CDATA section): beyond the longest text a cell holds (kMaxSheetCellText
// characters of up to four bytes) with room to spare. The XML parser scans a token that a
// piece of the part cuts in two again from its start with each piece, so a token much longer
// costs time that grows with its square; our own scan refuses it in time linear in the bytes.
constexpr size_t kMaxTokenBytes = size_t(kMaxSheetCellText) * 4 + 4096;

// Follows the markup of a part's bytes as they come, piece by piece, and measures the token
// being read: text between tokens is not measured (the parser hands it on in pieces).
class TokenMeter {
public:
    // False when the bytes so far hold a token longer than kMaxTokenBytes.
    bool Take(std::string_view bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            if (m_state == TEXT) {
                const void* open = std::memchr(bytes.data() + i, '<', bytes.size() - i);
                if (!open)
                    return true;
                i = size_t(static_cast<const char*>(open) - bytes.data()) + 1;
                m_state = OPEN;
                m_length = 1;
                continue;
            }
            if (m_state == TAG || m_state == QUOTED) {
                // The run up to the character that changes the state, in a tight loop: a tag
                // ends at '>' and may open a quoted value; a quoted value ends at its quote.
                const size_t from = i;
                if (m_state == QUOTED) {
                    while (i < bytes.size() && bytes[i] != m_quote)
                        ++i;
                } else {
                    while (i < bytes.size() && bytes[i] != '>' && bytes[i] != '"' &&
                           bytes[i] != '\'')
                        ++i;
                }
                const bool hit = i < bytes.size();
                i += hit;
                m_length += i - from;
                if (m_length > kMaxTokenBytes)
                    return false;
                if (hit && m_state == QUOTED)
                    m_state = TAG;
                else if (hit)
                    Tag(bytes[i - 1]);
                continue;
            }
            const char c = bytes[i++];
            if (++m_length > kMaxTokenBytes)
                return false;
            switch (m_state) {
            case OPEN:
                m_run = 0;
                m_state = c == '!' ? BANG : c == '?' ? PI : TAG;
                if (m_state == TAG)
                    Tag(c);
                break;
            case BANG: // "<!": a comment, a CDATA section or a declaration
                m_state = c == '-' ? BANG_DASH : c == '[' ? CDATA : TAG;
                m_run = 0;
                break;
            case BANG_DASH:
                m_state = c == '-' ? COMMENT : TAG;
                break;
            case COMMENT: // ends with "-->"
                Closes(c, '-');
                break;
            case CDATA: // ends with "]]>"
                Closes(c, ']');
                break;
            case PI: // ends with "?>"
                if (c == '>' && m_run >= 1)
                    m_state = TEXT;
                m_run = c == '?' ? 1 : 0;
                break;
            case TAG:
                Tag(c);
                break;
            case QUOTED: // an attribute value may hold '>'
                if (c == m_quote)
                    m_state = TAG;
                break;
            case TEXT:
                break;
            }
        }
        return true;
    }

private:
    void Tag(char c) {
        if (c == '>')
            m_state = TEXT;
        else if (c == '"' || c == '\'') {
            m_quote = c;
            m_state = QUOTED;
        }
    }
    // A token that ends with two `mark` characters and '>'.
    void Closes(char c, char mark) {
        if (c == '>' && m_run >= 2)
            m_state = TEXT;
        m_run = c == mark ? m_run + 1 : 0;
    }

    enum State { TEXT, OPEN, BANG, BANG_DASH, COMMENT, CDATA, PI, TAG, QUOTED } m_state = TEXT;
    size_t m_length = 0;
    int m_run = 0;
    char m_quote = 0;
};

// What the reads of one workbook share: the progress callback and the bytes read so far.
struct PartReading {
    const SheetReadProgress* progress = nullptr;
    unsigned long long bytes = 0;
};

// Parses one part of the archive with `sink`, in pieces as it is inflated; false when the
// archive holds no such part. `most`, when not 0, is the most bytes the part may hold. Throws when
// the part is damaged, too large or no well-formed XML. A part that declares a document type is
// refused: no part of a workbook has one, and its entities could make a few bytes expand without
// bound. So is a part nested deeper than a workbook's parts are, or that holds a token longer than
// any workbook holds.
bool ParsePart(ZipDirectory& zip, const std::string& part, XmlSink& sink,
               PartReading* reading = nullptr, uint64_t most = 0) {
    ZipEntryReader entry;
    if (part.empty() || !entry.Open(zip, part))
        return false;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    struct Context {
        XmlSink* sink;
        XML_Parser parser;
        bool doctype = false;
        int depth = 0;
        bool tooDeep = false;
    } context{&sink, parser.get()};
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* c = static_cast<Context*>(data);
            if (++c->depth > kMaxElementDepth) {
                c->tooDeep = true;
                XML_StopParser(c->parser, XML_FALSE);
                return;
            }
            c->sink->atts = attributes;
            c->sink->Start(XmlSink::LocalName(name));
            c->sink->atts = nullptr;
            if (c->sink->stop || !c->sink->refusal.empty())
                XML_StopParser(c->parser, XML_FALSE);
        },
        [](void* data, const XML_Char* name) {
            auto* c = static_cast<Context*>(data);
            --c->depth;
            c->sink->End(XmlSink::LocalName(name));
            if (c->sink->stop || !c->sink->refusal.empty())
                XML_StopParser(c->parser, XML_FALSE);
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        static_cast<Context*>(data)->sink->Characters(std::string_view(text, size_t(length)));
    });
    XML_SetStartDoctypeDeclHandler(
        parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            auto* c = static_cast<Context*>(data);
            c->doctype = true;
            XML_StopParser(c->parser, XML_FALSE);
        });
    TokenMeter tokens;
    uint64_t read = 0;
    const auto parse = [&](std::string_view piece, bool last) {
        read += piece.size();
        if (most > 0 && read > most)
            Refuse("the part " + part + " is larger than " + std::to_string(most >> 20) +
                   " MB, more than any workbook holds in such a part");
        if (!tokens.Take(piece))
            Refuse("the part " + part + " holds a tag or comment longer than " +
                   std::to_string(kMaxTokenBytes) + " bytes, more than any workbook holds");
        const XML_Status status =
            XML_Parse(parser.get(), piece.data(), int(piece.size()), last ? XML_TRUE : XML_FALSE);
        if (context.doctype)
            Refuse("the part " + part + " declares a document type");
        if (context.tooDeep)
            Refuse("the part " + part + " nests its elements deeper than " +
                   std::to_string(kMaxElementDepth) + " levels, more than any workbook does");
        if (!sink.refusal.empty())
            Refuse("the part " + part + " " + sink.refusal);
        // A parse ended by the handler has read what it wanted.
        if (status != XML_STATUS_OK && !sink.stop)
            Refuse("the part " + part + " is no well-formed XML (line " +
                   std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                   XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
        if (reading) {
            reading->bytes += piece.size();
            if (reading->progress && *reading->progress && !(*reading->progress)(reading->bytes))
                throw SheetCancelled();
        }
    };
    std::string_view piece;
    while (!sink.stop && entry.Read(&piece))
        parse(piece, false);
    if (!sink.stop)
        parse(std::string_view(), true);
    return true;
}

// The UTF-16 unit of an escape "_xHHHH_" at `at`; false when there is none there.
bool EscapeAt(std::string_view text, size_t at, uint32_t* unit) {
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return false;
    uint32_t value = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0)
            return false;
        value = value * 16 + uint32_t(d);
    }
    *unit = value;
    return true;
}

// The text of a cell with the escapes "_xHHHH_" by which a workbook writes characters that
// XML cannot hold (control characters, among them CR) put back; "_x005F_" is the underscore
// that keeps a text which looks like an escape from being read as one.
std::string DecodeSheetTextEscapes(std::string_view text) {
    std::string out;
    size_t from = 0;
    for (size_t at = text.find('_'); at != std::string_view::npos; at = text.find('_', at)) {
        uint32_t unit = 0;
        if (!EscapeAt(text, at, &unit)) {
            ++at;
            continue;
        }
        size_t length = 7;
        uint32_t low = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && EscapeAt(text, at + 7, &low) && low >= 0xDC00 &&
            low <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            length = 14;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            ++at; // half a pair stands for no character: the text stays as it is
            continue;
        }
        out.append(text, from, at - from);
        AppendUtf8(unit, out);
        at += length;
        from = at;
    }
    if (from == 0)
        return std::string(text);
    out.append(text, from, std::string_view::npos);
    return out;
}

// The characters of UTF-8 text.
uint64_t Utf8Characters(std::string_view text) {
    uint64_t n = 0;
    for (const char c : text)
        n += (uint8_t(c) & 0xC0) != 0x80;
    return n;
}

// The text of a cell as its character data comes: kept up to what the longest cell text can
// take in the file's form (each character written as an escape of seven bytes); beyond that
// only counted, so that no text is held without bound.
struct CellText {
    static constexpr size_t kKeep = size_t(kMaxSheetCellText) * 7;
    std::string text;
    uint64_t characters = 0; // of the whole text, as written in the file
    void Clear() {
        text.clear();
        characters = 0;
    }
    void Append(std::string_view chars) {
        characters += Utf8Characters(chars);
        if (text.size() < kKeep)
            text.append(chars.substr(0, kKeep - text.size()));
    }
    bool Whole() const { return characters <= kKeep && text.size() < kKeep; }
};

// The text of a string item, shared (<si>) or inline (<is>): its <t> elements joined (the
// runs of rich text), phonetic runs left out. Both readers gather it by this one rule; line
// ends are as the XML parser gives them (CR LF and a lone CR are one line feed, as in any
// XML), escapes are decoded when the item ends.
struct StringItemText {
    CellText text;
    bool inT = false;
    int phonetic = 0;
    void Clear() {
        text.Clear();
        inT = false;
        phonetic = 0;
    }
    void Start(std::string_view name) {
        if (name == "rPh")
            ++phonetic;
        else if (name == "t")
            inT = phonetic == 0;
    }
    void End(std::string_view name) {
        if (name == "rPh")
            --phonetic;
        else if (name == "t")
            inT = false;
    }
    void Characters(std::string_view chars) {
        if (inT)
            text.Append(chars);
    }
};

// The value of a text cell as gathered: its escapes decoded, then as SheetTextValue gives it.
SheetValue CellTextValue(const CellText& text, long longest) {
    if (!text.Whole()) {
        SheetValue value;
        value.type = SHEET_TOO_LONG;
        value.number = double(text.characters);
        return value;
    }
    return SheetTextValue(DecodeSheetTextEscapes(text.text), longest);
}

// The most entries of each kind a workbook is read with, each far above what a workbook of
// 65,000 messages (100 cells a row) or 30,000 tags holds: a few relationships per part, the
// cell formats a spreadsheet program allows. Shared strings are bounded by the bytes they hold
// (ReadBudget), not by their count.
constexpr size_t kMaxRelationships = 10000;

// The most bytes of the parts that describe a workbook (its relationships, the workbook part,
// the styles): far above what those parts hold for the entries above.
constexpr uint64_t kMaxDescriptionPartBytes = uint64_t(64) << 20;

std::string TooMany(size_t limit, const char* what) {
    return "holds more than " + std::to_string(limit) + " " + what +
           ", more than any workbook of messages or tags needs";
}

// Relationships: id -> target, and the first target of a type that ends with a suffix.
struct RelsHandler : XmlSink {
    struct Rel {
        std::string id, type, target;
    };
    std::vector<Rel> rels;
    void Start(std::string_view name) override {
        if (name != "Relationship")
            return;
        if (rels.size() == kMaxRelationships) {
            refusal = TooMany(kMaxRelationships, "relationships");
            return;
        }
        rels.push_back(
            Rel{std::string(Attr("Id")), std::string(Attr("Type")), std::string(Attr("Target"))});
    }
    const Rel* ByType(std::string_view suffix) const {
        for (const Rel& r : rels)
            if (r.type.size() >= suffix.size() &&
                r.type.compare(r.type.size() - suffix.size(), suffix.size(), suffix) == 0)
                return &r;
        return nullptr;
    }
    const Rel* ById(std::string_view id) const {
        for (const Rel& r : rels)
            if (r.id == id)
                return &r;
        return nullptr;
    }
};

// The relationship id and name of the workbook's first sheet, its date system and whether the
// stored results of its formulas are to be calculated again when it is opened.
struct WorkbookHandler : XmlSink {
    std::string firstSheetId;
    std::string firstSheetName;
    int sheets = 0;
    bool date1904 = false;
    bool recalculate = false;
    static bool True(std::string_view value) { return value == "1" || value == "true"; }
    void Start(std::string_view name) override {
        if (name == "sheet" && ++sheets == 1) {
            firstSheetId = Attr("id");
            firstSheetName = SheetTextFromUtf8(Attr("name"));
        } else if (name == "workbookPr") {
            date1904 = True(Attr("date1904"));
        } else if (name == "calcPr") {
            recalculate = True(Attr("fullCalcOnLoad"));
        }
    }
};

// The shared strings, in their UTF-8 form, charged to the read's budget as they come.
struct SharedStringsHandler : XmlSink {
    explicit SharedStringsHandler(ReadBudget& budget) : budget(budget) {}
    ReadBudget& budget;
    SheetSharedStrings strings;
    std::string exceeded; // the refusal when the strings pass the budget
    StringItemText item;
    bool inItem = false;
    void Start(std::string_view name) override {
        if (name == "si") {
            item.Clear();
            inItem = true;
        } else if (inItem) {
            item.Start(name);
        }
    }
    void End(std::string_view name) override {
        if (name == "si") {
            const std::string text =
                item.text.Whole() ? DecodeSheetTextEscapes(item.text.text) : std::string();
            const uint64_t characters =
                item.text.Whole() ? Utf8Characters(text) : item.text.characters;
            try {
                if (characters > uint64_t(kMaxSheetCellText))
                    strings.AddTooLong(characters, budget);
                else
                    strings.Add(text, budget);
            } catch (const ReadBudget::Exceeded& e) {
                // Not thrown through the XML parser: the parse ends, and the caller refuses.
                exceeded = e.what();
                stop = true;
            }
            inItem = false;
        } else if (inItem) {
            item.End(name);
        }
    }
    void Characters(std::string_view text) override {
        if (inItem)
            item.Characters(text);
    }
};

// Which cell formats (xf) show dates, and the number format of each, the codes read into the
// workbook's table of formats (charged to the read's budget).
struct StylesHandler : XmlSink {
    explicit StylesHandler(std::shared_ptr<ReadBudget> budget)
        : formats(std::make_shared<SheetNumberFormats>(std::move(budget))) {}
    std::map<long, bool> customDate; // numFmtId -> shows a date
    std::map<long, uint16_t> customFormat; // numFmtId -> its code's index
    std::vector<bool> xfIsDate;
    std::vector<uint16_t> xfFormat;
    std::shared_ptr<SheetNumberFormats> formats;
    std::string exceeded; // the refusal when the formats pass the budget
    bool inCellXfs = false;
    void Start(std::string_view name) override {
        try {
            Read(name);
        } catch (const ReadBudget::Exceeded& e) {
            exceeded = e.what();
            stop = true;
        }
    }
    void Read(std::string_view name) {
        if (name == "cellXfs") {
            inCellXfs = true;
        } else if (name == "numFmt") {
            if (customDate.size() == kMaxCellFormats) {
                refusal = TooMany(kMaxCellFormats, "number formats");
                return;
            }
            customDate[ToLong(Attr("numFmtId"), 0)] = IsDateFormatCode(Attr("formatCode"));
            customFormat[ToLong(Attr("numFmtId"), 0)] = formats->Add(Attr("formatCode"));
        } else if (inCellXfs && name == "xf") {
            if (xfIsDate.size() == kMaxCellFormats) {
                refusal = TooMany(kMaxCellFormats, "cell formats");
                return;
            }
            const long id = ToLong(Attr("numFmtId"), 0);
            const auto known = customDate.find(id);
            xfIsDate.push_back(known != customDate.end() ? known->second : IsDateFormatId(id));
            const auto code = customFormat.find(id);
            xfFormat.push_back(code != customFormat.end() ? code->second
                                                          : formats->AddBuiltIn(id));
        }
    }
    void End(std::string_view name) override {
        if (name == "cellXfs")
            inCellXfs = false;
    }
};

// The serial number of an ISO date and time ("2024-03-15", "2024-03-15T08:30:00.5", a "Z" at
// the end) in the 1900 or 1904 date system; false for any other text, and for a day no sheet
// shows (before 1900-03-01 in the 1900 system, whose earlier days the sheets count apart).
bool IsoDateSerial(std::string_view iso, bool date1904, double* serial) {
    const auto digits = [&](size_t at, size_t count, int* value) {
        if (at + count > iso.size())
            return false;
        *value = 0;
        for (size_t k = at; k < at + count; ++k) {
            if (iso[k] < '0' || iso[k] > '9')
                return false;
            *value = *value * 10 + (iso[k] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, &year) || iso.size() < 10 || iso[4] != '-' || !digits(5, 2, &month) ||
        iso[7] != '-' || !digits(8, 2, &day) || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    double fraction = 0;
    size_t at = 10;
    if (at < iso.size() && iso[at] == 'T') {
        if (!digits(11, 2, &hour) || iso.size() < 16 || iso[13] != ':' ||
            !digits(14, 2, &minute) || hour > 23 || minute > 59)
            return false;
        at = 16;
        if (at < iso.size() && iso[at] == ':') {
            if (!digits(17, 2, &second) || second > 59)
                return false;
            at = 19;
            if (at < iso.size() && iso[at] == '.') {
                double scale = 0.1;
                for (++at; at < iso.size() && iso[at] >= '0' && iso[at] <= '9'; ++at) {
                    fraction += (iso[at] - '0') * scale;
                    scale /= 10;
                }
            }
        }
    }
    if (at < iso.size() && iso[at] == 'Z')
        ++at;
    if (at != iso.size())
        return false;
    // Days since 1970-01-01 of the civil date.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = (long long)era * 146097 + doe - 719468;
    const long long serialDay = days + (date1904 ? 24107 : 25569);
    if (serialDay < (date1904 ? 0 : 61))
        return false;
    *serial = double(serialDay) + (hour * 3600 + minute * 60 + second + fraction) / 86400.0;
    return true;
}

// The cells of a worksheet, each handed to the pass as it is read.
struct SheetHandler : XmlSink {
    const SheetSource* source = nullptr;
    // What the cells are read for, and who takes them (null for the head of a sheet alone).
    SheetCellPass* pass = nullptr;

    long row = 0;
    long column = 0;
    // The cell's type attribute, looked at once per cell (a sheet holds millions): the types
    // read apart, T_OTHER for a number ("n", none, or any type not known).
    enum CellType { T_OTHER, T_SHARED, T_INLINE, T_STR, T_BOOL, T_DATE, T_ERROR } type = T_OTHER;
    static CellType TypeOf(std::string_view t) {
        return t == "s"           ? T_SHARED
               : t == "inlineStr" ? T_INLINE
               : t == "str"       ? T_STR
               : t == "b"         ? T_BOOL
               : t == "d"         ? T_DATE
               : t == "e"         ? T_ERROR
                                  : T_OTHER;
    }
    long style = 0;
    CellText value;         // the text of <v>
    StringItemText inline_; // the text of <is>
    bool inCell = false;
    bool inValue = false;
    bool inInline = false;
    bool hasValue = false;
    bool hasFormula = false;
    // The bytes of the part read before the piece being parsed (set by ParseSheet).
    const PartReading* reading = nullptr;
    // The rows and columns from A1 that the cells read so far reach. A sheet whose dimension
    // element, or whose cells, reach beyond kMaxSheetCells ends the parse there: it is refused
    // (ParseSheet) as soon as that is known, not after the rest of its cells.
    long reachRows = 0;
    long reachColumns = 0;
    bool tooManyCells = false;
    void Reach(long rows, long columns) {
        reachRows = std::max(reachRows, rows);
        reachColumns = std::max(reachColumns, columns);
        if ((long long)reachRows * reachColumns > kMaxSheetCells) {
            tooManyCells = true;
            stop = true;
        }
    }

    // Called at the start of each element instead of the cell reading (the head of a sheet).
    std::function<void(std::string_view name)> onStart;

    void Start(std::string_view name) override {
        if (onStart) {
            onStart(name);
            return;
        }
        if (inInline) {
            inline_.Start(name);
        } else if (name == "dimension") {
            const std::string_view ref = Attr("ref");
            const size_t colon = ref.find(':');
            long r = 0, c = 0;
            if (ParseSheetCellName(colon == std::string_view::npos ? ref : ref.substr(colon + 1),
                                   &r, &c) &&
                (long long)r * c > kMaxSheetCells)
                Reach(r, c);
        } else if (name == "row") {
            const long r = ToLong(Attr("r"));
            row = r > 0 ? r : row + 1;
            column = 0;
        } else if (name == "c") {
            // The cell's attributes in one look (a sheet holds millions of cells).
            const char* place = nullptr;
            std::string_view t, s;
            for (const char** a = atts; a && a[0]; a += 2) {
                const std::string_view attribute = LocalName(a[0]);
                if (attribute == "r")
                    place = a[1];
                else if (attribute == "t")
                    t = a[1];
                else if (attribute == "s")
                    s = a[1];
            }
            long r = 0, c = 0;
            if (place && ParseSheetCellName(place, &r, &c)) {
                row = r;
                column = c;
            } else {
                ++column;
            }
            inCell = true;
            type = TypeOf(t);
            style = s.empty() ? 0 : ToLong(s, 0);
            value.Clear();
            inline_.Clear();
            hasValue = false;
            hasFormula = false;
        } else if (inCell && name == "v") {
            inValue = true;
            hasValue = true;
        } else if (inCell && name == "is") {
            inInline = true;
            hasValue = true;
        } else if (inCell && name == "f") {
            hasFormula = true;
        }
    }
    void Characters(std::string_view chars) override {
        if (inValue)
            value.Append(chars);
        else if (inInline)
            inline_.Characters(chars);
    }
    void End(std::string_view name) override {
        if (name == "is") {
            inInline = false;
        } else if (inInline) {
            inline_.End(name);
        } else if (name == "v") {
            inValue = false;
        } else if (name == "c") {
            inCell = false;
            if (hasValue || hasFormula)
                Finish();
        }
    }
    void Finish() {
        if (row < 1 || column < 1 || row > kMaxSheetRows || column > kMaxSheetColumns)
            return;
        Reach(row, column);
        if (tooManyCells)
            return;
        SheetValue cell;
        long sharedIndex = -1; // under the pass's sharedAsIndex, the cell's shared string
        const std::string_view v = value.text;
        if (hasFormula &&
            (!hasValue || source->formulasToRecalculate || (v.empty() && type != T_STR))) {
            // A formula whose result is not stored, or whose stored result its writer did
            // not calculate (the file asks for every formula to be calculated on opening).
            cell.type = SHEET_NO_VALUE;
        } else if ((pass->positionsOnly ||
                    (pass->wantedColumns > 0 && column > pass->wantedColumns)) &&
                   (type == T_SHARED || type == T_INLINE || type == T_STR)) {
            cell.type = SHEET_STRING;
        } else if (type == T_SHARED) {
            const long index = ToLong(v);
            if (index >= 0 && size_t(index) < source->strings.Count() && pass->sharedAsIndex) {
                cell.type = SHEET_STRING;
                sharedIndex = index;
            } else if (index >= 0 && size_t(index) < source->strings.Count()) {
                cell = source->strings.Value(size_t(index), source->longestText);
            } else {
                cell.type = SHEET_BAD_STRING;
                cell.number = double(index);
            }
        } else if (type == T_INLINE) {
            cell = CellTextValue(inline_.text, source->longestText);
        } else if (type == T_STR) {
            cell = CellTextValue(value, source->longestText);
        } else if (type == T_BOOL) {
            cell.type = SHEET_BOOL;
            cell.number = v == "1" ? 1 : 0;
        } else if (type == T_DATE) {
            // An ISO date and time as text: the date, and the time to the second when it has
            // one ("2024-03-15T08:30:00" -> "2024-03-15 08:30:00").
            cell.type = SHEET_DATE;
            std::string text(v.substr(0, 19));
            if (text.size() > 10 && text[10] == 'T')
                text[10] = ' ';
            if (text.size() == 19 && text.compare(10, 9, " 00:00:00") == 0)
                text.resize(10);
            cell.text = SheetTextFromUtf8(text);
            // Its serial number in the workbook's date system, shown in the cell's format as
            // a date cell of a number is.
            if (IsoDateSerial(v, source->date1904, &cell.number) && style >= 0 &&
                size_t(style) < source->xfFormat.size() && source->xfFormat[size_t(style)] != 0) {
                cell.format = uint16_t(source->xfFormat[size_t(style)] |
                                       (source->date1904 ? kFormat1904 : 0));
                cell.formats = source->formats;
            }
        } else if (type == T_ERROR) {
            cell.type = SHEET_ERROR;
            cell.text = SheetTextFromUtf8(v.substr(0, 16));
        } else if (ToDouble(v, &cell.number) || ToDoubleOutOfRange(v, &cell.number)) {
            const bool date = style >= 0 && size_t(style) < source->xfIsDate.size() &&
                              source->xfIsDate[size_t(style)];
            cell.type = date ? SHEET_DATE : SHEET_NUMBER;
            if (style >= 0 && size_t(style) < source->xfFormat.size() &&
                source->xfFormat[size_t(style)] != 0) {
                cell.format = uint16_t(source->xfFormat[size_t(style)] |
                                       (source->date1904 ? kFormat1904 : 0));
                cell.formats = source->formats;
            }
            if (date)
                cell.text = SheetDateText(cell.number, source->date1904);
        } else {
            return;
        }
        if (!pass->take(row, column, std::move(cell), sharedIndex, reading->bytes))
            stop = true;
    }
};

// Parses the worksheet part of `source` in pieces with `sheet`; the bytes of the part read.
// Throws when the part is missing, damaged or no well-formed XML.
unsigned long long ParseSheet(const SheetSource& source, SheetHandler& sheet) {
    ZipDirectory zip;
    zip.Open(source.path);
    PartReading reading{&source.progress};
    sheet.reading = &reading;
    if (!ParsePart(zip, source.part, sheet, &reading))
        Refuse("the workbook has no worksheet part " + source.part);
    if (sheet.tooManyCells)
        CheckSheetCellCount(sheet.reachRows, sheet.reachColumns); // throws
    return reading.bytes;
}

} // namespace

unsigned long long ParseXlsxSheet(const SheetSource& source, SheetCellPass& pass) {
    SheetHandler sheet;
    sheet.source = &source;
    sheet.pass = &pass;
    return ParseSheet(source, sheet);
}

long XlsxDimensionBottom(const SheetSource& source) {
    // The dimension element stands before the cells: the parse ends at the first row.
    SheetHandler sheet;
    sheet.source = &source;
    long bottom = 0;
    sheet.onStart = [&](std::string_view name) {
        if (name == "dimension") {
            const std::string ref(sheet.Attr("ref"));
            const size_t colon = ref.find(':');
            long row = 0, column = 0;
            if (ParseSheetCellName(colon == std::string::npos ? ref : ref.substr(colon + 1), &row,
                                   &column))
                bottom = row;
        }
        if (name == "dimension" || name == "sheetData" || name == "row" || name == "c")
            sheet.stop = true;
    };
    ParseSheet(source, sheet);
    return bottom;
}

bool ReadXlsxRowsInOnePass(const SheetSource& source, long first, long bottom, long columns,
                           const SheetRowSink& take) {
    std::vector<SheetValue> cells(size_t(std::max(0L, columns)));
    long row = first;               // the row being gathered
    auto handUpTo = [&](long end) { // hands rows before `end` (up to `bottom`) over
        for (; row < end && row <= bottom; ++row) {
            take(row, cells);
            for (SheetValue& cell : cells)
                cell = SheetValue();
        }
    };
    // The bounds and the order, as the pass that opens a workbook finds them.
    long right = 0, lastRow = 0, lastColumn = 0;
    bool asNamed = true; // in order, and no row beyond `bottom`
    SheetCellPass pass;
    pass.wantedColumns = std::max(1L, columns);
    pass.take = [&](long r, long c, SheetValue&& value, long, unsigned long long) {
        if (r < lastRow || (r == lastRow && c <= lastColumn) || r > bottom) {
            asNamed = false;
            return false;
        }
        right = std::max(right, c);
        lastRow = r;
        lastColumn = c;
        if (r < row)
            return true;
        handUpTo(r);
        if (c <= columns)
            cells[size_t(c - 1)] = std::move(value);
        return true;
    };
    ParseXlsxSheet(source, pass);
    if (!asNamed || lastRow != bottom)
        return false;
    CheckSheetCellCount(bottom, right); // a sheet too large for a workbook is not opened
    handUpTo(bottom + 1);
    return true;
}

std::unique_ptr<SheetSource> ReadXlsxSheetSource(const std::string& path,
                                                     const SheetReadOptions& options) {
    ZipDirectory zip;
    zip.Open(path);
    PartReading reading{&options.progress};

    // The workbook part, from the package's relationships.
    std::string workbook = "xl/workbook.xml";
    {
        RelsHandler rels;
        if (ParsePart(zip, "_rels/.rels", rels, &reading, kMaxDescriptionPartBytes))
            if (const auto* office = rels.ByType("/officeDocument"))
                workbook = ResolvePart("", office->target);
    }
    WorkbookHandler book;
    if (!ParsePart(zip, workbook, book, &reading, kMaxDescriptionPartBytes))
        Refuse("the workbook has no workbook part " + workbook);

    RelsHandler rels;
    ParsePart(zip, RelsOf(workbook), rels, &reading, kMaxDescriptionPartBytes);
    const std::string folder = FolderOf(workbook);

    const auto* sheetRel = rels.ById(book.firstSheetId);
    if (book.sheets == 0)
        return nullptr;
    if (!sheetRel)
        Refuse("the workbook names no part for its first worksheet");
    auto budget = std::make_shared<ReadBudget>(options.budgetBytes);
    SharedStringsHandler strings(*budget);
    if (const auto* rel = rels.ByType("/sharedStrings"))
        ParsePart(zip, ResolvePart(folder, rel->target), strings, &reading);
    if (!strings.exceeded.empty())
        throw ReadBudget::Exceeded(strings.exceeded);
    StylesHandler styles(budget);
    if (const auto* rel = rels.ByType("/styles"))
        ParsePart(zip, ResolvePart(folder, rel->target), styles, &reading,
                  kMaxDescriptionPartBytes);
    if (!styles.exceeded.empty())
        throw ReadBudget::Exceeded(styles.exceeded);

    auto source = std::make_unique<SheetSource>();
    source->path = path;
    source->part = ResolvePart(folder, sheetRel->target);
    source->name = book.firstSheetName;
    source->strings = std::move(strings.strings);
    source->budget = std::move(budget);
    source->xfIsDate = std::move(styles.xfIsDate);
    source->xfFormat = std::move(styles.xfFormat);
    source->formats = std::move(styles.formats);
    source->date1904 = book.date1904;
    source->formulasToRecalculate = book.recalculate;
    source->longestText = std::clamp(options.longestText, 0L, kMaxSheetCellText);
    source->progress = options.progress;
    source->parseCells = &ParseXlsxSheet;
    return source;
}

std::shared_ptr<WorkbookCells> ReadXlsxWorkbook(const std::string& path,
                                                const SheetReadOptions& options) {
    std::unique_ptr<SheetSource> source = ReadXlsxSheetSource(path, options);
    if (!source)
        return std::make_shared<WorkbookCells>(); // a workbook without sheets: one empty sheet
    return OpenSheetCells(std::move(source), options.heldColumns);
}

