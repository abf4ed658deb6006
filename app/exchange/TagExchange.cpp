#include "TagExchange.h"

#include "CsvText.h"
#include "ExcelAutomation.h"
#include "ExpressionText.h"
#include "TagDialogUtilities.h"
#include "TagList.h"
#include "TagRules.h"
#include "Text8.h"
#include "ValueTypes.h"
#include "Vocabulary.h"

#include <cstdio>

const char* const g_TagExchangeHeaders[kTagExchangeColumns] = {
    "TAG NAME",      "TAG DATATYPE",   "ADDRESS/EXP",  "# OF CHARACTERS",
    "INITIAL VALUE", "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"};

TagIndexMap TagDatabaseByIndex() {
    TagIndexMap byIndex;
    byIndex.reserve(g_TagDatabase.size());
    for (const auto& tag : g_TagDatabase)
        if (tag)
            byIndex.emplace(tag->index, tag.get());
    return byIndex;
}

std::array<std::string, kTagExchangeColumns> TagExchangeCells(const CTagList& tag, bool csvForm,
                                                              const TagIndexMap* byIndex) {
    std::array<std::string, kTagExchangeColumns> cells;
    cells[0] = tag.name;
    cells[1] = GetDataTypeCodeName(tag.dataType);
    cells[2] = tag.kind == TAG_KIND_EXPRESSION ? TokensToExportText(tag.tokens) : tag.address;
    if (tag.dataType == ASCII_STRING)
        cells[3] = std::to_string(tag.charCount);
    else if (csvForm)
        cells[3] = " ";
    if (tag.hasInitialValue) {
        if (tag.dataType == ASCII_STRING)
            cells[4] = tag.initialText;
        else
            cells[4] = CValueTypeUtilities(tag.dataType).ImageToText(tag.initialValue.data());
        cells[5] = tag.retentive ? "YES" : "NO";
    }
    cells[6] = TagKindText(tag.kind);
    // The destination tag only when it still exists.
    if (tag.kind == TAG_KIND_EXPRESSION && !tag.noDestination && tag.destinationIndex != 0) {
        const CTagList* destination = nullptr;
        if (byIndex) {
            const auto found = byIndex->find(tag.destinationIndex);
            destination = found == byIndex->end() ? nullptr : found->second;
        } else {
            CTagDialogUtilities tags;
            destination = tags.FindTagByIndex(tag.destinationIndex, false);
        }
        if (destination)
            cells[7] = "[[" + destination->name + "]]";
    }
    return cells;
}

namespace {

void AppendQuotedCsvField(const std::string& text, std::string& out) {
    if (!text.empty())
        AppendQuotedCsvText(text, out);
}

void AppendCsvFieldQuotedIfNeeded(const std::string& text, std::string& out) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        out += text;
    else
        AppendQuotedCsvField(text, out);
}

} // namespace

std::string QuoteCsvField(const std::string& text) {
    std::string out;
    AppendQuotedCsvField(text, out);
    return out;
}

std::string QuoteCsvFieldIfNeeded(const std::string& text) {
    std::string out;
    AppendCsvFieldQuotedIfNeeded(text, out);
    return out;
}

std::string TagCsvHeaderLine() {
    std::string line;
    for (int i = 0; i < kTagExchangeColumns; ++i)
        line += std::string(i ? "," : "") + g_TagExchangeHeaders[i];
    return line + "\r\n";
}

std::string TagCsvLine(const CTagList& tag, const TagIndexMap* byIndex) {
    std::string line;
    AppendTagCsvLine(tag, byIndex, &line);
    return line;
}

void AppendTagCsvLine(const CTagList& tag, const TagIndexMap* byIndex, std::string* out) {
    const auto cells = TagExchangeCells(tag, true, byIndex);
    AppendQuotedCsvField(cells[0], *out);
    for (int i = 1; i < kTagExchangeColumns; ++i) {
        *out += ',';
        AppendCsvFieldQuotedIfNeeded(cells[size_t(i)], *out);
    }
    *out += "\r\n";
}

size_t SplitCsvLine(const std::string& line, std::vector<std::string>& fields) {
    size_t start = 0;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ',') {
            fields.push_back(line.substr(start, i - start));
            start = ++i;
        } else if (c == '"') {
            // A quoted field: its text starts after the quote; what came before is dropped.
            std::string text;
            bool closed = false;
            const size_t end = ReadQuotedCsvText(line, i, &text, &closed);
            fields.push_back(std::move(text));
            // Past the closing quote and the character after it (normally the comma).
            i = closed ? std::min(line.size(), end + 1) : line.size();
            start = i;
        } else {
            ++i;
        }
    }
    if (start < line.size())
        fields.push_back(line.substr(start));
    return fields.size();
}

int ParseCsvFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    return int(SplitCsvLine(line, fields));
}

std::string GetSafeArrayCellText(const CSheetArray& cells, long row, long column,
                                 bool nameIfEmpty) {
    std::string text;
    if (row >= cells.GetLowerBound() && row <= cells.GetUpperBound(1) &&
        column >= cells.GetLowerBound() && column <= cells.GetUpperBound(2)) {
        const SHEET_VARIANT& cell = cells.At(row, column);
        if (cell.type == SHEET_NUMBER) {
            char buffer[400];
            std::snprintf(buffer, sizeof buffer, "%1.0f", cell.number);
            text = buffer;
        } else if (cell.type == SHEET_STRING) {
            text = cell.text;
        }
    }
    text = Trim8(text);
    if (text.empty() && nameIfEmpty)
        text = SheetCellName(row, column);
    return text;
}

uint32_t TagKindFromText(const std::string& text) {
    if (text == "1" || EqualsNoCase8(text, "PLC"))
        return TAG_KIND_PLC1;
    if (text == "2" || EqualsNoCase8(text, "PLC2"))
        return TAG_KIND_PLC2;
    if (EqualsNoCase8(text, "INTERNAL"))
        return TAG_KIND_INTERNAL;
    if (EqualsNoCase8(text, "EXPRESSION"))
        return TAG_KIND_EXPRESSION;
    return TAG_KIND_PLC1;
}

void SetTagInitialValueFromText(CTagList& tag, const std::string& value,
                                const std::string& retentive) {
    tag.ClearInitialValue();
    const std::string valueText = Trim8(value);
    const std::string retentiveText = Trim8(retentive);
    if (valueText.empty() && retentiveText.empty())
        return;
    if (tag.dataType == ASCII_STRING) {
        if (valueText.size() <= tag.charCount) {
            tag.initialText = valueText;
            tag.hasInitialValue = 1;
        }
    } else {
        const CValueTypeUtilities values(tag.dataType);
        if (values.IsValidValueText(valueText)) {
            values.TextToImage(valueText, tag.initialValue.data());
            tag.hasInitialValue = 1;
        }
    }
    if (tag.hasInitialValue && !retentiveText.empty())
        tag.retentive = EqualsNoCase8(retentiveText, "YES") ? 1 : 0;
}

int TagDataTypeFromName(const std::string& text) {
    for (int type = 0; type < int(kTagDataTypeCount); ++type) {
        if (type == NOTHING)
            continue;
        if (EqualsNoCase8(text, g_TagDataTypeNames[2 * type]) ||
            EqualsNoCase8(text, g_TagDataTypeNames[2 * type + 1]))
            return type;
    }
    return -1;
}
