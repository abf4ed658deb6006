// The byte images the editor builds for the marquee and reads back from it.
#include "CommandSet.h"

#include "MarqueeDatabase.h"
#include "ModelMessages.h"
#include "ProjectAttributes.h"
#include "SerialComm.h"
#include "TagTypes.h"

#include <algorithm>
#include <string_view>

namespace {

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8 & 0xFF));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i) & 0xFF));
}

void SetLe16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8 & 0xFF);
}

void SetLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i) & 0xFF);
}

uint32_t Le16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Stores the type-1 checksum of all bytes but the last two into the last two.
void SealWithChecksum(std::vector<uint8_t>& image) {
    uint16_t sum = 0;
    SerialComm::CalculateChecksum(1, image.data(), uint32_t(image.size() - 2), &sum);
    SetLe16(image.data() + image.size() - 2, sum);
}

// Whether the last two of the first n bytes hold the type-1 checksum of the others.
bool IsSealed(const std::vector<uint8_t>& image, size_t n) {
    if (n < 2 || n > image.size())
        return false;
    uint16_t sum = 0;
    SerialComm::CalculateChecksum(1, image.data(), uint32_t(n - 2), &sum);
    return Le16(image.data() + n - 2) == sum;
}

constexpr size_t kAtrHeaderSize = 32;
// The longest record a marquee group frame carries after its header (the frame keeps at
// least one byte free).
constexpr size_t kGroupRecordLimit = kGroupFrameSize - kGroupFrameHeader - 1;

} // namespace

bool IsSealedProjectAttributesImage(const std::vector<uint8_t>& reply) {
    if (reply.size() < 2)
        return false;
    const size_t n = Le16(reply.data());
    ProjectAttributes record;
    return n <= reply.size() &&
           record.Read(std::string(reinterpret_cast<const char*>(reply.data()), n)) &&
           IsSealed(reply, n);
}

IMAGE_INFO::IMAGE_INFO(uint32_t number, bool withBuffer)
    : m_nNumber(number), m_pBuffer(withBuffer ? new uint8_t[kBufferSize]() : nullptr) {}

bool BuildProjectAttributesImage(const std::string& fileBytes, std::vector<uint8_t>& image) {
    if (fileBytes.size() < 2)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(fileBytes.data());
    const uint32_t n = Le16(p);
    if (n < 4 || n > fileBytes.size())
        return false;
    image.assign(p, p + n);
    SealWithChecksum(image);
    return true;
}

bool BuildPlcAttributesImage(const std::string& fileBytes, std::vector<uint8_t>& image) {
    // The body's own first two bytes give way to the length field.
    if (fileBytes.size() < kAtrHeaderSize + 2)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(fileBytes.data());
    const size_t fileLength = fileBytes.size();
    const uint64_t n = uint64_t(fileLength) - 30;
    image.clear();
    if (n <= 0xFFFF) {
        PutLe16(image, uint32_t(n));
        image.insert(image.end(), p + kAtrHeaderSize + 2, p + fileLength);
    } else {
        if (fileLength < kAtrHeaderSize + 6 || n > 0xFFFFFFFFu)
            return false;
        image.push_back(0);
        image.push_back(0);
        PutLe32(image, uint32_t(n));
        image.insert(image.end(), p + kAtrHeaderSize + 6, p + fileLength);
    }
    image.push_back(0);
    image.push_back(0);
    SealWithChecksum(image);
    return true;
}

