#include "XlsxParts.h"

#include "LittleEndian.h"
#include "WorkbookCells.h"

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace xlsx {

void Refuse(const std::string& reason) {
    throw XlsxError(reason);
}

std::string FolderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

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

std::string RelsOf(const std::string& part) {
    const std::string folder = FolderOf(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

namespace {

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

} // namespace

// Throws XlsxError when the file is no zip archive or its directory is refused.
void ZipDirectory::Open(const std::string& path) {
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

void ZipDirectory::CheckEnd(const std::string& path, uint64_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Refuse("the file cannot be read");
    const bool accounted = DirectoryAccountsForTheFile(fd, size);
    ::close(fd);
    if (!accounted)
        Refuse("its zip directory does not account for all of its bytes (it holds a second "
               "archive, or bytes before, between or after its parts)");
}

namespace {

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

} // namespace

bool ParsePart(ZipDirectory& zip, const std::string& part, XmlSink& sink, PartReading* reading,
               uint64_t most) {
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

} // namespace xlsx
