#include "TagFixtures.h"

#include <vector>

namespace {

using TagTest = TagTest;

class FakePlcs : public ITagPlcInfo {
public:
    int GetAddressSize(int plc) const override { return plc == 1 ? size1 : -1; }
    bool IsPlcSelected(int plc) const override { return plc == 1; }
    bool IsThinkNDoPlc(int) const override { return false; }
    int size1 = 6;
};

TEST_F(TagTest, NewTagHasTheDefaults)
{
    Tag tag;
    EXPECT_EQ(tag.kind, uint32_t(TAG_KIND_PLC1));
    EXPECT_EQ(tag.dataType, DISCRETE);
    EXPECT_EQ(tag.ioType, TAG_IO_READ_WRITE);
    EXPECT_EQ(tag.index, 0u);
    EXPECT_EQ(tag.addressLength, -1);
    EXPECT_TRUE(tag.addressBytes.empty());
    EXPECT_EQ(tag.noDestination, 1);
    EXPECT_EQ(tag.hasInitialValue, 0);
    EXPECT_EQ(tag.GetValueSize(), 1u);
    EXPECT_EQ(tag.GetInitialValueImageSize(), 0u);
}

TEST_F(TagTest, ValueSizesAndNames)
{
    struct Row {
        uint8_t type;
        uint32_t size;
        const char* name;
    };
    const Row rows[] = {
        {DISCRETE, 1, "Discrete"},          {SIGNED_INT_8, 1, "Signed 8 bit"},
        {SIGNED_INT_16, 2, "Signed 16 bit"}, {SIGNED_INT_32, 4, "Signed 32 bit"},
        {UNSIGNED_INT_8, 1, "Unsigned 8 bit"}, {UNSIGNED_INT_16, 2, "Unsigned 16 bit"},
        {UNSIGNED_INT_32, 4, "Unsigned 32 bit"}, {BCD_INT_8, 1, "BCD 8 bit"},
        {BCD_INT_16, 2, "BCD 16 bit"},      {BCD_INT_32, 4, "BCD 32 bit"},
        {FLOATING_PT_32, 4, "FloatingPoint 32 bit"}, {NOTHING, 0, "UnKnown TagDataType"},
        {ASCII_STRING, 40, "String"},        {13, 0, "UnKnown TagDataType"},
    };
    for (const Row& r : rows) {
        Tag tag;
        tag.dataType = r.type;
        tag.charCount = 40;
        EXPECT_EQ(tag.GetValueSize(), r.size) << int(r.type);
        EXPECT_EQ(tag.GetDataTypeName(), r.name) << int(r.type);
    }
}

TEST_F(TagTest, CopyIsDeepAndInternalTagsLoseAddressBytes)
{
    Tag plc;
    plc.kind = TAG_KIND_PLC1;
    const uint8_t bytes[3] = {1, 2, 3};
    plc.SetAddressBytes(3, bytes);
    plc.name = "Motor";
    plc.initialText = "AB";
    Tag copy(plc);
    EXPECT_EQ(copy.addressLength, 3);
    EXPECT_EQ(copy.addressBytes, (std::vector<uint8_t>{1, 2, 3}));
    plc.addressBytes[0] = 9;
    EXPECT_EQ(copy.addressBytes[0], 1);
    EXPECT_TRUE(copy == plc);

    plc.kind = TAG_KIND_INTERNAL;
    Tag internal(plc);
    EXPECT_TRUE(internal.addressBytes.empty());
}

TEST_F(TagTest, CopyOfPlcTagWithoutLengthTakesThePlcsSizeAndNeverReadsPastTheSource)
{
    Tag source;
    source.kind = TAG_KIND_PLC1;  // addressLength -1, no buffer
    Tag unselected(source);
    EXPECT_EQ(unselected.addressLength, -1);
    EXPECT_TRUE(unselected.addressBytes.empty());

    FakePlcs plcs;
    SetTagPlcInfo(&plcs);
    Tag sized(source);
    EXPECT_EQ(sized.addressLength, 6);
    EXPECT_EQ(sized.addressBytes, std::vector<uint8_t>(6, 0));

    source.kind = TAG_KIND_PLC2;  // PLC 2 not selected
    Tag plc2(source);
    EXPECT_EQ(plc2.addressLength, -1);
}

TEST_F(TagTest, EqualityComparesTheEditedFieldsOnly)
{
    Tag a;
    a.name = "Level";
    a.index = 4;
    Tag b(a);
    b.ioType = TAG_IO_READ_ONLY;
    b.initialValue = {1, 2, 3, 4};
    b.hasInitialValue = 1;
    b.useCount = 7;
    EXPECT_TRUE(a == b);
    b.name = "LEVEL";
    EXPECT_FALSE(a == b);
    b = a;
    b.expressionText = "A+1";
    EXPECT_FALSE(a == b);
}

TEST_F(TagTest, InitialValueImageEntries)
{
    Tag u16;
    u16.index = 300;
    u16.dataType = UNSIGNED_INT_16;
    u16.retentive = 1;
    u16.hasInitialValue = 1;
    u16.initialValue = {0xE8, 0x03, 0, 0};
    std::vector<uint8_t> image;
    EXPECT_EQ(u16.BuildInitialValueImage(image), 5);
    EXPECT_EQ(image, (std::vector<uint8_t>{0x2C, 0x01, 0x01, 0xE8, 0x03}));

    Tag str;
    str.index = 2;
    str.dataType = ASCII_STRING;
    str.charCount = 4;
    str.hasInitialValue = 1;
    str.initialText = "AB";
    image = {0xAA};  // entries append behind what is there
    EXPECT_EQ(str.BuildInitialValueImage(image), 7);
    EXPECT_EQ(image, (std::vector<uint8_t>{0xAA, 2, 0, 0, 'A', 'B', 0, 0}));

    str.initialText = "ABCD";  // exactly charCount: no padding
    image.clear();
    EXPECT_EQ(str.BuildInitialValueImage(image), 7);
    EXPECT_EQ(image.back(), 'D');

    str.initialText = "ABCDEFGH";  // longer than charCount: cut, never past the entry
    image.clear();
    EXPECT_EQ(str.BuildInitialValueImage(image), str.GetInitialValueImageSize());
    EXPECT_EQ(image.size(), 7u);

    str.hasInitialValue = 0;
    image.clear();
    EXPECT_EQ(str.BuildInitialValueImage(image), 0);
    EXPECT_TRUE(image.empty());
}

TEST_F(TagTest, ClearAndAddressBuffer)
{
    Tag tag;
    tag.hasInitialValue = 1;
    tag.retentive = 1;
    tag.initialText = "X";
    tag.initialValue = {1, 1, 1, 1};
    tag.ClearInitialValue();
    EXPECT_EQ(tag.hasInitialValue, 0);
    EXPECT_EQ(tag.retentive, 0);
    EXPECT_TRUE(tag.initialText.empty());
    EXPECT_EQ(tag.initialValue[3], 0);

    tag.SetAddressBytes(4, nullptr);
    EXPECT_EQ(tag.addressBytes, std::vector<uint8_t>(4, 0));
    tag.SetAddressBytes(0, nullptr);
    EXPECT_EQ(tag.addressLength, -1);
    EXPECT_TRUE(tag.addressBytes.empty());
}

TEST_F(TagTest, ListOperations)
{
    TagPtrList a, b;
    Add(a, 1, "Level");
    Add(a, 2, "Pump")->useCount = 3;
    a[1]->usageCategory = 2;
    Add(b, 9, "LEVEL");

    EXPECT_EQ(FindTagIndexInLists("level", a, b), 9);  // list B wins
    EXPECT_EQ(FindTagIndexInLists("PUMP", a, b), 2);
    EXPECT_EQ(FindTagIndexInLists("Valve", a, b), -1);

    ClearTagUsage(a);
    EXPECT_EQ(a[1]->useCount, 0u);
    EXPECT_EQ(a[1]->usageCategory, 0u);

    CopyTagList(a, b);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->name, "Level");
    EXPECT_NE(b[0].get(), a[0].get());
    DeleteAllTags(b);
    EXPECT_TRUE(b.empty());
}

