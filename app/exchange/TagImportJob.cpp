// The tag import job: the row loops of the comma-delimited file and of the workbook, and the
// row check, what one row of a tag exchange file becomes.
#include "TagImportJob.h"

#include "Codepage.h"
#include "CsvText.h"
#include "EditorsStrings.h"
#include "ImportColumns.h"
#include "ImportedCells.h"
#include "Workbook.h"
#include "ExchangeStrings.h"
#include "FormattedStrings.h"
#include "FormatString.h"
#include "ModelStrings.h"
#include "PlchostStrings.h"
#include "ShellStrings.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "TagExchange.h"
#include "TagRules.h"
#include "Text8.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

const std::string kCrLf = "\r\n";

std::string S(unsigned id) { return LoadFormattedString(id); }

// One entry: the first line with the middle word and outcome, the reason line, the
// consequence line when there is one, and an empty line.
std::string Entry(const std::string& name, unsigned middle, const std::string& text,
                  unsigned outcome, const std::string& reason, unsigned consequence = 0) {
    std::string e = S(IDS_TAGX_TAG_WITH_NAME) + " " + name + " " + S(middle) + " " + text +
                    "  -- " + S(outcome) + kCrLf;
    e += S(IDS_CONVERT_REASON) + ": " + reason + kCrLf;
    if (consequence)
        e += ". " + S(consequence) + kCrLf;
    return e + kCrLf;
}

std::string AddressReason(int result) {
    if (result == ADDRESS_INVALID)
        return S(IDS_CONVERT_REASON_INVALID_E04);
    if (result == ADDRESS_WRONG_DATA_TYPE)
        return S(IDS_CONVERT_REASON_DATA_TYPE);
    return {};
}

// The address check of an imported row. The import reports refused addresses in its log, so
// the plug-in and the refusals show no message; the option card's failure still goes to
// `report`.
int CheckAddress(std::string& address, uint32_t dataType, std::vector<uint8_t>* bytes,
                 uint32_t* ioType, int ioCheck, int plcIndex, ModelResult& report) {
    return TagAddressCheck().ValidateAddress(address, dataType, bytes, ioType, kAddressTypeUnused,
                                             ioCheck, plcIndex, false, report);
}

// The leading decimal number of a text (an optional sign, then digits); 0 when it has none.
long LeadingDecimal(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000000L);
    return negative ? -value : value;
}

bool PlcSelected(int plc) {
    ITagPlcInfo* info = GetTagPlcInfo();
    return info && (plc == 1 || plc == 2) && info->IsPlcSelected(plc);
}

// What the value columns of a tag row take: its data type's values (a data type the table does
// not name makes a DISCRETE tag, whose values the cell must be); an expression tag takes
// neither a character count nor an initial value.
ROW_VALUES RowValues(const std::vector<std::string>& fields) {
    ROW_VALUES values;
    values.dataType = ROW_VALUES::kValuesNotRead;
    if (TagKindFromText(Trim8(fields[TAGX_COLUMN_KIND])) == TAG_KIND_EXPRESSION)
        return values;
    const int type = TagDataTypeFromName(TrimView8(fields[TAGX_COLUMN_DATA_TYPE]));
    values.dataType = type < 0 ? int(DISCRETE) : type;
    return values;
}

// The row's refusal for a cell that is not taken (`reason` names it).
std::string CellRefusal(long row, const std::string& reason) {
    return LoadFormattedString(IDS_TAGX_ROW_REFUSED, row, reason) + kCrLf + kCrLf;
}

// The first field of a comma-delimited row (from 1) that holds a NUL byte, with the reason
// naming its cell; 0 when none does.
long FirstNulField(const std::vector<std::string>& fields, long row, std::string* reason) {
    for (size_t f = 0; f < fields.size(); ++f)
        if (HasNulByte(fields[f], row, long(f) + 1, reason))
            return long(f) + 1;
    return 0;
}

// Row 1, said to be the header, is read as a tag row when its data type cell (in `column`)
// names a data type, on every road: the notice that says so, or "" for a header.
std::string FirstRowNotHeader(std::string_view dataType, long column) {
    const std::string type = Trim8(dataType);
    if (TagDataTypeFromName(type) < 0)
        return {};
    return LoadFormattedString(IDS_TAGX_FIRST_ROW_NOT_HEADER, SheetCellName(1, column), type) +
           kCrLf + kCrLf;
}

// Adds the numbered entry `text` + `end` of sheet row `row` to the log; past the log's bound it
// is told by its kind, its number not written.
void AddEntry(ImportLog& log, uint32_t& entry, long row, const std::string& text,
              std::string_view end = {}) {
    if (log.ErrorsFull())
        log.Add(text + std::string(end), row);
    else
        log.Add(FormatString("%u  ", entry) + text + std::string(end), row);
    ++entry;
}

int AddressSize(int plc) {
    ITagPlcInfo* info = GetTagPlcInfo();
    const int size = info ? info->GetAddressSize(plc) : -1;
    return size > 0 ? size : 0;
}

} // namespace

// What the row check knows of the job's tags between rows of one import: the tags by upper-
// case name and by index, the highest index, and where the tags the rows added begin.
// Rebuilt whenever the database changed under it. Also the names of the expression rows held
// back so far.
struct TAG_ROW_CACHE {
    size_t size = size_t(-1);
    const void* first = nullptr;
    TagNameTable byName;
    TagIndexTable byIndex;
    uint32_t highest = 0;
    size_t rowTagsFrom = 0;
    TagNameTable heldBackNames;
};

