#include "MonitorValues.h"

#include "TagTypes.h"
#include "ValueTypes.h"

#include <algorithm>
#include <cstring>

MonitorTagData g_MonitorTagData;

void MonitorTagData::CopyFrom(const MonitorTagData& other)
{
    m_strReadTime = other.m_strReadTime;
    m_nUnsignedFormat = other.m_nUnsignedFormat;
    m_values = other.m_values;
}

TagWithValue* MonitorTagData::Find(uint32_t tagId)
{
    for (TagWithValue& v : m_values)
        if (v.m_nTagId == tagId)
            return &v;
    return nullptr;
}

const TagWithValue* MonitorTagData::Find(uint32_t tagId) const
{
    return const_cast<MonitorTagData*>(this)->Find(tagId);
}

namespace {

const Tag* FindMonitored(const TagPtrList& monitored, uint32_t index)
{
    for (const auto& t : monitored)
        if (t->index == index)
            return t.get();
    return nullptr;
}

// Bytes a tag's value takes in a read reply (a string with its zero byte).
uint32_t ReplyValueSize(const Tag& tag)
{
    if (tag.dataType == ASCII_STRING)
        return tag.charCount + 1;
    return NumericValueSize(tag.dataType);
}

} // namespace

std::vector<uint8_t> BuildMonitorRequest(const TagPtrList& monitored)
{
    std::vector<uint8_t> payload;
    if (monitored.empty())
        return payload;
    payload.push_back(uint8_t(monitored.size()));
    for (const auto& t : monitored) {
        payload.push_back(uint8_t(t->index & 0xFF));
        payload.push_back(uint8_t(t->index >> 8 & 0xFF));
    }
    return payload;
}

bool BuildMonitorReadRequests(const TagPtrList& monitored,
                              std::vector<MONITOR_READ_REQUEST>& requests)
{
    requests.clear();
    MONITOR_READ_REQUEST current;
    auto finish = [&requests, &current]() {
        if (current.tagCount == 0)
            return false;
        current.bytes.insert(current.bytes.begin(), uint8_t(current.tagCount));
        requests.push_back(std::move(current));
        current = MONITOR_READ_REQUEST();
        return true;
    };
    for (const auto& t : monitored) {
        const uint32_t grow = 2 + ReplyValueSize(*t);
        if (current.expectedReply + grow + kMonitorReplyMargin > kMonitorReplyLimit &&
            !finish())
            return false;
        current.bytes.push_back(uint8_t(t->index >> 8 & 0xFF));
        current.bytes.push_back(uint8_t(t->index & 0xFF));
        current.expectedReply += grow;
        ++current.tagCount;
    }
    // A tag too large for any request on its own: the request holding it is refused.
    if (current.tagCount != 0 && current.expectedReply + kMonitorReplyMargin > kMonitorReplyLimit)
        return false;
    if (current.tagCount != 0)
        finish();
    return true;
}

std::vector<uint32_t> ApplyMonitorReply(const uint8_t* reply, uint32_t length,
                                        const TagPtrList& monitored, MonitorTagData& data)
{
    std::vector<uint32_t> stored;
    if (!reply || length < 2)
        return stored;
    uint32_t pos = 1;
    while (pos + 2 <= length) {
        const uint32_t index = uint32_t(reply[pos]) << 8 | reply[pos + 1];
        pos += 2;
        const Tag* tag = FindMonitored(monitored, index);
        const uint32_t type = tag ? uint32_t(tag->dataType) : uint32_t(DISCRETE);
        uint8_t image[4] = {0, 0, 0, 0};
        std::string text;
        if (type == ASCII_STRING) {
            const uint8_t* end = static_cast<const uint8_t*>(
                std::memchr(reply + pos, 0, length - pos));
            if (!end)
                break;  // no zero byte before the end of the reply
            text.assign(reinterpret_cast<const char*>(reply + pos), end - (reply + pos));
            pos = uint32_t(end - reply) + 1;
        } else {
            const uint32_t size = NumericValueSize(type);
            if (size > length - pos)
                break;  // the value runs past the end of the reply
            std::memcpy(image, reply + pos, size);
            pos += size;
        }
        if (!tag)
            continue;
        if (TagWithValue* node = data.Find(index)) {
            std::memcpy(node->m_Value, image, sizeof image);
            node->m_strValue = text;
            stored.push_back(index);
        }
    }
    return stored;
}

std::string MonitorValueText(const Tag& tag, const TagWithValue& node,
                             uint32_t unsignedFormat, ModelResult* report)
{
    if (tag.dataType == ASCII_STRING)
        return node.m_strValue;
    uint32_t format = unsignedFormat;
    const ValueTypeUtilities values(tag.dataType, &format, report);
    std::string text = values.ImageToText(node.m_Value);
    return text.empty() ? "??" : text;
}

int BuildWriteTagValuePayload(const Tag& tag, const std::string& text, uint32_t format,
                              std::vector<uint8_t>& payload)
{
    payload = {1, uint8_t(tag.index >> 8 & 0xFF), uint8_t(tag.index & 0xFF)};
    if (tag.dataType == ASCII_STRING) {
        if (text.size() > tag.charCount)
            return WRITE_VALUE_STRING_TOO_LONG;
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back(0);
        return WRITE_VALUE_OK;
    }
    if (tag.dataType == NOTHING)
        return WRITE_VALUE_OK;
    uint32_t chosen = format;
    const ValueTypeUtilities values(tag.dataType, &chosen);
    if (!values.IsValidValueText(text))
        return WRITE_VALUE_OUT_OF_RANGE;
    uint8_t image[4] = {0, 0, 0, 0};
    values.TextToImage(text, image);
    payload.insert(payload.end(), image, image + NumericValueSize(tag.dataType));
    return WRITE_VALUE_OK;
}
