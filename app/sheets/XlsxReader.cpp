// Reads worksheet 1 of an .xlsx file: strings (shared or inline), numbers, booleans and dates
// (numbers whose cell format shows a date or time) are kept; formulas give their stored result;
// fonts, fills and the rest are passed over. Part names may be relative or absolute, as
// different writers give them. Every part is found in the archive and parsed in pieces as it is
// read (XlsxParts.h).
// The cells of the worksheet go to the held cells (SheetCells.cpp) through the pass of its
// SheetSource, as the cells of an .xls worksheet do from the .xls reader.
#include "SheetNumberFormat.h"
#include "Text8.h"
#include "XlsxReader.h"

#include "XlsxParts.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>

using namespace xlsx;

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
        characters += Utf8CharacterCount(chars);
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
                item.text.Whole() ? Utf8CharacterCount(text) : item.text.characters;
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