// The index table finds the first tag of an index as a search of the list does, also for
// indexes beyond the 16-bit range, and nothing for an index no tag has.
TEST_F(TagTest, IndexTableFindsTheFirstTagOfEachIndex)
{
    TagPtrList list;
    Add(list, 7, "First");
    Add(list, 7, "Second");
    Add(list, 70000, "Far");
    Add(list, 70000, "Farther");
    list.push_back(nullptr);
    Add(list, 2, "Low");
    const TagIndexTable table(list);
    EXPECT_EQ(table.Find(7), list[0].get());
    EXPECT_EQ(table.Find(70000), list[2].get());
    EXPECT_EQ(table.Find(2), list[5].get());
    for (uint32_t absent : {0u, 1u, 8u, 65535u, 65536u, 70001u})
        EXPECT_EQ(table.Find(absent), nullptr) << absent;
    EXPECT_EQ(TagIndexTable().Find(7), nullptr);
}

// The name table keeps the first tag of a name, tells an absent name, grows past many names
// without losing one, and a forgotten name finds nothing but still counts as present.
TEST_F(TagTest, NameTableKeepsTheFirstTagOfEachName)
{
    TagPtrList list;
    TagNameTable table;
    EXPECT_EQ(table.Find("A"), nullptr);
    EXPECT_FALSE(table.Contains("A"));
    for (uint32_t i = 1; i <= 5000; ++i)
        ASSERT_TRUE(table.Add("T" + std::to_string(i), Add(list, i, "T" + std::to_string(i))));
    Tag* other = Add(list, 9000, "T17");
    EXPECT_FALSE(table.Add("T17", other));
    EXPECT_EQ(table.Size(), 5000u);
    for (uint32_t i = 1; i <= 5000; ++i)
        ASSERT_EQ(table.Find("T" + std::to_string(i)), list[i - 1].get()) << i;
    EXPECT_EQ(table.Find("t17"), nullptr); // the caller gives one form of every name
    EXPECT_EQ(table.Find("T0"), nullptr);
    EXPECT_EQ(table.Find(""), nullptr);

    table.Forget("T17", other); // not its tag: nothing changes
    EXPECT_EQ(table.Find("T17"), list[16].get());
    table.Forget("T17", list[16].get());
    EXPECT_EQ(table.Find("T17"), nullptr);
    EXPECT_TRUE(table.Contains("T17"));
    EXPECT_FALSE(table.Add("T17", other));
    EXPECT_EQ(table.Find("T18"), list[17].get());
}