namespace {

TAG_ROW_CACHE& Fresh(std::shared_ptr<TAG_ROW_CACHE>& cache, TagPtrList& tags,
                     const TagPtrList& heldBack, ModelResult& report) {
    if (!cache)
        cache = std::make_shared<TAG_ROW_CACHE>();
    const void* first = tags.empty() ? nullptr : tags.front().get();
    if (cache->size != tags.size() || cache->first != first) {
        cache->byName = TagNameTable();
        cache->byName.Reserve(tags.size());
        cache->byIndex = TagIndexTable();
        cache->byIndex.Reserve(tags.size());
        for (auto& tag : tags)
            if (tag) {
                cache->byName.Add(ToUpper8(tag->name), tag.get());
                cache->byIndex.Add(tag.get());
            }
        cache->rowTagsFrom = tags.size();
        cache->highest = TagDatabase(tags).GetHighestTagIndex(false, report);
        cache->size = tags.size();
        cache->first = first;
    }
    if (heldBack.empty() && cache->heldBackNames.Size() != 0)
        cache->heldBackNames = TagNameTable();
    return *cache;
}

} // namespace

Tag* TagImportJob::DatabaseTagByUpperName(const std::string& name) {
    return Fresh(m_rowCache, m_tags, m_lstHeldBack, m_report).byName.Find(name);
}

bool TagImportJob::TakeRowTagsByIndex(TagIndexTable& byIndex, size_t* rowTagsFrom) {
    if (!m_rowCache)
        return false;
    TAG_ROW_CACHE& cache = *m_rowCache;
    const void* first = m_tags.empty() ? nullptr : m_tags.front().get();
    if (cache.size != m_tags.size() || cache.first != first)
        return false;
    byIndex = std::move(cache.byIndex);
    *rowTagsFrom = cache.rowTagsFrom;
    // Without its table the cache is made anew at its next use.
    cache.size = size_t(-1);
    return true;
}

bool TagImportJob::TakeRowCells(std::vector<std::string>& fields, long row,
                                const std::array<long, kTagExchangeColumns>& columns,
                                bool sameNameAndType, std::string* refusal,
                                std::vector<std::string>* notices) {
    const std::vector<IMPORT_COLUMN>& table = TagImportColumns();
    std::string taken, reason, notice;
    const auto take = [&](size_t f, const ROW_VALUES& values) {
        if (columns[f] < 1)
            return true;
        if (!TakeColumnCell(table[f], fields[f], row, columns[f], values, &taken, &reason,
                            &notice)) {
            *refusal = CellRefusal(row, reason);
            return false;
        }
        fields[f].swap(taken);
        if (!notice.empty())
            notices->push_back(notice);
        return true;
    };
    // A row without a name makes no tag: its refusal names the cell.
    if (columns[TAGX_COLUMN_NAME] > 0 && TrimView8(fields[TAGX_COLUMN_NAME]).empty()) {
        *refusal =
            CellRefusal(row, LoadFormattedString(IDS_CELL_EMPTY_WHICH_IS,
                                                 SheetCellName(row, columns[TAGX_COLUMN_NAME]),
                                                 S(IDS_TAGX_NAME_EMPTY)));
        return false;
    }
    // The cells that say what the others take come first.
    ROW_VALUES values;
    values.dataType = ROW_VALUES::kValuesNotRead;
    for (size_t f = 0; f < size_t(kTagExchangeColumns); ++f)
        if (f != TAGX_COLUMN_CHAR_COUNT && f != TAGX_COLUMN_INITIAL_VALUE && !take(f, values))
            return false;
    values = RowValues(fields);
    values.stringAsShown = m_valueAsShown;
    const bool expression = values.dataType == ROW_VALUES::kValuesNotRead;
    // A cell the row's kind of tag does not take is left out, and the log says so.
    const auto leftOut = [&](size_t f) {
        const std::string_view text = TrimView8(fields[f]);
        if (columns[f] > 0 && !text.empty())
            notices->push_back(LoadFormattedString(IDS_CELL_NOT_TAKEN_BY_KIND,
                                                   SheetCellName(row, columns[f]),
                                                   std::string(text)));
    };
    if (expression)
        for (const size_t f : {TAGX_COLUMN_CHAR_COUNT, TAGX_COLUMN_INITIAL_VALUE,
                               TAGX_COLUMN_RETENTIVE})
            leftOut(f);
    else if (values.dataType != int(ASCII_STRING))
        leftOut(TAGX_COLUMN_CHAR_COUNT);
    if (!take(TAGX_COLUMN_CHAR_COUNT, values))
        return false;
    if (values.dataType == int(ASCII_STRING)) {
        // A string's initial value fits its tag's characters: those of the row, or those of the
        // tag whose address the row updates.
        const std::string count = Trim8(fields[TAGX_COLUMN_CHAR_COUNT]);
        values.longestString = count.empty() ? 2 : std::stol(count);
        if (sameNameAndType) {
            const Tag* existing =
                DatabaseTagByUpperName(ToUpper8(TrimView8(fields[TAGX_COLUMN_NAME])));
            if (existing && existing->dataType == ASCII_STRING)
                values.longestString = long(existing->charCount);
        }
    }
    // A retentive flag keeps an initial value: without one (a string's empty text is one) it
    // is left out, and the log says so.
    const std::string_view retentive = TrimView8(fields[TAGX_COLUMN_RETENTIVE]);
    if (!expression && values.dataType != int(ASCII_STRING) && !retentive.empty() &&
        columns[TAGX_COLUMN_RETENTIVE] > 0 && TrimView8(fields[TAGX_COLUMN_INITIAL_VALUE]).empty())
        notices->push_back(LoadFormattedString(IDS_CELL_RETENTIVE_WITHOUT_VALUE,
                                               SheetCellName(row, columns[TAGX_COLUMN_RETENTIVE]),
                                               std::string(retentive)));
    return take(TAGX_COLUMN_INITIAL_VALUE, values);
}

