#pragma once

#include "Tag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MarqueeComGroup;

// The command codes of the marquee. Numbers inside command payloads are big-endian; the
// length fields and checksums of file images, tag frames and the initial-value image are
// little-endian.
enum MSG_CODE : uint8_t {
    MSG_WARM_START = 4,
    MSG_READ_SYSTEM_ATTRIBUTES = 6,
    MSG_WRITE_PROJECT_ATTRIBUTES = 7,
    MSG_START_UPLOAD = 8,
    MSG_CLEAR_MEMORY = 11,
    MSG_READ_TIME_DATE = 12,
    MSG_WRITE_TIME_DATE = 13,
    MSG_READ_MARQUEE_INFO = 18,
    MSG_MEMORY_TEST = 39,
    MSG_WRITE_MESSAGE = 48,
    MSG_READ_MESSAGE = 49,
    MSG_DELETE_MESSAGE = 50,
    MSG_READ_MESSAGE_LIST = 53,
    MSG_WRITE_TAG_VALUE = 55,
    MSG_READ_MONITOR_VALUES = 56,
    MSG_RAM_TO_FLASH = 60,
    MSG_FLASH_TO_RAM = 61,
    MSG_EXECUTE_BOOT = 62,
    MSG_FINISH_FIRMWARE = 63,
    MSG_READ_PLC_STATUS = 84,
    MSG_MONITOR_REQUEST = 85,
    MSG_WRITE_TAG_INITIAL_VALUES = 88,
    MSG_READ_TAG_INITIAL_VALUES = 89,
    MSG_WRITE_PLC_ATTRIBUTES = 91,
    MSG_READ_PLC_ATTRIBUTES = 92,
    MSG_WRITE_TAG_DATABASE = 97,
    MSG_READ_TAG_DATABASE = 98,
    MSG_SET_GROUP_UNIT = 99,
    MSG_WRITE_MARQUEE_GROUPS = 100,
    MSG_READ_MARQUEE_GROUPS = 101,
    MSG_FIRMWARE_CHUNK = 104,
    MSG_SEND_CONTROL_BYTE = 105,
    MSG_WRITE_ETHERNET_SETTINGS = 118,
    MSG_READ_ETHERNET_SETTINGS = 119,
};

// The marquee's clock record; 255 in a byte marks a field that is not set.
struct MARQUEE_TIME_DATE {
    uint8_t by24Hour; // 1: the hour is in 24-hour form
    uint8_t byHour;   // 12-hour form: hours 12-23 as hour - 12 with bit 7 set
    uint8_t byMinute;
    uint8_t bySecond;
    uint8_t byMonth;
    uint8_t byDay;
    uint8_t byYear; // year - 2000
};
static_assert(sizeof(MARQUEE_TIME_DATE) == 7, "MARQUEE_TIME_DATE is 7 bytes on the wire");

// One message stored in the marquee, as its message list names it. The list read fills the
// number only and holds no buffer.
class IMAGE_INFO {
public:
    static constexpr size_t kBufferSize = 260;
    explicit IMAGE_INFO(uint32_t number = 0, bool withBuffer = false);
    IMAGE_INFO(IMAGE_INFO&&) = default;
    IMAGE_INFO& operator=(IMAGE_INFO&&) = default;
    virtual ~IMAGE_INFO() = default;

    uint32_t m_nNumber;
    std::unique_ptr<uint8_t[]> m_pBuffer;
};

// Frame limits fixed by the marquee side.
inline constexpr size_t kTagRecordAreaLimit = 200; // record area of a tag frame: below this
inline constexpr size_t kTagFirstHeaderSize = 26;
inline constexpr size_t kGroupFrameSize = 200;
inline constexpr size_t kGroupFrameHeader = 5;
inline constexpr size_t kFirmwareFrameSize = 203;
inline constexpr size_t kFirmwareDataSize = 200;
inline constexpr uint32_t kInitialValueImageLimit = 65530;

// Frame flags of the tag database and group frames.
enum : uint8_t {
    FRAME_FIRST = 1,
    FRAME_LAST = 2,
};

