// The byte images of the command set, against golden bytes.
#include "CommandSet.h"
#include "MarqueeDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Str(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

Tag& AddTag(TagPtrList& list, uint32_t kind, uint32_t index, const std::string& name,
                 uint8_t dataType) {
    auto tag = std::make_unique<Tag>();
    tag->kind = kind;
    tag->index = index;
    tag->name = name;
    tag->dataType = dataType;
    list.push_back(std::move(tag));
    return *list.back();
}

} // namespace

TEST(ProjectAttributesImage, LengthFromTheFileAndChecksumInTheLastTwoBytes) {
    std::vector<uint8_t> image;
    // 6 bytes by its length field, then a byte beyond the record that is not sent.
    ASSERT_TRUE(BuildProjectAttributesImage(Str({6, 0, 0xAA, 0xBB, 0, 0, 0x99}), image));
    // 6 + 0xAA + 0xBB = 0x016B
    EXPECT_EQ(image, (Bytes{6, 0, 0xAA, 0xBB, 0x6B, 0x01}));
    EXPECT_FALSE(BuildProjectAttributesImage(Str({9, 0, 1, 2}), image))
        << "shorter than its length";
    EXPECT_FALSE(BuildProjectAttributesImage(Str({2, 0, 1, 2}), image)) << "no room for the sum";
    EXPECT_FALSE(BuildProjectAttributesImage("", image));
}

TEST(PlcAttributesImage, BodyWithLengthAndChecksumAndItsReadBackFile) {
    // Header (maker 20, model 8, protocol 3), then a body whose first two bytes hold its length.
    Bytes file(32, 0);
    file[0] = 20;
    file[1] = 8;
    file[2] = 3;
    const Bytes body = {5, 0, 1, 2, 3};
    file.insert(file.end(), body.begin(), body.end());
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildPlcAttributesImage(Str(file), image));
    EXPECT_EQ(image, (Bytes{7, 0, 1, 2, 3, 13, 0}));

    std::string back;
    ASSERT_TRUE(PlcAttributesFileFromImage(image, 20, 8, back));
    Bytes expected = file;
    expected[2] = 0; // the read-back header carries maker and model only
    EXPECT_EQ(Bytes(back.begin(), back.end()), expected);

    EXPECT_FALSE(BuildPlcAttributesImage(Str(Bytes(33, 0)), image)) << "no body";
    EXPECT_FALSE(PlcAttributesFileFromImage({9, 0, 1, 2}, 20, 8, back)) << "cut reply";
    EXPECT_FALSE(PlcAttributesFileFromImage({1, 0, 1, 2}, 20, 8, back)) << "length too small";
}

TEST(PlcAttributesImage, FilesAbove65535BytesTakeTheSixByteLength) {
    const size_t bodySize = 65600;
    const uint32_t fileLength = uint32_t(32 + bodySize);
    Bytes file(fileLength, 0);
    file[0] = 44;
    file[1] = 1;
    // The body's own first six bytes: 0, 0 and its length.
    const uint32_t own = fileLength - 32;
    for (int i = 0; i < 4; ++i)
        file[size_t(34 + i)] = uint8_t(own >> (8 * i));
    for (size_t i = 38; i < file.size(); ++i)
        file[i] = uint8_t(i * 7);
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildPlcAttributesImage(Str(file), image));
    const uint32_t n = fileLength - 30;
    ASSERT_EQ(image.size(), n);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 6),
              (Bytes{0, 0, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}));
    uint32_t sum = 0;
    for (size_t i = 0; i + 2 < image.size(); ++i)
        sum += image[i];
    EXPECT_EQ(image[n - 2], uint8_t(sum));
    EXPECT_EQ(image[n - 1], uint8_t(sum >> 8));

    std::string back;
    ASSERT_TRUE(PlcAttributesFileFromImage(image, 44, 1, back));
    EXPECT_EQ(Bytes(back.begin(), back.end()), file);
}

