#include "TagExchange.h"

#include "CsvText.h"
#include "ImportedCells.h"
#include "Workbook.h"
#include "ExpressionText.h"
#include "Tag.h"
#include "TagRules.h"
#include "Text8.h"
#include "ValueTypes.h"
#include "Vocabulary.h"

#include <charconv>
#include <cstdio>
#include <string_view>

const char* const g_TagExchangeHeaders[kTagExchangeColumns] = {
    "TAG NAME",      "TAG DATATYPE",   "ADDRESS/EXP",  "# OF CHARACTERS",
    "INITIAL VALUE", "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"};

TagIndexMap TagDatabaseByIndex(const TagPtrList& tags) {
    return TagIndexTable(tags);
}

namespace {

// The eight cells of a tag in column order, each handed to `put` as (column, text) and used
// there before the next: `scratch` holds the texts built here (an expression's text, the
// destination's cell), `number` the digits of a count or value.
template <typename Put>
void ForEachTagExchangeCell(const Tag& tag, bool csvForm, const TagIndexMap& byIndex,
                            std::string& scratch, Put put) {
    put(0, std::string_view(tag.name));
    put(1, DataTypeCodeName(tag.dataType));
    if (tag.kind == TAG_KIND_EXPRESSION) {
        scratch.clear();
        AppendTokensExportText(tag.tokens, scratch);
        put(2, std::string_view(scratch));
    } else {
        put(2, std::string_view(tag.address));
    }
    if (tag.dataType == ASCII_STRING) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, tag.charCount).ptr;
        put(3, std::string_view(digits, size_t(end - digits)));
    } else {
        put(3, std::string_view(csvForm ? " " : ""));
    }
    if (tag.hasInitialValue) {
        if (tag.dataType == ASCII_STRING) {
            put(4, std::string_view(tag.initialText));
        } else {
            const std::string value =
                ValueTypeUtilities(tag.dataType).ImageToText(tag.initialValue.data());
            put(4, std::string_view(value));
        }
        put(5, std::string_view(tag.retentive ? "YES" : "NO"));
    } else {
        put(4, std::string_view());
        put(5, std::string_view());
    }
    put(6, std::string_view(TagKindText(tag.kind)));
    // The destination tag only when it still exists.
    const Tag* destination = nullptr;
    if (tag.kind == TAG_KIND_EXPRESSION && !tag.noDestination && tag.destinationIndex != 0) {
        destination = byIndex.Find(tag.destinationIndex);
    }
    if (destination) {
        scratch.assign("[[");
        scratch += destination->name;
        scratch += "]]";
        put(7, std::string_view(scratch));
    } else {
        put(7, std::string_view());
    }
}

} // namespace

std::array<std::string, kTagExchangeColumns> TagExchangeCells(const Tag& tag, bool csvForm,
                                                              const TagIndexMap& byIndex) {
    std::array<std::string, kTagExchangeColumns> cells;
    std::string scratch;
    ForEachTagExchangeCell(tag, csvForm, byIndex, scratch,
                           [&cells](int column, std::string_view text) {
                               cells[size_t(column)].assign(text);
                           });
    return cells;
}

namespace {

void AppendQuotedCsvField(std::string_view text, std::string& out) {
    if (!text.empty())
        AppendQuotedCsvText(text, out);
}

void AppendCsvFieldQuotedIfNeeded(std::string_view text, std::string& out) {
    for (const char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            AppendQuotedCsvField(text, out);
            return;
        }
    out += text;
}

} // namespace

std::string QuoteCsvField(const std::string& text) {
    std::string out;
    AppendQuotedCsvField(text, out);
    return out;
}

std::string TagCsvHeaderLine() {
    std::string line;
    for (int i = 0; i < kTagExchangeColumns; ++i)
        line += std::string(i ? "," : "") + g_TagExchangeHeaders[i];
    return line + "\r\n";
}

void AppendTagCsvLine(const Tag& tag, const TagIndexMap& byIndex, std::string* out) {
    std::string scratch;
    ForEachTagExchangeCell(tag, true, byIndex, scratch, [out](int column, std::string_view text) {
        if (column == 0) {
            AppendQuotedCsvField(text, *out);
        } else {
            *out += ',';
            AppendCsvFieldQuotedIfNeeded(text, *out);
        }
    });
    *out += "\r\n";
}