bool PlcAttributesFileFromImage(const std::vector<uint8_t>& reply, uint8_t maker, uint8_t model,
                                std::string& fileBytes) {
    if (reply.size() < 2)
        return false;
    const bool wide = reply[0] == 0 && reply[1] == 0;
    const size_t field = wide ? 6 : 2;
    if (reply.size() < field)
        return false;
    const uint32_t n = wide ? Le32(reply.data() + 2) : Le16(reply.data());
    // The image holds its length field and its checksum at least.
    if (n < field + 2 || n > reply.size() || !IsSealed(reply, n))
        return false;
    std::vector<uint8_t> body(reply.begin(), reply.begin() + (n - 2));
    if (wide)
        SetLe32(body.data() + 2, n - 2);
    else
        SetLe16(body.data(), n - 2);
    fileBytes.assign(kAtrHeaderSize, '\0');
    fileBytes[0] = char(maker);
    fileBytes[1] = char(model);
    fileBytes.append(reinterpret_cast<const char*>(body.data()), body.size());
    return true;
}

namespace {

// A tag record as it goes into a tag frame.
void AppendTagRecord(std::vector<uint8_t>& area, const Tag& tag, unsigned addressSize) {
    PutLe16(area, tag.index);
    area.push_back(tag.ioType);
    area.push_back(tag.dataType);
    area.push_back(uint8_t(tag.GetValueSize() & 0xFF));
    if (tag.kind == TAG_KIND_PLC1 || tag.kind == TAG_KIND_PLC2) {
        for (unsigned i = 0; i < addressSize; ++i)
            area.push_back(i < tag.addressBytes.size() ? tag.addressBytes[i] : 0);
    } else if (tag.kind == TAG_KIND_EXPRESSION) {
        for (unsigned i = 0; i < tag.compiledLength; ++i) {
            const uint16_t w = tag.compiledCode[i / 2];
            area.push_back(uint8_t(i % 2 == 0 ? w >> 8 : w & 0xFF));
        }
    }
    const std::string_view name(tag.name.c_str());
    area.insert(area.end(), name.begin(), name.end());
    area.push_back(0);
}

} // namespace

