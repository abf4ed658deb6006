#include "Message.h"

#include "AppServices.h"
#include "FormattedStrings.h"
#include "LineEncoding.h"
#include "LineExchangeText.h"
#include "MessageTagLinks.h"
#include "ModelStrings.h"
#include "Text8.h"
#include "Vocabulary.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

const char* const kTypeNames[4] = {"EVENT MESSAGE", "TIMED MESSAGE", "PRIORITY MESSAGE",
                                   "POWER-UP MESSAGE"};
const unsigned kConditionIds[6] = {IDS_COND_IN_RANGE,   IDS_COND_OUT_OF_RANGE,
                                   IDS_COND_EQUAL,      IDS_COND_NOT_EQUAL,
                                   IDS_COND_GREATER_THAN, IDS_COND_LESS_THAN};

char ByteOf(unsigned v) { return static_cast<char>(v & 0xFF); }
void Put(std::string* out, unsigned byte) { out->push_back(ByteOf(byte)); }
void PutLe16(std::string* out, unsigned v)
{
    Put(out, v);
    Put(out, v >> 8);
}

// The line block: rate, frame flag, ESC, A + 3, 0x0B, N, the line encoding. The encoding is
// appended in place; A and N go into their bytes once it is there.
void PutLineBlock(std::string* out, const MessageLine& line, bool wireForm)
{
    const char head[6] = {ByteOf(line.scrollRate), ByteOf(line.includesFrameInfo), 0x1B,
                          0 /* A + 3 */, 0x0B, 0 /* N */};
    out->append(head, sizeof head);
    const size_t at = out->size() - 3;
    const size_t attributes = line.AppendLine(out, wireForm);
    (*out)[at] = static_cast<char>((attributes + (line.includesFrameInfo ? 6 : 0) + 3) & 0xFF);
    (*out)[at + 2] = static_cast<char>((out->size() - at - 3) & 0xFF);
}

// Fills in the length of the record that starts at `start` of `r` and appends its checksum.
void FinishRecord(std::string* r, size_t start)
{
    const size_t length = r->size() - start + 1;
    (*r)[start] = static_cast<char>(length & 0xFF);
    (*r)[start + 1] = static_cast<char>((length >> 8) & 0xFF);
    (*r)[start + 2] = static_cast<char>((length >> 16) & 0xFF);
    // Only the low byte of the sum counts: the bytes are added in eight bits, which the
    // compiler does sixteen or more at a time.
    uint8_t sum = 0;
    const char* bytes = r->data();
    for (size_t i = start; i < r->size(); ++i)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(bytes[i]));
    Put(r, (0x100 - sum) & 0xFF);
}

// Bounded reading of record bytes; once past the end every read gives 0 and ok() is false.
class RecordReader {
public:
    // With `measureLines` the lines are only measured, not read; with `references` as well
    // their embedded tags are read into it.
    RecordReader(std::string_view b, bool measureLines, MessageTagReferences* references)
        : m_b(b), m_measureLines(measureLines), m_references(references)
    {
    }
    uint8_t U8()
    {
        if (m_p >= m_b.size()) {
            m_ok = false;
            return 0;
        }
        return static_cast<uint8_t>(m_b[m_p++]);
    }
    uint16_t Le16()
    {
        const uint8_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    // The next n bytes, or null (and ok() false) when fewer are left.
    const uint8_t* Take(size_t n)
    {
        if (m_b.size() - std::min(m_p, m_b.size()) < n) {
            m_ok = false;
            m_p = m_b.size();
            return nullptr;
        }
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_b.data()) + m_p;
        m_p += n;
        return bytes;
    }
    // The line block of the line numbered `which` (0 active, 1 inactive) into `line`.
    bool Line(MessageLine& line, int which)
    {
        // The rate byte (the rate comes from the attribute bytes), the frame flag, ESC, A + 3,
        // 0x0B and N.
        const uint8_t* head = Take(6);
        if (!head)
            return false;
        const bool framed = head[1] != 0;
        size_t used = 0;
        if (m_references) {
            used = MessageLine::ReadEmbeddedTags(m_b.substr(m_p), framed,
                                                 &m_references->lines[which]);
        } else if (m_measureLines) {
            used = MessageLine::MeasureLine(m_b.substr(m_p), framed);
        } else {
            line.includesFrameInfo = framed;
            used = line.ParseLine(m_b.substr(m_p));
        }
        if (used == 0)
            return m_ok = false;
        m_p += used;
        return true;
    }
    bool ok() const { return m_ok; }
    size_t pos() const { return m_p; }

private:
    std::string_view m_b;
    size_t m_p = 0;
    bool m_ok = true;
    bool m_measureLines;
    MessageTagReferences* m_references;
};