TEST(TagDatabaseFrames, OneFrameCarriesTheHeaderAndFlagsThree) {
    TagPtrList tags;
    AddTag(tags, TAG_KIND_INTERNAL, 1, "A", DISCRETE);
    AddTag(tags, TAG_KIND_PLC1, 2, "B", UNSIGNED_INT_16).addressBytes = {1, 2, 3, 4};
    std::vector<TAG_DATABASE_FRAME> frames;
    ASSERT_EQ(BuildTagDatabaseFrames(tags, 4, 0, frames), TAG_FRAMES_OK);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].flags, 3);
    EXPECT_EQ(frames[0].bytes, (Bytes{0,                     // first-frame marker
                                      2, 0,                  // highest index
                                      1, 0,                  // internal tags
                                      1, 0, 4,               // PLC 1 tags, address size
                                      0, 0, 0,               // PLC 2 tags, address size
                                      0, 0,                  // expression tags
                                      0, 0, 0, 0,            // compiled bytes
                                      5, 0, 0, 0,            // values 1 + 2, plus the last placed
                                      4, 0, 0, 0,            // names with their zero bytes
                                      2,                     // records in this frame
                                      1, 0, 0, 0, 1, 'A', 0, //
                                      2, 0, 0, 5, 2, 1,   2, 3, 4, 'B', 0}));
}

TEST(TagDatabaseFrames, InternalTagsAreFittedWithThePlcOneAddressSize) {
    TagPtrList tags;
    for (uint32_t i = 1; i <= 5; ++i)
        AddTag(tags, TAG_KIND_INTERNAL, i, std::string(40, char('A' + i)), DISCRETE);
    std::vector<TAG_DATABASE_FRAME> frames;
    // Each record holds 46 bytes but the fit test adds PLC 1's address size (20): after three
    // records (138 bytes) a fourth counts 138 + 40 + 20 + 6 = 204 and starts the next frame,
    // although four records would fill only 184 bytes.
    ASSERT_EQ(BuildTagDatabaseFrames(tags, 20, 0, frames), TAG_FRAMES_OK);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].flags, 1);
    EXPECT_EQ(frames[0].bytes[25], 3);
    EXPECT_EQ(frames[0].bytes.size(), 26u + 3 * 46);
    EXPECT_EQ(frames[0].bytes[17], 6) << "five values and the last placed before sending";
    EXPECT_EQ(frames[1].flags, 2);
    EXPECT_EQ(frames[1].bytes[0], 2);
    EXPECT_EQ(frames[1].bytes.size(), 1u + 2 * 46);
    EXPECT_EQ(frames[1].placed, 5u);
}

TEST(TagDatabaseFrames, PlcOneTagsGoBeforePlcTwoTags) {
    TagPtrList tags;
    AddTag(tags, TAG_KIND_PLC2, 1, "TWO", UNSIGNED_INT_16).addressBytes = {7, 7};
    AddTag(tags, TAG_KIND_PLC1, 2, "ONE", UNSIGNED_INT_16).addressBytes = {1, 1, 1};
    std::vector<TAG_DATABASE_FRAME> frames;
    ASSERT_EQ(BuildTagDatabaseFrames(tags, 3, 2, frames), TAG_FRAMES_OK);
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& f = frames[0].bytes;
    EXPECT_EQ(Bytes(f.begin() + 26, f.end()), (Bytes{2, 0, 0, 5, 2, 1, 1, 1,   'O', 'N', 'E', 0,
                                                     1, 0, 0, 5, 2, 7, 7, 'T', 'W', 'O', 0}));
}

TEST(TagDatabaseFrames, RefusalsNameTheTagAndBuildNothing) {
    struct Case {
        const char* what;
        uint32_t kind;
        uint8_t dataType;
        uint32_t charCount;
        unsigned plc2Size;
        int expect;
    } cases[] = {
        {"record longer than a frame", TAG_KIND_PLC2, UNSIGNED_INT_16, 0, 190, TAG_FRAMES_TOO_LONG},
        {"data type NOTHING", TAG_KIND_INTERNAL, NOTHING, 0, 2, TAG_FRAMES_BAD_DATA_TYPE},
        {"unknown data type", TAG_KIND_INTERNAL, 13, 0, 2, TAG_FRAMES_BAD_DATA_TYPE},
        {"string without characters", TAG_KIND_INTERNAL, ASCII_STRING, 0, 2,
         TAG_FRAMES_BAD_DATA_TYPE},
    };
    for (const Case& c : cases) {
        TagPtrList tags;
        AddTag(tags, TAG_KIND_INTERNAL, 1, "FIRST", DISCRETE);
        Tag& bad = AddTag(tags, c.kind, 2, "LONGNAME", c.dataType);
        bad.charCount = c.charCount;
        std::vector<TAG_DATABASE_FRAME> frames;
        std::string badTag;
        EXPECT_EQ(BuildTagDatabaseFrames(tags, 2, c.plc2Size, frames, &badTag), c.expect) << c.what;
        EXPECT_EQ(badTag, "LONGNAME") << c.what;
    }
}

