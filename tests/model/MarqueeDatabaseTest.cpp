#include "FileUtil.h"
#include "MarqueeDatabase.h"
#include "MessageTestSupport.h"
#include "ModelMessages.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using msgtest::Bytes;
using msgtest::ToInts;

namespace {

MarqueeComGroup Marquee(int id, const std::string& name, int group, int unit)
{
    MarqueeComGroup e;
    e.id = id;
    e.name = name;
    e.address.group = group;
    e.address.unit = unit;
    return e;
}

MarqueeComGroup Ethernet(int id, const std::string& name, std::initializer_list<int> ip)
{
    MarqueeComGroup e = Marquee(id, name, 1, 1);
    e.address.ipFlag = 1;
    int k = 0;
    for (int b : ip)
        e.address.ipAddress[k++] = static_cast<uint8_t>(b);
    return e;
}

MarqueeComGroup Group(int id, const std::string& name, std::vector<int> members)
{
    MarqueeComGroup e;
    e.id = id;
    e.name = name;
    e.members = std::move(members);
    return e;
}

TEST(MarqueeDatabase, RecordsAreByteExact)
{
    MarqueeComGroup single = Ethernet(0x0102, "Ab", {10, 0, 0, 5});
    single.address.group = 3;
    single.address.unit = 0x456;
    EXPECT_EQ(ToInts(single.BuildRecord()),
              ToInts(Bytes({0x01, 0x02, 'A', 'b', 0, 0, 1, 0x34, 0x56, 10, 0, 0, 5})));
    const MarqueeComGroup group = Group(7, "G", {1, 0x0203});
    EXPECT_EQ(ToInts(group.BuildRecord()), ToInts(Bytes({0, 7, 'G', 0, 1, 2, 0, 1, 2, 3})));
    EXPECT_EQ(ToInts(Group(9, "", {}).BuildRecord()).size(), 11u);
}

TEST(MarqueeDatabase, SaveAndLoadKeepEveryField)
{
    std::vector<MarqueeComGroup> table = {
        Marquee(1, "Master", 1, 1),
        Ethernet(2, "Hall", {192, 168, 1, 20}),
        Marquee(3, "", 16, 4096),  // 4 and 12 bits are kept
        Marquee(4, "Edge", 15, 4095),
        Group(5, "All", {1, 2, 4}),
    };
    table[1].address.group = 9;
    table[1].address.unit = 33;
    const std::string project = PrivateTempFolder() + "grp.lcm";
    ASSERT_TRUE(ReportModelResult(SaveMarqueeGroups(table, project)));
    std::vector<MarqueeComGroup> read = {Marquee(99, "old", 1, 1)};
    ASSERT_TRUE(ReportModelResult(LoadMarqueeGroups(read, project)));
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[1].address.ipFlag, 1);
    EXPECT_EQ(read[1].address.group, 9);
    EXPECT_EQ(read[1].address.unit, 33);
    EXPECT_EQ(read[1].address.ipAddress[3], 20);
    EXPECT_EQ(read[2].name, "");
    EXPECT_EQ(read[2].address.group, 0);
    EXPECT_EQ(read[2].address.unit, 0);
    EXPECT_EQ(read[3].address.group, 15);
    EXPECT_EQ(read[3].address.unit, 4095);
    EXPECT_EQ(read[4].members, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(BuildMarqueeGroupFile(read), BuildMarqueeGroupFile(table));
}

TEST(MarqueeDatabase, AddressTexts)
{
    const std::vector<MarqueeComGroup> table = {
        Marquee(1, "A", 1, 1), Ethernet(2, "B", {10, 0, 0, 5}), Group(3, "G", {1, 2, 8}),
        Group(4, "Outer", {3, 1}), Group(5, "Gone", {77})};
    EXPECT_EQ(table[0].GetAddressText(table), "1-1");
    EXPECT_EQ(table[2].GetAddressText(table), "1-1; 10.0.0.5");
    EXPECT_EQ(table[3].GetAddressText(table), "1-1; 10.0.0.5; 1-1");
    EXPECT_EQ(table[4].GetAddressText(table), "");
    EXPECT_EQ(Group(0, "", {}).GetAddressText(table), "1-1");  // no members: a marquee
}

TEST(MarqueeDatabase, GroupsThatContainThemselvesEnd)
{
    const std::vector<MarqueeComGroup> table = {
        Marquee(1, "A", 2, 3), Group(2, "Self", {2, 1}), Group(3, "X", {4, 1}), Group(4, "Y", {3})};
    EXPECT_EQ(table[1].GetAddressText(table), "2-3");
    EXPECT_EQ(table[2].GetAddressText(table), "2-3");
    EXPECT_EQ(table[3].GetAddressText(table), "2-3");
}

TEST(MarqueeDatabase, EmptyMemberGroupKeepsItsPlaceInTheText)
{
    const std::vector<MarqueeComGroup> table = {
        Marquee(1, "A", 1, 1), Group(2, "Empty", {77}), Marquee(3, "B", 2, 2),
        Group(4, "G", {1, 2, 3}), Group(5, "Twice", {6, 6, 3}), Group(6, "Inner", {1})};
    EXPECT_EQ(table[3].GetAddressText(table), "1-1; ; 2-2");
    // A group met a second time is expanded once only.
    EXPECT_EQ(table[4].GetAddressText(table), "1-1; 2-2");
}

// The texts of a whole table at once are each entry's own: trees of groups, groups that hold
// themselves, a group met twice, members not in the table, a second entry of one id, and
// texts cut at their most.
TEST(MarqueeDatabase, AddressTextsOfAWholeTableAreEachEntrysOwn)
{
    std::vector<MarqueeComGroup> wide;
    for (int id = 1; id <= 255; ++id)
        wide.push_back(Marquee(id, "", 15, 4000 + id));
    std::vector<int> all(255);
    std::iota(all.begin(), all.end(), 1);
    for (int id = 256; id <= 300; ++id)
        wide.push_back(Group(id, "", all));
    wide.push_back(Group(301, "", {256, 257, 258, 259, 260, 261}));
    const std::vector<std::vector<MarqueeComGroup>> tables = {
        {Marquee(1, "A", 1, 1), Ethernet(2, "B", {10, 0, 0, 5}), Group(3, "G", {1, 2, 8}),
         Group(4, "Outer", {3, 1}), Group(5, "Gone", {77}), Group(6, "Empty", {})},
        {Marquee(1, "A", 2, 3), Group(2, "Self", {2, 1}), Group(3, "X", {4, 1}), Group(4, "Y", {3})},
        {Marquee(1, "A", 1, 1), Group(2, "Empty", {77}), Marquee(3, "B", 2, 2),
         Group(4, "G", {1, 2, 3}), Group(5, "Twice", {6, 6, 3}), Group(6, "Inner", {1})},
        {Group(1, "Outer", {2, 3}), Group(2, "Inner", {4}), Group(3, "Empty", {9}),
         Marquee(4, "A", 3, 3), Group(2, "Second entry of 2", {1, 4}), Marquee(4, "B", 5, 5)},
        wide,
    };
    for (size_t t = 0; t < tables.size(); ++t) {
        const std::vector<std::string> texts = GetAddressTexts(tables[t]);
        ASSERT_EQ(texts.size(), tables[t].size());
        for (size_t k = 0; k < texts.size(); ++k)
            EXPECT_EQ(texts[k], tables[t][k].GetAddressText(tables[t])) << "table " << t << " entry " << k;
    }
    EXPECT_EQ(GetAddressTexts(wide).back().size(), MarqueeComGroup::kMaxAddressText);
}

// A chain as long as the file allows: one group holding the next.
TEST(MarqueeDatabase, LongChainOfGroupsEnds)
{
    std::vector<MarqueeComGroup> table;
    const int depth = 65000;
    for (int id = 1; id < depth; ++id)
        table.push_back(Group(id, "", {id + 1}));
    table.push_back(Marquee(depth, "End", 3, 4));
    EXPECT_EQ(table[0].GetAddressText(table), "3-4");
    const std::vector<std::string> texts = GetAddressTexts(table);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "3-4"), depth);
}

