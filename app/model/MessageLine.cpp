#include "MessageLine.h"

#include "EmbeddedRecord.h"
#include "FormattedStrings.h"
#include "LineEncoding.h"
#include "LineExchangeText.h"
#include "MessageTagLinks.h"
#include "ModelStrings.h"
#include "Text8.h"
#include "Vocabulary.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using line_encoding::AttributeCount;
using line_encoding::EscapeUnitAt;
using line_encoding::PlainRunEnd;

uint8_t ByteAt(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

bool ColourAt(std::string_view t, size_t i, uint8_t* out)
{
    // ESC n 0x0B ESC 'C' c: the 0x0B keeps an item whose tag index holds 0x1B from being taken
    // for a colour.
    if (t.size() < i + 6 || ByteAt(t, i) != kEsc || ByteAt(t, i + 2) != 0x0B ||
        ByteAt(t, i + 3) != kEsc || t[i + 4] != 'C' || t[i + 5] < '1' || t[i + 5] > '3')
        return false;
    if (out)
        *out = ByteAt(t, i + 5);
    return true;
}

bool BlinkAt(std::string_view t, size_t i, uint8_t* out)
{
    if (t.size() < i + 4 || ByteAt(t, i) != kEsc || ByteAt(t, i + 2) != 0x0C)
        return false;
    if (out)
        *out = ByteAt(t, i + 3);
    return true;
}

bool SizeAt(std::string_view t, size_t i, uint8_t* out)
{
    if (t.size() < i + 5 || ByteAt(t, i) != kEsc || ByteAt(t, i + 2) != 0x0B ||
        ByteAt(t, i + 3) != kEsc || t[i + 4] < '0' || t[i + 4] > '4')
        return false;
    if (out)
        *out = ByteAt(t, i + 4);
    return true;
}

bool SetRanged(uint16_t value, uint16_t low, uint16_t high, unsigned messageId, uint16_t* field)
{
    if (value < low || value > high) {
        g_LineSettingError = LoadFormattedString(messageId, low, high);
        return false;
    }
    *field = value;
    return true;
}

void SetYesNo(std::string_view t, uint8_t* field)
{
    *field = 0;
    bool v = false;
    if (ParseYesNo(t, &v))
        *field = v ? 1 : 0;
}

// Display state of the walk: the display text, the printable lines, the editor pieces.
class DisplayBuilder : public LineTextVisitor {
public:
    explicit DisplayBuilder(const TagPtrList& tags) : m_tags(tags) {}

    void OnColour(uint8_t d) override { m_colour = ColourFromDigit(d); }
    void OnBlink(uint8_t v) override { m_blink = (v == 1); }
    void OnSize(uint8_t d) override { m_size = SizeCodeFromDigit(d); }
    void OnLineEnd() override
    {
        display.push_back(static_cast<char>(kPilcrow));
        lines.push_back(m_line);
        m_line.clear();
        AddPiece("\r\n", false);
    }
    void OnChar(uint8_t raw) override
    {
        uint8_t c = raw;
        if (raw != kNarrowBlank && raw >= 0x80) {
            c = raw & 0x7F;
            m_blink = true;
        }
        display.push_back(static_cast<char>(c));
        // The printed lines keep the byte: a report shows the code page's character ("é",
        // "€") where the marquee's form would blink its low seven bits.
        m_line.push_back(static_cast<char>(raw));
        AddPiece(std::string(1, static_cast<char>(c)), false);
    }
    void OnItem(std::string_view item, int ordinal) override
    {
        if (ordinal < 4)
            render.items.emplace_back(item);
        const std::string token = EmbeddedItemToToken(item, m_tags);
        display += token;
        m_line += token;
        AddPiece(token, true);
    }
    void Finish()
    {
        if (!m_line.empty())
            lines.push_back(m_line);
    }

    std::string display;
    std::vector<std::string> lines;
    LineRenderData render;

private:
    void AddPiece(const std::string& s, bool isItem)
    {
        auto& p = render.pieces;
        if (!isItem && !p.empty() && !p.back().isItem && p.back().size == m_size &&
            p.back().colour == m_colour && p.back().blink == m_blink) {
            p.back().text += s;
            return;
        }
        p.push_back(LineRenderPiece{s, m_size, m_colour, m_blink, isItem});
    }

    const TagPtrList& m_tags;
    int m_size = CHAR_SIZE_2IN;
    uint32_t m_colour = LED_RED;
    bool m_blink = false;
    std::string m_line;
};

// Where decoded line text goes: appended to a string, or only measured. The text is the
// bytes read but for the runs of narrow blanks, so the measure keeps the runs' bytes and
// blanks alone.
struct TextAppend {
    std::string* out;

    void Copy(std::string_view s) { out->append(s); }
    void Blanks(size_t n, size_t) { out->append(n, static_cast<char>(kNarrowBlank)); }
};
struct TextSize {
    size_t runBytes = 0;
    size_t blanks = 0;
    bool escapes = false;  // whether the text holds an ESC (one starts every escape unit)

    void Copy(std::string_view s)
    {
        if (!s.empty() && ByteAt(s, 0) == kEsc)
            escapes = true;
    }
    void Blanks(size_t n, size_t bytes)
    {
        blanks += n;
        runBytes += bytes;
    }
    size_t Of(size_t bytesRead) const { return bytesRead - runBytes + blanks; }
};

// Reads line text bytes from pos: narrow blank runs of the wire form become 0x93 bytes,
// sequences and items are copied whole. With `stopAtZero` a 0 byte outside a sequence ends
// the text and pos moves past it. False when the bytes end inside a sequence, or before the
// closing 0 when one is required.
template <class Sink>
inline bool DecodeLineText(std::string_view b, size_t& pos, Sink& out, bool stopAtZero)
{
    // The walk keeps its place in a local, written back once at the end.
    const size_t size = b.size();
    size_t p = pos;
    bool whole = !stopAtZero;
    while (p < size) {
        // Plain characters up to the next ESC (or the closing 0) go in one piece.
        const size_t end = PlainRunEnd(b, p, stopAtZero);
        if (end != p) {
            out.Copy(std::string_view(b.data() + p, end - p));
            p = end;
            if (p == size)
                break;
        }
        if (ByteAt(b, p) == 0) {
            ++p;
            whole = true;
            break;
        }
        size_t blanks = 0;
        const size_t length = EscapeUnitAt(b, p, &blanks);
        if (length == 0) {
            whole = false;
            break;
        }
        if (blanks > 0)
            out.Blanks(blanks, length);
        else
            out.Copy(std::string_view(b.data() + p, length));
        p += length;
    }
    pos = p;
    return whole;
}

// Appends the text as a line record can carry it, so that the reader takes back exactly what
// was written: a 0 byte outside a sequence would end the line early and is dropped; a
// sequence cut short by the end of the text would swallow the closing 0 and the bytes after
// it, so it is dropped with the rest of the text; a run of the wire form already in the text
// becomes the narrow blanks the reader makes of it.
void AppendStorableLineText(const std::string& text, std::string* out)
{
    // The text with its closing 0 is the string's own bytes up to its terminator.
    const std::string_view closed(text.data(), text.size() + 1);
    const size_t size = text.size();
    size_t p = 0;
    while (p < size) {
        const uint8_t c = ByteAt(text, p);
        if (c != kEsc) {
            // Plain characters up to the next ESC or 0 byte go in one piece.
            size_t end = PlainRunEnd(text, p, true);
            out->append(text.data() + p, end - p);
            if (end < size && ByteAt(text, end) == 0)
                ++end;
            p = end;
            continue;
        }
        size_t blanks = 0;
        const size_t length = EscapeUnitAt(closed, p, &blanks);
        if (length == 0 || p + length > size)
            break;
        if (blanks > 0)
            out->append(blanks, static_cast<char>(kNarrowBlank));
        else
            out->append(text.data() + p, length);
        p += length;
    }
}

// Where the parts of a line encoding lie.
struct LineParts {
    size_t attributes = 0;  // attribute bytes at the start
    bool framed = false;    // a frame sequence follows them, giving the two rows
    uint16_t upperRow = 0;
    uint16_t lowerRow = 0;
    size_t textStart = 0;
    size_t textSize = 0;    // of the text as read (narrow blank runs expanded)
    bool textEscapes = false;  // the text as read holds an ESC
    size_t end = 0;         // after the closing 0; 0 when the bytes end before the encoding does
};

inline LineParts FindLineParts(std::string_view b, bool includesFrameInfo)
{
    LineParts parts;
    parts.attributes = AttributeCount(b);
    if (parts.attributes == 0)
        return parts;
    size_t p = line_encoding::TextStart(b, parts.attributes, includesFrameInfo);
    if (p == 0)
        return parts;
    if (p != parts.attributes) {
        const size_t at = parts.attributes;
        parts.framed = true;
        parts.upperRow = static_cast<uint16_t>(static_cast<uint8_t>(ByteAt(b, at + 3) - '0'));
        parts.lowerRow = static_cast<uint16_t>(static_cast<uint8_t>(ByteAt(b, at + 5) - '0'));
        if (parts.upperRow == 0)
            parts.upperRow = 1;
        if (parts.lowerRow == 0)
            parts.lowerRow = 1;
    }
    parts.textStart = p;
    TextSize measure;
    if (DecodeLineText(b, p, measure, true)) {
        parts.textSize = measure.Of(p - parts.textStart - 1);  // the closing 0 is no text
        parts.textEscapes = measure.escapes;
        parts.end = p;
    }
    return parts;
}

} // namespace