std::string TagImportJob::ImportTagRow(const std::vector<std::string>& row, bool sameNameAndType) {
    static const std::string none;
    const auto field = [&row](size_t i) -> const std::string& {
        return i < row.size() ? row[i] : none;
    };
    TAG_ROW_CACHE& cache = Fresh(m_rowCache, m_tags, m_lstHeldBack, m_report);
    // An entry that refuses the row. The reason is a text, or the id of a string that is the
    // whole reason.
    const auto refusal = [](const std::string& name, unsigned middle, const std::string& text,
                            unsigned outcome, const auto& reason, unsigned consequence = 0) {
        if constexpr (std::is_convertible_v<decltype(reason), unsigned>)
            return Entry(name, middle, text, outcome, S(reason), consequence);
        else
            return Entry(name, middle, text, outcome, reason, consequence);
    };
    TagDatabase tags(m_tags);

    const uint32_t kind = TagKindFromText(field(TAGX_COLUMN_KIND));
    std::string name = ToUpper8(TrimView8(field(TAGX_COLUMN_NAME)));
    if (name.empty())
        return S(IDS_TAGX_NAME_EMPTY) + kCrLf + kCrLf;
    if (name.size() > kMaxTagNameLength)
        return refusal(name, IDS_TAGX_AND_ADDRESS, field(TAGX_COLUMN_ADDRESS), IDS_TAGX_UNABLE_TO_ADD,
                     LoadFormattedString(IDS_TAG_NAME_TOO_LONG, int(kMaxTagNameLength)));
    // The rule of the Tag Entry dialog: a name that would break the expression and exchange
    // texts that quote it is refused, not made a tag.
    if (!IsTagNameAllowed(name))
        return refusal(name, IDS_TAGX_AND_ADDRESS, field(TAGX_COLUMN_ADDRESS), IDS_TAGX_UNABLE_TO_ADD,
                     IDS_TAG_NAME_CHARACTERS);
    std::string address = Trim8(field(TAGX_COLUMN_ADDRESS));

    // One hash of the name serves both tables and the add of a new tag.
    const size_t nameHash = TagNameTable::Hash(name);
    Tag* const found = cache.byName.Find(name, nameHash);
    if (found && !sameNameAndType)
        return refusal(name, IDS_TAGX_AND_ADDRESS, address, IDS_TAGX_UNABLE_TO_ADD,
                     IDS_TAGX_ALREADY_THERE);

    if (found) {
        // Update branch: the existing tag changes only where a step says so.
        Tag& existing = *found;
        const std::string typeText = field(TAGX_COLUMN_DATA_TYPE);
        if (typeText.empty())
            return refusal(name, IDS_TAGX_AND_ADDRESS, address, IDS_CONVERT_UNABLE_E05,
                         IDS_TAGX_TYPE_EMPTY, IDS_TAGX_RESTORED);
        const int type = TagDataTypeFromName(typeText);
        if (type < 0)
            return refusal(name, IDS_TAGX_AND_ADDRESS, address, IDS_CONVERT_UNABLE_E05,
                         IDS_TAGX_TYPE_NOT_FOUND, IDS_TAGX_RESTORED);
        if (uint32_t(type) != existing.dataType) {
            std::string e = Entry(name, IDS_TAGX_AND_ADDRESS, address, IDS_CONVERT_UNABLE_E05,
                                  S(IDS_TAGX_TYPE_DIFFERS));
            e.resize(e.size() - kCrLf.size()); // the consequence comes before the empty line
            return e + "." + S(IDS_TAGX_RESTORED) + kCrLf + kCrLf;
        }
        if (address.empty()) {
            existing.address.clear();
            if (!SetTagInitialValueFromText(existing, field(TAGX_COLUMN_INITIAL_VALUE),
                                            field(TAGX_COLUMN_RETENTIVE), m_valueAsShown))
                return refusal(name, IDS_TAGX_AND_ADDRESS, address, IDS_CONVERT_UNABLE_E05,
                             LoadFormattedString(IDS_TAGX_VALUE_NOT_READ,
                                                 Trim8(field(TAGX_COLUMN_INITIAL_VALUE))));
            ++m_updated;
            return {};
        }
        if (kind == TAG_KIND_EXPRESSION) {
            if (type == ASCII_STRING)
                return refusal(name, IDS_TAGX_EXPRESSION, address, IDS_TAGX_UNABLE_IMPORT,
                             IDS_TAGX_ASCII_EXPRESSION, IDS_TAGX_RESTORED);
            return refusal(name, IDS_TAGX_AND_EXPRESSION, address, IDS_TAGX_UNABLE_TO_ADD,
                         IDS_TAGX_ALREADY_THERE);
        }
        // The row's PLC when it is selected, else the existing tag's; an address with no
        // selected PLC to check it (an internal row, or an internal tag) is refused.
        int plc = PlcSelected(int(kind)) ? int(kind) : int(existing.kind);
        if (!PlcSelected(plc))
            return refusal(name, IDS_TAGX_AND_ADDRESS, address, IDS_CONVERT_UNABLE_E05,
                         IDS_TAGX_NO_PLC_FOR_ADDRESS, IDS_TAGX_RESTORED);
        std::string checked = address;
        std::vector<uint8_t> bytes(size_t(AddressSize(plc)), 0);
        uint32_t io = existing.ioType;
        int result = CheckAddress(checked, uint32_t(type), &bytes, &io, IO_CHECK_AGAINST_TAG, plc,
                                  m_report);
        if (result != ADDRESS_VALID && plc != int(existing.kind) && PlcSelected(int(existing.kind))) {
            plc = int(existing.kind);
            checked = address;
            bytes.assign(size_t(AddressSize(plc)), 0);
            io = existing.ioType;
            result = CheckAddress(checked, uint32_t(type), &bytes, &io, IO_CHECK_AGAINST_TAG, plc,
                                  m_report);
        }
        if (result == ADDRESS_IO_REFUSED) {
            // A valid address of another IO kind: the tag takes that kind; the bytes come
            // from a check without the IO test.
            existing.ioType = io;
            checked = address;
            bytes.assign(size_t(AddressSize(plc)), 0);
            uint32_t scratch = io;
            result = CheckAddress(checked, uint32_t(type), &bytes, &scratch, IO_CHECK_NONE, plc,
                                  m_report) == ADDRESS_VALID
                    ? ADDRESS_VALID
                    : ADDRESS_INVALID;
        }
        if (result != ADDRESS_VALID)
            return refusal(name, IDS_TAGX_AND_ADDRESS, address, IDS_CONVERT_UNABLE_E05,
                         AddressReason(result), IDS_TAGX_RESTORED);
        existing.address = checked;
        existing.kind = uint32_t(plc);
        existing.SetAddressBytes(uint32_t(bytes.size()), bytes.data());
        if (!SetTagInitialValueFromText(existing, field(TAGX_COLUMN_INITIAL_VALUE),
                                        field(TAGX_COLUMN_RETENTIVE), m_valueAsShown))
            return refusal(name, IDS_TAGX_AND_ADDRESS, address, IDS_CONVERT_UNABLE_E05,
                         LoadFormattedString(IDS_TAGX_VALUE_NOT_READ,
                                             Trim8(field(TAGX_COLUMN_INITIAL_VALUE))));
        ++m_updated;
        return {};
    }

    // A name taken by an expression row held back earlier in this import: refused, so that
    // names stay unique once the held-back tags are appended.
    if (cache.heldBackNames.Contains(name, nameHash))
        return refusal(name,
                     kind == TAG_KIND_EXPRESSION ? IDS_TAGX_AND_EXPRESSION : IDS_TAGX_AND_ADDRESS,
                     address, IDS_TAGX_UNABLE_TO_ADD, IDS_TAGX_HELD_BACK_DUPLICATE);

    // New-tag branch.
    const uint32_t index = cache.highest + 1;
    if (index >= kMaxTagIndex)
        return name + "  " + S(IDS_TAGX_WITH_ADDRESS) + " " + address + "  -- " +
               S(IDS_TAGX_UNABLE_TO_ADD) + kCrLf + S(IDS_CONVERT_REASON) + ": " +
               S(IDS_TAGDB_MAX_LIMIT) + kCrLf + kCrLf;
    std::string entry;
    const std::string_view typeText = TrimView8(field(TAGX_COLUMN_DATA_TYPE));
    int type = typeText.empty() ? -1 : TagDataTypeFromName(typeText);
    const bool typeKnown = type >= 0;
    if (type < 0) {
        address.clear();
        entry = Entry(name, IDS_TAGX_AND_ADDRESS, "", IDS_CONVERT_UNABLE_E05,
                      S(typeText.empty() ? IDS_TAGX_TYPE_EMPTY : IDS_TAGX_TYPE_NOT_FOUND),
                      IDS_CONVERT_MADE_INTERNAL);
        type = DISCRETE;
    }
    auto tag = std::make_unique<Tag>();
    tag->usageCategory = 0;
    tag->useCount = 0;
    tag->charCount = 0;
    tag->index = index;
    tag->address = address;
    tag->name = name;
    tag->dataType = uint8_t(type);

    if (address.empty() || kind == TAG_KIND_INTERNAL) {
        tag->kind = TAG_KIND_INTERNAL;
        // A row that names a PLC or an expression kind but leaves its address or expression
        // empty makes an internal tag: the log says so, naming the empty cell. (A row of an
        // unknown data type has said so in its entry.)
        const std::string_view kindText = TrimView8(field(TAGX_COLUMN_KIND));
        if (kind != TAG_KIND_INTERNAL && typeKnown && !kindText.empty() && m_rowNotices &&
            m_addressColumn > 0)
            m_rowNotices->push_back(LoadFormattedString(
                IDS_TAGX_EMPTY_ADDRESS_INTERNAL, SheetCellName(m_row, m_addressColumn),
                std::string(kindText),
                S(kind == TAG_KIND_EXPRESSION ? IDS_TAGX_WORD_EXPRESSION : IDS_TAGX_WORD_ADDRESS)));
    } else if (kind == TAG_KIND_EXPRESSION) {
        if (type == ASCII_STRING) {
            entry = Entry(name, IDS_TAGX_EXPRESSION, address, IDS_TAGX_UNABLE_IMPORT,
                          S(IDS_TAGX_ASCII_EXPRESSION), IDS_CONVERT_MADE_INTERNAL);
            tag->address.clear();
            tag->kind = TAG_KIND_INTERNAL;
        } else {
            // The cell's text is the expression's, not an address.
            tag->expressionText = std::move(tag->address);
            tag->address.clear();
            tag->ioType = TAG_IO_READ_ONLY;
            const std::string writeTag = field(TAGX_COLUMN_WRITE_TAG);
            bool valid = true;
            if (!writeTag.empty()) {
                valid = writeTag.size() > 4 && writeTag.compare(0, 2, "[[") == 0 &&
                        writeTag.compare(writeTag.size() - 2, 2, "]]") == 0;
                if (valid) {
                    tag->destinationName = writeTag.substr(2, writeTag.size() - 4);
                    tag->ioType = TAG_IO_WRITE_ONLY;
                    tag->noDestination = 0;
                }
            }
            if (!valid) {
                entry = Entry(name, IDS_TAGX_EXPRESSION, address, IDS_TAGX_UNABLE_IMPORT,
                              S(IDS_TAGX_BAD_WRITE_TAG), IDS_CONVERT_MADE_INTERNAL);
                tag->address.clear();
                tag->expressionText.clear();
                tag->ioType = TAG_IO_READ_ONLY;
                tag->kind = TAG_KIND_INTERNAL;
            } else {
                tag->kind = TAG_KIND_EXPRESSION;
                tag->index += uint32_t(m_lstHeldBack.size());
                cache.heldBackNames.Add(std::move(name), nameHash, tag.get());
                m_lstHeldBack.push_back(std::move(tag));
                return entry;
            }
        }
    } else {
        // A PLC tag: PLC 2 rows fall back to PLC 1 when only one PLC is selected.
        int sizePlc = int(kind);
        if (sizePlc == 2 && !PlcSelected(2))
            sizePlc = 1;
        if (!PlcSelected(sizePlc)) // no PLC is selected: nothing is kept, and the log says so
            return refusal(name, IDS_TAGX_AND_ADDRESS, address, IDS_TAGX_UNABLE_TO_ADD,
                         IDS_TAGX_NO_PLC_FOR_ADDRESS);
        // The check hands back the bytes of an accepted address, which the tag takes over.
        std::vector<uint8_t> bytes;
        int plc = PlcSelected(int(kind)) ? int(kind) : 1;
        uint32_t io = TAG_IO_READ_WRITE;
        std::string checked = address;
        int result = CheckAddress(checked, uint32_t(type), &bytes, &io, IO_CHECK_NONE, plc, m_report);
        // A PLC 2 row whose address goes to PLC 1 is told so.
        const bool plc2Row = kind == TAG_KIND_PLC2;
        const bool plc2Selected = plc == 2;
        if (result != ADDRESS_VALID && plc != 1) {
            plc = 1;
            checked = address;
            io = TAG_IO_READ_WRITE;
            bytes.clear();
            result =
                CheckAddress(checked, uint32_t(type), &bytes, &io, IO_CHECK_NONE, plc, m_report);
        }
        tag->ioType = result == ADDRESS_VALID ? io : TAG_IO_READ_WRITE;
        if (result == ADDRESS_VALID) {
            if (plc2Row && plc == 1 && m_rowNotices)
                m_rowNotices->push_back(LoadFormattedString(
                    IDS_TAGX_PLC2_ON_PLC1, address,
                    plc2Selected ? std::string() : S(IDS_TAGX_PLC2_NOT_SELECTED)));
            tag->kind = uint32_t(plc);
            tag->address = std::move(checked);
            tag->TakeAddressBytes(std::move(bytes));
        } else {
            entry = Entry(name, IDS_TAGX_AND_ADDRESS, address, IDS_CONVERT_UNABLE_E05,
                          AddressReason(result), IDS_CONVERT_MADE_INTERNAL);
            tag->address.clear();
            tag->kind = TAG_KIND_INTERNAL;
        }
    }

    // Finish: character count, initial value, final index, appended.
    if (tag->dataType == ASCII_STRING) {
        const std::string count = Trim8(field(TAGX_COLUMN_CHAR_COUNT));
        long n = count.empty() ? 2 : LeadingDecimal(count);
        n = std::clamp(n, 2L, long(kMaxTagCharCount));
        if (n % 2)
            ++n;
        tag->charCount = uint32_t(n);
    }
    if (!SetTagInitialValueFromText(*tag, field(TAGX_COLUMN_INITIAL_VALUE),
                                    field(TAGX_COLUMN_RETENTIVE), m_valueAsShown))
        return refusal(
            name, IDS_TAGX_AND_ADDRESS, address, IDS_TAGX_UNABLE_TO_ADD,
            LoadFormattedString(IDS_TAGX_VALUE_NOT_READ, Trim8(field(TAGX_COLUMN_INITIAL_VALUE))));
    tag->index += uint32_t(m_lstHeldBack.size());
    cache.highest = std::max(cache.highest, tag->index);
    cache.byName.Add(std::move(name), nameHash, tag.get());
    cache.byIndex.Add(tag.get());
    m_tags.push_back(std::move(tag));
    cache.size = m_tags.size();
    cache.first = m_tags.front().get();
    return entry;
}

