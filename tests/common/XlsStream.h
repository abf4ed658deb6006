#pragma once

// .xls workbooks written record by record (BIFF8), so that a test or a fuzz seed can make any
// length, offset and CONTINUE layout lie, and the compound document that carries the workbook
// stream (libgsf).

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace xls {

inline std::string U16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
inline std::string U32(uint32_t v) { return U16(uint16_t(v & 0xFFFF)) + U16(uint16_t(v >> 16)); }

// A record: its type (2), the length of its data (2), the data.
inline std::string Record(uint16_t type, std::string_view data) {
    return U16(type) + U16(uint16_t(data.size())) + std::string(data);
}
inline std::string Continue(std::string_view data) { return Record(0x003C, data); }

// A BIFF8 BOF of a substream kind: 0x0005 the globals, 0x0010 a worksheet, 0x0020 a chart.
inline std::string Bof(uint16_t kind) {
    return Record(0x0809, U16(0x0600) + U16(kind) + U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(6));
}
inline std::string Eof() { return Record(0x000A, ""); }

// The characters of a Latin-1 text, one byte each.
inline std::string Latin1(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text)
        out.push_back(char(c));
    return out;
}
// The characters of a text as UTF-16LE.
inline std::string Wide(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text)
        out += U16(uint16_t(c));
    return out;
}

// Cell records (row and column from 0, cell format 15).
inline std::string Cell(uint16_t type, uint16_t row, uint16_t column, std::string_view rest) {
    return Record(type, U16(row) + U16(column) + U16(15) + std::string(rest));
}
inline std::string LabelSst(uint16_t row, uint16_t column, uint32_t index) {
    return Cell(0x00FD, row, column, U32(index));
}
inline std::string Number(uint16_t row, uint16_t column, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Cell(0x0203, row, column, U32(uint32_t(bits)) + U32(uint32_t(bits >> 32)));
}
// A formula whose stored result is a text, held by the STRING record that follows it.
inline std::string TextFormula(uint16_t row, uint16_t column) {
    return Cell(0x0006, row, column,
                std::string("\0\0\0\0\0\0\xff\xff", 8) + U16(0) + U32(0) + std::string(2, '\0'));
}

// A workbook stream: the globals (BOF, `globals`, a BOUNDSHEET for each sheet, EOF), then each
// sheet's substream (`sheets`, each its records between its BOF and EOF). `kinds` gives each
// sheet's BOF kind (a worksheet where not given); `at`, when given, replaces the offsets the
// BOUNDSHEET records give, from the real ones.
template <class At = std::nullptr_t>
std::string Book(std::string_view globals, const std::vector<std::string>& sheets,
                 const std::vector<uint16_t>& kinds = {}, At at = nullptr) {
    const auto boundSheet = [](uint32_t offset, size_t n) {
        const std::string name = "Sheet" + std::to_string(n + 1);
        return Record(0x0085, U32(offset) + std::string(2, '\0') + char(name.size()) + '\0' + name);
    };
    std::string head = Bof(0x0005) + Record(0x0042, U16(1200)) + std::string(globals);
    size_t globalsSize = head.size() + Eof().size();
    for (size_t n = 0; n < sheets.size(); ++n)
        globalsSize += boundSheet(0, n).size();
    std::vector<uint32_t> offsets;
    std::string subs;
    for (size_t n = 0; n < sheets.size(); ++n) {
        offsets.push_back(uint32_t(globalsSize + subs.size()));
        subs += Bof(n < kinds.size() ? kinds[n] : 0x0010) + sheets[n] + Eof();
    }
    if constexpr (!std::is_same_v<At, std::nullptr_t>)
        offsets = at(offsets);
    for (size_t n = 0; n < sheets.size(); ++n)
        head += boundSheet(offsets[n], n);
    return head + Eof() + subs;
}

// A compound document whose one stream "Workbook" holds `stream`.
inline std::string CompoundDocument(std::string_view stream) {
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* document = gsf_outfile_msole_new(memory);
    GsfOutput* workbook = gsf_outfile_new_child(document, "Workbook", FALSE);
    gsf_output_write(workbook, stream.size(), reinterpret_cast<const guint8*>(stream.data()));
    gsf_output_close(workbook);
    g_object_unref(workbook);
    gsf_output_close(GSF_OUTPUT(document)); // closes `memory` too
    g_object_unref(document);
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    std::string file(reinterpret_cast<const char*>(bytes), size_t(gsf_output_size(memory)));
    g_object_unref(memory);
    return file;
}

} // namespace xls