int SizeCodeFromDigit(uint8_t digit)
{
    switch (digit) {
    case '1': return CHAR_SIZE_4IN;
    case '2': return CHAR_SIZE_6IN;
    case '3': return CHAR_SIZE_8IN;
    case '4': return CHAR_SIZE_8IN_NARROW;
    default: return CHAR_SIZE_2IN;
    }
}

uint32_t ColourFromDigit(uint8_t digit)
{
    if (digit == '3')
        return LED_YELLOW;
    if (digit == '2')
        return LED_GREEN;
    return LED_RED;
}

void WalkLineText(std::string_view t, LineTextVisitor& v, bool finalLineEnd)
{
    const size_t size = t.size();
    size_t i = 0;
    int items = 0;
    uint8_t x = 0;
    while (i < size) {
        if (i == size - 1 && ByteAt(t, i) == kLineEnd && !finalLineEnd)
            break;
        if (ColourAt(t, i, &x)) {
            v.OnColour(x);
            i += 6;
        } else if (BlinkAt(t, i, &x)) {
            v.OnBlink(x);
            i += 4;
        } else if (SizeAt(t, i, &x)) {
            v.OnSize(x);
            i += 5;
        } else if (ByteAt(t, i) == kLineEnd) {
            v.OnLineEnd();
            ++i;
        } else if (ByteAt(t, i) != kEsc) {
            v.OnChar(ByteAt(t, i));
            ++i;
        } else {
            const size_t len = EmbeddedItemLength(t, i);
            if (len == 0)
                break;  // an item cut short by the end of the text
            v.OnItem(t.substr(i, len), items);
            if (items < 4)
                ++items;
            i += len;
        }
    }
}