std::string TagImportJob::TakeTagRow(const std::vector<std::string>& fields, long row,
                                     long addressColumn, bool sameNameAndType,
                                     std::vector<std::string>* notices) {
    m_rowNotices = notices;
    m_row = row;
    m_addressColumn = addressColumn;
    std::string entry = ImportTagRow(fields, sameNameAndType);
    m_rowNotices = nullptr;
    if (std::string high = HighCharacterNotice(fields); !high.empty())
        notices->push_back(std::move(high));
    return entry;
}

std::string TagImportJob::FinishTagImport(uint32_t* entry) {
    return HeldBackExpressionCheck(m_tags, m_lstHeldBack, *this).Run(entry);
}

void TagImportJob::AppendHeldBackExpressions() {
    TagIndexTable byIndex;
    HeldBackExpressionCheck(m_tags, m_lstHeldBack, *this).Append(byIndex);
}

TAG_WORKBOOK TagImportJob::OpenWorkbook(const std::string& path,
                                        const ExchangeJobProgress& progress) {
    TAG_WORKBOOK opened;
    const auto goOn = [&progress](LONG_JOB_STATUS step) { return !progress || progress(step); };
    const auto step = [&goOn](unsigned status) {
        LONG_JOB_STATUS shown;
        shown.status = S(status);
        return goOn(shown);
    };
    const auto cancelled = [&opened] {
        opened.report = MakeModelMessage(IDS_TAGX_IMPORT_CANCELLED, MB_ICONINFORMATION, 0UL);
        return std::move(opened);
    };
    WorkbookFiles files;
    if (!files.CreateDispatch()) {
        opened.noEngine = true;
        opened.report = ModelResult::Failure();
        return opened;
    }
    // A cell longer than any column takes is refused for its row without being copied; the
    // read tells how far it has come and may be cancelled, now and while the rows are read.
    files.SetLongestText(kLongestImportedCellText);
    // The table's columns are kept as the workbook opens: its rows need no second parse.
    files.SetHeldColumns(kTagExchangeColumns);
    opened.reading = std::make_shared<ExchangeJobProgress>(progress);
    files.SetReadProgress([reading = opened.reading](unsigned long long bytes) {
        if (!*reading)
            return true;
        LONG_JOB_STATUS shown;
        shown.detail = LoadFormattedString(IDS_SHEET_READING, static_cast<unsigned long>(bytes >> 20));
        return (*reading)(shown);
    });
    try {
        if (!step(IDS_TAGX_INIT_WORKBOOK))
            return cancelled();
        Workbook book = files.WorkbooksOpen(path);
        if (files.OpenCancelled())
            return cancelled();
        if (!book.IsOpen()) {
            // The file is no workbook that can be read: nothing is imported, and its bytes are
            // not taken for comma-delimited rows.
            opened.report = MakeModelMessage(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR,
                                             PathToText(path), files.GetOpenError());
            return opened;
        }
        if (!step(IDS_TAGX_INIT_WORKSHEET))
            return cancelled();
        const Worksheet sheet = book.GetWorksheet(1);
        if (!step(IDS_TAGX_INIT_RANGES))
            return cancelled();
        const SheetRange used = sheet.GetUsedRange();
        if (used.GetCount() < 1) {
            opened.report = MakeModelMessage(IDS_TAGX_NO_DETAILS, MB_ICONINFORMATION);
            return opened;
        }
        // The area read always starts at A1 and ends at the last used row and column; a single
        // used cell A1 is read as A1:B1.
        opened.rows = used.GetRow() + used.GetRows() - 1;
        opened.columns = used.GetColumn() + used.GetColumns() - 1;
        if (opened.rows == 1 && opened.columns == 1)
            opened.columns = 2;
        // Row 1 names the columns.
        SheetArray header(1, opened.columns, 1);
        sheet.ReadRows(1, 1, opened.columns, [&header](long, const std::vector<SheetValue>& cells) {
            for (size_t c = 0; c < cells.size(); ++c)
                header.At(1, long(c) + 1) = cells[c];
        });
        for (long c = 1; c <= opened.columns; ++c)
            opened.columnNames.push_back(SheetArrayCellText(header, 1, c, true));
        opened.sheetName = sheet.GetName();
        opened.workbook = std::move(book);
    } catch (const SheetCancelled&) {
        return cancelled();
    }
    for (long c = opened.columns + 1; c <= kTagExchangeColumns; ++c)
        opened.columnNames.push_back(SheetCellName(1, c));
    *opened.reading = nullptr;
    return opened;
}