TEST(TagInitialValues, StringsAreCutToTheirCountAndTheImageStaysWithinItsLimit) {
    TagPtrList tags;
    Tag& text = AddTag(tags, TAG_KIND_INTERNAL, 3, "T", ASCII_STRING);
    text.charCount = 5;
    text.hasInitialValue = 1;
    text.retentive = 1;
    text.initialText = "HELLO WORLD";
    Tag& number = AddTag(tags, TAG_KIND_INTERNAL, 0x102, "N", UNSIGNED_INT_16);
    number.hasInitialValue = 1;
    number.initialValue = {0x34, 0x12, 0, 0};
    AddTag(tags, TAG_KIND_INTERNAL, 9, "NONE", UNSIGNED_INT_16);
    EXPECT_EQ(BuildTagInitialValueImage(tags),
              (Bytes{15, 0, 3, 0, 1, 'H', 'E', 'L', 'L', 'O', 2, 1, 0, 0x34, 0x12}));

    TagPtrList many;
    for (uint32_t i = 1; i <= 1600; ++i) {
        Tag& t = AddTag(many, TAG_KIND_INTERNAL, i, "S" + std::to_string(i), ASCII_STRING);
        t.charCount = 40;
        t.hasInitialValue = 1;
        t.initialText = "X";
    }
    const Bytes image = BuildTagInitialValueImage(many);
    EXPECT_LE(image.size(), size_t(kInitialValueImageLimit));
    EXPECT_EQ(size_t(image[0] | image[1] << 8), image.size());
}

TEST(TagInitialValues, AnImageReadBackSetsTheValues) {
    TagPtrList tags;
    Tag& text = AddTag(tags, TAG_KIND_INTERNAL, 3, "T", ASCII_STRING);
    text.charCount = 5;
    Tag& number = AddTag(tags, TAG_KIND_INTERNAL, 0x102, "N", UNSIGNED_INT_16);
    number.hasInitialValue = 1;
    number.initialValue = {9, 9, 9, 9};
    ASSERT_TRUE(ApplyTagInitialValueImage(
        {15, 0, 3, 0, 1, 'H', 'E', 'L', 0, 0, 2, 1, 0, 0x34, 0x12}, tags));
    EXPECT_EQ(text.initialText, "HEL");
    EXPECT_EQ(text.hasInitialValue, 1);
    EXPECT_EQ(text.retentive, 1);
    EXPECT_EQ(number.initialValue, (std::array<uint8_t, 4>{0x34, 0x12, 0, 0}));
    EXPECT_EQ(number.retentive, 0);
    EXPECT_FALSE(ApplyTagInitialValueImage({9, 0, 3, 0, 1}, tags)) << "length field wrong";
}

TEST(MarqueeGroupFrames, ARecordThatDoesNotFitStartsTheNextFrame) {
    std::vector<MarqueeComGroup> table(2);
    table[0].id = 1;
    table[0].name = std::string(175, 'A');
    table[1].id = 2;
    table[1].name = "SECOND";
    std::vector<std::vector<uint8_t>> frames;
    ASSERT_TRUE(BuildMarqueeGroupFrames(table, frames));
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& f : frames)
        EXPECT_EQ(f.size(), kGroupFrameSize);
    EXPECT_EQ(Bytes(frames[0].begin(), frames[0].begin() + 5), (Bytes{1, 1, 0, 2, 1}));
    EXPECT_EQ(Bytes(frames[1].begin(), frames[1].begin() + 5), (Bytes{2, 2, 0, 2, 1}));
    const std::string second = table[1].BuildRecord();
    EXPECT_EQ(std::string(frames[1].begin() + 5, frames[1].begin() + 5 + long(second.size())),
              second);

    std::vector<MarqueeComGroup> back;
    unsigned total = 0, count = 0;
    for (const auto& f : frames)
        ASSERT_TRUE(ParseMarqueeGroupFrame(f, back, &total, &count));
    EXPECT_EQ(total, 2u);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, table[0].name);
    EXPECT_EQ(back[1].BuildRecord(), second);
}