// Bytes of each value that a trigger data type carries.
size_t ValueWidth(int t)
{
    if (t == 0 || t == 1 || t == 4 || t == 7)
        return 1;
    if (t == 2 || t == 5 || t == 8)
        return 2;
    return 4;
}

void SetFlagFromYesNo(std::string_view t, uint8_t* field, uint8_t otherwise)
{
    bool v = false;
    *field = ParseYesNo(t, &v) ? (v ? 1 : 0) : otherwise;
}

} // namespace

MessageRecordContext CurrentMessageRecordContext(const TagPtrList& tags)
{
    MessageRecordContext c;
    c.newModel = IsNewModelDevice();
    c.triggerDataType = [&tags](uint32_t index) {
        return MessageTagDataType(tags, index, ADDR_TYPE_MESSAGE_TRIGGER);
    };
    return c;
}

// The lines are in their reset state once constructed.
Message::Message() { ResetFields(); }

Message::Message(const Message& other) : Message() { *this = other; }

Message::Message(Message&& other) noexcept : Message()
{
    std::string active = std::move(other.activeLine.text);
    std::string inactive = std::move(other.inactiveLine.text);
    *this = other; // everything but the texts, which are empty now
    activeLine.text = std::move(active);
    inactiveLine.text = std::move(inactive);
}

Message::~Message() = default;

void Message::Reset()
{
    activeLine.Reset();
    inactiveLine.Reset();
    ResetFields();
}

void Message::ResetFields()
{
    number = 1;
    triggerTag = 0;
    discreteValue = 1;
    condition = COND_OUT_OF_RANGE;
    std::memset(lowValue, 0, sizeof lowValue);
    std::memset(highValue, 0, sizeof highValue);
    log = 0;
    print = 0;
    type = MSG_TYPE_EVENT;
    slaveGroup = 0;
    slaveUnit = 0;
    sendToSlave = 1;
    matchFrameLine = 1;
    allowInactive = 1;
    marqueeGroupId = 0;
}

Message& Message::operator=(const Message& o)
{
    if (this == &o)
        return *this;
    activeLine = o.activeLine;
    inactiveLine = o.inactiveLine;
    number = o.number;
    triggerTag = o.triggerTag;
    discreteValue = o.discreteValue;
    condition = o.condition;
    std::memcpy(lowValue, o.lowValue, sizeof lowValue);
    std::memcpy(highValue, o.highValue, sizeof highValue);
    log = o.log;
    print = o.print;
    type = o.type;
    slaveGroup = o.slaveGroup;
    slaveUnit = o.slaveUnit;
    sendToSlave = o.sendToSlave;
    matchFrameLine = o.matchFrameLine;
    allowInactive = o.allowInactive;
    marqueeGroupId = o.marqueeGroupId;
    return *this;
}