MessageLine::MessageLine() { Reset(); }

MessageLine::MessageLine(const MessageLine& other) : MessageLine() { *this = other; }

MessageLine::~MessageLine() = default;

void MessageLine::Reset()
{
    std::memset(lowFlags, 0, sizeof lowFlags);
    specialLine = 0;
    specialClear = 0;
    enableScrolling = 0;
    scrollLeft = 1;
    scrollBottomLine = 4;
    scrollTopLine = 1;
    scrollLine = 1;
    visibleLines = 0;
    scrollRepeats = 0;
    scrollRate = 1;
    attr0Bit5 = attr0Bit3 = attr0Bit2 = 0;
    clearDisplay = 0;
    centerMessage = 0;
    blinks = 0;
    attr1Bit7 = attr1Bit3 = attr1Bit2 = 0;
    lineSendToSlave = 0;
    lineSlaveUnit = 0;
    lineSlaveGroup = 0;
    includesFrameInfo = 1;
    frameUpperRow = 1;
    frameLowerRow = 4;
    text.clear();
    stepFlag = 0;
    blinkShown = 1;
    scrollStep = 1;
    originX = 0;
    originY = 0;
    lines.clear();
    lineChars.clear();
    paintChars.clear();
}

MessageLine& MessageLine::operator=(const MessageLine& o)
{
    if (this == &o)
        return *this;
    std::memcpy(lowFlags, o.lowFlags, sizeof lowFlags);
    specialLine = o.specialLine;
    specialClear = o.specialClear;
    enableScrolling = o.enableScrolling;
    scrollLeft = o.scrollLeft;
    scrollBottomLine = o.scrollBottomLine;
    scrollTopLine = o.scrollTopLine;
    scrollLine = o.scrollLine;
    scrollRepeats = o.scrollRepeats;
    scrollRate = o.scrollRate;
    attr0Bit5 = o.attr0Bit5;
    attr0Bit3 = o.attr0Bit3;
    attr0Bit2 = o.attr0Bit2;
    clearDisplay = o.clearDisplay;
    centerMessage = o.centerMessage;
    blinks = o.blinks;
    attr1Bit7 = o.attr1Bit7;
    attr1Bit3 = o.attr1Bit3;
    attr1Bit2 = o.attr1Bit2;
    lineSendToSlave = o.lineSendToSlave;
    lineSlaveUnit = o.lineSlaveUnit;
    lineSlaveGroup = o.lineSlaveGroup;
    includesFrameInfo = o.includesFrameInfo;
    frameUpperRow = o.frameUpperRow;
    frameLowerRow = o.frameLowerRow;
    text = o.text;
    return *this;
}

