#include "MarqueeDatabase.h"

#include "AppServices.h"
#include "FileUtil.h"
#include "LineExchangeText.h"
#include "ModelStrings.h"
#include "Text8.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>

namespace {

// The format's limits: one count byte per group, a 16-bit entry count.
constexpr size_t kMaxMembers = 255;
constexpr size_t kMaxEntries = 65535;

void Put(std::string* out, unsigned b) { out->push_back(static_cast<char>(b & 0xFF)); }
uint8_t At(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

} // namespace

std::string MarqueeComInfo::GetAddressText() const
{
    if (ipFlag)
        return FormatString("%d.%d.%d.%d", ipAddress[0], ipAddress[1], ipAddress[2], ipAddress[3]);
    return FormatString("%d-%d", group, unit);
}

std::string MarqueeComInfo::BuildRecord() const
{
    std::string r;
    Put(&r, ipFlag);
    const unsigned word = ((static_cast<unsigned>(group) & 15u) << 12) | (static_cast<unsigned>(unit) & 0xFFFu);
    Put(&r, word >> 8);
    Put(&r, word);
    for (uint8_t b : ipAddress)
        Put(&r, b);
    return r;
}

size_t MarqueeComInfo::ParseRecord(std::string_view in)
{
    if (in.size() < 7)
        return 0;
    ipFlag = At(in, 0);
    const unsigned word = (At(in, 1) << 8) | At(in, 2);
    group = static_cast<int>(word >> 12);
    unit = static_cast<int>(word & 0xFFF);
    for (int k = 0; k < 4; ++k)
        ipAddress[k] = At(in, 3 + k);
    return 7;
}

bool MarqueeComGroup::HasMember(int memberId) const
{
    return IsGroup() && std::find(members.begin(), members.end(), memberId) != members.end();
}

std::string MarqueeComGroup::BuildRecord() const
{
    std::string r;
    Put(&r, static_cast<unsigned>(id) >> 8);
    Put(&r, static_cast<unsigned>(id));
    r += name;
    Put(&r, 0);
    Put(&r, IsGroup() ? 1 : 0);
    if (IsGroup()) {
        const size_t m = std::min(members.size(), kMaxMembers);
        Put(&r, static_cast<unsigned>(m));
        for (size_t k = 0; k < m; ++k) {
            Put(&r, static_cast<unsigned>(members[k]) >> 8);
            Put(&r, static_cast<unsigned>(members[k]));
        }
    } else {
        r += address.BuildRecord();
    }
    return r;
}

size_t MarqueeComGroup::ParseRecord(std::string_view in)
{
    if (in.size() < 2)
        return 0;
    const size_t end = in.find('\0', 2);
    if (end == std::string_view::npos || end + 1 >= in.size())
        return 0;
    size_t p = end + 1;
    const bool isGroup = At(in, p++) != 0;
    std::vector<int> read;
    MarqueeComInfo addr = address;
    if (isGroup) {
        if (p >= in.size())
            return 0;
        const size_t m = At(in, p++);
        if (in.size() - p < 2 * m)
            return 0;
        for (size_t k = 0; k < m; ++k, p += 2)
            read.push_back((At(in, p) << 8) | At(in, p + 1));
    } else {
        const size_t used = addr.ParseRecord(in.substr(p));
        if (used == 0)
            return 0;
        p += used;
    }
    id = (At(in, 0) << 8) | At(in, 1);
    name.assign(in.substr(2, end - 2));
    members.insert(members.end(), read.begin(), read.end());
    address = addr;
    return p;
}

namespace {

// The index of the first entry of each id, as FindMarqueeGroup finds it.
using FirstEntries = std::unordered_map<int, size_t>;

FirstEntries IndexFirstEntries(const std::vector<MarqueeComGroup>& table)
{
    FirstEntries first;
    first.reserve(table.size());
    for (size_t k = 0; k < table.size(); ++k)
        first.emplace(table[k].id, k);
    return first;
}

// The "Address" text of a group (see GetAddressText), with the table's index at hand.
std::string GroupAddressText(const MarqueeComGroup& group,
                             const std::vector<MarqueeComGroup>& table, const FirstEntries& first)
{
    constexpr size_t kMaxAddressText = MarqueeComGroup::kMaxAddressText;
    // The member lists are walked with a stack of their own instead of by recursion, and
    // each group is expanded once: a group met again (a loop, or a second path to it) gives
    // nothing. A group's text starts where its frame starts, so "; " goes between the texts
    // of its members exactly as if each group's text were built on its own.
    struct Frame {
        const std::vector<int>* members;
        size_t next;
        size_t start;  // length of the text when this group's own text began
    };
    std::unordered_set<int> expanded = {group.id};
    std::vector<Frame> stack = {{&group.members, 0, 0}};
    std::string text;
    while (!stack.empty() && text.size() < kMaxAddressText) {
        Frame& frame = stack.back();
        if (frame.next == frame.members->size()) {
            stack.pop_back();
            continue;
        }
        const auto found = first.find((*frame.members)[frame.next++]);
        if (found == first.end())
            continue;  // not in the table
        const MarqueeComGroup& member = table[found->second];
        if (member.IsGroup() && !expanded.insert(member.id).second)
            continue;
        if (text.size() > frame.start)
            text += "; ";
        if (member.IsGroup())
            stack.push_back({&member.members, 0, text.size()});
        else
            text += member.address.GetAddressText();
    }
    if (text.size() > kMaxAddressText)
        text.resize(kMaxAddressText);
    return text;
}

} // namespace

std::string MarqueeComGroup::GetAddressText(const std::vector<MarqueeComGroup>& table) const
{
    if (!IsGroup())
        return address.GetAddressText();
    return GroupAddressText(*this, table, IndexFirstEntries(table));
}

std::vector<std::string> GetAddressTexts(const std::vector<MarqueeComGroup>& table)
{
    const size_t n = table.size();
    const FirstEntries first = IndexFirstEntries(table);
    const auto groupAt = [&](int id) -> const size_t* {
        const auto found = first.find(id);
        return found != first.end() && table[found->second].IsGroup() ? &found->second : nullptr;
    };
    // Where no group is a member twice (in one list or two) and no group holds itself, the
    // groups make trees, and each group's text is the same wherever it is expanded: it is
    // built once, from its members' texts. Elsewhere each group's text is built on its own.
    std::vector<uint8_t> references(n, 0);
    bool trees = true;
    for (size_t k = 0; k < n && trees; ++k)
        for (int member : table[k].members)
            if (const size_t* at = groupAt(member); at && ++references[*at] > 1)
                trees = false;
    // The groups in an order where each comes after its members, by a walk with a stack of
    // its own (a chain of groups may be as long as the table); a group met again while its
    // members are walked holds itself.
    std::vector<size_t> order;
    std::vector<uint8_t> state(n, 0); // 0 not met, 1 on the walk, 2 done
    for (size_t root = 0; root < n && trees; ++root) {
        if (state[root] != 0 || !table[root].IsGroup() || first.at(table[root].id) != root)
            continue;
        std::vector<std::pair<size_t, size_t>> walk = {{root, 0}}; // group, next member
        state[root] = 1;
        while (!walk.empty() && trees) {
            auto& [group, next] = walk.back();
            if (next == table[group].members.size()) {
                state[group] = 2;
                order.push_back(group);
                walk.pop_back();
                continue;
            }
            const size_t* at = groupAt(table[group].members[next++]);
            if (!at || state[*at] == 2)
                continue;
            if (state[*at] == 1)
                trees = false;
            state[*at] = 1;
            walk.emplace_back(*at, 0);
        }
    }

    std::vector<std::string> texts(n);
    if (trees) {
        for (size_t group : order) {
            std::string& text = texts[group];
            for (int member : table[group].members) {
                const auto found = first.find(member);
                if (found == first.end())
                    continue; // not in the table
                const MarqueeComGroup& entry = table[found->second];
                if (!text.empty())
                    text += "; ";
                text += entry.IsGroup() ? texts[found->second] : entry.address.GetAddressText();
                if (text.size() >= MarqueeComGroup::kMaxAddressText)
                    break;
            }
            if (text.size() > MarqueeComGroup::kMaxAddressText)
                text.resize(MarqueeComGroup::kMaxAddressText);
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const MarqueeComGroup& entry = table[k];
        if (!entry.IsGroup())
            texts[k] = entry.address.GetAddressText();
        else if (!trees || first.at(entry.id) != k)
            texts[k] = GroupAddressText(entry, table, first);
    }
    return texts;
}

bool FindMarqueeGroup(const std::vector<MarqueeComGroup>& table, int id, MarqueeComGroup* out)
{
    for (const auto& e : table) {
        if (e.id == id) {
            if (out)
                *out = e;
            return true;
        }
    }
    return false;
}

std::string GetGroupName(const std::vector<MarqueeComGroup>& table, int id)
{
    MarqueeComGroup e;
    return FindMarqueeGroup(table, id, &e) ? e.name : std::string();
}

int GetGroupNumber(const std::vector<MarqueeComGroup>& table, const std::string& name)
{
    for (const auto& e : table)
        if (EqualsNoCase8(e.name, name))
            return e.id;
    return 0;
}

std::string BuildMarqueeGroupFile(const std::vector<MarqueeComGroup>& table)
{
    const size_t count = std::min(table.size(), kMaxEntries);
    std::string bytes;
    Put(&bytes, static_cast<unsigned>(count));
    Put(&bytes, static_cast<unsigned>(count) >> 8);
    for (size_t k = 0; k < count; ++k)
        bytes += table[k].BuildRecord();
    return bytes;
}

bool ParseMarqueeGroupFile(std::string_view bytes, std::vector<MarqueeComGroup>* table)
{
    table->clear();
    if (bytes.size() < 2)
        return false;
    const size_t count = At(bytes, 0) | (At(bytes, 1) << 8);
    size_t p = 2;
    for (size_t k = 0; k < count; ++k) {
        MarqueeComGroup entry;
        const size_t used = entry.ParseRecord(bytes.substr(p));
        if (used == 0)
            return false;
        p += used;
        table->push_back(std::move(entry));
    }
    return true;
}

ModelResult SaveMarqueeGroups(const std::vector<MarqueeComGroup>& table,
                              const std::string& projectPath)
{
    const std::string path = GetProjectFilePath(projectPath, PFK_GRP);
    // A table saved again without a change leaves its file as it is.
    if (!WriteFileAtomicUnlessSame(path, BuildMarqueeGroupFile(table))) {
        ModelResult failed(FileAccessMessage(path, errno));
        return failed.Add(MakeModelMessage(IDS_GRP_FILE_ERROR, MB_ICONERROR));
    }
    return {};
}

ModelResult LoadMarqueeGroups(std::vector<MarqueeComGroup>& table, const std::string& projectPath)
{
    const std::string path = GetProjectFilePath(projectPath, PFK_GRP);
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return ModelResult::Failure();
    if (bytes.empty())
        return {};
    std::vector<MarqueeComGroup> read;
    const bool whole = ParseMarqueeGroupFile(bytes, &read);
    table = std::move(read);
    if (!whole)
        return MakeModelMessage(IDS_GRP_FILE_ERROR, MB_ICONERROR);
    return {};
}