// A frame holds records while the header and the records stay below its 200 bytes: 199 is the
// most a frame carries, 200 starts the next frame, and a record that alone reaches 200 is
// refused. A single marquee's record is 11 bytes and its name.
TEST(MarqueeGroupFrames, RecordsFillAFrameUpTo199Bytes) {
    struct Case {
        size_t firstName;
        size_t secondName; // 0: no second entry
        size_t frames;     // 0: refused
    } const cases[] = {
        {183, 0, 1}, // 5 + 194 = 199
        {184, 0, 0}, // 5 + 195 = 200
        {166, 6, 1}, // 5 + 177 + 17 = 199
        {167, 6, 2}, // 5 + 178 + 17 = 200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstName) + "+" + std::to_string(c.secondName));
        std::vector<MarqueeComGroup> table(c.secondName ? 2 : 1);
        table[0].id = 1;
        table[0].name = std::string(c.firstName, 'A');
        if (c.secondName) {
            table[1].id = 2;
            table[1].name = std::string(c.secondName, 'B');
        }
        ASSERT_EQ(table[0].BuildRecord().size(), 11 + c.firstName);
        std::vector<std::vector<uint8_t>> frames;
        std::string bad;
        EXPECT_EQ(BuildMarqueeGroupFrames(table, frames, &bad), c.frames != 0);
        EXPECT_EQ(frames.size(), c.frames);
        EXPECT_EQ(bad, c.frames ? "" : table[0].name);
        if (c.frames == 0)
            continue;
        std::vector<MarqueeComGroup> back;
        unsigned total = 0, count = 0;
        for (const auto& f : frames) {
            EXPECT_EQ(f.size(), kGroupFrameSize);
            ASSERT_TRUE(ParseMarqueeGroupFrame(f, back, &total, &count));
        }
        ASSERT_EQ(back.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(back[i].BuildRecord(), table[i].BuildRecord());
    }
}

TEST(MarqueeGroupFrames, AGroupTooLongForAFrameIsRefused) {
    std::vector<MarqueeComGroup> table(1);
    table[0].id = 7;
    table[0].name = "BIG";
    for (int i = 1; i <= 100; ++i)
        table[0].members.push_back(i);
    std::vector<std::vector<uint8_t>> frames;
    std::string bad;
    EXPECT_FALSE(BuildMarqueeGroupFrames(table, frames, &bad));
    EXPECT_EQ(bad, "BIG");
    EXPECT_TRUE(frames.empty());
}

TEST(FirmwareFrames, TwoHundredDataBytesPerFrameAndTheFlags) {
    struct Case {
        size_t size;
        std::vector<std::array<uint8_t, 3>> heads; // sequence, flags, length
    } cases[] = {
        {0, {{1, 3, 0}}},
        {150, {{1, 3, 150}}},
        {400, {{1, 1, 200}, {2, 2, 200}}},
        {401, {{1, 1, 200}, {2, 0, 200}, {3, 2, 1}}},
    };
    for (const Case& c : cases) {
        std::string file(c.size, '\0');
        for (size_t i = 0; i < c.size; ++i)
            file[i] = char(i);
        const auto frames = BuildFirmwareFrames(file);
        ASSERT_EQ(frames.size(), c.heads.size()) << c.size;
        std::string data;
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].size(), kFirmwareFrameSize);
            EXPECT_EQ(frames[i][0], c.heads[i][0]) << c.size;
            EXPECT_EQ(frames[i][1], c.heads[i][1]) << c.size;
            EXPECT_EQ(frames[i][2], c.heads[i][2]) << c.size;
            data.append(frames[i].begin() + 3, frames[i].begin() + 3 + frames[i][2]);
        }
        EXPECT_EQ(data, file);
    }
}