bool MessageLine::SetScrollBottomLine(uint16_t v)
{
    return SetRanged(v, 1, 8, IDS_ERR_BOTTOM_LINE, &scrollBottomLine);
}
bool MessageLine::SetScrollTopLine(uint16_t v)
{
    return SetRanged(v, 1, 8, IDS_ERR_TOP_LINE, &scrollTopLine);
}
bool MessageLine::SetScrollLine(uint16_t v)
{
    return SetRanged(v, 1, 8, IDS_ERR_SCROLL_LINE, &scrollLine);
}
bool MessageLine::SetScrollRate(uint16_t v)
{
    return SetRanged(v, 1, 99, IDS_ERR_SCROLL_RATE, &scrollRate);
}
bool MessageLine::SetBottomLineFromText(std::string_view t)
{
    return SetScrollBottomLine(static_cast<uint16_t>(StringToInt(t)));
}
bool MessageLine::SetTopLineFromText(std::string_view t)
{
    return SetScrollTopLine(static_cast<uint16_t>(StringToInt(t)));
}
bool MessageLine::SetScrollLineFromText(std::string_view t)
{
    return SetScrollLine(static_cast<uint16_t>(StringToInt(t)));
}
bool MessageLine::SetScrollRateFromText(std::string_view t)
{
    return SetScrollRate(static_cast<uint16_t>(StringToInt(t)));
}
std::string MessageLine::GetScrollBottomLineText() const { return FormatString("%d", scrollBottomLine); }
std::string MessageLine::GetScrollTopLineText() const { return FormatString("%d", scrollTopLine); }
std::string MessageLine::GetScrollLineText() const { return FormatString("%d", scrollLine); }
std::string MessageLine::GetScrollRateText() const { return FormatString("%d", scrollRate); }

void MessageLine::SetIncludesFrameInfoFromText(std::string_view t) { SetYesNo(t, &includesFrameInfo); }
void MessageLine::SetEnableScrollingFromText(std::string_view t) { SetYesNo(t, &enableScrolling); }
void MessageLine::SetScrollLeftFromText(std::string_view t) { SetYesNo(t, &scrollLeft); }
void MessageLine::SetScrollRepeatsFromText(std::string_view t) { SetYesNo(t, &scrollRepeats); }
void MessageLine::SetClearDisplayFromText(std::string_view t) { SetYesNo(t, &clearDisplay); }
void MessageLine::SetCenterMessageFromText(std::string_view t) { SetYesNo(t, &centerMessage); }
void MessageLine::SetBlinksFromText(std::string_view t) { SetYesNo(t, &blinks); }
namespace {

// A frame row from its text: 1 to 8; an empty text, or a row outside them, keeps *row.
void SetFrameRow(std::string_view t, uint16_t* row) {
    if (TrimView8(t).empty())
        return;
    const int value = StringToInt(t);
    if (value >= 1 && value <= 8)
        *row = static_cast<uint16_t>(value);
}

} // namespace

void MessageLine::SetFrameUpperRowFromText(std::string_view t) {
    SetFrameRow(t, &frameUpperRow);
}
void MessageLine::SetFrameLowerRowFromText(std::string_view t) {
    SetFrameRow(t, &frameLowerRow);
}

