// Replies of a marquee that the command set reads into project data. Byte 0 picks the reply,
// the rest is its payload:
//   0: a PLC attributes image, made into the read-back attributes file; the file's image for
//      the write made into a file again gives the same file;
//   1: a marquee group frame; the groups read are written into frames again, which read back
//      to the same groups;
//   2: a tag initial-value image stored into a few tags; the image built from those tags
//      stored into fresh tags builds the same image again.
#include "CommandSet.h"
#include "FuzzSupport.h"
#include "MarqueeDatabase.h"
#include "Tag.h"
#include "TagTypes.h"

namespace {

void PlcAttributes(const std::vector<uint8_t>& reply) {
    std::string file;
    if (!PlcAttributesFileFromImage(reply, 20, 8, file))
        return;
    // A marquee uses the six-byte length field only for an image above 65535 bytes; an image
    // in the other form is taken as it comes but has no write form of its own.
    const bool wide = reply[0] == 0 && reply[1] == 0;
    const size_t n = file.size() + 2 - 32;
    if (wide != (n > 0xFFFF))
        return;
    std::vector<uint8_t> image;
    fuzz::Check(BuildPlcAttributesImage(file, image),
                "PLC attributes reply: the read-back file has no image");
    std::string again;
    fuzz::Check(PlcAttributesFileFromImage(image, 20, 8, again),
                "PLC attributes reply: the written image is not read back");
    fuzz::Check(again == file, "PLC attributes reply: the image reads back to another file");
}

std::string Records(const std::vector<MarqueeComGroup>& table) {
    std::string all;
    for (const MarqueeComGroup& g : table)
        all += g.BuildRecord();
    return all;
}

void GroupFrame(const std::vector<uint8_t>& frame) {
    std::vector<MarqueeComGroup> table;
    unsigned total = 0;
    unsigned count = 0;
    if (!ParseMarqueeGroupFrame(frame, table, &total, &count))
        return;
    std::vector<std::vector<uint8_t>> frames;
    if (!BuildMarqueeGroupFrames(table, frames))
        return; // a group whose record no frame holds: the write refuses it by name
    std::vector<MarqueeComGroup> again;
    for (const std::vector<uint8_t>& f : frames)
        fuzz::Check(ParseMarqueeGroupFrame(f, again, &total, &count),
                    "group frame: a written frame does not read back");
    fuzz::Check(Records(again) == Records(table), "group frame: read back to other groups");
}

TagPtrList Tags() {
    struct Made {
        uint32_t index;
        uint8_t dataType;
        uint32_t charCount;
    };
    const Made made[] = {{1, UNSIGNED_INT_16, 0}, {2, DISCRETE, 0},        {3, ASCII_STRING, 8},
                         {4, FLOATING_PT_32, 0},  {5, UNSIGNED_INT_32, 0}, {300, SIGNED_INT_16, 0}};
    TagPtrList tags;
    for (const Made& m : made) {
        auto tag = std::make_unique<Tag>();
        tag->index = m.index;
        tag->dataType = m.dataType;
        tag->charCount = m.charCount;
        tag->kind = TAG_KIND_INTERNAL;
        tags.push_back(std::move(tag));
    }
    return tags;
}

void InitialValues(const std::vector<uint8_t>& reply) {
    TagPtrList tags = Tags();
    if (!ApplyTagInitialValueImage(reply, tags))
        return;
    const std::vector<uint8_t> first = BuildTagInitialValueImage(tags);
    TagPtrList fresh = Tags();
    fuzz::Check(ApplyTagInitialValueImage(first, fresh),
                "initial values: a built image is refused");
    fuzz::Check(BuildTagInitialValueImage(fresh) == first,
                "initial values: the image reads back to other values");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const std::vector<uint8_t> payload(data + 1, data + size);
    switch (data[0] % 3) {
    case 0:
        PlcAttributes(payload);
        break;
    case 1:
        GroupFrame(payload);
        break;
    default:
        InitialValues(payload);
        break;
    }
    return 0;
}