namespace {

// The decimal digits of `value`, with leading zeros up to `width` digits (as "%0*d" writes a
// value that is not negative).
std::string PaddedDigits(unsigned value, size_t width)
{
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

} // namespace

// Written once per message of an export: the digits without a formatted print.
std::string Message::GetNumberText() const { return PaddedDigits(number, 0); }
std::string Message::GetSlaveGroupText() const { return PaddedDigits(slaveGroup, 2); }
std::string Message::GetUnitNumberText() const { return PaddedDigits(slaveUnit, 0); }
std::string Message::GetUnitNumberPaddedText() const { return PaddedDigits(slaveUnit, 4); }

std::string Message::GetTypeName() const { return type < 4 ? kTypeNames[type] : "MESSAGE"; }

std::string Message::GetConditionText(ModelResult* report) const
{
    if (condition > COND_LESS_THAN) {
        if (report)
            report->Add(MakeModelMessage(IDS_INVALID_ARGUMENT_TYPE, MB_ICONERROR));
        return {};
    }
    return LoadResString(kConditionIds[condition]);
}

std::string Message::GetDiscreteValueText() const
{
    return LoadResString(discreteValue ? IDS_DISCRETE_ON : IDS_DISCRETE_OFF);
}

std::string Message::GetTriggerTagName(const TagPtrList& tags) const
{
    MessageTagFacts tag;
    return LookupMessageTag(tags, triggerTag, &tag) ? tag.name : std::string();
}

std::string Message::GetTriggerTagTypeName(const TagPtrList& tags) const
{
    MessageTagFacts tag;
    if (!LookupMessageTag(tags, triggerTag, &tag) || tag.dataType < 0 || tag.dataType >= kTagDataTypeCount)
        return {};
    return g_TagDataTypeNames[2 * tag.dataType];
}

int Message::GetTriggerTagDataType(const TagPtrList& tags) const
{
    MessageTagFacts tag;
    return LookupMessageTag(tags, triggerTag, &tag) ? tag.dataType : 0;
}

bool Message::SetNumber(uint16_t value, int context)
{
    const int high = context == 1 ? kMaxPowerUpMessageNumber : kMaxMessageNumber;
    if (value < 1 || value > high) {
        g_MessageSettingError = LoadResString(IDS_ERR_MESSAGE_NUMBER);
        return false;
    }
    number = value;
    return true;
}

bool Message::SetNumberFromText(std::string_view t, int context)
{
    // The whole text must be a whole number in range: "12abc" or 65537 is refused instead of
    // becoming 12 or 1. Blanks around the number are allowed.
    const std::string_view text = TrimView8(t);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > kMaxMessageNumber) {
        g_MessageSettingError = LoadResString(IDS_ERR_MESSAGE_NUMBER);
        return false;
    }
    return SetNumber(static_cast<uint16_t>(value), context);
}

bool Message::SetTypeFromText(std::string_view t)
{
    // The names are upper case: a text matches one when its upper case does, which is when
    // the two are equal without regard to case.
    const std::string_view u = TrimView8(t);
    for (uint32_t k = 0; k < 4; ++k) {
        if (u == kTypeNames[k] || EqualsNoCase8(u, kTypeNames[k])) {
            type = k;
            return true;
        }
    }
    return false;
}

void Message::SetLogFromText(std::string_view t) { SetFlagFromYesNo(t, &log, 1); }
void Message::SetPrintFromText(std::string_view t) { SetFlagFromYesNo(t, &print, 0); }
void Message::SetMatchFrameLineFromText(std::string_view t)
{
    SetFlagFromYesNo(t, &matchFrameLine, 0);
}
void Message::SetAllowInactiveFromText(std::string_view t)
{
    SetFlagFromYesNo(t, &allowInactive, 0);
}

bool Message::SetUnitNumberText(std::string_view t)
{
    const int value = StringToInt(t);
    if (value < 0 || value > 4095) {
        g_MessageSettingError = LoadFormattedString(IDS_ERR_UNIT_NUMBER, 0, 4095);
        return false;
    }
    slaveUnit = static_cast<uint16_t>(value);
    return true;
}