bool MessageLine::IsColourAt(size_t i, uint8_t* out) const { return ColourAt(text, i, out); }
bool MessageLine::IsSizeAt(size_t i, uint8_t* out) const { return SizeAt(text, i, out); }

bool EmbeddedTagList::operator==(const EmbeddedTagList& other) const
{
    return count == other.count && std::equal(indices, indices + count, other.indices) &&
           std::equal(addressTypes, addressTypes + count, other.addressTypes);
}

void EmbeddedTagsOf(std::string_view text, EmbeddedTagList* tags)
{
    // Filled in place: the list is read back right after, and a copy of it made field by
    // field would be read back slowly.
    int count = 0;
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        // Every byte up to the next ESC is passed over.
        i = text.find(static_cast<char>(kEsc), i);
        if (i == std::string_view::npos)
            break;
        if (i + 4 < size) {
            const uint8_t kind = ByteAt(text, i + 2);
            uint32_t type = 0;
            if (kind == EMBED_DISCRETE)
                type = ADDR_TYPE_EMBEDDED_DISCRETE;
            else if (kind == EMBED_NUMERIC)
                type = ADDR_TYPE_EMBEDDED_NUMERIC;
            else if (kind == EMBED_STRING)
                type = ADDR_TYPE_EMBEDDED_STRING;
            if (type != 0 && count < 4) {
                tags->indices[count] = ByteAt(text, i + 3) | (ByteAt(text, i + 4) << 8);
                tags->addressTypes[count] = type;
                ++count;
            }
        }
        if (i + 1 >= size)
            break;
        i += static_cast<size_t>(ByteAt(text, i + 1)) + 1;
    }
    tags->count = count;
}

int MessageLine::GetEmbeddedTags(uint32_t indices[4], uint32_t addressTypes[4]) const
{
    EmbeddedTagList tags;
    EmbeddedTagsOf(text, &tags);
    std::copy_n(tags.indices, tags.count, indices);
    if (addressTypes)
        std::copy_n(tags.addressTypes, tags.count, addressTypes);
    return tags.count;
}

ModelResult MessageLine::AddTagUsesChecked(TagPtrList& tags) const
{
    ModelResult report;
    uint32_t idx[4], types[4];
    const int n = GetEmbeddedTags(idx, types);
    for (int k = 0; k < n; ++k)
        report.Add(AddMessageTagUseChecked(tags, idx[k], static_cast<int>(types[k])));
    return report;
}

ModelResult MessageLine::AddTagUses(TagPtrList& tags) const
{
    ModelResult report;
    uint32_t idx[4], types[4];
    const int n = GetEmbeddedTags(idx, types);
    for (int k = 0; k < n; ++k)
        report.Add(AddMessageTagUse(tags, idx[k], static_cast<int>(types[k])));
    return report;
}

void MessageLine::ReleaseTagUses(TagPtrList& tags) const
{
    uint32_t idx[4];
    const int n = GetEmbeddedTags(idx);
    for (int k = 0; k < n; ++k)
        ReleaseMessageTagUse(tags, idx[k]);
}

void MessageLine::AddCrossReferenceRows(std::vector<TagUseRow>* rows, int kind,
                                       uint16_t number) const
{
    if (!rows)
        return;
    uint32_t idx[4];
    const int n = GetEmbeddedTags(idx);
    const char* use = LoadResString(IDS_EMBEDDED_TAG_USE);
    for (int k = 0; k < n; ++k) {
        TagUseRow row;
        row.tagIndex = idx[k];
        if (kind == 0)
            row.text = FormatString("%s %d %29s", LoadResString(IDS_WORD_MESSAGE), number, use);
        else if (kind == 1)
            row.text = FormatString("%s %d %s", LoadResString(IDS_WORD_POWERUP_MESSAGE), number, use);
        rows->push_back(std::move(row));
    }
}

std::string MessageLine::GetDisplayText(const TagPtrList& tags) const
{
    DisplayBuilder b(tags);
    WalkLineText(text, b);
    return b.display;
}

void MessageLine::GetDisplayLines(std::vector<std::string>* lines,
                                 const TagPtrList& tags) const
{
    if (!lines)
        return;
    DisplayBuilder b(tags);
    WalkLineText(text, b);
    b.Finish();
    lines->insert(lines->end(), b.lines.begin(), b.lines.end());
}

