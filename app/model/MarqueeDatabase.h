#pragma once

#include "ModelResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The communication address of one marquee: its IPv4 address, or its serial group and unit.
class MarqueeComInfo {
public:
    MarqueeComInfo() = default;
    MarqueeComInfo(const MarqueeComInfo&) = default;
    MarqueeComInfo& operator=(const MarqueeComInfo&) = default;
    virtual ~MarqueeComInfo() = default;

    // "a.b.c.d" when the IP flag is set, else "group-unit".
    std::string GetAddressText() const;
    // The 7-byte address record: IP flag, group/unit word (big-endian), IP bytes.
    std::string BuildRecord() const;
    // Reads an address record; returns 7, or 0 when fewer than 7 bytes are given.
    size_t ParseRecord(std::string_view in);

    uint8_t ipFlag = 0;
    uint8_t ipAddress[4] = {0, 0, 0, 0};
    int group = 1;
    int unit = 1;
};

// One entry of the marquee database: a single marquee with its address, or (when it has
// members) a named group of other entries.
class MarqueeComGroup {
public:
    MarqueeComGroup() = default;
    MarqueeComGroup(const MarqueeComGroup&) = default;
    MarqueeComGroup& operator=(const MarqueeComGroup&) = default;
    virtual ~MarqueeComGroup() = default;

    bool IsGroup() const { return !members.empty(); }
    bool HasMember(int memberId) const;

    // The entry record: id (big-endian), name, 0, kind, then the member count and ids
    // (big-endian) of a group or the address record of a single marquee.
    std::string BuildRecord() const;
    // Reads an entry record: replaces id and name and appends the member ids. Returns the
    // bytes used, or 0 when the record runs past the end of `in`.
    size_t ParseRecord(std::string_view in);

    // The "Address" text: a marquee's address, or the texts of a group's members joined by
    // "; " (members that are not in the table, and groups already expanded in this text,
    // give nothing). At most kMaxAddressText bytes: the rest would not show in a list cell.
    std::string GetAddressText(const std::vector<MarqueeComGroup>& table) const;
    static constexpr size_t kMaxAddressText = 8192;

    std::string name;
    std::vector<int> members;
    MarqueeComInfo address;
    int id = 0;
};

// The "Address" text of every entry of `table`, in its order, as GetAddressText gives each
// (in a time that grows with the table, where an entry's own GetAddressText walks it).
std::vector<std::string> GetAddressTexts(const std::vector<MarqueeComGroup>& table);
// The first entry with that id, copied into `out`; false (out untouched) when none has it.
bool FindMarqueeGroup(const std::vector<MarqueeComGroup>& table, int id, MarqueeComGroup* out);
// The name of the entry with that id, "" when none.
std::string GetGroupName(const std::vector<MarqueeComGroup>& table, int id);
// The id of the first entry with that name (without regard to case), 0 when none.
int GetGroupNumber(const std::vector<MarqueeComGroup>& table, const std::string& name);

// The ".grp" file image: entry count (little-endian) and the entry records.
std::string BuildMarqueeGroupFile(const std::vector<MarqueeComGroup>& table);
// Reads a ".grp" image into `table` (emptied first); false when it ends early, the entries
// read before the damage being kept.
bool ParseMarqueeGroupFile(std::string_view bytes, std::vector<MarqueeComGroup>* table);

// The project's ".grp" file. A failed save gives the file error and "Error M02_3". Loading a
// missing file fails without a message and an empty file succeeds, both leaving the table as
// it was; a damaged one keeps the entries before the damage and gives "Error M02_3".
ModelResult SaveMarqueeGroups(const std::vector<MarqueeComGroup>& table,
                              const std::string& projectPath);
ModelResult LoadMarqueeGroups(std::vector<MarqueeComGroup>& table, const std::string& projectPath);
