#include "LineExchangeText.h"

#include "MessageLine.h"
#include "EmbeddedRecord.h"
#include "MessageTagLinks.h"
#include "ModelStrings.h"
#include "Text8.h"
#include "Vocabulary.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

constexpr int kDataTypeDiscrete = 0;
constexpr int kDataTypeAsciiString = 12;

const char* const kFillNames[3] = {"LEADING ZEROS", "LEADING SPACES", "TRAILING SPACES"};

std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

std::string_view Column(std::span<const std::string_view> row, size_t oneBased)
{
    if (oneBased == 0 || oneBased > row.size())
        throw std::invalid_argument("exchange row lacks a column");
    return row[oneBased - 1];
}

// Where an item without an exchange form wrote its bare "^", and the item's kind.
struct CaretWithoutForm {
    size_t at = 0;
    uint8_t kind = 0;
};

// Fills *losses from a line's exchange text `code`: the codes that stand where a character '~',
// '^' or '<' of the line was written (`at`) and that the text does not give back as that
// character ("~", "<EOL>", "^C2", "^<LEVEL>"), each once, in the order of the text; and the
// items written as a bare "^" (`items`), each with the code its "^" begins.
void FindLosses(std::string_view code, const std::vector<size_t>& at,
                const std::vector<CaretWithoutForm>& items, ExchangeTextLosses* losses);

// Whether the import builds an item of `kind` back as that kind for a tag of `dataType`: it
// builds a discrete item for a DISCRETE tag, a string item for an ASCII_STRING tag and a
// numeric item for any other.
bool KindFitsDataType(uint8_t kind, int dataType)
{
    if (dataType == kDataTypeDiscrete)
        return kind == EMBED_DISCRETE;
    if (dataType == kDataTypeAsciiString)
        return kind == EMBED_STRING;
    return kind == EMBED_NUMERIC;
}

// Writes the caret codes of a line text.
class CodeWriter : public LineTextVisitor {
public:
    CodeWriter(const TagPtrList& tags, std::vector<std::string>* columns, ModelResult* report)
        : m_tags(tags), m_columns(columns), m_report(report)
    {
    }
    void OnColour(uint8_t d) override { code += "^C"; code.push_back(static_cast<char>(d)); }
    void OnBlink(uint8_t v) override { code += FormatString("^X%d", v); }
    void OnSize(uint8_t d) override { code += "^S"; code.push_back(static_cast<char>(d)); }
    void OnLineEnd() override { code += "<EOL>"; }
    void OnChar(uint8_t raw) override
    {
        if (raw == kNarrowBlank) {
            code += "<OL>";
            return;
        }
        if (raw == '~' || raw == '^' || raw == '<')
            doubtful.push_back(code.size());
        code.push_back(static_cast<char>(raw));
    }
    void OnItem(std::string_view item, int) override
    {
        int dataType = -1;
        if (!EmbeddedItemToColumns(m_tags, item, &m_item, m_report, &dataType))
            throw std::invalid_argument("embedded item without exchange columns");
        const uint8_t kind = static_cast<uint8_t>(item[2]);
        if (m_item[0].empty())
            withoutForm.push_back({code.size(), kind});
        else if (dataType >= 0 && !KindFitsDataType(kind, dataType))
            otherType = true;
        code += '^';
        code += m_item[0];
        if (m_columns)
            m_columns->insert(m_columns->end(), std::make_move_iterator(m_item.begin()),
                              std::make_move_iterator(m_item.end()));
    }
    std::string code;
    // Where the characters that may read back as a code were written.
    std::vector<size_t> doubtful;
    // The items written as a bare "^".
    std::vector<CaretWithoutForm> withoutForm;
    // Some item's tag is of a type other than the item's kind.
    bool otherType = false;

private:
    const TagPtrList& m_tags;
    std::vector<std::string>* m_columns;
    ModelResult* m_report;
    std::vector<std::string> m_item; // the columns of the item being written
};

} // namespace

const char* YesNoText(bool flag) { return flag ? "YES" : "NO"; }

bool ParseYesNo(std::string_view text, bool* value)
{
    if (value)
        *value = false;
    const std::string_view t = TrimView8(text);
    // The texts as the export writes them, before the comparison without regard to case.
    if (t == "YES" || t == "NO") {
        if (value)
            *value = t[0] == 'Y';
        return true;
    }
    if (EqualsNoCase8(t, "YES")) {
        if (value)
            *value = true;
        return true;
    }
    return EqualsNoCase8(t, "NO");
}