LineRenderData MessageLine::RenderToPage(const TagPtrList& tags) const
{
    DisplayBuilder b(tags);
    WalkLineText(text, b);
    return std::move(b.render);
}

// ---- record form ----

void MessageLine::AttributeBytes(std::string* out) const
{
    // Put together apart and appended in one piece.
    char bytes[kMaxAttributeBytes];
    out->append(bytes, AttributeBytesInto(bytes));
}

size_t MessageLine::AttributeBytesInto(char* bytes) const
{
    size_t n = 0;
    if (specialLine) {
        bytes[n++] = static_cast<char>(specialClear ? 0x80 : 0xC0);
        return n;
    }
    uint8_t a0 = 0;
    if (!clearDisplay)
        a0 |= 0x40;
    if (attr0Bit5) {
        a0 |= 0x20;
        if (attr0Bit3)
            a0 |= 0x08;
        if (attr0Bit2)
            a0 |= 0x04;
    }
    if (centerMessage)
        a0 |= 0x10;
    if (blinks || enableScrolling || lineSendToSlave)
        a0 |= 0x01;
    bytes[n++] = static_cast<char>(a0);
    if (!(a0 & 0x01))
        return n;
    const bool anyLowFlag = lowFlags[0] || lowFlags[1] || lowFlags[2] || lowFlags[3];
    uint8_t a1 = 0;
    if (attr1Bit7) a1 |= 0x80;
    if (enableScrolling) a1 |= 0x40;
    if (lineSendToSlave) a1 |= 0x20;
    if (blinks) a1 |= 0x10;
    if (attr1Bit3) a1 |= 0x08;
    if (attr1Bit2) a1 |= 0x04;
    if (anyLowFlag && !enableScrolling) a1 |= 0x02;
    bytes[n++] = static_cast<char>(a1);
    if (a1 & 0x40) {
        uint8_t a2 = 0;
        if (scrollRate > 0) a2 |= 0x80;
        if (scrollRepeats) a2 |= 0x40;
        if (scrollLeft) {
            a2 |= 0x02;
            if (scrollLine >= 1 && scrollLine <= 4)
                a2 |= static_cast<uint8_t>(1u << (scrollLine + 1));
        } else {
            a2 |= 0x01;
            for (unsigned l = 1; l <= 4; ++l)
                if (scrollTopLine <= l && l <= scrollBottomLine)
                    a2 |= static_cast<uint8_t>(1u << (l + 1));
        }
        bytes[n++] = static_cast<char>(a2);
        if (a2 & 0x80)
            bytes[n++] = static_cast<char>(scrollRate & 0xFF);
    } else if (a1 & 0x02) {
        uint8_t flags = 0;
        for (int k = 0; k < 4; ++k)
            if (lowFlags[k])
                flags |= static_cast<uint8_t>(1u << k);
        bytes[n++] = static_cast<char>(flags);
    }
    if (a1 & 0x20) {
        const uint16_t w = static_cast<uint16_t>(((lineSlaveGroup & 15u) << 12) | (lineSlaveUnit & 0xFFFu));
        bytes[n++] = static_cast<char>(w & 0xFF);
        bytes[n++] = static_cast<char>(w >> 8);
    }
    return n;
}

int MessageLine::GetAttributeLength() const
{
    std::string a;
    AttributeBytes(&a);
    return static_cast<int>(a.size()) + (includesFrameInfo ? 6 : 0);
}

std::string MessageLine::EncodeLine(bool wireForm, int* total) const
{
    std::string out;
    out.reserve(text.size() + 16);
    AppendLine(&out, wireForm);
    if (total)
        *total = static_cast<int>(out.size());
    return out;
}