bool Message::SetTriggerFromText(const TagPtrList& tags, std::string_view tagName, std::string_view conditionText,
                                std::string_view low, std::string_view high)
{
    MessageTagFacts tag;
    if (!LookupMessageTagByName(tags, tagName, &tag)) // the names are found without regard to case
        return false;
    triggerTag = tag.index;
    if (tag.dataType == 0) {
        discreteValue = EqualsNoCase8(conditionText, LoadResString(IDS_DISCRETE_OFF)) ? 0 : 1;
        return true;
    }
    // The condition names, taken from the string table once (an import reads one per row).
    static const std::array<std::string_view, 6> names = [] {
        std::array<std::string_view, 6> n;
        for (size_t k = 0; k < n.size(); ++k)
            n[k] = LoadResString(kConditionIds[k]);
        return n;
    }();
    condition = COND_OUT_OF_RANGE;
    for (uint32_t k = 0; k < 6; ++k) {
        // Upper cases equal exactly when the texts are equal without regard to case.
        if (EqualsNoCase8(conditionText, names[k])) {
            condition = k;
            break;
        }
    }
    // Read as the value check of the import reads them (a floating-point value's exponent is a
    // small "e").
    MessageValueTextToImage(tag.dataType, Trim8(low), lowValue);
    MessageValueTextToImage(tag.dataType, Trim8(high), highValue);
    return true;
}

ModelResult Message::AddTagUsesChecked(TagPtrList& tags)
{
    ModelResult report = AddMessageTagUseChecked(tags, triggerTag, ADDR_TYPE_MESSAGE_TRIGGER);
    report.Add(activeLine.AddTagUsesChecked(tags));
    report.Add(inactiveLine.AddTagUsesChecked(tags));
    return report;
}

ModelResult Message::AddTagUses(TagPtrList& tags)
{
    ModelResult report = AddMessageTagUse(tags, triggerTag, ADDR_TYPE_MESSAGE_TRIGGER);
    report.Add(activeLine.AddTagUses(tags));
    report.Add(inactiveLine.AddTagUses(tags));
    return report;
}

void Message::ReleaseTagUses(TagPtrList& tags) const
{
    ReleaseMessageTagUse(tags, triggerTag);
    activeLine.ReleaseTagUses(tags);
    inactiveLine.ReleaseTagUses(tags);
}

MessageTagReferences Message::TagReferences() const
{
    MessageTagReferences references;
    references.triggerTag = triggerTag;
    EmbeddedTagsOf(activeLine.text, &references.lines[0]);
    EmbeddedTagsOf(inactiveLine.text, &references.lines[1]);
    return references;
}

void Message::AddCrossReferenceRows(std::vector<TagUseRow>* rows, int kind) const
{
    if (!rows)
        return;
    const char* word = kind == 0 ? LoadResString(IDS_WORD_MESSAGE)
                       : kind == 1 ? LoadResString(IDS_WORD_POWERUP_MESSAGE) : "";
    // Every kind gets its row; a kind without a word of its own leaves the word empty.
    TagUseRow row;
    row.tagIndex = triggerTag;
    row.text = FormatString("%s %s %34s", word, GetNumberText(),
                            LoadResString(IDS_DISPLAY_CONDITION_USE));
    rows->push_back(std::move(row));
    activeLine.AddCrossReferenceRows(rows, kind, number);
    inactiveLine.AddCrossReferenceRows(rows, kind, number);
}

// ---- message record ----

std::string Message::BuildRecord(bool wireForm, const TagPtrList& tags) const
{
    return BuildRecord(wireForm, CurrentMessageRecordContext(tags));
}

std::string Message::BuildRecord(bool wireForm, const MessageRecordContext& context) const
{
    return type == MSG_TYPE_POWER_UP ? BuildPowerUpRecord(wireForm, context)
                                     : BuildFullRecord(wireForm, context);
}