int FindBytes(std::string_view haystack, std::string_view needle)
{
    const size_t pos = haystack.find(needle);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

void ReplaceBytes(std::string* text, std::string_view token, std::string_view replacement)
{
    if (!text || token.empty())
        return;
    // Every occurrence; the search goes on after the bytes put in, so a replacement that
    // holds the token is not replaced again.
    size_t pos = 0;
    while ((pos = text->find(token, pos)) != std::string::npos) {
        text->replace(pos, token.size(), replacement);
        pos += replacement.size();
    }
}

std::string_view ItemNameAtCaret(std::string_view text)
{
    if (text.size() < 4 || text[0] != '^' || text[1] != '<')
        return {};
    const size_t end = text.find_first_of("^<>", 2);
    if (end == std::string_view::npos || text[end] != '>' || end == 2)
        return {};
    const std::string_view name = text.substr(1, end);
    // The line ends go in before the items, and a narrow blank stays one where no item is
    // named so.
    if (name == "<EOL>" || name == "<OL>" || IsTimeOrDateToken(name))
        return {};
    return name;
}

uint8_t ParseCharacterName(std::string_view name)
{
    std::string n;
    for (char c : name)
        if (c != '<' && c != '>')
            n.push_back(c);
    if (n == "ESC")
        return 27;
    if (n == "CR")
        return 13;
    if (n == "FF")
        return 12;
    if (n == "LF")
        return 10;
    if (n.size() >= 2 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X'))
        n.erase(0, 2);
    if (n.empty() || n.size() > 4)
        return 0;
    unsigned value = 0;
    for (char c : n) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return 0;
        value = value * 16 + static_cast<unsigned>(d);
    }
    const uint8_t low = static_cast<uint8_t>(value & 0xFF);
    return ((low >= 1 && low <= 47) || low >= 127) ? low : 0;
}

std::string EmbeddedItemToToken(std::string_view item, const TagPtrList& tags,
                                ModelResult* report)
{
    if (item.empty())
        return {};
    if (static_cast<uint8_t>(item[0]) != kEsc) {
        if (report)
            report->Add(MakeModelMessage(IDS_EMBED_FORMAT_ERROR, MB_ICONINFORMATION));
        return {};
    }
    const uint8_t kind = item.size() > 2 ? static_cast<uint8_t>(item[2]) : 0;
    switch (kind) {
    case EMBED_DISCRETE: return "<DISCRETE>";
    case EMBED_STRING: return "<STRING>";
    case EMBED_TIME: return "<TIME>";
    case EMBED_DATE: return "<DATE>";
    case EMBED_PRINT: return "<PRINT>";
    case EMBED_SLAVE: return "<SLAVE>";
    case EMBED_NUMERIC: {
        EmbeddedItem it;
        if (!ParseEmbeddedItem(item, &it))
            return "<>";
        if (it.digits == 0)
            return "<AutoSize>";
        const int type = MessageTagDataType(tags, it.tagIndex, ADDR_TYPE_EMBEDDED_NUMERIC);
        std::string pic = MessageNumericPicture(type, it.displayFormat, it.digits,
                                                it.fractionalDigits, it.fill);
        for (char& c : pic) {
            if (c == ' ' || c == '.')
                c = '_';
            else if (c == '1' || c == '0')
                c = '#';
        }
        return "<" + pic + ">";
    }
    default:
        return "<>";
    }
}

std::string LineTextToReadable(std::string_view text, const TagPtrList& tags,
                               std::vector<std::string>* items)
{
    if (items)
        items->clear();
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<uint8_t>(text[i]) != kEsc) {
            out.push_back(text[i++]);
            continue;
        }
        const size_t len = EmbeddedItemLength(text, i);
        if (len == 0)
            break;
        const std::string_view item = text.substr(i, len);
        out += EmbeddedItemToToken(item, tags);
        if (items && items->size() < 4)
            items->emplace_back(item);
        i += len;
    }
    return out;
}

