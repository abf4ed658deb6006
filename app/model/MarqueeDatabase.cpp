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

std::string CMarqueeComInfo::GetAddressText() const
{
    if (ipFlag)
        return FormatString("%d.%d.%d.%d", ipAddress[0], ipAddress[1], ipAddress[2], ipAddress[3]);
    return FormatString("%d-%d", group, unit);
}

std::string CMarqueeComInfo::BuildRecord() const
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

size_t CMarqueeComInfo::ParseRecord(std::string_view in)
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

bool CMarqueeComGroup::HasMember(int memberId) const
{
    return IsGroup() && std::find(members.begin(), members.end(), memberId) != members.end();
}

std::string CMarqueeComGroup::BuildRecord() const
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

size_t CMarqueeComGroup::ParseRecord(std::string_view in)
{
    if (in.size() < 2)
        return 0;
    const size_t end = in.find('\0', 2);
    if (end == std::string_view::npos || end + 1 >= in.size())
        return 0;
    size_t p = end + 1;
    const bool isGroup = At(in, p++) != 0;
    std::vector<int> read;
    CMarqueeComInfo addr = address;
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

std::string CMarqueeComGroup::GetAddressText(const std::vector<CMarqueeComGroup>& table) const
{
    if (!IsGroup())
        return address.GetAddressText();
    // The first entry of each id, as FindMarqueeGroup finds it.
    std::unordered_map<int, size_t> first;
    first.reserve(table.size());
    for (size_t k = 0; k < table.size(); ++k)
        first.emplace(table[k].id, k);

    // The member lists are walked with a stack of their own instead of by recursion, and
    // each group is expanded once: a group met again (a loop, or a second path to it) gives
    // nothing. A group's text starts where its frame starts, so "; " goes between the texts
    // of its members exactly as if each group's text were built on its own.
    struct Frame {
        const std::vector<int>* members;
        size_t next;
        size_t start;  // length of the text when this group's own text began
    };
    std::unordered_set<int> expanded = {id};
    std::vector<Frame> stack = {{&members, 0, 0}};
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
        const CMarqueeComGroup& member = table[found->second];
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

bool FindMarqueeGroup(const std::vector<CMarqueeComGroup>& table, int id, CMarqueeComGroup* out)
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

std::string GetGroupName(const std::vector<CMarqueeComGroup>& table, int id)
{
    CMarqueeComGroup e;
    return FindMarqueeGroup(table, id, &e) ? e.name : std::string();
}

int GetGroupNumber(const std::vector<CMarqueeComGroup>& table, const std::string& name)
{
    for (const auto& e : table)
        if (EqualsNoCase8(e.name, name))
            return e.id;
    return 0;
}

std::string BuildMarqueeGroupFile(const std::vector<CMarqueeComGroup>& table)
{
    const size_t count = std::min(table.size(), kMaxEntries);
    std::string bytes;
    Put(&bytes, static_cast<unsigned>(count));
    Put(&bytes, static_cast<unsigned>(count) >> 8);
    for (size_t k = 0; k < count; ++k)
        bytes += table[k].BuildRecord();
    return bytes;
}

bool ParseMarqueeGroupFile(std::string_view bytes, std::vector<CMarqueeComGroup>* table)
{
    table->clear();
    if (bytes.size() < 2)
        return false;
    const size_t count = At(bytes, 0) | (At(bytes, 1) << 8);
    size_t p = 2;
    for (size_t k = 0; k < count; ++k) {
        CMarqueeComGroup entry;
        const size_t used = entry.ParseRecord(bytes.substr(p));
        if (used == 0)
            return false;
        p += used;
        table->push_back(std::move(entry));
    }
    return true;
}

ModelResult SaveMarqueeGroups(const std::vector<CMarqueeComGroup>& table,
                              const std::string& projectPath)
{
    const std::string path = GetProjectFilePath(projectPath, PFK_GRP);
    if (!WriteFileAtomic(path, BuildMarqueeGroupFile(table))) {
        ModelResult failed(FileAccessMessage(path, errno));
        return failed.Add(MakeModelMessage(IDS_GRP_FILE_ERROR, MB_ICONERROR));
    }
    return {};
}

ModelResult LoadMarqueeGroups(std::vector<CMarqueeComGroup>& table, const std::string& projectPath)
{
    const std::string path = GetProjectFilePath(projectPath, PFK_GRP);
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return ModelResult::Failure();
    if (bytes.empty())
        return {};
    std::vector<CMarqueeComGroup> read;
    const bool whole = ParseMarqueeGroupFile(bytes, &read);
    table = std::move(read);
    if (!whole)
        return MakeModelMessage(IDS_GRP_FILE_ERROR, MB_ICONERROR);
    return {};
}