// ---- File images (no link needed; the wrappers send what these build) ----

// The project attributes image of a project attributes file: its first two bytes give the
// length n; n bytes are sent, the last two holding the type-1 checksum of the others. False
// when the file is shorter than its length or the length is below 4.
bool BuildProjectAttributesImage(const std::string& fileBytes, std::vector<uint8_t>& image);

// Whether a reply to command 6 is a project attributes record a project can be made of: its
// length n (first two bytes) within the reply, a whole record of the attributes layout, and
// the type-1 checksum of its first n - 2 bytes in its last two.
bool IsSealedProjectAttributesImage(const std::vector<uint8_t>& reply);

// The image of a PLC attributes file: the body after the 32-byte header with its first two
// bytes replaced by the length n = file length - 30 (as 0, 0 and a 32-bit length when n is
// above 65535), and the type-1 checksum at the end. False for a file without a body.
bool BuildPlcAttributesImage(const std::string& fileBytes, std::vector<uint8_t>& image);

// The read-back form of a PLC attributes image: a 32-byte header of the PLC's maker and model
// codes, then the image with its length field lowered by 2 and its checksum dropped. False
// when the reply is shorter than its length field says or its checksum is not that of the
// bytes before it.
bool PlcAttributesFileFromImage(const std::vector<uint8_t>& reply, uint8_t maker, uint8_t model,
                                std::string& fileBytes);

// One frame of the tag database write.
struct TAG_DATABASE_FRAME {
    std::vector<uint8_t> bytes;
    uint8_t flags = 0;
    uint32_t placed = 0; // tags placed when this frame is complete
};
// Why the tag database frames could not be built.
enum TAG_FRAMES_RESULT : int {
    TAG_FRAMES_OK = 0,
    TAG_FRAMES_BAD_DATA_TYPE = 1, // a data type without a value size
    TAG_FRAMES_EXPRESSION = 2,    // an expression that cannot be compiled
    TAG_FRAMES_TOO_LONG = 3,      // a record that no frame can hold
};
// The frames of the tag database write, in order: internal tags, PLC 1 tags, PLC 2 tags,
// expression tags (each group in list order). `plc2AddressSize` is 0 with one PLC. Compiles
// every expression tag. On failure `badTag` names the tag at fault.
int BuildTagDatabaseFrames(TagPtrList& tags, unsigned plc1AddressSize, unsigned plc2AddressSize,
                           std::vector<TAG_DATABASE_FRAME>& frames, std::string* badTag = nullptr);

// The tag initial-value image: its length (2 bytes) and the record of every tag with an
// initial value, while the image stays within kInitialValueImageLimit bytes.
std::vector<uint8_t> BuildTagInitialValueImage(const TagPtrList& tags);
// Stores the values of an initial-value image into the tags of `tags` (by index); the walk
// ends at an index that no tag has or a record cut short. False when the length field does
// not match the image.
bool ApplyTagInitialValueImage(const std::vector<uint8_t>& image, TagPtrList& tags);

// The longest name `entry` may have for its record to fit into one marquee group frame; 0
// when not even a name of one character fits (a group of too many marquees).
size_t MarqueeEntryNameLimit(const MarqueeComGroup& entry);
// The most marquees one group's record carries in a frame (with a name of one character).
size_t MarqueeGroupMemberLimit();
// The frames of the marquee group write, each kGroupFrameSize bytes. False, with `badGroup`
// naming it, when a group's record is too long for any frame.
bool BuildMarqueeGroupFrames(const std::vector<MarqueeComGroup>& table,
                             std::vector<std::vector<uint8_t>>& frames,
                             std::string* badGroup = nullptr);
// Appends the records of one group frame read back to `table`; false for a frame shorter
// than its records. *total receives the announced number of groups, *count the records.
bool ParseMarqueeGroupFrame(const std::vector<uint8_t>& frame, std::vector<MarqueeComGroup>& table,
                            unsigned* total, unsigned* count);

// The firmware frames of a file's bytes, each kFirmwareFrameSize bytes.
std::vector<std::vector<uint8_t>> BuildFirmwareFrames(const std::string& fileBytes);