size_t MessageLine::AppendLine(std::string* out, bool wireForm) const
{
    const size_t start = out->size();
    AttributeBytes(out);
    const size_t attributes = out->size() - start;
    if (includesFrameInfo) {
        const char frame[6] = {static_cast<char>(kEsc), 'F', '0',
                               static_cast<char>('0' + (frameUpperRow & 0xFF)), '0',
                               static_cast<char>('0' + (frameLowerRow & 0xFF))};
        out->append(frame, sizeof frame);
    }
    if (!wireForm) {
        // A text without ESC and 0 bytes goes out whole from the first run of plain bytes.
        AppendStorableLineText(text, out);
        out->push_back(0);
        return attributes;
    }
    // Most texts hold no ESC and no 0 byte and go out as they are.
    const bool plain = std::memchr(text.data(), kEsc, text.size()) == nullptr &&
                       std::memchr(text.data(), 0, text.size()) == nullptr;
    if (plain) {
        *out += WireTextOf(text);
    } else {
        std::string stored;
        AppendStorableLineText(text, &stored);
        *out += WireTextOf(stored);
    }
    out->push_back(0);
    return attributes;
}

std::string MessageLine::GetWireText() const
{
    return WireTextOf(text);
}

std::string MessageLine::WireTextOf(const std::string& text)
{
    if (text.find(static_cast<char>(kNarrowBlank)) == std::string::npos)
        return text;
    std::string out;
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        size_t len = 0;
        if (ColourAt(text, i, nullptr))
            len = 6;
        else if (BlinkAt(text, i, nullptr))
            len = 4;
        else if (SizeAt(text, i, nullptr))
            len = 5;
        else if (ByteAt(text, i) == kEsc)
            len = std::max<size_t>(1, EmbeddedItemLength(text, i));
        if (len == 0 && ByteAt(text, i) == kNarrowBlank) {
            size_t run = 0;
            while (i + run < size && ByteAt(text, i + run) == kNarrowBlank)
                ++run;
            i += run;
            // A run's count byte holds run + 2; longer runs go out in pieces.
            while (run > 0) {
                const size_t k = std::min<size_t>(run, 253);
                out.push_back(static_cast<char>(kEsc));
                out.push_back(static_cast<char>(k + 2));
                out.push_back(0x0B);
                out.append(k, '\0');
                run -= k;
            }
            continue;
        }
        if (len == 0)
            len = 1;
        out.append(text, i, len);
        i += len;
    }
    return out;
}

std::string MessageLine::ExpandNarrowBlankRuns(std::string_view wire)
{
    if (wire.find(static_cast<char>(kEsc)) == std::string_view::npos)
        return std::string(wire);
    std::string out;
    TextAppend sink{&out};
    size_t p = 0;
    if (!DecodeLineText(wire, p, sink, false))
        out.append(wire.substr(p));  // a sequence cut short stays as it was
    return out;
}

int MessageLine::DecodeAttributes(std::string_view b)
{
    const size_t count = AttributeCount(b);
    if (count == 0)
        return 0;
    const uint8_t a0 = ByteAt(b, 0);
    attr0Bit5 = (a0 >> 5) & 1;
    attr0Bit3 = (a0 >> 3) & 1;
    attr0Bit2 = (a0 >> 2) & 1;
    specialLine = (a0 >> 7) & 1;
    specialClear = !((a0 >> 6) & 1);
    centerMessage = (a0 >> 4) & 1;
    clearDisplay = attr1Bit7 = enableScrolling = lineSendToSlave = blinks = 0;
    attr1Bit3 = attr1Bit2 = scrollRepeats = scrollLeft = 0;
    std::memset(lowFlags, 0, sizeof lowFlags);
    if (!(a0 & 0x80))
        clearDisplay = !((a0 >> 6) & 1);
    if (specialLine) {
        // A special line is written as its first attribute byte alone: what its other bits
        // and bytes say would show in the editors but be lost at the next save, so it is
        // passed over (the bytes still count, the text starts after them).
        attr0Bit5 = attr0Bit3 = attr0Bit2 = centerMessage = 0;
        return static_cast<int>(count);
    }
    if (!(a0 & 0x01))
        return static_cast<int>(count);
    const uint8_t a1 = ByteAt(b, 1);
    attr1Bit7 = (a1 >> 7) & 1;
    enableScrolling = (a1 >> 6) & 1;
    lineSendToSlave = (a1 >> 5) & 1;
    blinks = (a1 >> 4) & 1;
    attr1Bit3 = (a1 >> 3) & 1;
    attr1Bit2 = (a1 >> 2) & 1;
    size_t p = 2;
    if (a1 & 0x40) {
        const uint8_t a2 = ByteAt(b, p++);
        scrollRepeats = (a2 >> 6) & 1;
        scrollLeft = (a2 >> 1) & 1;
        scrollLine = scrollTopLine = scrollBottomLine = 1;
        if (scrollLeft) {
            if (a2 & 0x20) scrollLine = 4;
            else if (a2 & 0x10) scrollLine = 3;
            else if (a2 & 0x08) scrollLine = 2;
            else scrollLine = 1;
        } else {
            bool first = true;
            for (uint16_t l = 1; l <= 4; ++l) {
                if (a2 & (1u << (l + 1))) {
                    if (first)
                        scrollTopLine = l;
                    first = false;
                    scrollBottomLine = l;
                }
            }
        }
        // A rate of 0 is no rate: the writer leaves the rate byte out for it, so taking it
        // would turn into the default rate at the next read. The line keeps its rate.
        if (a2 & 0x80) {
            const uint8_t rate = ByteAt(b, p++);
            if (rate > 0)
                scrollRate = rate;
        }
    } else if (a1 & 0x02) {
        const uint8_t flags = ByteAt(b, p++);
        for (int k = 0; k < 4; ++k)
            lowFlags[k] = (flags >> k) & 1;
    }
    if (a1 & 0x20) {
        const uint16_t w = static_cast<uint16_t>(ByteAt(b, p) | (ByteAt(b, p + 1) << 8));
        lineSlaveGroup = (w >> 12) & 15;
        lineSlaveUnit = w & 0xFFF;
    }
    return static_cast<int>(count);
}