namespace {

// The data type a record under `context` gives the trigger tag `tag`.
int TriggerDataType(const MessageRecordContext& context, uint32_t tag)
{
    return context.triggerDataType ? context.triggerDataType(tag)
                                   : DefaultMessageTagDataType(ADDR_TYPE_MESSAGE_TRIGGER);
}

// The full record of `m`, appended to `r`.
void AppendFullRecord(const Message& m, std::string* r, bool wireForm,
                      const MessageRecordContext& context)
{
    const size_t start = r->size();
    const int t = TriggerDataType(context, m.triggerTag);
    const size_t width = ValueWidth(t);
    // The fixed fields are put together here and go into the record in one piece; the
    // length's three bytes are filled in by FinishRecord.
    const unsigned slave = ((m.slaveGroup & 15u) << 12) | (m.slaveUnit & 0xFFFu);
    char head[17 + 2 * 4] = {0, 0, 0,
                             ByteOf(m.number), ByteOf(m.number >> 8u),
                             ByteOf(context.newModel ? 1 : 0),
                             ByteOf(m.type), ByteOf(m.log), ByteOf(m.print), ByteOf(m.sendToSlave),
                             ByteOf(slave), ByteOf(slave >> 8),
                             ByteOf(m.matchFrameLine),
                             ByteOf(m.triggerTag), ByteOf(m.triggerTag >> 8),
                             ByteOf(t == 0 ? m.discreteValue : m.condition + 2),
                             ByteOf(static_cast<unsigned>(t))};
    std::memcpy(head + 17, m.lowValue, width);
    std::memcpy(head + 17 + width, m.highValue, width);
    r->append(head, 17 + 2 * width);
    PutLineBlock(r, m.activeLine, wireForm);
    Put(r, m.allowInactive);
    if (m.allowInactive)
        PutLineBlock(r, m.inactiveLine, wireForm);
    if (context.newModel) {
        Put(r, m.marqueeGroupId >> 8);
        Put(r, m.marqueeGroupId);
    }
    FinishRecord(r, start);
}

// The power-up record of `m`, appended to `r`.
void AppendPowerUpRecord(const Message& m, std::string* r, bool wireForm,
                         const MessageRecordContext& context)
{
    const size_t start = r->size();
    r->append(3, '\0');
    PutLe16(r, (m.number + kPowerUpOffset) % 65536u);
    Put(r, context.newModel ? 1 : 0);
    Put(r, MSG_TYPE_POWER_UP);
    PutLe16(r, ((m.slaveGroup & 15u) << 12) | (m.slaveUnit & 0xFFFu));
    PutLineBlock(r, m.activeLine, wireForm);
    if (context.newModel) {
        Put(r, m.marqueeGroupId >> 8);
        Put(r, m.marqueeGroupId);
    }
    FinishRecord(r, start);
}

} // namespace

std::string Message::BuildFullRecord(bool wireForm, const MessageRecordContext& context) const
{
    std::string r;
    // Room for the fixed fields, both lines and the checksum at once.
    r.reserve(64 + activeLine.text.size() + inactiveLine.text.size());
    AppendFullRecord(*this, &r, wireForm, context);
    return r;
}

std::string Message::BuildPowerUpRecord(bool wireForm, const MessageRecordContext& context) const
{
    std::string r;
    AppendPowerUpRecord(*this, &r, wireForm, context);
    return r;
}

int Message::LineBeyondRecord(bool wireForm, size_t* bytes) const
{
    const bool inactive = type != MSG_TYPE_POWER_UP && allowInactive;
    for (int which = 0; which < (inactive ? 2 : 1); ++which) {
        const size_t length = (which == 0 ? activeLine : inactiveLine).EncodeLine(wireForm).size();
        if (length > kMaxLineEncodingBytes) {
            if (bytes)
                *bytes = length;
            return which;
        }
    }
    return -1;
}

size_t Message::WriteRecord(std::string* out, const MessageRecordContext& context) const
{
    if (!out)
        return 0;
    // Appended in place: the file image takes the record without a copy of its own.
    const size_t before = out->size();
    if (type == MSG_TYPE_POWER_UP)
        AppendPowerUpRecord(*this, out, false, context);
    else
        AppendFullRecord(*this, out, false, context);
    return out->size() - before;
}

