#pragma once

#include "ModelResult.h"
#include "Tag.h"

#include <cstdint>
#include <string>
#include <vector>

// The value of one monitored tag as the marquee last reported it.
struct TagWithValue {
    uint32_t m_nTagId = 0;                 // the tag index
    uint8_t m_Value[4] = {0, 0, 0, 0};     // value image, least significant byte first
    std::string m_strValue;                // the text of an ASCII_STRING value
};

// The monitored tags with their last values, the time of the last read and the display format
// of unsigned values; kept by the application between openings of the Monitor Tags dialog.
class MonitorTagData {
public:
    MonitorTagData() = default;
    virtual ~MonitorTagData() = default;

    void RemoveAll() { m_values.clear(); }
    // Replaces read time, format and values with copies of `other`'s.
    void CopyFrom(const MonitorTagData& other);
    // The node of a tag index; null when the tag is not monitored.
    TagWithValue* Find(uint32_t tagId);
    const TagWithValue* Find(uint32_t tagId) const;

    std::string m_strReadTime = "#";
    uint32_t m_nUnsignedFormat = 0;
    std::vector<TagWithValue> m_values;
};

// The monitored set of the whole run; releasing the project empties its values.
extern MonitorTagData g_MonitorTagData;

// At most this many tags are monitored at a time.
inline constexpr int kMaxMonitoredTags = 100;
// A read request's expected reply plus this margin stays within kMonitorReplyLimit bytes.
inline constexpr uint32_t kMonitorReplyMargin = 10;
inline constexpr uint32_t kMonitorReplyLimit = 250;

// The payload that tells the marquee which tags to watch: [count][index, low byte first]...
// Empty for no tags.
std::vector<uint8_t> BuildMonitorRequest(const TagPtrList& monitored);

// One read of monitored values: [count][index, high byte first]... and the reply size it
// expects (1 + per tag 2 + value size, or 3 + character count for a string).
struct MONITOR_READ_REQUEST {
    std::vector<uint8_t> bytes;
    uint32_t expectedReply = 1;
    uint32_t tagCount = 0;
};
// Splits the monitored tags into read requests whose expected reply plus the margin stays
// within the limit. False when a tag fits into no request (a request would hold no tag).
bool BuildMonitorReadRequests(const TagPtrList& monitored,
                              std::vector<MONITOR_READ_REQUEST>& requests);

// Stores the values of a read reply into `data`: from byte 1 on, each entry is a tag index
// (high byte first) and the tag's value (its data type's size, or a string up to and
// including its zero byte). An index not in `monitored` is taken as a one-byte value. Every
// length is checked: an entry that runs past the end of the reply (a value cut short, a
// string without its zero byte) ends the walk and is not stored. Returns the indexes of the
// tags whose values were stored, in reply order.
std::vector<uint32_t> ApplyMonitorReply(const uint8_t* reply, uint32_t length,
                                        const TagPtrList& monitored, MonitorTagData& data);

// The text a monitored tag shows for its value node: a string's text, else the image in the
// unsigned display format where the data type allows a choice (its natural format where not);
// "??" for an empty text of a non-string tag. A type without value classes adds "Error T08"
// to *report (when given).
std::string MonitorValueText(const Tag& tag, const TagWithValue& node,
                             uint32_t unsignedFormat, ModelResult* report = nullptr);

// Why a typed value cannot be written.
enum WRITE_VALUE_RESULT : int {
    WRITE_VALUE_OK = 0,
    WRITE_VALUE_STRING_TOO_LONG = 1,  // more characters than the string tag holds
    WRITE_VALUE_OUT_OF_RANGE = 2,     // does not parse, or outside the type's range
};
// The write-tag-value payload of `text` typed in display format `format`: [1][index, high
// byte first][value bytes, least significant first; a string's characters and a zero byte].
int BuildWriteTagValuePayload(const Tag& tag, const std::string& text, uint32_t format,
                              std::vector<uint8_t>& payload);