int BuildTagDatabaseFrames(TagPtrList& tags, unsigned plc1AddressSize, unsigned plc2AddressSize,
                           std::vector<TAG_DATABASE_FRAME>& frames, std::string* badTag) {
    frames.clear();
    auto fail = [badTag](int result, const Tag& tag) {
        if (badTag)
            *badTag = tag.name;
        return result;
    };

    // Counting pass: the header's totals; every expression is compiled now.
    uint32_t highest = 0, internal = 0, plc1 = 0, plc2 = 0, expression = 0;
    uint32_t compiledSum = 0, valueSum = 0, nameSum = 0;
    for (auto& t : tags) {
        if (t->dataType > ASCII_STRING || t->dataType == NOTHING)
            return fail(TAG_FRAMES_BAD_DATA_TYPE, *t);
        highest = std::max(highest, t->index);
        switch (t->kind) {
        case TAG_KIND_INTERNAL:
            ++internal;
            break;
        case TAG_KIND_PLC1:
            ++plc1;
            break;
        case TAG_KIND_PLC2:
            ++plc2;
            break;
        case TAG_KIND_EXPRESSION:
            ++expression;
            if (!ReportModelResult(t->CompileExpression()))
                return fail(TAG_FRAMES_EXPRESSION, *t);
            compiledSum += t->compiledLength;
            break;
        default:
            break;
        }
        valueSum += t->GetValueSize();
        nameSum += uint32_t(std::string_view(t->name.c_str()).size()) + 1;
    }

    // The placing order. PLC 1 and PLC 2 tags go in two groups, so that the marquee (which
    // knows each record's address size only from the counts) reads them as what they are.
    std::vector<const Tag*> order;
    order.reserve(tags.size());
    for (uint32_t kind : {TAG_KIND_INTERNAL, TAG_KIND_PLC1, TAG_KIND_PLC2, TAG_KIND_EXPRESSION})
        for (const auto& t : tags)
            if (t->kind == kind)
                order.push_back(t.get());

    auto recordRoom = [&](const Tag& t) -> unsigned {
        // The fit test counts PLC 1's address size for internal tags too.
        switch (t.kind) {
        case TAG_KIND_EXPRESSION:
            return t.compiledLength;
        case TAG_KIND_PLC2:
            return plc2AddressSize;
        default:
            return plc1AddressSize;
        }
    };
    auto addressSizeOf = [&](const Tag& t) {
        return t.kind == TAG_KIND_PLC2 ? plc2AddressSize : plc1AddressSize;
    };

    std::vector<uint8_t> area;
    uint32_t inFrame = 0, placed = 0, lastValueSize = 0;
    auto send = [&](uint8_t flags) {
        TAG_DATABASE_FRAME f;
        f.flags = flags;
        f.placed = placed;
        if (flags & FRAME_FIRST) {
            f.bytes.push_back(0);
            PutLe16(f.bytes, highest);
            PutLe16(f.bytes, internal);
            PutLe16(f.bytes, plc1);
            f.bytes.push_back(uint8_t(plc1AddressSize));
            PutLe16(f.bytes, plc2);
            f.bytes.push_back(uint8_t(plc2AddressSize));
            PutLe16(f.bytes, expression);
            PutLe32(f.bytes, compiledSum);
            PutLe32(f.bytes, valueSum + lastValueSize);
            PutLe32(f.bytes, nameSum);
        }
        f.bytes.push_back(uint8_t(inFrame));
        f.bytes.insert(f.bytes.end(), area.begin(), area.end());
        frames.push_back(std::move(f));
        area.clear();
        inFrame = 0;
    };

    for (const Tag* t : order) {
        const size_t nameLength = std::string_view(t->name.c_str()).size();
        // A record that does not fit even an empty frame can never be sent.
        if (nameLength + recordRoom(*t) + 6 >= kTagRecordAreaLimit)
            return fail(TAG_FRAMES_TOO_LONG, *t);
        if (t->GetValueSize() == 0)
            return fail(TAG_FRAMES_BAD_DATA_TYPE, *t);
        if (area.size() + nameLength + recordRoom(*t) + 6 >= kTagRecordAreaLimit)
            send(frames.empty() ? FRAME_FIRST : 0);
        AppendTagRecord(area, *t, addressSizeOf(*t));
        ++inFrame;
        ++placed;
        if (frames.empty())
            lastValueSize = t->GetValueSize();
    }
    if (!order.empty())
        send(uint8_t((frames.empty() ? FRAME_FIRST : 0) | FRAME_LAST));
    return TAG_FRAMES_OK;
}

std::vector<uint8_t> BuildTagInitialValueImage(const TagPtrList& tags) {
    std::vector<uint8_t> image(2, 0);
    for (const auto& t : tags) {
        // The length field has 16 bits and the marquee reads at most the limit: a record
        // that would pass it is left out rather than corrupting the image.
        if (image.size() + t->GetInitialValueImageSize() > kInitialValueImageLimit)
            continue;
        t->BuildInitialValueImage(image);
    }
    SetLe16(image.data(), uint32_t(image.size()));
    return image;
}

bool ApplyTagInitialValueImage(const std::vector<uint8_t>& image, TagPtrList& tags) {
    if (image.size() < 3)
        return true;
    const size_t length = Le16(image.data());
    if (length != image.size())
        return false;
    size_t at = 2;
    while (at + 3 <= length) {
        const uint32_t index = Le16(image.data() + at);
        Tag* tag = nullptr;
        for (auto& t : tags)
            if (t->index == index) {
                tag = t.get();
                break;
            }
        if (!tag)
            break;
        const uint32_t size = tag->GetValueSize();
        if (at + 3 + size > length)
            break;
        tag->ClearInitialValue();
        tag->retentive = image[at + 2] != 0 ? 1 : 0;
        const uint8_t* value = image.data() + at + 3;
        if (tag->dataType == ASCII_STRING) {
            tag->initialText.assign(reinterpret_cast<const char*>(value), size);
            tag->initialText.resize(std::string_view(tag->initialText.c_str()).size());
        } else {
            for (uint32_t i = 0; i < size && i < 4; ++i)
                tag->initialValue[i] = value[i];
        }
        tag->hasInitialValue = 1;
        at += 3 + size;
    }
    return true;
}