bool EmbeddedItemToColumns(const TagPtrList& tags, std::string_view item,
                           std::vector<std::string>* columns, ModelResult* report,
                           int* tagDataType)
{
    if (!columns)
        return false;
    columns->clear();
    EmbeddedItem it;
    if (item.empty() || static_cast<uint8_t>(item[0]) != kEsc || !ParseEmbeddedItem(item, &it))
        return false;
    MessageTagFacts tag;
    if (EmbeddedKindHasTag(it.kind) && !LookupMessageTag(tags, it.tagIndex, &tag))
        return false;
    if (tagDataType)
        *tagDataType = EmbeddedKindHasTag(it.kind) ? tag.dataType : -1;
    std::vector<std::string>& c = *columns;
    c.resize(7);
    if (EmbeddedKindHasTag(it.kind)) {
        c[0].reserve(tag.name.size() + 2);
        c[0] += '<';
        c[0] += tag.name;
        c[0] += '>';
        if (it.kind == EMBED_DISCRETE && tag.dataType == kDataTypeDiscrete) {
            c[1] = it.onText;
            c[2] = it.offText;
        } else if (it.kind == EMBED_NUMERIC) {
            c[3] = MessageDisplayFormatName(tag.dataType, it.displayFormat, report);
            if (it.digits == 0) {
                c[4] = "AUTOSIZE";
            } else {
                c[4] = std::to_string(it.digits);
                c[5] = std::to_string(it.fractionalDigits);
            }
            c[6] = (it.fill == 1 || it.fill == 2) ? kFillNames[it.fill] : kFillNames[0];
        }
    } else if ((it.kind == EMBED_TIME || it.kind == EMBED_DATE) && it.format <= 3) {
        c[0] = it.kind == EMBED_TIME ? g_TimeFormatTokens[it.format] : g_DateFormatTokens[it.format];
    }
    // Printer and slave strings, and time and date items of a format without a token, have no
    // exchange form: seven empty columns, so that the rest of the message still exports.
    return true;
}

std::string ColumnsToEmbeddedItem(const TagPtrList& tags, const std::vector<std::string>& columns)
{
    static const std::string none;
    auto col = [&](size_t i) -> const std::string& { return i < columns.size() ? columns[i] : none; };
    const std::string& nameColumn = col(0);
    if (nameColumn.size() < 2)
        return {};
    MessageTagFacts tag;
    if (!LookupMessageTagByName(tags, std::string_view(nameColumn).substr(1, nameColumn.size() - 2),
                                &tag))
        return {};
    EmbeddedItem it;
    it.tagIndex = static_cast<uint16_t>(tag.index);
    if (tag.dataType == kDataTypeDiscrete) {
        // As the item dialog keeps it: without texts the item is five bytes, so that a line
        // comes back as long as the message editor kept it.
        it.kind = EMBED_DISCRETE;
        it.onText = col(1);
        it.offText = col(2);
        return BuildEmbeddedItem(it);
    }
    if (tag.dataType == kDataTypeAsciiString) {
        it.kind = EMBED_STRING;
        return BuildEmbeddedItem(it);
    }
    it.kind = EMBED_NUMERIC;
    if (col(4) != "AUTOSIZE") {
        it.digits = static_cast<uint8_t>(StringToInt(col(4)));
        it.fractionalDigits = static_cast<uint8_t>(StringToInt(col(5)));
    }
    it.displayFormat = MessageDisplayFormatCode(tag.dataType, col(3));
    const std::string& fill = col(6);
    it.fill = fill == kFillNames[1] ? 1 : fill == kFillNames[2] ? 2 : 0;
    return BuildEmbeddedItem(it);
}

void MessageLine::GetCodeString(const TagPtrList& tags, std::vector<std::string>* itemColumns,
                                std::string* code, ModelResult* report,
                                ExchangeTextLosses* losses) const
{
    if (itemColumns)
        itemColumns->clear();
    if (code)
        code->clear();
    CodeWriter w(tags, itemColumns, report);
    WalkLineText(text, w);
    if (losses) {
        FindLosses(w.code, w.doubtful, w.withoutForm, losses);
        losses->itemOfAnotherType = w.otherType;
    }
    ReplaceBytes(&w.code, ",", "~");
    if (code)
        *code = std::move(w.code);
}