bool Message::RecordWrittenAlike(std::string_view record, uint32_t triggerTag,
                                 const MessageRecordContext& context)
{
    // The fields a context decides (see AppendFullRecord and AppendPowerUpRecord): the
    // revision at 5, and past the type at 6, the trigger's data type at 16.
    if (record.size() < 7 || static_cast<uint8_t>(record[5]) != (context.newModel ? 1 : 0))
        return false;
    if (static_cast<uint8_t>(record[6]) == MSG_TYPE_POWER_UP)
        return true;
    const int t = TriggerDataType(context, triggerTag);
    return record.size() > 16 && t >= 0 && t <= 0xFF && static_cast<uint8_t>(record[16]) == t;
}

namespace {

// The body of the record at the start of `bytes`: what follows its length (3 bytes, counting
// the whole record) up to its end. Empty when the length is below the least a record takes or
// runs past the bytes.
inline std::string_view RecordBody(std::string_view bytes)
{
    if (bytes.size() < 3)
        return {};
    const size_t length = static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8) |
                          (static_cast<size_t>(static_cast<uint8_t>(bytes[2])) << 16);
    if (length < 8 || length > bytes.size())
        return {};
    return bytes.substr(3, length - 3);
}

} // namespace

inline size_t Message::ReadWholeRecord(std::string_view bytes, bool measureLines,
                                       MessageTagReferences* references)
{
    const std::string_view body = RecordBody(bytes);
    if (body.empty())
        return 0;
    const size_t used = ReadBody(body, measureLines, references);
    return used == 0 ? 0 : body.size() + 3;
}

inline size_t Message::ReadBody(std::string_view body, bool measureLines,
                                MessageTagReferences* references)
{
    if (body.size() < 4)
        return 0;
    type = static_cast<uint8_t>(body[3]);
    RecordReader in(body, measureLines, references);
    if (type == MSG_TYPE_POWER_UP) {
        number = static_cast<uint16_t>((in.Le16() + 536u) % 65536u);
        const uint8_t revision = in.U8();
        in.U8();  // type
        const uint16_t w = in.Le16();
        slaveGroup = w >> 12;
        slaveUnit = w & 0xFFF;
        if (!in.Line(activeLine, 0))
            return 0;
        if (revision != 0) {
            const uint8_t hi = in.U8();
            marqueeGroupId = hi * 256u + in.U8();
        }
        in.U8();  // checksum
        return in.ok() ? in.pos() : 0;
    }
    // Number, revision, type, log, print, send to slave, slave word, match frame line, trigger
    // tag, comparison and the trigger's data type; then its low and high values.
    const uint8_t* h = in.Take(14);
    if (!h)
        return 0;
    number = static_cast<uint16_t>(h[0] | (h[1] << 8));
    const uint8_t revision = h[2];
    log = h[4] != 0;
    print = h[5] != 0;
    sendToSlave = h[6] != 0;
    const uint16_t w = static_cast<uint16_t>(h[7] | (h[8] << 8));
    slaveGroup = w >> 12;
    slaveUnit = w & 0xFFF;
    matchFrameLine = h[9] != 0;
    triggerTag = static_cast<uint16_t>(h[10] | (h[11] << 8));
    if (references)
        references->triggerTag = triggerTag;
    const uint8_t compare = h[12];
    const uint8_t t = h[13];
    if (t == 0)
        discreteValue = compare != 0;
    else
        condition = static_cast<uint32_t>(compare) - 2u;
    const size_t width = ValueWidth(t);
    const uint8_t* values = in.Take(2 * width);
    if (!values)
        return 0;
    std::memset(lowValue, 0, sizeof lowValue);
    std::memset(highValue, 0, sizeof highValue);
    if (width == 1) {
        lowValue[0] = values[0];
        highValue[0] = values[1];
    } else if (width == 2) {
        std::memcpy(lowValue, values, 2);
        std::memcpy(highValue, values + 2, 2);
    } else {
        std::memcpy(lowValue, values, 4);
        std::memcpy(highValue, values + 4, 4);
    }
    if (!in.Line(activeLine, 0))
        return 0;
    allowInactive = in.U8() != 0;
    if (allowInactive && !in.Line(inactiveLine, 1))
        return 0;
    if (revision != 0) {
        const uint8_t hi = in.U8();
        marqueeGroupId = hi * 256u + in.U8();
    }
    in.U8();  // checksum
    return in.ok() ? in.pos() : 0;
}