TAG_IMPORT_RESULT TagImportJob::ImportCsv(const std::string& text, const TAG_CSV_IMPORT& options,
                                          const ExchangeJobProgress& progress) {
    CsvRowReader reader(text);
    return ImportCsv(reader, options, progress);
}

TAG_IMPORT_RESULT TagImportJob::ImportCsv(CsvRowReader& reader, const TAG_CSV_IMPORT& options,
                                          const ExchangeJobProgress& progress) {
    TAG_IMPORT_RESULT result;
    const std::string& kind = options.kind;
    // The rows in the project's code page; entries name the line of the file where a row
    // starts, from 1.
    reader.SetMostCells(kTagExchangeColumns);
    CsvRowReader::Row row;
    ImportLog log(m_mostLogErrorBytes ? m_mostLogErrorBytes
                                      : ImportLog::ErrorBoundFor(reader.Size()));
    // The first row said to be the header (of any names) is read as a tag row when it is one:
    // its data type cell names a data type. The log says so: the row is not lost.
    bool firstRowPending = false;
    bool headerRead = false;
    if (options.firstRowIsHeader && !reader.AtEnd()) {
        reader.Next(&row);
        std::vector<std::string> header;
        if (row.problem == CsvRowReader::Problem::None) {
            std::string text(row.text);
            SplitCsvLine(text, header);
        }
        const std::string notice = FirstRowNotHeader(
            header.size() > TAGX_COLUMN_DATA_TYPE ? header[TAGX_COLUMN_DATA_TYPE] : "",
            TAGX_COLUMN_DATA_TYPE + 1);
        headerRead = row.problem != CsvRowReader::Problem::None || notice.empty();
        if (!headerRead) {
            firstRowPending = true;
            log.AddNotice(notice);
        }
    }

    m_lstHeldBack.clear();
    m_updated = 0;
    const size_t tagsBefore = m_tags.size();
    uint32_t entry = 1;
    unsigned long& rows = result.rows;
    std::vector<std::string> fields;
    std::vector<std::string> notices;
    std::string line;
    LONG_JOB_STATUS step;
    // Each field of a line is the column of its place.
    static constexpr std::array<long, kTagExchangeColumns> kCsvColumns = {1, 2, 3, 4, 5, 6, 7, 8};
    // A file of UTF-8 characters and bytes that are none is read as its rows whose cells the
    // import takes say (a row read already as the first is read as it was).
    if (!firstRowPending) {
        long dryRow = headerRead ? 1 : 0;
        std::vector<std::string> dryFields, dryNotices;
        std::string dryLine, dryRefusal;
        reader.CountRowsThatLand([&](const CsvRowReader::Row& candidate) {
            ++dryRow;
            dryLine.assign(candidate.text);
            dryFields.clear();
            bool unclosed = false;
            SplitCsvLine(dryLine, dryFields, &unclosed);
            dryFields.resize(std::max(dryFields.size(), size_t(kTagExchangeColumns)));
            std::string reason;
            dryNotices.clear();
            return !unclosed && FirstNulField(dryFields, dryRow, &reason) == 0 &&
                   TakeRowCells(dryFields, dryRow, kCsvColumns, options.sameNameAndType,
                                &dryRefusal, &dryNotices);
        });
    }

    // The window's texts are made anew only when the part of the file read, as the window
    // shows it in percent, has grown: a file of millions of short rows formats no more of
    // them than a file of a few.
    unsigned shownPercent = ~0u;
    while (firstRowPending || !reader.AtEnd()) {
        const unsigned long rowsBefore = rows;
        if (!firstRowPending)
            reader.Next(&row);
        firstRowPending = false;
        std::string rowEntry;
        if (row.problem == CsvRowReader::Problem::TooLong) {
            rowEntry = CsvRowReader::TooLongReason(row) + kCrLf + kCrLf;
        } else if (row.problem == CsvRowReader::Problem::NotUtf8) {
            rowEntry = (reader.MarkedUtf8()
                            ? LoadFormattedString(IDS_TAGX_NOT_UTF8, row.line)
                            : LoadFormattedString(IDS_CSV_STRAY_BYTE, row.line, row.missing)) +
                       kCrLf + kCrLf;
        } else if (row.problem == CsvRowReader::Problem::NoCodepageForm) {
            rowEntry = LoadFormattedString(IDS_TAGX_NO_CODEPAGE_FORM, row.line, row.missing) +
                       kCrLf + kCrLf;
        } else {
            line.assign(row.text);
            fields.clear();
            bool unclosed = false;
            SplitCsvLine(line, fields, &unclosed);
            // A field whose quote never closes would take the rest of the line, commas and
            // all, for its text: the line is refused. A line of fewer fields than the table
            // has leaves the missing ones empty.
            if (fields.size() < size_t(kTagExchangeColumns))
                fields.resize(size_t(kTagExchangeColumns));
            std::string reason;
            notices.clear();
            // The row as a spreadsheet numbers it: a row whose quoted cell holds line breaks
            // takes more than one line of the file.
            const long sheetRow = long(rows) + (headerRead ? 2 : 1);
            if (unclosed) {
                rowEntry = LoadFormattedString(IDS_TAGX_UNCLOSED_QUOTE, row.line) + kCrLf + kCrLf;
            } else if (const long nul = FirstNulField(fields, sheetRow, &reason); nul) {
                rowEntry = CellRefusal(sheetRow, reason);
            } else if (TakeRowCells(fields, sheetRow, kCsvColumns, options.sameNameAndType,
                                    &rowEntry, &notices)) {
                rowEntry = TakeTagRow(fields, sheetRow, kCsvColumns[TAGX_COLUMN_ADDRESS],
                                      options.sameNameAndType, &notices);
                for (const std::string& notice : notices)
                    log.AddNotice(LoadFormattedString(IDS_TAGX_ROW_NOTICE, sheetRow, notice) +
                                  kCrLf + kCrLf);
            }
        }
        // The row as a spreadsheet numbers it (a row whose quoted cell holds line breaks takes
        // more than one line of the file).
        const long entryRow = long(rowsBefore) + (headerRead ? 2 : 1);
        if (!rowEntry.empty())
            AddEntry(log, entry, entryRow, rowEntry, kCrLf);
        ++rows;
        if (row.problem == CsvRowReader::Problem::None && row.text.empty() &&
            !rowEntry.empty() && log.ErrorsFull()) {
            // The empty lines that follow would each add this entry past the log's bound:
            // they are counted at once.
            const unsigned long more = reader.TakeEmptyRows();
            // Their kind's reason is that of the first of them, as the row check gives it.
            std::vector<std::string> empty(static_cast<size_t>(kTagExchangeColumns));
            std::string firstEntry;
            notices.clear();
            TakeRowCells(empty, entryRow + 1, kCsvColumns, options.sameNameAndType, &firstEntry,
                         &notices);
            log.AddAlike(firstEntry + kCrLf, entryRow + 1, entryRow + 1, more);
            entry += uint32_t(more);
            rows += more;
        }
        const uint64_t position = reader.Position();
        const uint64_t size = std::max<uint64_t>(reader.Size(), 1);
        const unsigned percent = unsigned(std::min(position, size) * 100 / size);
        if (percent != shownPercent) {
            shownPercent = percent;
            step.status =
                LoadFormattedString(IDS_TAGX_READING_ROW, S(IDS_TAGX_READING), kind, rowsBefore);
            step.detail =
                LoadFormattedString(IDS_TAGX_FROM_CSV_DETAIL, S(IDS_TAGX_READING), kind, rows);
        }
        step.position = std::min<size_t>(position, INT_MAX);
        if (progress && !progress(step) && !reader.AtEnd()) {
            result.aborted = true;
            break;
        }
    }
    log.Add(FinishTagImport(&entry));
    result.kept = m_tags.size() - tagsBefore + m_updated;
    result.log = log.Text();
    result.entries = entry - 1;
    // A log that shows tells how a file with characters beyond ASCII was read.
    if (!reader.EncodingLine().empty() && (!result.log.empty() || reader.EncodingMustShow()))
        result.log.insert(0, reader.EncodingLine() + kCrLf + kCrLf);
    result.report.AddNotices(std::exchange(m_report, ModelResult()));
    return result;
}