TEST_F(TagTest, ResolveDestinationName)
{
    TagPtrList db, imported;
    Add(db, 5, "Target");
    Tag expr;
    expr.kind = TAG_KIND_EXPRESSION;
    expr.destinationName = "target";
    EXPECT_EQ(expr.ResolveExpressionNames(db, imported), "");
    EXPECT_EQ(expr.destinationIndex, 5u);

    expr.destinationIndex = 3;
    expr.destinationName = "Missing";
    EXPECT_EQ(expr.ResolveExpressionNames(db, imported), "Missing");
    EXPECT_EQ(expr.destinationIndex, 3u);

    Tag plain;
    plain.destinationName = "Missing";
    EXPECT_EQ(plain.ResolveExpressionNames(db, imported), "");
}

TEST_F(TagTest, RefreshTakesTheDestinationsCurrentName)
{
    Add(ProjectTags(), 5, "Renamed");
    Tag expr;
    expr.kind = TAG_KIND_EXPRESSION;
    expr.destinationIndex = 5;
    expr.destinationName = "Old";
    expr.RefreshExpression(ProjectTags());
    EXPECT_EQ(expr.destinationName, "Renamed");
}

// Address bytes held in the object and on the heap (past kInlineBytes): what goes in comes
// out through a copy, a move, a growth and a return to a short address.
TEST(AddressBytesTest, KeepsTheBytesOnEitherSideOfTheInlineRoom)
{
    const size_t inlineBytes = AddressBytes::kInlineBytes;
    for (size_t size : {size_t(0), size_t(1), size_t(5), inlineBytes, inlineBytes + 1, size_t(40)}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(0xA0 + i);
        AddressBytes held;
        held.assign(bytes.data(), bytes.data() + bytes.size());
        EXPECT_EQ(held, bytes) << size;

        const AddressBytes copy = held;
        if (size > 0) {
            held[0] = 0; // the copy keeps its own bytes
            EXPECT_EQ(copy[0], 0xA0) << size;
        }
        EXPECT_EQ(copy, bytes) << size;

        AddressBytes moved = AddressBytes(copy);
        EXPECT_EQ(moved, bytes) << size;
        AddressBytes target = {9, 9};
        target = std::move(moved);
        EXPECT_EQ(target, bytes) << size;
        EXPECT_TRUE(moved.empty()) << size;

        // Growing past the inline room keeps the bytes and fills the rest with the value.
        target.resize(size + inlineBytes, 7);
        std::vector<uint8_t> grown = bytes;
        grown.resize(size + inlineBytes, 7);
        EXPECT_EQ(target, grown) << size;
        EXPECT_EQ(std::vector<uint8_t>(target), grown) << size;

        // Back to a short address, and then none.
        target = {1, 2, 3};
        target.shrink_to_fit();
        EXPECT_EQ(target, (std::vector<uint8_t>{1, 2, 3})) << size;
        target.clear();
        target.shrink_to_fit();
        EXPECT_TRUE(target.empty()) << size;
        target.assign(size_t(3), uint8_t(4));
        EXPECT_EQ(target, (std::vector<uint8_t>{4, 4, 4})) << size;
    }
}

} // namespace
