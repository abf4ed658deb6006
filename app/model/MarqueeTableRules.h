#pragma once

#include "MarqueeDatabase.h"

#include <string>
#include <vector>

class MessageList;

// Why an entry of the marquee database may not be deleted.
struct MARQUEE_DELETE_CHECK {
    enum Reason {
        DELETE_ALLOWED = 0,
        DELETE_LAST_MARQUEE,     // the table would be left without a single marquee
        DELETE_USED_BY_MESSAGE,  // a message shows on it (messageNumber)
        DELETE_USED_BY_POWER_UP, // a power-up message shows on it (messageNumber)
        DELETE_IN_GROUP,         // a marquee group holds it (groupName)
    } reason = DELETE_ALLOWED;
    int messageNumber = 0;
    std::string groupName;
};

// What the marquee editor's OK refuses, in the order it checks.
enum MARQUEE_ENTRY_CHECK : int {
    ENTRY_OK = 0,
    ENTRY_NAME_EMPTY,
    ENTRY_IP_ZERO,     // an entry addressed by IP with the address 0.0.0.0
    ENTRY_UNIT_RANGE,  // a unit above kMaxUnit
    ENTRY_NO_MEMBERS,  // a group without members
    ENTRY_NAME_IN_USE, // another entry has the name (without regard to case)
};

// The rules of editing the marquee database in place: ids of new entries, names, the members
// of a group and what may be deleted. The dialogs of the marquee database ask it and show its
// answers; the table stays the caller's.
class MarqueeTableRules {
public:
    static constexpr int kMaxUnit = 4095;

    explicit MarqueeTableRules(std::vector<MarqueeComGroup>& table) : m_table(table) {}

    // The id a new entry gets: the highest id of the table plus 1, 1 for an empty table.
    int NextId() const;
    // Gives `entry` the next id and appends it; returns its index.
    int Add(MarqueeComGroup entry);
    // Replaces the entry at `index` (its id kept as the entry's own); false out of range.
    bool Replace(int index, const MarqueeComGroup& entry);
    // The index of the entry with that id, -1 when none.
    int IndexOf(int id) const;
    // Removes the entry with that id; false when none has it.
    bool Remove(int id);

    // Whether an entry other than `exceptId` has the name, without regard to case.
    bool IsNameInUse(const std::string& name, int exceptId) const;
    // The checks of a single marquee's OK: name, address or unit, then the name's use.
    MARQUEE_ENTRY_CHECK CheckMarquee(const MarqueeComGroup& entry) const;
    // The checks of a group's OK: name, members, then the name's use.
    MARQUEE_ENTRY_CHECK CheckGroup(const MarqueeComGroup& entry) const;

    // The member ids of a group made of these rows: a row that is a group contributes its
    // members, an id missing from the table nothing; each id once, first occurrence kept.
    std::vector<int> ResolveMembers(const std::vector<int>& rowIds) const;

    // Whether the entry with that id may be deleted now: not the last single marquee, not
    // shown on by a message or a power-up message (first in list order), and (a single
    // marquee) not held by a group. A null list counts as empty.
    MARQUEE_DELETE_CHECK CheckDelete(int id, MessageList* messages, MessageList* powerUp) const;

private:
    std::vector<MarqueeComGroup>& m_table;
};