size_t MarqueeEntryNameLimit(const MarqueeComGroup& entry) {
    MarqueeComGroup nameless = entry;
    nameless.name.clear();
    const size_t fixed = nameless.BuildRecord().size();
    return fixed < kGroupRecordLimit ? kGroupRecordLimit - fixed : 0;
}

size_t MarqueeGroupMemberLimit() {
    MarqueeComGroup group;
    group.name = "x";
    group.members = {1};
    while (group.members.size() <= 255 && MarqueeEntryNameLimit(group) >= group.name.size())
        group.members.push_back(1);
    return group.members.size() - 1;
}

bool BuildMarqueeGroupFrames(const std::vector<MarqueeComGroup>& table,
                             std::vector<std::vector<uint8_t>>& frames, std::string* badGroup) {
    frames.clear();
    std::vector<uint8_t> frame;
    unsigned sequence = 1, count = 0;
    auto start = [&] {
        frame.assign(kGroupFrameHeader, 0);
        count = 0;
    };
    auto send = [&](bool last) {
        frame[0] = uint8_t(sequence);
        frame[1] = uint8_t((sequence == 1 ? FRAME_FIRST : 0) | (last ? FRAME_LAST : 0));
        frame[2] = uint8_t(table.size() >> 8 & 0xFF);
        frame[3] = uint8_t(table.size() & 0xFF);
        frame[4] = uint8_t(count);
        frame.resize(kGroupFrameSize, 0);
        frames.push_back(std::move(frame));
        ++sequence;
    };
    start();
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string record = table[i].BuildRecord();
        if (record.size() > kGroupRecordLimit) {
            if (badGroup)
                *badGroup = table[i].name;
            frames.clear();
            return false;
        }
        if (frame.size() + record.size() >= kGroupFrameSize || count == 255) {
            send(false);
            start();
        }
        frame.insert(frame.end(), record.begin(), record.end());
        ++count;
    }
    if (!table.empty())
        send(true);
    return true;
}

bool ParseMarqueeGroupFrame(const std::vector<uint8_t>& frame, std::vector<MarqueeComGroup>& table,
                            unsigned* total, unsigned* count) {
    if (frame.size() < kGroupFrameHeader)
        return false;
    *total = unsigned(frame[2]) << 8 | frame[3];
    *count = frame[4];
    std::string_view rest(reinterpret_cast<const char*>(frame.data()) + kGroupFrameHeader,
                          frame.size() - kGroupFrameHeader);
    for (unsigned i = 0; i < *count; ++i) {
        MarqueeComGroup group;
        const size_t used = group.ParseRecord(rest);
        if (used == 0)
            return false;
        rest.remove_prefix(used);
        table.push_back(std::move(group));
    }
    return true;
}

std::vector<std::vector<uint8_t>> BuildFirmwareFrames(const std::string& fileBytes) {
    std::vector<std::vector<uint8_t>> frames;
    size_t sent = 0;
    unsigned sequence = 1;
    do {
        const size_t n = std::min(kFirmwareDataSize, fileBytes.size() - sent);
        std::vector<uint8_t> f(kFirmwareFrameSize, 0);
        f[0] = uint8_t(sequence & 0xFF);
        f[1] = uint8_t((sequence == 1 ? FRAME_FIRST : 0) |
                       (sent + n >= fileBytes.size() ? FRAME_LAST : 0));
        f[2] = uint8_t(n);
        std::copy(fileBytes.begin() + std::ptrdiff_t(sent),
                  fileBytes.begin() + std::ptrdiff_t(sent + n), f.begin() + 3);
        frames.push_back(std::move(f));
        sent += n;
        ++sequence;
    } while (sent < fileBytes.size());
    return frames;
}
