// The rules the marquee database dialogs follow: new ids, names, group members and what may be
// deleted.
#include "MarqueeTableRules.h"
#include "MessageList.h"

#include <gtest/gtest.h>

namespace {

MarqueeComGroup Marquee(int id, const std::string& name, int unit = 1) {
    MarqueeComGroup e;
    e.id = id;
    e.name = name;
    e.address.unit = unit;
    return e;
}

MarqueeComGroup Group(int id, const std::string& name, std::vector<int> members) {
    MarqueeComGroup e;
    e.id = id;
    e.name = name;
    e.members = std::move(members);
    return e;
}

MessageList MessagesOn(std::initializer_list<std::pair<int, int>> numberAndEntry, bool powerUp) {
    MessageList list;
    for (auto [number, entry] : numberAndEntry) {
        Message m;
        m.number = static_cast<uint16_t>(number);
        m.type = powerUp ? MSG_TYPE_POWER_UP : MSG_TYPE_EVENT;
        m.marqueeGroupId = static_cast<uint32_t>(entry);
        list.Add(m);
    }
    return list;
}

std::vector<int> Ids(const std::vector<MarqueeComGroup>& table) {
    std::vector<int> ids;
    for (const auto& e : table)
        ids.push_back(e.id);
    return ids;
}

} // namespace

TEST(MarqueeTableRules, NewIdIsTheHighestPlusOneWhateverTheOrder) {
    const struct {
        const char* what;
        std::vector<int> ids;
        int expected;
    } cases[] = {
        {"empty table", {}, 1},          {"ascending", {1, 2, 3}, 4},
        {"highest not last", {5, 2}, 6}, {"highest first of many", {9, 1, 2, 3}, 10},
        {"gaps", {1, 7, 4}, 8},
    };
    for (const auto& c : cases) {
        std::vector<MarqueeComGroup> table;
        for (int id : c.ids)
            table.push_back(Marquee(id, "M" + std::to_string(id)));
        MarqueeTableRules rules(table);
        EXPECT_EQ(rules.NextId(), c.expected) << c.what;
        EXPECT_EQ(rules.Add(Marquee(0, "NEW")), static_cast<int>(c.ids.size())) << c.what;
        EXPECT_EQ(table.back().id, c.expected) << c.what;
    }
}

TEST(MarqueeTableRules, DeletingTheLastEntryFreesItsIdForTheNextOne) {
    std::vector<MarqueeComGroup> table{Marquee(1, "A"), Marquee(2, "B")};
    MarqueeTableRules rules(table);
    ASSERT_TRUE(rules.Remove(2));
    EXPECT_EQ(rules.Add(Marquee(0, "C")), 1);
    EXPECT_EQ(Ids(table), (std::vector<int>{1, 2}));
    EXPECT_FALSE(rules.Remove(99));
}

TEST(MarqueeTableRules, EntryChecksInTheirOrder) {
    std::vector<MarqueeComGroup> table{Marquee(1, "Hall"), Group(2, "Floor", {1})};
    MarqueeTableRules rules(table);
    MarqueeComGroup ip = Marquee(0, "Gate");
    ip.address.ipFlag = 1;
    MarqueeComGroup ipSet = ip;
    ipSet.address.ipAddress[3] = 9;
    ipSet.address.unit = 99999; // the unit of an IP entry is not checked
    MarqueeComGroup emptyIpInUse = ip;
    emptyIpInUse.name = "HALL";
    const struct {
        const char* what;
        MarqueeComGroup entry;
        MARQUEE_ENTRY_CHECK expected;
    } cases[] = {
        {"new name", Marquee(0, "Door"), ENTRY_OK},
        {"empty name", Marquee(0, ""), ENTRY_NAME_EMPTY},
        {"unit 0 (an empty edit)", Marquee(0, "Door", 0), ENTRY_OK},
        {"unit 4095", Marquee(0, "Door", 4095), ENTRY_OK},
        {"unit 4096", Marquee(0, "Door", 4096), ENTRY_UNIT_RANGE},
        {"name of another in other case", Marquee(0, "hALL"), ENTRY_NAME_IN_USE},
        {"name of a group", Marquee(0, "floor"), ENTRY_NAME_IN_USE},
        {"its own name when edited", Marquee(1, "HALL"), ENTRY_OK},
        {"IP 0.0.0.0", ip, ENTRY_IP_ZERO},
        {"IP set", ipSet, ENTRY_OK},
        {"address before the name's use", emptyIpInUse, ENTRY_IP_ZERO},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules.CheckMarquee(c.entry), c.expected) << c.what;

    EXPECT_EQ(rules.CheckGroup(Group(0, "", {})), ENTRY_NAME_EMPTY);
    EXPECT_EQ(rules.CheckGroup(Group(0, "hall", {})), ENTRY_NO_MEMBERS);
    EXPECT_EQ(rules.CheckGroup(Group(0, "hall", {1})), ENTRY_NAME_IN_USE);
    EXPECT_EQ(rules.CheckGroup(Group(2, "FLOOR", {1})), ENTRY_OK);
}