namespace {

// The caret codes of the exchange text with the line-text bytes that stand for them, in the
// order in which they are replaced: time and date tokens, sizes, colours, blinking.
struct CaretCode {
    std::string code;
    std::string bytes;
};

std::vector<CaretCode> MakeCaretCodes()
{
    std::vector<CaretCode> codes;
    auto tokens = [&](const char* const names[4], uint8_t kind) {
        for (int j = 0; j < 4; ++j)
            codes.push_back({std::string("^") + names[j], Bytes({kEsc, 3, kind, j})});
    };
    tokens(g_TimeFormatTokens, EMBED_TIME);
    tokens(g_DateFormatTokens, EMBED_DATE);
    for (char s = '0'; s <= '4'; ++s)
        codes.push_back({std::string("^S") + s, Bytes({kEsc, 4, 0x0B, kEsc, s})});
    for (int c = 1; c <= 3; ++c)
        codes.push_back({"^C" + std::to_string(c), Bytes({kEsc, 5, 0x0B, kEsc, 'C', '0' + c})});
    codes.push_back({"^X1", Bytes({kEsc, 3, 0x0C, 1})});
    codes.push_back({"^X0", Bytes({kEsc, 3, 0x0C, 0})});
    return codes;
}

// The code that a '^' at the start of `rest` begins as the import reads it: a caret code
// ("^C2", "^<HH:MM_24>") or an item's name ("^<LEVEL>"); empty when it begins none.
std::string_view CodeAtCaret(std::string_view rest)
{
    static const std::vector<CaretCode> caretCodes = MakeCaretCodes();
    const auto caret = std::find_if(caretCodes.begin(), caretCodes.end(),
                                    [&](const CaretCode& c) { return rest.starts_with(c.code); });
    if (caret != caretCodes.end())
        return rest.substr(0, caret->code.size());
    const std::string_view name = ItemNameAtCaret(rest);
    return name.empty() ? name : rest.substr(0, name.size() + 1);
}

void FindLosses(std::string_view code, const std::vector<size_t>& at,
                const std::vector<CaretWithoutForm>& items, ExchangeTextLosses* losses)
{
    std::vector<std::string>& codes = losses->codes;
    codes.clear();
    losses->items.clear();
    const auto add = [&](std::string_view found) {
        if (!found.empty() && std::find(codes.begin(), codes.end(), found) == codes.end())
            codes.emplace_back(found);
    };
    for (const size_t p : at) {
        const std::string_view rest = code.substr(p);
        switch (rest[0]) {
        case '~': // the exchange text's comma
            add("~");
            break;
        case '<':
            for (const std::string_view token : {"<EOL>", "<OL>"})
                if (rest.starts_with(token))
                    add(token);
            break;
        default: // '^': a caret code, or an item's name ("^<LEVEL>") as the import reads one
            add(CodeAtCaret(rest));
            break;
        }
    }
    for (const CaretWithoutForm& item : items) {
        const std::string_view begun = CodeAtCaret(code.substr(item.at));
        losses->items.push_back({item.kind, std::string(begun.empty() ? "^" : begun)});
    }
}

// The narrow blanks ("<OL>") and the commas ('~') of an exchange text put back, and with
// `lineEnds` the line ends ("<EOL>") too, in one walk. Replacing the three one after another
// gives the same: none of the codes overlaps another or is made by putting one back. The bytes
// of the items and codes already put in (from an ESC on) are theirs: a count, a tag index or a
// digit that is the byte of '~' or '<' stays as it is.
void PutBackCharacterCodes(std::string& t, bool lineEnds)
{
    const size_t n = t.size();
    // The bytes before the first code that may be one stay where they are.
    size_t i = 0;
    while (i < n && t[i] != '~' && t[i] != '<' && static_cast<uint8_t>(t[i]) != kEsc)
        ++i;
    size_t out = i;
    while (i < n) {
        const char c = t[i];
        if (static_cast<uint8_t>(c) == kEsc) {
            const size_t length = EmbeddedItemLength(t, i);
            const size_t end = length == 0 ? n : i + length;
            while (i < end)
                t[out++] = t[i++];
            continue;
        }
        if (c == '~') {
            t[out++] = ',';
            ++i;
            continue;
        }
        if (c == '<') {
            if (lineEnds && t.compare(i, 5, "<EOL>") == 0) {
                t[out++] = static_cast<char>(kLineEnd);
                i += 5;
                continue;
            }
            if (t.compare(i, 4, "<OL>") == 0) {
                t[out++] = static_cast<char>(kNarrowBlank);
                i += 4;
                continue;
            }
        }
        t[out++] = c;
        ++i;
    }
    t.resize(out);
}

} // namespace

