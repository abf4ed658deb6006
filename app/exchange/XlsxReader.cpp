// Reads worksheet 1 of an .xlsx file with the zip and XML parsers of liborcus: strings
// (shared or inline), numbers, booleans and dates (numbers whose cell format shows a date or
// time) are kept; formulas give their stored result; fonts, fills and the rest are passed
// over. Part names may be relative or absolute, as different writers give them.
#include "ExcelWorkbookData.h"

#include <orcus/sax_parser.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <charconv>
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

// The cells of a worksheet.
struct SheetHandler : XmlHandler {
    const std::vector<std::string>* strings = nullptr;
    const std::vector<bool>* xfIsDate = nullptr;
    std::vector<ReadCell> cells;

    long row = 0;
    long column = 0;
    std::string type;
    long style = 0;
    std::string text;
    bool inCell = false;
    bool inValue = false;
    bool inInline = false;
    bool hasValue = false;

    void start_element(const orcus::sax::parser_element& e) {
        if (e.name == "row") {
            const long r = ToLong(Attr("r"));
            row = r > 0 ? r : row + 1;
            column = 0;
        } else if (e.name == "c") {
            long r = 0, c = 0;
            if (HasAttr("r") && ParseSheetCellName(Attr("r"), &r, &c)) {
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
        } else if (inCell && e.name == "v") {
            inValue = true;
            hasValue = true;
        } else if (inCell && e.name == "is") {
            inInline = true;
            hasValue = true;
        }
        attributes.clear();
    }
    void characters(std::string_view chars, bool) {
        if (inValue || inInline)
            text.append(chars);
    }
    void end_element(const orcus::sax::parser_element& e) {
        if (e.name == "v")
            inValue = false;
        else if (e.name == "is")
            inInline = false;
        else if (e.name == "c") {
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
        cells.push_back(ReadCell{row, column, std::move(value)});
    }
};

bool ReadEntry(const orcus::zip_archive& zip, const std::string& name,
               std::vector<unsigned char>& bytes) {
    bytes.clear();
    return !name.empty() && zip.read_file_entry(name, bytes);
}

} // namespace

std::shared_ptr<CExcelWorkbookData> ReadXlsxWorkbook(const std::string& path) {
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

    auto data = std::make_shared<CExcelWorkbookData>();
    const auto* sheetRel = rels.ById(book.firstSheetId);
    if (book.sheets == 0)
        return data; // a workbook without sheets reads as one empty sheet
    if (!sheetRel || !ReadEntry(zip, ResolvePart(folder, sheetRel->target), bytes))
        throw std::runtime_error("no worksheet part");
    SheetHandler sheet;
    sheet.strings = &strings.strings;
    sheet.xfIsDate = &styles.xfIsDate;
    ParseXml(bytes, sheet);

    long rows = 0, columns = 0;
    for (const ReadCell& cell : sheet.cells) {
        rows = std::max(rows, cell.row);
        columns = std::max(columns, cell.column);
    }
    data->EnsureSize(rows, columns);
    for (ReadCell& cell : sheet.cells)
        data->CellForWrite(cell.row, cell.column) = std::move(cell.value);
    return data;
}