size_t SplitCsvLine(const std::string& line, std::vector<std::string>& fields, bool* unclosed) {
    if (unclosed)
        *unclosed = false;
    size_t start = 0;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ',') {
            fields.emplace_back(line, start, i - start);
            start = ++i;
        } else if (c == '"' && line.find_first_not_of(' ', start) == i) {
            // A quoted field: its text starts after the quote; blanks before it are dropped.
            // A quote after other text stands as it is ('12"' for twelve inches).
            std::string text;
            bool closed = false;
            const size_t end = ReadQuotedCsvText(line, i, &text, &closed);
            fields.push_back(std::move(text));
            if (!closed && unclosed)
                *unclosed = true;
            // Past the closing quote and the character after it (normally the comma).
            i = closed ? std::min(line.size(), end + 1) : line.size();
            start = i;
        } else {
            ++i;
        }
    }
    if (start < line.size())
        fields.emplace_back(line, start);
    return fields.size();
}

int ParseCsvFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    return int(SplitCsvLine(line, fields));
}

std::string SheetArrayCellText(const SheetArray& cells, long row, long column,
                                 bool nameIfEmpty) {
    std::string text;
    if (row >= cells.GetLowerBound() && row <= cells.GetUpperBound(1) &&
        column >= cells.GetLowerBound() && column <= cells.GetUpperBound(2)) {
        std::string reason;
        TakeSheetCell(cells.At(row, column), row, column, &text, &reason);
    }
    text = Trim8(text);
    if (text.empty() && nameIfEmpty)
        text = SheetCellName(row, column);
    return text;
}

uint32_t TagKindFromText(const std::string& text) {
    if (text == "1" || EqualsNoCase8(text, "PLC") || EqualsNoCase8(text, "PLC1"))
        return TAG_KIND_PLC1;
    if (text == "2" || EqualsNoCase8(text, "PLC2"))
        return TAG_KIND_PLC2;
    if (EqualsNoCase8(text, "INTERNAL"))
        return TAG_KIND_INTERNAL;
    if (EqualsNoCase8(text, "EXPRESSION"))
        return TAG_KIND_EXPRESSION;
    return TAG_KIND_PLC1;
}

bool SetTagInitialValueFromText(Tag& tag, const std::string& value, const std::string& retentive,
                                bool valueAsShown) {
    tag.ClearInitialValue();
    const std::string_view retentiveText = TrimView8(retentive);
    const bool kept = valueAsShown && tag.dataType == ASCII_STRING;
    if ((kept ? value.empty() : TrimView8(value).empty()) && retentiveText.empty())
        return true;
    const std::string valueText = kept ? value : Trim8(value);
    bool read = true;
    if (tag.dataType == ASCII_STRING) {
        read = valueText.size() <= tag.charCount;
        if (read) {
            tag.initialText = valueText;
            tag.hasInitialValue = 1;
        }
    } else if (!valueText.empty()) {
        const ValueTypeUtilities values(tag.dataType);
        uint32_t held = 0;
        read = values.ParseValue(valueText, &held) == PARSE_OK;
        if (read) {
            values.ValueToImage(held, tag.initialValue.data());
            tag.hasInitialValue = 1;
        }
    }
    if (tag.hasInitialValue && !retentiveText.empty())
        tag.retentive = EqualsNoCase8(retentiveText, "YES") ? 1 : 0;
    return read;
}

int TagDataTypeFromName(std::string_view text) {
    if (text.empty()) // no type is named by nothing; most rows of a long file leave it empty
        return -1;
    // Both names of every type in type order, each with its length, made once: a row's text
    // is compared only with the names of its own length.
    static const auto names = [] {
        std::vector<std::pair<std::string_view, int>> list;
        for (int type = 0; type < int(kTagDataTypeCount); ++type)
            if (type != NOTHING)
                for (int form = 0; form < 2; ++form)
                    list.emplace_back(g_TagDataTypeNames[2 * type + form], type);
        return list;
    }();
    // No two types have names that differ in case only, so a name of the same bytes is the
    // one match (files written by the export hold those); else the first without regard to case.
    for (const auto& [name, type] : names)
        if (name == text)
            return type;
    for (const auto& [name, type] : names)
        if (name.size() == text.size() && EqualsNoCase8(text, name))
            return type;
    return -1;
}