size_t Message::ReadRecord(std::string_view bytes) { return ReadWholeRecord(bytes, false); }

size_t Message::MeasureRecord(std::string_view bytes, bool* linesEscape)
{
    // The walk of ReadBody over the same fields, taking only the number and the type: a
    // loading list checks every record of a file so. Every read that ReadBody makes past the
    // end of the body refuses the record, so each step here asks for its bytes to be there.
    const std::string_view body = RecordBody(bytes);
    if (body.empty())
        return 0;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(body.data());
    const size_t size = body.size();
    const uint8_t recordType = b[3];
    const uint8_t revision = b[2];
    uint16_t recordNumber = 0;
    // The first line block: rate, frame flag, ESC, A + 3, 0x0B and N, then the line encoding.
    size_t p = 0;
    if (recordType == MSG_TYPE_POWER_UP) {
        // Number, revision, type and the slave word.
        recordNumber = static_cast<uint16_t>(((b[0] | (b[1] << 8)) + 536u) % 65536u);
        p = 6;
    } else {
        // The fixed fields (see ReadBody), then the low and high values.
        if (size < 14)
            return 0;
        recordNumber = static_cast<uint16_t>(b[0] | (b[1] << 8));
        p = 14 + 2 * ValueWidth(b[13]);
    }
    if (p > size || size - p < 6)
        return 0;
    const auto lineEnd = [body](size_t start, bool framed) {
        return line_encoding::EncodingEnd(body.substr(start), framed);
    };
    line_encoding::LineEnd line = lineEnd(p + 6, b[p + 1] != 0);
    if (line.end == 0)
        return 0;
    p += 6 + line.end;
    bool escapes = line.escapes;
    if (recordType != MSG_TYPE_POWER_UP) {
        // Whether the inactive line follows, and that line.
        if (p >= size)
            return 0;
        if (b[p++] != 0) {
            if (size - p < 6)
                return 0;
            line = lineEnd(p + 6, b[p + 1] != 0);
            if (line.end == 0)
                return 0;
            p += 6 + line.end;
            escapes = escapes || line.escapes;
        }
    }
    // The marquee group id of a record of revision 1, then the checksum.
    p += (revision != 0 ? 2 : 0) + 1;
    if (p > size)
        return 0;
    number = recordNumber;
    type = recordType;
    if (linesEscape)
        *linesEscape = escapes;
    return body.size() + 3;
}

uint32_t Message::RecordTriggerTag(std::string_view record)
{
    // After the record's length (3 bytes), the fixed fields that ReadBody reads: the type at 3,
    // the trigger tag at 10 and 11.
    constexpr size_t kBody = 3;
    const auto byte = [record](size_t i) { return static_cast<uint8_t>(record[kBody + i]); };
    if (record.size() < kBody + 14 || byte(3) == MSG_TYPE_POWER_UP)
        return 0;
    return static_cast<uint16_t>(byte(10) | (byte(11) << 8));
}

size_t Message::ReadTagReferences(std::string_view bytes, MessageTagReferences* references)
{
    // Only what tells the references is set (the lists beyond their counts do not matter).
    const auto clear = [references] {
        references->triggerTag = 0;
        references->lines[0].count = 0;
        references->lines[1].count = 0;
    };
    clear();
    const size_t length = ReadWholeRecord(bytes, true, references);
    if (length == 0)
        clear();
    return length;
}