void MessageLine::SetFromCodeString(const TagPtrList& tags, std::string_view codeText,
                                    std::vector<std::string> groups[4])
{
    static const std::vector<CaretCode> caretCodes = MakeCaretCodes();
    static const std::string lineEnd = Bytes({kLineEnd});

    // ESC starts an item or a control sequence in the line text, and the exchange text carries
    // those only as caret codes: a raw ESC would take the bytes behind it for an item (and a
    // cut-short one ends the line there), so it is dropped.
    std::string stripped;
    std::string_view source = codeText;
    // A code text that is the line's own text is read from a copy, as the text is rebuilt.
    const std::less<const char*> before;
    const bool ownText = !codeText.empty() && !before(codeText.data(), text.data()) &&
                         before(codeText.data(), text.data() + text.size());
    if (ownText || codeText.find(static_cast<char>(kEsc)) != std::string::npos) {
        stripped.reserve(codeText.size());
        for (char c : codeText)
            if (static_cast<uint8_t>(c) != kEsc)
                stripped.push_back(c);
        source = stripped;
    }
    // A time or date token stands for its item, whose group gives no item of its own.
    for (int k = 0; groups && k < 4; ++k)
        if (!groups[k].empty() && IsTimeOrDateToken(groups[k][0]))
            groups[k][0].clear();
    // The caret codes in one walk over the text, into the line's text. Each code holds its
    // caret only at its start and the bytes put in for a code hold none, so every code found
    // starts at a caret of the exchange text, and at each caret the first code of the list
    // that is there is the one that replacing the codes one after another would put in.
    std::string& t = text;
    t.clear();
    // Room for the text, and for the items of the groups, which may be longer than their
    // tokens.
    size_t room = source.size();
    bool anyItem = false;
    for (int k = 0; groups && k < 4; ++k) {
        if (!groups[k].empty() && !groups[k][0].empty()) {
            room += 16;
            anyItem = true;
        }
    }
    t.reserve(room);
    size_t from = 0;
    for (size_t caret = source.find('^'); caret != std::string_view::npos;
         caret = source.find('^', from)) {
        t.append(source, from, caret - from);
        from = caret + 1;
        const std::string_view rest = source.substr(caret);
        bool replaced = false;
        for (const CaretCode& c : caretCodes) {
            if (rest.size() > 1 && rest[1] == c.code[1] && rest.starts_with(c.code)) {
                t += c.bytes;
                from = caret + c.code.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            t.push_back('^');
    }
    t.append(source, from, std::string_view::npos);
    // The line ends go in before the items: an item's bytes are never read for a line end.
    // Without items they go in with the narrow blanks and commas, in the same walk.
    if (!anyItem) {
        PutBackCharacterCodes(t, true);
        return;
    }
    ReplaceBytes(&t, "<EOL>", lineEnd);
    // The groups stand in the order of the items in the text: each group is the item of the
    // first place its name holds that no group before took, so that two items of one tag keep
    // their own settings; a name the text holds more often than groups give it takes the
    // settings of its last group.
    std::string built;
    size_t searchFrom[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        if (groups[k].empty() || groups[k][0].empty())
            continue;
        // The item is built (its tag looked up) only for a text that names it.
        const std::string token = "^" + groups[k][0];
        bool later = false; // a later group gives the same name
        for (int j = k + 1; j < 4 && !later; ++j)
            later = !groups[j].empty() && groups[j][0] == groups[k][0];
        size_t from = 0;
        for (int j = 0; j < k; ++j)
            if (!groups[j].empty() && groups[j][0] == groups[k][0])
                from = std::max(from, searchFrom[j]);
        const size_t at = t.find(token, from);
        if (at == std::string::npos)
            continue;
        built = ColumnsToEmbeddedItem(tags, groups[k]);
        if (later) {
            t.replace(at, token.size(), built);
            searchFrom[k] = at + built.size();
        } else {
            std::string rest = t.substr(at);
            ReplaceBytes(&rest, token, built);
            t.replace(at, std::string::npos, rest);
        }
    }
    PutBackCharacterCodes(t, false);
}

void MessageLine::SetFromRow(const TagPtrList& tags, std::span<const std::string> row,
                             std::vector<std::string> groups[4])
{
    const std::vector<std::string_view> views(row.begin(), row.end());
    SetFromRow(tags, std::span<const std::string_view>(views), groups);
}

void MessageLine::SetFromRow(const TagPtrList& tags, std::span<const std::string_view> row,
                             std::vector<std::string> groups[4])
{
    SetFromCodeString(tags, Column(row, 1), groups);
    SetIncludesFrameInfoFromText(Column(row, 2));
    // The frame rows are read whether or not the line includes frame info, as the scroll
    // settings below: the export writes them all, and a line that kept them comes back with
    // them. An empty cell keeps the line's own (the importer leaves out a cell it does not
    // take where the line does not include frame info).
    SetFrameUpperRowFromText(Column(row, 3));
    SetFrameLowerRowFromText(Column(row, 4));
    SetClearDisplayFromText(Column(row, 5));
    SetCenterMessageFromText(Column(row, 6));
    SetBlinksFromText(Column(row, 7));
    SetEnableScrollingFromText(Column(row, 8));
    // The direction and the lines are read whether or not the line scrolls: the export writes
    // them all, and a line left at its defaults would come back scrolling the other way. A
    // line number out of range keeps the default.
    SetScrollLeftFromText(Column(row, 12));
    SetScrollLineFromText(Column(row, 13));
    SetTopLineFromText(Column(row, 10));
    SetBottomLineFromText(Column(row, 11));
    SetScrollRateFromText(Column(row, 14));
    SetScrollRepeatsFromText(Column(row, 15));
}
