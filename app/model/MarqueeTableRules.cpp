#include "MarqueeTableRules.h"

#include "MessageList.h"
#include "Text8.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The number of the first message of the list shown on entry `id`; -1 when none.
int FirstMessageOn(MessageList* list, int id) {
    if (!list)
        return -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        const Message m = list->GetAt(i);
        if (m.marqueeGroupId == static_cast<uint32_t>(id))
            return m.number;
    }
    return -1;
}

} // namespace

int MarqueeTableRules::NextId() const {
    // The highest id, not the last entry's: a table read from a file or a marquee need not
    // hold its ids in ascending order, and a repeated id would merge two entries.
    int highest = 0;
    for (const auto& e : m_table)
        highest = std::max(highest, e.id);
    return highest + 1;
}

int MarqueeTableRules::Add(MarqueeComGroup entry) {
    entry.id = NextId();
    m_table.push_back(std::move(entry));
    return static_cast<int>(m_table.size()) - 1;
}

bool MarqueeTableRules::Replace(int index, const MarqueeComGroup& entry) {
    if (index < 0 || index >= static_cast<int>(m_table.size()))
        return false;
    m_table[static_cast<size_t>(index)] = entry;
    return true;
}

int MarqueeTableRules::IndexOf(int id) const {
    for (size_t i = 0; i < m_table.size(); ++i)
        if (m_table[i].id == id)
            return static_cast<int>(i);
    return -1;
}

bool MarqueeTableRules::Remove(int id) {
    const int index = IndexOf(id);
    if (index < 0)
        return false;
    m_table.erase(m_table.begin() + index);
    return true;
}

bool MarqueeTableRules::IsNameInUse(const std::string& name, int exceptId) const {
    return std::any_of(m_table.begin(), m_table.end(), [&](const MarqueeComGroup& e) {
        return e.id != exceptId && EqualsNoCase8(e.name, name);
    });
}

MARQUEE_ENTRY_CHECK MarqueeTableRules::CheckMarquee(const MarqueeComGroup& entry) const {
    if (entry.name.empty())
        return ENTRY_NAME_EMPTY;
    if (entry.address.ipFlag) {
        const uint8_t* ip = entry.address.ipAddress;
        if ((ip[0] | ip[1] | ip[2] | ip[3]) == 0)
            return ENTRY_IP_ZERO;
    } else if (entry.address.unit < 0 || entry.address.unit > kMaxUnit) {
        return ENTRY_UNIT_RANGE;
    }
    if (IsNameInUse(entry.name, entry.id))
        return ENTRY_NAME_IN_USE;
    return ENTRY_OK;
}

MARQUEE_ENTRY_CHECK MarqueeTableRules::CheckGroup(const MarqueeComGroup& entry) const {
    if (entry.name.empty())
        return ENTRY_NAME_EMPTY;
    if (entry.members.empty())
        return ENTRY_NO_MEMBERS;
    if (IsNameInUse(entry.name, entry.id))
        return ENTRY_NAME_IN_USE;
    return ENTRY_OK;
}

std::vector<int> MarqueeTableRules::ResolveMembers(const std::vector<int>& rowIds) const {
    std::vector<int> members;
    std::unordered_set<int> seen;
    const auto take = [&](int id) {
        if (seen.insert(id).second)
            members.push_back(id);
    };
    for (int id : rowIds) {
        const int index = IndexOf(id);
        if (index < 0)
            continue;
        const MarqueeComGroup& row = m_table[static_cast<size_t>(index)];
        if (row.IsGroup()) {
            for (int member : row.members)
                take(member);
        } else {
            take(id);
        }
    }
    return members;
}

MARQUEE_DELETE_CHECK MarqueeTableRules::CheckDelete(int id, MessageList* messages,
                                                     MessageList* powerUp) const {
    MARQUEE_DELETE_CHECK check;
    const int index = IndexOf(id);
    if (index < 0)
        return check;
    const MarqueeComGroup& entry = m_table[static_cast<size_t>(index)];
    // The table always keeps one single marquee: the messages need somewhere to show.
    const bool otherMarquee =
        std::any_of(m_table.begin(), m_table.end(),
                    [&](const MarqueeComGroup& e) { return e.id != id && !e.IsGroup(); });
    if (m_table.size() < 2 || (!entry.IsGroup() && !otherMarquee)) {
        check.reason = MARQUEE_DELETE_CHECK::DELETE_LAST_MARQUEE;
        return check;
    }
    if (const int n = FirstMessageOn(messages, id); n >= 0) {
        check.reason = MARQUEE_DELETE_CHECK::DELETE_USED_BY_MESSAGE;
        check.messageNumber = n;
        return check;
    }
    if (const int n = FirstMessageOn(powerUp, id); n >= 0) {
        check.reason = MARQUEE_DELETE_CHECK::DELETE_USED_BY_POWER_UP;
        check.messageNumber = n;
        return check;
    }
    if (!entry.IsGroup()) {
        for (const auto& e : m_table) {
            if (e.id != id && e.HasMember(id)) {
                check.reason = MARQUEE_DELETE_CHECK::DELETE_IN_GROUP;
                check.groupName = e.name;
                return check;
            }
        }
    }
    return check;
}