TAG_IMPORT_RESULT TagImportJob::ImportSheet(const TAG_WORKBOOK& book,
                                            const TAG_SHEET_IMPORT& options,
                                            const ExchangeJobProgress& progress) {
    // The row loop's answer stops the read of the file's parts too: a cancelled import reads
    // no further than the piece it is in.
    bool goOn = true;
    if (book.reading)
        *book.reading = [&goOn](const LONG_JOB_STATUS&) { return goOn; };
    struct Unhook {
        const std::shared_ptr<ExchangeJobProgress>& reading;
        ~Unhook() {
            if (reading)
                *reading = nullptr;
        }
    } unhook{book.reading};
    const Worksheet sheet = book.workbook.GetWorksheet(1);
    const auto read = [&](long first, long last, long columns, const SheetRowTake& take) {
        try {
            sheet.ReadRows(first, last, columns, [&](long r, const std::vector<SheetValue>& cells) {
                goOn = goOn && take(r, cells);
            });
        } catch (const SheetCancelled&) {
            // The rows taken before stand, as after a stop of the row loop.
        }
    };
    return ImportSheetRows(book.rows, book.columns, read, options, progress);
}

TAG_IMPORT_RESULT TagImportJob::ImportSheet(const SheetArray& cells,
                                            const TAG_SHEET_IMPORT& options,
                                            const ExchangeJobProgress& progress) {
    const auto read = [&cells](long first, long last, long columns, const SheetRowTake& take) {
        std::vector<SheetValue> row(size_t(std::max(0L, columns)));
        for (long r = first; r <= last; ++r) {
            for (long c = 1; c <= columns; ++c)
                row[size_t(c - 1)] = cells.At(r, c);
            if (!take(r, row))
                return;
        }
    };
    return ImportSheetRows(cells.GetUpperBound(1), cells.GetUpperBound(2), read, options,
                           progress);
}

