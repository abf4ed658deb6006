// Reads worksheet 1 of an .xlsx file with the zip and XML parsers of liborcus: strings
// (shared or inline), numbers, booleans and dates (numbers whose cell format shows a date or
// time) are kept; formulas give their stored result; fonts, fills and the rest are passed
// over. Part names may be relative or absolute, as different writers give them. The worksheet
// itself, by far the largest part, is inflated (zlib) and parsed (expat) in pieces as it is
// read, so that no sheet is ever held whole as text.
#include "ExcelWorkbookData.h"

#include <expat.h>
#include <orcus/sax_parser.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace {

// Number format ids a spreadsheet reserves for dates and times.
bool IsDateFormatId(long id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

// A format code that shows a date or time: y, m, d, h or s outside quotes and brackets.
bool IsDateFormatCode(std::string_view code) {
    bool quoted = false;
    bool bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\\' || c == '_' || c == '*')
            ++i; // the next character is shown as it is (or is padding)
        else if (c == '[')
            bracket = true;
        else if (c == ']')
            bracket = false;
        else if (!bracket && std::strchr("yYmMdDhHsS", c))
            return true;
    }
    return false;
}

long ToLong(std::string_view text, long fallback = -1) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

bool ToDouble(std::string_view text, double* value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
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

// Runs the XML parser over a part with a handler. The parser is given the length, but some of
// its scans look for a closing character without it: the text it reads ends in a 0 byte, so
// that a part cut inside a quoted value or a tag stops there instead of reading past the end.
template <typename Handler>
void ParseXml(const std::vector<unsigned char>& bytes, Handler& handler) {
    const std::string text(bytes.begin(), bytes.end());
    orcus::sax_parser<Handler> parser(text.c_str(), text.size(), handler);
    parser.parse();
}

// The handler base: no-ops for what the readers do not need. The parser reports an
// element's attributes before the element itself, so they are kept until its start.
struct XmlHandler {
    void doctype(const orcus::sax::doctype_declaration&) {}
    void start_declaration(std::string_view) {}
    void end_declaration(std::string_view) {}
    void start_element(const orcus::sax::parser_element&) {}
    void end_element(const orcus::sax::parser_element&) {}
    void characters(std::string_view, bool) {}
    void attribute(const orcus::sax::parser_attribute& a) {
        attributes.emplace_back(std::string(a.name), std::string(a.value));
    }
    // The value of an attribute of the element being started ("" when absent); the start
    // handler calls Done() when it has read them.
    std::string Attr(std::string_view name) const {
        for (const auto& [n, v] : attributes)
            if (n == name)
                return v;
        return {};
    }
    bool HasAttr(std::string_view name) const {
        for (const auto& a : attributes)
            if (a.first == name)
                return true;
        return false;
    }
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Relationships: id -> target, and the first target of a type that ends with a suffix.
struct RelsHandler : XmlHandler {
    struct Rel {
        std::string id, type, target;
    };
    std::vector<Rel> rels;
    void start_element(const orcus::sax::parser_element& e) {
        if (e.name == "Relationship")
            rels.push_back(Rel{Attr("Id"), Attr("Type"), Attr("Target")});
        attributes.clear();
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

// The relationship id of the workbook's first sheet.
struct WorkbookHandler : XmlHandler {
    std::string firstSheetId;
    int sheets = 0;
    void start_element(const orcus::sax::parser_element& e) {
        if (e.name == "sheet" && ++sheets == 1)
            firstSheetId = Attr("id");
        attributes.clear();
    }
};

// The shared strings: each <si> is the text of its <t> elements (rich-text runs joined),
// phonetic runs left out.
struct SharedStringsHandler : XmlHandler {
    std::vector<std::string> strings;
    std::string current;
    bool inT = false;
    int phonetic = 0;
    void start_element(const orcus::sax::parser_element& e) {
        attributes.clear();
        if (e.name == "si")
            current.clear();
        else if (e.name == "rPh")
            ++phonetic;
        else if (e.name == "t")
            inT = phonetic == 0;
    }
    void end_element(const orcus::sax::parser_element& e) {
        if (e.name == "si")
            strings.push_back(SheetTextFromUtf8(current));
        else if (e.name == "rPh")
            --phonetic;
        else if (e.name == "t")
            inT = false;
    }
    void characters(std::string_view text, bool) {
        if (inT)
            current.append(text);
    }
};

// Which cell formats (xf) show dates.
struct StylesHandler : XmlHandler {
    std::map<long, bool> customDate; // numFmtId -> shows a date
    std::vector<bool> xfIsDate;
    bool inCellXfs = false;
    void start_element(const orcus::sax::parser_element& e) {
        if (e.name == "cellXfs") {
            inCellXfs = true;
        } else if (e.name == "numFmt") {
            customDate[ToLong(Attr("numFmtId"), 0)] = IsDateFormatCode(Attr("formatCode"));
        } else if (inCellXfs && e.name == "xf") {
            const long id = ToLong(Attr("numFmtId"), 0);
            const auto known = customDate.find(id);
            xfIsDate.push_back(known != customDate.end() ? known->second : IsDateFormatId(id));
        }
        attributes.clear();
    }
    void end_element(const orcus::sax::parser_element& e) {
        if (e.name == "cellXfs")
            inCellXfs = false;
    }
};

// One cell as read, rows and columns from 1.
struct ReadCell {
    long row;
    long column;
    SHEET_VARIANT value;
};

// The cells of a worksheet, each handed to `take` as it is read (element names without their
// namespace prefix; the attributes of an element are in `atts` at its start).
struct SheetHandler {
    const std::vector<std::string>* strings = nullptr;
    const std::vector<bool>* xfIsDate = nullptr;
    std::function<void(ReadCell&&)> take;
    // Set by `take` (or a start handler) to end the parse where it is.
    bool stop = false;

    long row = 0;
    long column = 0;
    std::string type;
    long style = 0;
    std::string text;
    bool inCell = false;
    bool inValue = false;
    bool inInline = false;
    bool hasValue = false;

    // The attributes of the element being started, name and value pairs as the parser gives
    // them, names with their namespace prefix.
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

    // Called at the start of each element instead of the cell reading (the head of a sheet).
    std::function<void(std::string_view name)> onStart;

    void Start(std::string_view name) {
        if (onStart) {
            onStart(name);
            return;
        }
        if (name == "row") {
            const long r = ToLong(Attr("r"));
            row = r > 0 ? r : row + 1;
            column = 0;
        } else if (name == "c") {
            long r = 0, c = 0;
            if (HasAttr("r") && ParseSheetCellName(std::string(Attr("r")), &r, &c)) {
                row = r;
                column = c;
            } else {
                ++column;
            }
            inCell = true;
            type = Attr("t");
            style = ToLong(Attr("s"), 0);
            text.clear();
            hasValue = false;
        } else if (inCell && name == "v") {
            inValue = true;
            hasValue = true;
        } else if (inCell && name == "is") {
            inInline = true;
            hasValue = true;
        }
    }
    void characters(std::string_view chars, bool) {
        if (inValue || inInline)
            text.append(chars);
    }
    void End(std::string_view name) {
        if (name == "v")
            inValue = false;
        else if (name == "is")
            inInline = false;
        else if (name == "c") {
            inCell = false;
            if (hasValue)
                Finish();
        }
    }
    void Finish() {
        if (row < 1 || column < 1 || row > kMaxSheetRows || column > kMaxSheetColumns)
            return;
        SHEET_VARIANT value;
        if (type == "s") {
            const long index = ToLong(text);
            value.type = SHEET_STRING;
            if (index >= 0 && size_t(index) < strings->size())
                value.text = (*strings)[size_t(index)];
        } else if (type == "inlineStr" || type == "str") {
            value.type = SHEET_STRING;
            value.text = SheetTextFromUtf8(text);
        } else if (type == "b") {
            value.type = SHEET_BOOL;
            value.number = text == "1" ? 1 : 0;
        } else if (type == "d") {
            value.type = SHEET_DATE;
        } else if (type == "e") {
            value.type = SHEET_OTHER;
        } else if (ToDouble(text, &value.number)) {
            const bool date = style >= 0 && size_t(style) < xfIsDate->size() &&
                              (*xfIsDate)[size_t(style)];
            value.type = date ? SHEET_DATE : SHEET_NUMBER;
        } else {
            return;
        }
        take(ReadCell{row, column, std::move(value)});
    }
};

bool ReadEntry(const orcus::zip_archive& zip, const std::string& name,
               std::vector<unsigned char>& bytes) {
    bytes.clear();
    return !name.empty() && zip.read_file_entry(name, bytes);
}

// One stored or deflated entry of a zip file, read and inflated in pieces. Open is false
// when the entry is not found or cannot be read this way (a ZIP64 archive among others).
class ZipEntryReader {
public:
    ~ZipEntryReader() {
        if (m_file)
            std::fclose(m_file);
        if (m_inflating)
            inflateEnd(&m_z);
    }

    bool Open(const std::string& path, std::string_view name) {
        m_file = std::fopen(path.c_str(), "rb");
        if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0)
            return false;
        const long long size = std::ftell(m_file);
        // The end of central directory record: 22 bytes and a comment of up to 65,535.
        const long long tail = std::min<long long>(size, 22 + 65535);
        std::string end(size_t(std::max(0LL, tail)), '\0');
        if (tail < 22 || !ReadAt(size - tail, end.data(), end.size()))
            return false;
        size_t at = end.size() - 22 + 1;
        do {
            --at;
        } while (at > 0 && U32(end, at) != 0x06054b50);
        if (U32(end, at) != 0x06054b50)
            return false;
        const uint32_t directorySize = U32(end, at + 12);
        const uint32_t directoryOffset = U32(end, at + 16);
        if (directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF ||
            (long long)directoryOffset + directorySize > size || directorySize > (64u << 20))
            return false;
        std::string directory(directorySize, '\0');
        if (!ReadAt(directoryOffset, directory.data(), directory.size()))
            return false;
        for (size_t p = 0; p + 46 <= directory.size() && U32(directory, p) == 0x02014b50;) {
            const uint16_t nameLength = U16(directory, p + 28);
            const size_t next = p + 46 + nameLength + U16(directory, p + 30) + U16(directory, p + 32);
            if (next > directory.size())
                return false;
            if (std::string_view(directory).substr(p + 46, nameLength) == name) {
                m_method = U16(directory, p + 10);
                m_left = U32(directory, p + 20);
                const uint32_t local = U32(directory, p + 42);
                char header[30];
                if (m_left == 0xFFFFFFFF || U32(directory, p + 24) == 0xFFFFFFFF ||
                    local == 0xFFFFFFFF || (m_method != 0 && m_method != 8) ||
                    !ReadAt(local, header, sizeof header) ||
                    U32(std::string_view(header, 30), 0) != 0x04034b50)
                    return false;
                const long long data = (long long)local + 30 +
                                       U16(std::string_view(header, 30), 26) +
                                       U16(std::string_view(header, 30), 28);
                if (data + m_left > size || std::fseek(m_file, long(data), SEEK_SET) != 0)
                    return false;
                if (m_method == 8) {
                    m_z = z_stream{};
                    if (inflateInit2(&m_z, -MAX_WBITS) != Z_OK)
                        return false;
                    m_inflating = true;
                }
                return true;
            }
            p = next;
        }
        return false;
    }

    // The next piece of the entry's bytes; false at its end. Throws on a damaged entry.
    bool Read(std::string_view* piece) {
        if (m_method == 0) {
            const size_t n = size_t(std::min<uint64_t>(m_left, m_in.size()));
            if (n == 0)
                return false;
            if (std::fread(m_in.data(), 1, n, m_file) != n)
                throw std::runtime_error("damaged worksheet part");
            m_left -= n;
            *piece = std::string_view(m_in.data(), n);
            return true;
        }
        while (!m_ended) {
            if (m_z.avail_in == 0 && m_left > 0) {
                const size_t n = size_t(std::min<uint64_t>(m_left, m_in.size()));
                if (std::fread(m_in.data(), 1, n, m_file) != n)
                    throw std::runtime_error("damaged worksheet part");
                m_left -= n;
                m_z.next_in = reinterpret_cast<Bytef*>(m_in.data());
                m_z.avail_in = uInt(n);
            }
            m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
            m_z.avail_out = uInt(m_out.size());
            const int status = inflate(&m_z, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                m_ended = true;
            else if (status != Z_OK && !(status == Z_BUF_ERROR && m_left > 0))
                throw std::runtime_error("damaged worksheet part");
            const size_t made = m_out.size() - m_z.avail_out;
            if (made > 0) {
                *piece = std::string_view(m_out.data(), made);
                return true;
            }
            if (m_z.avail_in == 0 && m_left == 0 && !m_ended)
                throw std::runtime_error("damaged worksheet part");
        }
        return false;
    }

private:
    static uint32_t U32(std::string_view b, size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    }
    static uint16_t U16(std::string_view b, size_t at) {
        return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
    }
    bool ReadAt(long long offset, char* out, size_t size) {
        return std::fseek(m_file, long(offset), SEEK_SET) == 0 &&
               std::fread(out, 1, size, m_file) == size;
    }

    std::FILE* m_file = nullptr;
    int m_method = 0;
    uint64_t m_left = 0; // compressed bytes not read yet
    z_stream m_z{};
    bool m_inflating = false;
    bool m_ended = false;
    std::vector<char> m_in = std::vector<char>(1 << 18);
    std::vector<char> m_out = std::vector<char>(1 << 18);
};

// Parses the worksheet part of `source` in pieces with `sheet`; throws when the part is
// missing or is no well-formed XML.
void ParseSheet(const XlsxSheetSource& source, SheetHandler& sheet) {
    ZipEntryReader entry;
    const bool inPieces = entry.Open(source.path, source.part);
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    struct Context {
        SheetHandler* sheet;
        XML_Parser parser;
    } context{&sheet, parser.get()};
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* c = static_cast<Context*>(data);
            c->sheet->atts = attributes;
            c->sheet->Start(SheetHandler::LocalName(name));
            c->sheet->atts = nullptr;
            if (c->sheet->stop)
                XML_StopParser(c->parser, XML_FALSE);
        },
        [](void* data, const XML_Char* name) {
            auto* c = static_cast<Context*>(data);
            c->sheet->End(SheetHandler::LocalName(name));
            if (c->sheet->stop)
                XML_StopParser(c->parser, XML_FALSE);
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        static_cast<Context*>(data)->sheet->characters(std::string_view(text, size_t(length)),
                                                       false);
    });
    // A parse ended by the handler has read what it wanted.
    auto ok = [&](XML_Status status) { return status == XML_STATUS_OK || sheet.stop; };
    if (!inPieces) {
        // An archive the piecewise reader does not know (ZIP64 among others): the part whole.
        orcus::zip_archive_stream_fd stream(source.path.c_str());
        orcus::zip_archive zip(&stream);
        zip.load();
        std::vector<unsigned char> bytes;
        if (!ReadEntry(zip, source.part, bytes))
            throw std::runtime_error("no worksheet part");
        if (!ok(XML_Parse(parser.get(), reinterpret_cast<const char*>(bytes.data()),
                          int(bytes.size()), XML_TRUE)))
            throw std::runtime_error("the worksheet is no well-formed XML");
        return;
    }
    std::string_view piece;
    while (!sheet.stop && entry.Read(&piece))
        if (!ok(XML_Parse(parser.get(), piece.data(), int(piece.size()), XML_FALSE)))
            throw std::runtime_error("the worksheet is no well-formed XML");
    if (!sheet.stop && XML_Parse(parser.get(), "", 0, XML_TRUE) != XML_STATUS_OK)
        throw std::runtime_error("the worksheet is no well-formed XML");
}

void PrepareSheet(const XlsxSheetSource& source, SheetHandler* sheet) {
    sheet->strings = &source.strings;
    sheet->xfIsDate = &source.xfIsDate;
}

} // namespace

void LoadXlsxCells(const XlsxSheetSource& source, CExcelWorkbookData& book) {
    SheetHandler sheet;
    PrepareSheet(source, &sheet);
    book.EnsureSize(source.bottom, source.right);
    sheet.take = [&](ReadCell&& cell) {
        book.CellForWrite(cell.row, cell.column) = std::move(cell.value);
    };
    ParseSheet(source, sheet);
}

void ReadXlsxRows(const XlsxSheetSource& source, long first, long last, long columns,
                  const SheetRowSink& take) {
    std::vector<SHEET_VARIANT> cells(size_t(std::max(0L, columns)));
    long row = first; // the row being gathered
    auto handUpTo = [&](long end) { // hands rows before `end` (up to `last`) over
        for (; row < end && row <= last; ++row) {
            take(row, cells);
            for (SHEET_VARIANT& cell : cells)
                cell = SHEET_VARIANT();
        }
    };
    SheetHandler sheet;
    PrepareSheet(source, &sheet);
    sheet.take = [&](ReadCell&& cell) {
        if (cell.row < row || cell.row > last)
            return;
        handUpTo(cell.row);
        if (cell.column <= columns)
            cells[size_t(cell.column - 1)] = std::move(cell.value);
    };
    ParseSheet(source, sheet);
    handUpTo(last + 1);
}

long XlsxDimensionBottom(const XlsxSheetSource& source) {
    // The dimension element stands before the cells: the parse ends at the first row.
    SheetHandler sheet;
    PrepareSheet(source, &sheet);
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

bool ReadXlsxRowsInOnePass(const XlsxSheetSource& source, long first, long bottom, long columns,
                           const SheetRowSink& take) {
    std::vector<SHEET_VARIANT> cells(size_t(std::max(0L, columns)));
    long row = first; // the row being gathered
    auto handUpTo = [&](long end) { // hands rows before `end` (up to `bottom`) over
        for (; row < end && row <= bottom; ++row) {
            take(row, cells);
            for (SHEET_VARIANT& cell : cells)
                cell = SHEET_VARIANT();
        }
    };
    // The bounds and the order, as the pass that opens a workbook finds them.
    long right = 0, lastRow = 0, lastColumn = 0;
    bool asNamed = true; // in order, and no row beyond `bottom`
    SheetHandler sheet;
    PrepareSheet(source, &sheet);
    sheet.take = [&](ReadCell&& cell) {
        if (cell.row < lastRow || (cell.row == lastRow && cell.column <= lastColumn) ||
            cell.row > bottom) {
            asNamed = false;
            sheet.stop = true;
            return;
        }
        right = std::max(right, cell.column);
        lastRow = cell.row;
        lastColumn = cell.column;
        if (cell.row < row)
            return;
        handUpTo(cell.row);
        if (cell.column <= columns)
            cells[size_t(cell.column - 1)] = std::move(cell.value);
    };
    ParseSheet(source, sheet);
    if (!asNamed || lastRow != bottom)
        return false;
    CheckSheetCellCount(bottom, right); // a sheet too large for a workbook is not opened
    handUpTo(bottom + 1);
    return true;
}

std::unique_ptr<XlsxSheetSource> ReadXlsxSheetSource(const std::string& path) {
    orcus::zip_archive_stream_fd stream(path.c_str());
    orcus::zip_archive zip(&stream);
    zip.load();
    std::vector<unsigned char> bytes;

    // The workbook part, from the package's relationships.
    std::string workbook = "xl/workbook.xml";
    if (ReadEntry(zip, "_rels/.rels", bytes)) {
        RelsHandler rels;
        ParseXml(bytes, rels);
        if (const auto* office = rels.ByType("/officeDocument"))
            workbook = ResolvePart("", office->target);
    }
    if (!ReadEntry(zip, workbook, bytes))
        throw std::runtime_error("no workbook part");
    WorkbookHandler book;
    ParseXml(bytes, book);

    RelsHandler rels;
    if (ReadEntry(zip, RelsOf(workbook), bytes))
        ParseXml(bytes, rels);
    const std::string folder = FolderOf(workbook);

    SharedStringsHandler strings;
    if (const auto* rel = rels.ByType("/sharedStrings");
        rel && ReadEntry(zip, ResolvePart(folder, rel->target), bytes))
        ParseXml(bytes, strings);
    StylesHandler styles;
    if (const auto* rel = rels.ByType("/styles");
        rel && ReadEntry(zip, ResolvePart(folder, rel->target), bytes))
        ParseXml(bytes, styles);

    const auto* sheetRel = rels.ById(book.firstSheetId);
    if (book.sheets == 0)
        return nullptr;
    if (!sheetRel)
        throw std::runtime_error("no worksheet part");
    auto source = std::make_unique<XlsxSheetSource>();
    source->path = path;
    source->part = ResolvePart(folder, sheetRel->target);
    source->strings = std::move(strings.strings);
    source->xfIsDate = std::move(styles.xfIsDate);
    return source;
}

std::shared_ptr<CExcelWorkbookData> ReadXlsxWorkbook(const std::string& path) {
    auto data = std::make_shared<CExcelWorkbookData>();
    std::unique_ptr<XlsxSheetSource> source = ReadXlsxSheetSource(path);
    if (!source)
        return data; // a workbook without sheets reads as one empty sheet

    // The worksheet is read once through for its bounds and whether its cells come in order;
    // the cells themselves stay in the file until they are asked for.
    SheetHandler sheet;
    PrepareSheet(*source, &sheet);
    long top = LONG_MAX, left = LONG_MAX, bottom = 0, right = 0, lastRow = 0, lastColumn = 0;
    bool ordered = true;
    sheet.take = [&](ReadCell&& cell) {
        top = std::min(top, cell.row);
        left = std::min(left, cell.column);
        bottom = std::max(bottom, cell.row);
        right = std::max(right, cell.column);
        ordered = ordered && (cell.row > lastRow || (cell.row == lastRow && cell.column > lastColumn));
        lastRow = cell.row;
        lastColumn = cell.column;
    };
    ParseSheet(*source, sheet);
    CheckSheetCellCount(bottom, right);
    if (bottom == 0)
        return data;
    source->top = top;
    source->left = left;
    source->bottom = bottom;
    source->right = right;
    source->ordered = ordered;
    data->KeepInFile(std::move(source));
    return data;
}