// Groups of 255 members that all name each other: each group is expanded once, so every
// marquee appears once.
TEST(MarqueeDatabase, GroupsNamingEachOtherAreExpandedOnce)
{
    std::vector<MarqueeComGroup> table;
    const int groups = 200;
    for (int g = 1; g <= groups; ++g) {
        std::vector<int> members;
        for (int k = 1; k <= 254; ++k)
            members.push_back((g + k - 1) % groups + 1);
        members.push_back(1000 + g);
        table.push_back(Group(g, "", members));
    }
    for (int g = 1; g <= groups; ++g)
        table.push_back(Marquee(1000 + g, "", g % 16, g));
    const std::string text = table[0].GetAddressText(table);
    for (int g = 1; g <= groups; ++g) {
        const std::string one = std::to_string(g % 16) + "-" + std::to_string(g);
        const size_t at = (" " + text + ";").find(" " + one + ";");
        EXPECT_NE(at, std::string::npos) << one;
    }
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), groups - 1);
}

TEST(MarqueeDatabase, AddressTextStopsAtItsLimit)
{
    std::vector<MarqueeComGroup> table;
    std::vector<int> all;
    for (int k = 1; k <= 255; ++k) {
        table.push_back(Ethernet(k, "", {192, 168, 100, k}));
        all.push_back(k);
    }
    for (int g = 0; g < 10; ++g) {
        std::vector<int> members = all;
        members.resize(254);
        members.push_back(1000 + g + 1);  // the next group of the chain
        table.push_back(Group(1000 + g, "", members));
    }
    table.push_back(Group(1010, "", all));
    const std::string text = table[255].GetAddressText(table);
    EXPECT_EQ(text.size(), MarqueeComGroup::kMaxAddressText);
    EXPECT_EQ(text.compare(0, 32, "192.168.100.1; 192.168.100.2; 19"), 0);
}

