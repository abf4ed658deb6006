// Replies that the marquee tools read. Byte 0 picks the reply (its value / 4 is the unsigned
// display format of the monitor list); the rest is the reply:
//   0: monitored values, stored into the nodes of the monitored tags and shown as the Monitor
//      Tags list shows them; only monitored tags get a value;
//   1: the Ethernet settings; the address, mask and gateway read are what the settings write
//      sends back;
//   2: the marquee's clock (7 bytes, missing ones 255), shown as the Time and Date window
//      shows it;
//   3: the memory test's status byte.
#include "CommandSet.h"
#include "FuzzSupport.h"
#include "MarqueeToolDlgs.h"
#include "MonitorValues.h"
#include "Tag.h"
#include "TagTypes.h"
#include "TimeDateDlg.h"

#include <algorithm>
#include <cstring>

namespace {

TagPtrList MonitoredTags()
{
    struct Made {
        uint32_t index;
        uint8_t dataType;
    };
    const Made made[] = {{1, UNSIGNED_INT_16}, {2, DISCRETE},       {3, ASCII_STRING},
                         {4, FLOATING_PT_32},  {5, UNSIGNED_INT_32}, {6, BCD_INT_16},
                         {0x102, SIGNED_INT_8}, {7, NOTHING}};
    TagPtrList tags;
    for (const Made& m : made) {
        auto tag = std::make_unique<Tag>();
        tag->index = m.index;
        tag->dataType = m.dataType;
        tag->charCount = 8;
        tag->kind = TAG_KIND_INTERNAL;
        tags.push_back(std::move(tag));
    }
    return tags;
}

void MonitorReply(const std::vector<uint8_t>& reply, uint32_t format)
{
    static const TagPtrList tags = MonitoredTags();
    MonitorTagData data;
    for (const auto& tag : tags) {
        TagWithValue node;
        node.m_nTagId = tag->index;
        data.m_values.push_back(node);
    }
    const std::vector<uint32_t> stored =
        ApplyMonitorReply(reply.data(), uint32_t(reply.size()), tags, data);
    for (uint32_t index : stored)
        fuzz::Check(data.Find(index) != nullptr, "monitor reply: a value for a tag not watched");
    for (const auto& tag : tags) {
        const TagWithValue* node = data.Find(tag->index);
        fuzz::Check(node->m_strValue.find('\0') == std::string::npos,
                    "monitor reply: a string value holds its zero byte");
        fuzz::Check(!MonitorValueText(*tag, *node, format).empty() || tag->dataType == ASCII_STRING,
                    "monitor reply: a value shows no text");
    }
}

void EthernetSettings(const std::vector<uint8_t>& reply)
{
    uint8_t ip[4], mask[4], gateway[4];
    if (!ParseEthernetSettings(std::string(reply.begin(), reply.end()), ip, mask, gateway))
        return;
    const std::string sent = BuildEthernetSettings(ip, mask, gateway);
    fuzz::Check(sent.size() == 16 && std::memcmp(sent.data(), ip, 4) == 0 &&
                    std::memcmp(sent.data() + 4, mask, 4) == 0 &&
                    std::memcmp(sent.data() + 8, gateway, 4) == 0,
                "Ethernet settings: what is read is not what is written back");
}

void Clock(const std::vector<uint8_t>& reply)
{
    uint8_t bytes[sizeof(MARQUEE_TIME_DATE)];
    std::memset(bytes, 255, sizeof bytes);
    if (!reply.empty())
        std::memcpy(bytes, reply.data(), std::min(reply.size(), sizeof bytes));
    MARQUEE_TIME_DATE clock;
    std::memcpy(&clock, bytes, sizeof clock);
    (void)TimeDateTimeText(clock);
    (void)TimeDateDateText(clock);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const std::vector<uint8_t> reply(data + 1, data + size);
    switch (data[0] % 4) {
    case 0:
        MonitorReply(reply, data[0] / 4);
        break;
    case 1:
        EthernetSettings(reply);
        break;
    case 2:
        Clock(reply);
        break;
    default:
        (void)MemoryTestMessageId(!reply.empty(), reply.empty() ? 0 : reply[0]);
        break;
    }
    return 0;
}
