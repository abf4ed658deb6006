#include "XlsFormulas.h"
#include "LittleEndian.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstring>

// The records of a BIFF8 workbook stream: a 2-byte type, a 2-byte length, then the data,
// all little-endian. The workbook's globals come first; each BOUNDSHEET record (0x0085) holds
// the stream offset of its sheet's BOF record (4 bytes) before its name. A sheet's records
// run from its BOF (0x0809) to its EOF (0x000A). A FORMULA record (0x0006) holds the row (2),
// the column (2), the format (2) and the result (8): an IEEE double, unless its last two bytes
// are FF FF, where its first byte tells the kind: 0 a text held by the STRING record (0x0207)
// that follows, 1 a boolean (byte 2), 2 an error (byte 2), 3 an empty text. A STRING record
// holds a character count (2), a flags byte whose bit 0 says two bytes a character
// (UTF-16LE) rather than one (Latin-1), and the characters.

namespace {

enum : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kBoundSheet = 0x0085,
    kString = 0x0207,
    kBof = 0x0809,
};

// Reads one record at the stream's position: false at the end of the stream or a short
// record.
bool NextRecord(GsfInput* stream, uint16_t* type, std::vector<uint8_t>* data) {
    uint8_t header[4];
    if (!gsf_input_read(stream, sizeof header, header))
        return false;
    *type = LittleEndian16(header);
    data->resize(LittleEndian16(header + 2));
    return data->empty() || gsf_input_read(stream, data->size(), data->data()) != nullptr;
}

// UTF-8 of one character.
void AppendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | c >> 6));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | c >> 12));
        out->push_back(char(0x80 | (c >> 6 & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | c >> 18));
        out->push_back(char(0x80 | (c >> 12 & 0x3F)));
        out->push_back(char(0x80 | (c >> 6 & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// The text of a STRING record as UTF-8; false when the record does not hold all its
// characters (a text continued in a further record is not read).
bool StringRecordText(const std::vector<uint8_t>& data, std::string* text) {
    if (data.size() < 3)
        return false;
    const size_t count = LittleEndian16(data.data());
    const bool wide = data[2] & 1;
    const uint8_t* p = data.data() + 3;
    if (data.size() - 3 < count * (wide ? 2 : 1))
        return false;
    text->clear();
    for (size_t i = 0; i < count; ++i) {
        if (!wide) {
            AppendUtf8(p[i], text);
            continue;
        }
        char32_t c = LittleEndian16(p + 2 * i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
            const char32_t low = LittleEndian16(p + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(c, text);
    }
    return true;
}

// The formula cells of the sheet whose BOF is at `offset` of the workbook stream.
void ReadSheetFormulas(GsfInput* stream, gsf_off_t offset, std::vector<XlsFormulaCell>* cells) {
    if (gsf_input_seek(stream, offset, G_SEEK_SET)) // true on failure
        return;
    uint16_t type = 0;
    std::vector<uint8_t> data;
    if (!NextRecord(stream, &type, &data) || type != kBof)
        return;
    // The cell whose text result the next STRING record holds (none: past the end).
    size_t waiting = size_t(-1);
    while (NextRecord(stream, &type, &data) && type != kEof && type != kBof) {
        if (type == kString && waiting < cells->size()) {
            XlsFormulaCell& cell = (*cells)[waiting];
            if (StringRecordText(data, &cell.text))
                cell.kind = XlsFormulaCell::TEXT;
            waiting = size_t(-1);
            continue;
        }
        if (type != kFormula || data.size() < 14)
            continue;
        XlsFormulaCell cell;
        cell.row = LittleEndian16(data.data());
        cell.column = LittleEndian16(data.data() + 2);
        const uint8_t* result = data.data() + 6;
        if (LittleEndian16(result + 6) != 0xFFFF) {
            cell.kind = XlsFormulaCell::NUMBER;
            std::memcpy(&cell.number, result, sizeof cell.number);
        } else if (result[0] == 1) {
            cell.kind = XlsFormulaCell::BOOL;
            cell.number = result[2] != 0;
        } else if (result[0] == 3) {
            cell.kind = XlsFormulaCell::TEXT;
        } else {
            cell.kind = XlsFormulaCell::NO_VALUE; // an error, or a text until its record
        }
        const bool textToCome = LittleEndian16(result + 6) == 0xFFFF && result[0] == 0;
        cells->push_back(std::move(cell));
        waiting = textToCome ? cells->size() - 1 : size_t(-1);
    }
}

} // namespace

bool ReadXlsFormulaResults(const std::string& path, std::vector<XlsFormulaCell>* cells) {
    cells->clear();
    gsf_init();
    GError* error = nullptr;
    GsfInput* file = gsf_input_stdio_new(path.c_str(), &error);
    if (!file) {
        g_clear_error(&error);
        return false;
    }
    GsfInfile* ole = gsf_infile_msole_new(file, &error);
    g_object_unref(file);
    if (!ole) {
        g_clear_error(&error);
        return false;
    }
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    if (!stream)
        stream = gsf_infile_child_by_name(ole, "Book");
    g_object_unref(ole);
    if (!stream)
        return false;
    // The first sheet's BOF, from the globals.
    uint16_t type = 0;
    std::vector<uint8_t> data;
    gsf_off_t first = -1;
    while (first < 0 && NextRecord(stream, &type, &data) && type != kEof)
        if (type == kBoundSheet && data.size() >= 4)
            first = gsf_off_t(LittleEndian32(data.data()));
    if (first >= 0)
        ReadSheetFormulas(stream, first, cells);
    g_object_unref(stream);
    return first >= 0;
}