namespace {

// The text of the line encoding `b` whose parts are `parts`, as the line holds it; a view of
// `b` itself when the text holds no runs of narrow blanks, else made in *decoded.
std::string_view LineTextOf(std::string_view b, const LineParts& parts, std::string* decoded)
{
    if (parts.textSize == parts.end - parts.textStart - 1) {
        // No narrow blank runs: the text is the bytes before the closing 0 as they stand.
        return b.substr(parts.textStart, parts.textSize);
    }
    decoded->clear();
    decoded->reserve(parts.textSize);
    TextAppend sink{decoded};
    size_t q = parts.textStart;
    DecodeLineText(b, q, sink, true);
    return *decoded;
}

} // namespace

size_t MessageLine::ParseLine(std::string_view b)
{
    // Checked and measured first, so that a damaged line leaves the line as it was and the
    // text is allocated once at its final size.
    const LineParts parts = FindLineParts(b, includesFrameInfo);
    if (parts.end == 0)
        return 0;
    const std::string_view read = LineTextOf(b, parts, &text);
    if (read.data() != text.data())
        text.assign(read);
    if (parts.framed) {
        frameUpperRow = parts.upperRow;
        frameLowerRow = parts.lowerRow;
    }
    DecodeAttributes(b.substr(0, parts.attributes));
    return parts.end;
}

line_encoding::LineEnd line_encoding::EncodingEnd(std::string_view b, bool includesFrameInfo)
{
    const size_t attributes = AttributeCount(b);
    if (attributes == 0)
        return {};
    size_t p = TextStart(b, attributes, includesFrameInfo);
    if (p == 0)
        return {};
    const size_t size = b.size();
    bool escapes = false;
    for (;;) {
        p = PlainRunEnd(b, p, true);
        if (p == size)
            return {};
        if (At(b, p) == 0)
            return {p + 1, escapes};
        size_t blanks = 0;
        const size_t length = EscapeUnitAt(b, p, &blanks);
        if (length == 0)
            return {};
        escapes = escapes || blanks == 0;
        p += length;
    }
}

size_t MessageLine::MeasureLine(std::string_view bytes, bool includesFrameInfo)
{
    return line_encoding::EncodingEnd(bytes, includesFrameInfo).end;
}

size_t MessageLine::ReadEmbeddedTags(std::string_view bytes, bool includesFrameInfo,
                                     EmbeddedTagList* tags)
{
    const LineParts parts = FindLineParts(bytes, includesFrameInfo);
    if (parts.end == 0) {
        tags->count = 0;
        return 0;
    }
    if (!parts.textEscapes) {
        tags->count = 0;  // no ESC, no item
        return parts.end;
    }
    std::string decoded;
    EmbeddedTagsOf(LineTextOf(bytes, parts, &decoded), tags);
    return parts.end;
}