TEST(MarqueeDatabase, NamesAndNumbers)
{
    const std::vector<MarqueeComGroup> table = {Marquee(1, "Master", 1, 1), Marquee(2, "master", 1, 2)};
    EXPECT_EQ(GetGroupName(table, 2), "master");
    EXPECT_EQ(GetGroupName(table, 5), "");
    EXPECT_EQ(GetGroupNumber(table, "MASTER"), 1);
    EXPECT_EQ(GetGroupNumber(table, "none"), 0);
    MarqueeComGroup out = Marquee(42, "keep", 1, 1);
    EXPECT_FALSE(FindMarqueeGroup(table, 9, &out));
    EXPECT_EQ(out.id, 42);
    EXPECT_TRUE(table[0].HasMember(1) == false);
}

TEST(MarqueeDatabase, KindTwoReadsAsAGroup)
{
    std::vector<MarqueeComGroup> table;
    ASSERT_TRUE(ParseMarqueeGroupFile(Bytes({1, 0, 0, 4, 'K', 0, 2, 1, 0, 1}), &table));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_TRUE(table[0].IsGroup());
    EXPECT_EQ(table[0].members, (std::vector<int>{1}));
}

TEST(MarqueeDatabase, DamagedFilesKeepTheEntriesBeforeTheDamage)
{
    const std::vector<MarqueeComGroup> table = {Marquee(1, "A", 1, 1), Group(2, "G", {1})};
    const std::string good = BuildMarqueeGroupFile(table);
    // Every cut of the file, and a count larger than the records present.
    for (size_t n = 1; n < good.size(); ++n) {
        std::vector<MarqueeComGroup> read;
        EXPECT_FALSE(ParseMarqueeGroupFile(std::string_view(good).substr(0, n), &read)) << n;
        EXPECT_LE(read.size(), 1u) << n;
    }
    std::string more = good;
    more[0] = 3;
    std::vector<MarqueeComGroup> read;
    EXPECT_FALSE(ParseMarqueeGroupFile(more, &read));
    EXPECT_EQ(read.size(), 2u);

    ScriptedPrompter prompter;
    const std::string project = PrivateTempFolder() + "badgrp.lcm";
    ASSERT_TRUE(WriteFileAtomic(PrivateTempFolder() + "badgrp.grp", more));
    std::vector<MarqueeComGroup> loaded;
    EXPECT_FALSE(ReportModelResult(LoadMarqueeGroups(loaded, project)));
    EXPECT_EQ(loaded.size(), 2u);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error M02_3:  Unable to open message database file (*.msd).");
}

TEST(MarqueeDatabase, MissingAndEmptyFilesKeepTheTable)
{
    ScriptedPrompter prompter;
    std::vector<MarqueeComGroup> table = {Marquee(1, "Master", 1, 1)};
    EXPECT_FALSE(ReportModelResult(LoadMarqueeGroups(table, PrivateTempFolder() + "nogrp.lcm")));
    ASSERT_TRUE(WriteFileAtomic(PrivateTempFolder() + "emptygrp.grp", std::string()));
    EXPECT_TRUE(ReportModelResult(LoadMarqueeGroups(table, PrivateTempFolder() + "emptygrp.lcm")));
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST(MarqueeDatabase, OversizedGroupStaysReadable)
{
    std::vector<int> members(300);
    for (int k = 0; k < 300; ++k)
        members[k] = k + 1;
    const std::vector<MarqueeComGroup> table = {Group(1, "Big", members), Marquee(2, "After", 4, 5)};
    std::vector<MarqueeComGroup> read;
    ASSERT_TRUE(ParseMarqueeGroupFile(BuildMarqueeGroupFile(table), &read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].members.size(), 255u);
    EXPECT_EQ(read[1].name, "After");
}

} // namespace