TEST(MarqueeTableRules, GroupMembersExpandGroupsAndDropRepeats) {
    // A, B = group of C and D, C, D, E.
    std::vector<MarqueeComGroup> table{Marquee(1, "A"), Group(2, "B", {3, 4}), Marquee(3, "C"),
                                        Marquee(4, "D"), Marquee(5, "E")};
    MarqueeTableRules rules(table);
    const struct {
        const char* what;
        std::vector<int> rows;
        std::vector<int> expected;
    } cases[] = {
        {"marquee and a group", {1, 2}, {1, 3, 4}},
        {"a marquee twice", {1, 1}, {1}},
        {"group after its member", {3, 2, 5}, {3, 4, 5}},
        {"unknown ids", {77, 5, 0}, {5}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules.ResolveMembers(c.rows), c.expected) << c.what;
}

TEST(MarqueeTableRules, DeleteChecks) {
    using R = MARQUEE_DELETE_CHECK;
    // A (used by message 12), B (used by power-up 3), C (in group G), D (free), G = {C}.
    std::vector<MarqueeComGroup> table{Marquee(1, "A"), Marquee(2, "B"), Marquee(3, "C"),
                                        Marquee(4, "D"), Group(5, "G", {3})};
    MessageList messages = MessagesOn({{4, 0}, {12, 1}, {13, 1}}, false);
    MessageList powerUp = MessagesOn({{3, 2}, {5, 5}}, true);
    MarqueeTableRules rules(table);
    const struct {
        const char* what;
        int id;
        R::Reason reason;
        int number;
        std::string group;
    } cases[] = {
        {"used by a message", 1, R::DELETE_USED_BY_MESSAGE, 12, ""},
        {"used by a power-up message", 2, R::DELETE_USED_BY_POWER_UP, 3, ""},
        {"member of a group", 3, R::DELETE_IN_GROUP, 0, "G"},
        {"free", 4, R::DELETE_ALLOWED, 0, ""},
        {"group used by a power-up message", 5, R::DELETE_USED_BY_POWER_UP, 5, ""},
        {"not in the table", 42, R::DELETE_ALLOWED, 0, ""},
    };
    for (const auto& c : cases) {
        const R check = rules.CheckDelete(c.id, &messages, &powerUp);
        EXPECT_EQ(check.reason, c.reason) << c.what;
        EXPECT_EQ(check.messageNumber, c.number) << c.what;
        EXPECT_EQ(check.groupName, c.group) << c.what;
    }
    EXPECT_EQ(rules.CheckDelete(1, nullptr, nullptr).reason, R::DELETE_ALLOWED);
}

TEST(MarqueeTableRules, TheLastMarqueeIsNeverDeleted) {
    using R = MARQUEE_DELETE_CHECK;
    // Deleting every row one by one, as a multi-row delete does, stops at the last marquee.
    std::vector<MarqueeComGroup> table{Marquee(1, "A"), Marquee(2, "B")};
    MarqueeTableRules rules(table);
    EXPECT_EQ(rules.CheckDelete(1, nullptr, nullptr).reason, R::DELETE_ALLOWED);
    ASSERT_TRUE(rules.Remove(1));
    EXPECT_EQ(rules.CheckDelete(2, nullptr, nullptr).reason, R::DELETE_LAST_MARQUEE);

    // A group alone cannot carry the table: its last single marquee stays.
    std::vector<MarqueeComGroup> withGroup{Marquee(1, "A"), Group(2, "G", {9})};
    MarqueeTableRules groupRules(withGroup);
    EXPECT_EQ(groupRules.CheckDelete(1, nullptr, nullptr).reason, R::DELETE_LAST_MARQUEE);
    EXPECT_EQ(groupRules.CheckDelete(2, nullptr, nullptr).reason, R::DELETE_ALLOWED);

    std::vector<MarqueeComGroup> one{Group(7, "G", {1})};
    EXPECT_EQ(MarqueeTableRules(one).CheckDelete(7, nullptr, nullptr).reason,
              R::DELETE_LAST_MARQUEE);
}