TAG_IMPORT_RESULT TagImportJob::ImportSheetRows(long rowCount, long columnCount,
                                                const SheetRowRead& read,
                                                const TAG_SHEET_IMPORT& options,
                                                const ExchangeJobProgress& progress) {
    TAG_IMPORT_RESULT result;
    m_lstHeldBack.clear();
    m_updated = 0;
    const size_t tagsBefore = m_tags.size();
    uint32_t entry = 1;
    ImportLog log(m_mostLogErrorBytes ? m_mostLogErrorBytes : ImportLog::ErrorBoundFor(0));
    std::vector<std::string> fields(kTagExchangeColumns);
    const std::string detail = LoadFormattedString(IDS_TAGX_READING_EXCEL, options.kind);
    const auto column = [&](size_t field) {
        const int c = options.columns[field];
        return c < 1 || c > columnCount ? 0L : long(c);
    };
    // Only the columns up to the last one mapped are read.
    long lastColumn = 0;
    for (size_t f = 0; f < size_t(kTagExchangeColumns); ++f)
        lastColumn = std::max(lastColumn, column(f));
    LONG_JOB_STATUS step;
    step.percentText = true;
    std::string reason;
    std::array<long, kTagExchangeColumns> columns{};
    for (size_t f = 0; f < size_t(kTagExchangeColumns); ++f)
        columns[f] = column(f);
    std::vector<std::string> notices;
    const auto takeRow = [&](long r, const std::vector<SheetValue>& cells) {
        // Every cell becomes the text a spreadsheet shows for it (a number column's cell: the
        // number it computes with); the column table then reads each text whole. The data type
        // and kind come first: they say which columns read numbers.
        bool taken = true;
        m_valueAsShown = false;
        const auto takeCell = [&](size_t f, bool asText) {
            fields[f].clear();
            if (const long c = columns[f]; taken && c > 0) {
                const SheetValue& cell = cells[size_t(c - 1)];
                taken = TakeSheetCell(cell, r, c, &fields[f], &reason, asText);
                // Blanks that a number format shows at the ends of its text (a room "_)", a
                // quoted blank) are the spreadsheet's text, not blanks typed around a value: a
                // string's initial value keeps them. Every other field is trimmed, as on every
                // road: a name, an address or expression and a write tag hold no blanks at their
                // ends (the message import trims a tag name shown so too), and the choices (data
                // type, kind, retentive flag) are read without regard to blanks.
                std::string trimmed = Trim8(fields[f]);
                if (f == TAGX_COLUMN_INITIAL_VALUE && taken &&
                    trimmed.size() != fields[f].size() && ShownByNumberFormat(cell, asText)) {
                    m_valueAsShown = true;
                    return;
                }
                fields[f] = std::move(trimmed);
            }
        };
        takeCell(TAGX_COLUMN_NAME, true);
        takeCell(TAGX_COLUMN_DATA_TYPE, true);
        if (r == 1 && options.headerRow) {
            // Row 1 said to be the header is a tag row when it is one, as on the
            // comma-delimited road; a header is passed over.
            const std::string notice =
                taken ? FirstRowNotHeader(fields[TAGX_COLUMN_DATA_TYPE],
                                          columns[TAGX_COLUMN_DATA_TYPE])
                      : std::string();
            if (notice.empty())
                return true;
            log.AddNotice(notice);
        }
        takeCell(TAGX_COLUMN_KIND, true);
        const ROW_VALUES values = RowValues(fields);
        for (size_t f = 0; f < size_t(kTagExchangeColumns); ++f)
            if (f != TAGX_COLUMN_NAME && f != TAGX_COLUMN_DATA_TYPE && f != TAGX_COLUMN_KIND)
                takeCell(f, ColumnReadsText(TagImportColumns()[f], values));
        std::string refusal;
        notices.clear();
        if (!taken)
            refusal = CellRefusal(r, reason);
        else
            TakeRowCells(fields, r, columns, options.sameNameAndType, &refusal, &notices);
        if (!refusal.empty()) {
            AddEntry(log, entry, r, refusal);
        } else {
            const std::string rowEntry = TakeTagRow(fields, r, columns[TAGX_COLUMN_ADDRESS],
                                                    options.sameNameAndType, &notices);
            if (!rowEntry.empty())
                AddEntry(log, entry, r, rowEntry);
            for (const std::string& notice : notices)
                log.AddNotice(LoadFormattedString(IDS_TAGX_ROW_NOTICE, r, notice) + kCrLf + kCrLf);
        }
        ++result.rows;
        // The window's texts are made anew only when the percent shown changes.
        const size_t percent = size_t(r * 100 / rowCount);
        if (step.detail.empty() || percent != step.position)
            step.detail = detail + std::to_string(r - 1) + "/" + std::to_string(rowCount - 1);
        step.position = percent;
        if (progress && !progress(step) && r < rowCount) {
            result.aborted = true;
            return false;
        }
        return true;
    };
    if (rowCount >= 1)
        read(1, rowCount, lastColumn, takeRow);
    m_valueAsShown = false;
    log.Add(FinishTagImport(&entry));
    result.kept = m_tags.size() - tagsBefore + m_updated;
    // A log that says anything names the sheet first.
    if (!log.Empty())
        result.log = (options.sheetLine.empty() ? "" : options.sheetLine + kCrLf + kCrLf) + log.Text();
    result.entries = entry - 1;
    result.report.AddNotices(std::exchange(m_report, ModelResult()));
    return result;
}
