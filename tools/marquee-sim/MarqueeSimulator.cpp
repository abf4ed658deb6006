#include "MarqueeSimulator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <deque>
#include <list>
#include <optional>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace marqueesim {

namespace {

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

constexpr size_t kSendGroup = 65536;  // reply bytes made between two writes
// The count block that opens a tag database image: highest index, internal tags, PLC 1 tags
// and address size, PLC 2 tags and address size, expression tags.
constexpr size_t kTagImageCountBytes = 12;
// A request payload above this size is bulk: only the newest such payload is kept in the
// history, so that a long bulk transfer reuses one buffer.
constexpr size_t kBulkPayload = 65536;

void SetNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// One peer: a TCP client or the pseudo-terminal.
struct Peer {
    int fd = -1;
    bool pty = false;
    bool modemCommandMode = false;
    std::string modemLine;
    linkframe::FrameReader reader;
    linkframe::MessageAssembler assembler;
    std::vector<uint8_t> out;
    size_t outAt = 0;
};

uint8_t StoreImage(const char* name, MarqueeState& s, const SimRequest& r)
{
    s.images[name] = r.payload;
    return SIM_OK;
}

uint8_t ReturnImage(const char* name, MarqueeState& s, std::vector<uint8_t>& reply)
{
    auto it = s.images.find(name);
    if (it == s.images.end())
        return SIM_IMAGE_NOT_FOUND;
    reply = it->second;
    return SIM_OK;
}

std::string PlcImageName(const char* what, const SimRequest& r)
{
    return std::string(what) + " " + std::to_string(r.header.plcNum);
}

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A file image (commands 7 and 91): its length field (2 bytes, or 0, 0 and 4 bytes) must
// equal its size, and its last two bytes the type-1 checksum of the others.
uint8_t CheckFileImage(const std::vector<uint8_t>& image, bool wideLength)
{
    if (image.size() < 4)
        return SIM_BAD_LENGTH;
    uint32_t n = Le16(image.data());
    if (wideLength && n == 0) {
        if (image.size() < 8)
            return SIM_BAD_LENGTH;
        n = Le32(image.data() + 2);
    }
    if (n != image.size())
        return SIM_BAD_LENGTH;
    const uint16_t sum = linkframe::Checksum1(image.data(), image.size() - 2);
    if (Le16(image.data() + image.size() - 2) != sum)
        return SIM_CHECKSUM;
    return SIM_OK;
}

// A message record (command 48): a 24-bit length equal to its size and bytes that sum to 0
// modulo 256.
uint8_t CheckMessageRecord(const std::vector<uint8_t>& record)
{
    if (record.size() < 4 || (Le16(record.data()) | uint32_t(record[2]) << 16) != record.size())
        return SIM_BAD_LENGTH;
    unsigned sum = 0;
    for (uint8_t b : record)
        sum += b;
    return (sum & 0xFF) == 0 ? SIM_OK : SIM_CHECKSUM;
}

// One frame of the tag database write: the first (flag 1) opens a new image with the
// 12 bytes of counts of its 26-byte header; the record areas follow one another; the last
// (flag 2) stores the image when the records received make up the announced counts.
uint8_t TakeTagFrame(MarqueeState& s, const SimRequest& r)
{
    const auto& p = r.payload;
    const uint8_t flags = r.header.frameFlags;
    size_t at = 0;
    if (flags & 1) {
        if (p.size() < 26)
            return SIM_BAD_LENGTH;
        s.tagImageBuild.assign(p.begin() + 1, p.begin() + 13);
        s.tagRecordsAnnounced = Le16(p.data() + 3) + Le16(p.data() + 5) + Le16(p.data() + 8) +
                                Le16(p.data() + 11);
        s.tagRecordsReceived = 0;
        s.tagWriteOpen = true;
        at = 25;
    } else if (!s.tagWriteOpen) {
        return SIM_BAD_FORMAT;
    }
    if (p.size() <= at || p.size() - at - 1 >= 200) {
        s.tagWriteOpen = false;
        return SIM_BAD_LENGTH;  // a record area must stay under 200 bytes
    }
    s.tagRecordsReceived += p[at];
    s.tagImageBuild.insert(s.tagImageBuild.end(), p.begin() + ptrdiff_t(at) + 1, p.end());
    if (flags & 2) {
        s.tagWriteOpen = false;
        if (s.tagRecordsReceived != s.tagRecordsAnnounced)
            return SIM_BAD_FORMAT;
        s.images["tag database"] = std::move(s.tagImageBuild);
        s.tagImageBuild.clear();
    }
    return SIM_OK;
}

// One 203-byte firmware frame: sequence, flags, data length, 200 data bytes.
uint8_t TakeFirmwareFrame(MarqueeState& s, const SimRequest& r)
{
    const auto& p = r.payload;
    if (p.size() != 203 || p[2] > 200)
        return SIM_BAD_LENGTH;
    unsigned expected = (s.firmwareSequence + 1) & 0xFF;
    if (p[1] & 1) {
        s.firmwareBuild.clear();
        expected = 1;
    } else if (s.firmwareSequence == 0) {
        return SIM_BAD_FORMAT;  // no file under way
    }
    if (p[0] != expected)
        return SIM_BAD_FORMAT;
    s.firmwareSequence = expected;
    s.firmwareBuild.insert(s.firmwareBuild.end(), p.begin() + 3, p.begin() + 3 + p[2]);
    if (p[1] & 2) {
        s.images["firmware file"] = std::move(s.firmwareBuild);
        s.firmwareBuild.clear();
        s.firmwareSequence = 0;
    }
    return SIM_OK;
}

// The PLC codes a loaded driver names (kDriverIdentityMark, maker, model) go into the
// information block's fields of its PLC; a driver without them changes nothing.
void TakeDriverIdentity(MarqueeState& s, int plc, const std::vector<uint8_t>& data)
{
    const size_t mark = sizeof kDriverIdentityMark - 1;
    if ((plc != 1 && plc != 2) || data.size() < mark + 2 ||
        !std::equal(kDriverIdentityMark, kDriverIdentityMark + mark, data.begin()))
        return;
    s.info[plc == 1 ? INFO_PLC1_MAKER : INFO_PLC2_MAKER] = data[mark];
    s.info[plc == 1 ? INFO_PLC1_MODEL : INFO_PLC2_MODEL] = data[mark + 1];
    constexpr size_t kRevisionByte = 8;
    if (data.size() > kRevisionByte)
        s.info[plc == 1 ? INFO_PLC1_DRIVER_REV : INFO_PLC2_DRIVER_REV] = data[kRevisionByte];
}

// Writes S2 records of 32 data bytes from address 0x10000: `head` first, then each byte the
// low byte of its address plus `seed`.
bool WriteDriverRecords(const std::string& path, uint32_t bytes, uint8_t seed,
                        const std::vector<uint8_t>& head)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path);
    for (uint32_t addr = 0x10000; addr < 0x10000 + bytes; addr += 32) {
        std::vector<uint8_t> b = {uint8_t(4 + 32), uint8_t(addr >> 16), uint8_t(addr >> 8),
                                  uint8_t(addr)};
        for (uint32_t i = 0; i < 32; ++i) {
            const uint32_t at = addr - 0x10000 + i;
            b.push_back(at < head.size() ? head[at] : uint8_t(seed + addr + i));
        }
        unsigned sum = 0;
        for (uint8_t x : b)
            sum += x;
        b.push_back(uint8_t(~sum));
        out << "S2";
        for (uint8_t x : b) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", x);
            out << hex;
        }
        out << "\n";
    }
    out.close();
    return bool(out);
}

std::vector<uint8_t> DriverIdentity(uint8_t maker, uint8_t model)
{
    return {uint8_t(kDriverIdentityMark[0]), uint8_t(kDriverIdentityMark[1]),
            uint8_t(kDriverIdentityMark[2]), maker, model};
}

} // namespace

void MarqueeState::SetInfo32(size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        info[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

std::array<uint8_t, INFO_SIZE> DefaultInfo()
{
    MarqueeState s;
    s.info[INFO_DEVICE_TYPE] = 209;
    s.info[INFO_HARDWARE_REV] = 'A';
    s.info[INFO_BOOT_REV_LETTER] = 'D';
    s.info[INFO_BOOT_REV_NUMBER] = 1;
    s.info[INFO_EXEC_REV_LETTER] = 'B';
    s.info[INFO_EXEC_REV_NUMBER] = 4;
    s.SetInfo32(INFO_EXEC_FLASH, 1048576);
    s.SetInfo32(INFO_USER_FLASH, 524288);
    s.SetInfo32(INFO_USER_MEMORY, 524288);
    s.SetInfo32(INFO_FREE_MEMORY, 524288);
    s.SetInfo32(INFO_SYSTEM_MEMORY, 65536);
    s.SetInfo32(INFO_DRIVER_MEMORY, 65536);
    return s.info;
}

std::vector<uint8_t> DefaultAttributesImage()
{
    std::vector<uint8_t> r(66, 0);
    r[0] = 66;
    r[2] = 2;  // record version of the newer models
    const uint8_t defaults[][2] = {{33, 5}, {34, 99}, {35, 5}, {36, 99}, {39, 3}, {41, 1},
                                   {43, 1}, {44, 1}, {46, 2}, {47, 1}, {48, 4}, {51, 2},
                                   {54, 1}, {55, 1}, {56, 4}, {57, 5}, {58, 5}, {59, 10},
                                   {60, 0xF4}, {61, 1}};
    for (const auto& d : defaults)
        r[d[0]] = d[1];
    const uint16_t sum = linkframe::Checksum1(r.data(), r.size() - 2);
    r[64] = uint8_t(sum & 0xFF);
    r[65] = uint8_t(sum >> 8);
    return r;
}

std::map<uint8_t, Handler> DefaultHandlers()
{
    std::map<uint8_t, Handler> t;
    t[4] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>&) -> uint8_t {
        ++s.warmStarts;
        return SIM_OK;
    };
    t[6] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>& reply) -> uint8_t {
        return ReturnImage("system attributes", s, reply);
    };
    t[7] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (const uint8_t status = CheckFileImage(r.payload, false))
            return status;
        return StoreImage("system attributes", s, r);
    };
    t[8] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() != 1)
            return SIM_BAD_LENGTH;
        ++s.startUploads;
        return SIM_OK;
    };
    // Clearing the memory leaves a marquee without a program and with default attributes.
    t[11] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload != std::vector<uint8_t>(6, 1))
            return SIM_BAD_FORMAT;
        ++s.memoryClears;
        s.messages.clear();
        s.groupFrames.clear();
        s.images.clear();
        s.images["system attributes"] = DefaultAttributesImage();
        // No program: no PLC to report.
        for (size_t at : {INFO_PLC1_MAKER, INFO_PLC1_MODEL, INFO_PLC2_MAKER, INFO_PLC2_MODEL})
            s.info[at] = 0;
        return SIM_OK;
    };
    t[12] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>& reply) -> uint8_t {
        reply.assign(s.clock.begin(), s.clock.end());
        return SIM_OK;
    };
    t[13] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() != s.clock.size())
            return SIM_BAD_LENGTH;
        std::copy(r.payload.begin(), r.payload.end(), s.clock.begin());
        return SIM_OK;
    };
    // The memory fields tell what the marquee holds: its program, and its user memory less
    // that program.
    t[18] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>& reply) -> uint8_t {
        const uint32_t program = ProgramBytes(s);
        const uint32_t user = Le32(s.info.data() + INFO_USER_MEMORY);
        s.SetInfo32(INFO_USER_PROGRAM, program);
        s.SetInfo32(INFO_FREE_MEMORY, user > program ? user - program : 0);
        reply.assign(s.info.begin(), s.info.end());
        return SIM_OK;
    };
    t[39] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>& reply) -> uint8_t {
        if (r.payload.size() != 1)
            return SIM_BAD_LENGTH;
        s.memoryTests.push_back(r.payload[0]);
        reply.assign(s.memoryTestReply.begin(), s.memoryTestReply.end());
        return SIM_OK;
    };
    t[48] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (const uint8_t status = CheckMessageRecord(r.payload))
            return status;
        s.messages[r.header.screenId] = r.payload;
        return SIM_OK;
    };
    t[49] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>& reply) -> uint8_t {
        if (r.payload.size() != 2)
            return SIM_BAD_LENGTH;
        auto it = s.messages.find(Get16(r.payload.data()));
        if (it == s.messages.end())
            return SIM_IMAGE_NOT_FOUND;
        reply = it->second;
        return SIM_OK;
    };
    t[50] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() != 2)
            return SIM_BAD_LENGTH;
        s.messages.erase(Get16(r.payload.data()));
        return SIM_OK;
    };
    t[53] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>& reply) -> uint8_t {
        if (r.payload.size() != 4)
            return SIM_BAD_LENGTH;
        const uint16_t first = Get16(r.payload.data());
        const uint16_t last = Get16(r.payload.data() + 2);
        for (auto it = s.messages.lower_bound(first); it != s.messages.end() && it->first <= last;
             ++it) {
            reply.push_back(uint8_t(it->first >> 8));
            reply.push_back(uint8_t(it->first));
        }
        // A marquee that holds no message of the range has no list to give.
        return reply.empty() ? SIM_IMAGE_NOT_FOUND : SIM_OK;
    };
    // Write tag value: [1][index, high byte first][value].
    t[55] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        s.tagValueWrites.push_back(r.payload);
        if (r.payload.size() >= 3 && r.payload[0] == 1)
            s.tagValues[Get16(r.payload.data() + 1)].assign(r.payload.begin() + 3,
                                                           r.payload.end());
        return SIM_OK;
    };
    // Read monitored values: [count][index, high byte first]... answered with [count] and,
    // for each index with a value, the index and the value.
    t[56] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>& reply) -> uint8_t {
        if (!s.monitorValues.empty()) {
            reply = s.monitorValues;
            return SIM_OK;
        }
        if (r.payload.empty() || r.payload.size() != 1u + 2u * r.payload[0])
            return SIM_BAD_LENGTH;
        reply.push_back(0);
        for (size_t i = 1; i + 1 < r.payload.size(); i += 2) {
            auto it = s.tagValues.find(Get16(r.payload.data() + i));
            if (it == s.tagValues.end())
                continue;
            reply.push_back(r.payload[i]);
            reply.push_back(r.payload[i + 1]);
            reply.insert(reply.end(), it->second.begin(), it->second.end());
            ++reply[0];
        }
        return SIM_OK;
    };
    t[60] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>&) -> uint8_t {
        ++s.ramToFlash;
        s.flashMessages = s.messages;
        s.flashImages = s.images;
        s.flashGroupFrames = s.groupFrames;
        return SIM_OK;
    };
    t[61] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>&) -> uint8_t {
        ++s.flashToRam;
        s.messages = s.flashMessages;
        s.images = s.flashImages;
        s.groupFrames = s.flashGroupFrames;
        return SIM_OK;
    };
    t[62] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>&) -> uint8_t {
        ++s.executeBoots;
        return SIM_OK;
    };
    t[63] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>&) -> uint8_t {
        ++s.firmwareFinishes;
        return SIM_OK;
    };
    t[84] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>& reply) -> uint8_t {
        reply = {uint8_t(s.plcStatus & 0xFF), uint8_t(s.plcStatus >> 8)};
        return SIM_OK;
    };
    t[85] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        s.monitorRequests.push_back(r.payload);
        return SIM_OK;
    };
    t[88] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() < 2 || Le16(r.payload.data()) != r.payload.size())
            return SIM_BAD_LENGTH;
        return StoreImage("tag initial values", s, r);
    };
    // A marquee without initial values answers with an image of no record.
    t[89] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>& reply) -> uint8_t {
        if (ReturnImage("tag initial values", s, reply) != SIM_OK)
            reply = {2, 0};
        return SIM_OK;
    };
    t[91] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (const uint8_t status = CheckFileImage(r.payload, true))
            return status;
        s.images[PlcImageName("plc attributes", r)] = r.payload;
        return SIM_OK;
    };
    t[92] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>& reply) -> uint8_t {
        return ReturnImage(PlcImageName("plc attributes", r).c_str(), s, reply);
    };
    t[97] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        return TakeTagFrame(s, r);
    };
    // A marquee without a tag database (a program without tags sends none) answers with an
    // image of no record: its counts, all 0.
    t[98] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>& reply) -> uint8_t {
        if (ReturnImage("tag database", s, reply) != SIM_OK)
            reply.assign(kTagImageCountBytes, 0);
        return SIM_OK;
    };
    t[99] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() != 2)
            return SIM_BAD_LENGTH;
        s.groupAndUnit = Get16(r.payload.data());
        return SIM_OK;
    };
    // Marquee groups: 200-byte frames numbered from 1, kept as received.
    t[100] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        const auto& p = r.payload;
        if (p.size() != 200)
            return SIM_BAD_LENGTH;
        if (p[1] & 1)
            s.groupFrames.clear();
        if (p[0] != s.groupFrames.size() + 1)
            return SIM_BAD_FORMAT;
        s.groupFrames.push_back(p);
        return SIM_OK;
    };
    t[101] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>& reply) -> uint8_t {
        if (r.payload.size() != 2 || r.payload[0] == 0)
            return SIM_BAD_LENGTH;
        if (s.groupFrames.empty() && r.payload[0] == 1) {
            reply = {1, 3, 0, 0, 0};  // no groups
            return SIM_OK;
        }
        if (r.payload[0] > s.groupFrames.size())
            return SIM_IMAGE_NOT_FOUND;
        reply = s.groupFrames[r.payload[0] - 1u];
        return SIM_OK;
    };
    t[104] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        return TakeFirmwareFrame(s, r);
    };
    t[105] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() != 1)
            return SIM_BAD_LENGTH;
        s.controlBytes.push_back(r.payload[0]);
        return SIM_OK;
    };
    t[118] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.empty())
            return SIM_BAD_LENGTH;
        s.ethernetWrites.push_back(r.payload);
        if (r.payload[0] == 1 && r.payload.size() >= 13) {
            if (s.ethernetSettings.size() < 18)
                s.ethernetSettings.resize(18);
            std::copy(r.payload.begin() + 1, r.payload.begin() + 13,
                      s.ethernetSettings.begin() + 6);
        }
        return SIM_OK;
    };
    t[119] = [](MarqueeState& s, const SimRequest&, std::vector<uint8_t>& reply) -> uint8_t {
        reply = s.ethernetSettings;
        return SIM_OK;
    };
    // Loading a driver or firmware file: begin (kind, PLC, total, start address, extension),
    // blocks (address, data), end (total, 16-bit byte sum).
    t[0xE0] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() < 10)
            return SIM_BAD_LENGTH;
        const uint32_t start = Get32(r.payload.data() + 6);
        if (s.expectedLoadAddress != 0 && start != s.expectedLoadAddress)
            return SIM_START_ADDRESS;
        s.loadName = r.payload[0] == 1 ? "driver " + std::to_string(r.payload[1]) : "firmware";
        s.loadTotal = Get32(r.payload.data() + 2);
        s.loadData.clear();
        return SIM_OK;
    };
    t[0xE1] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() < 4 || s.loadName.empty())
            return SIM_BAD_LENGTH;
        s.loadData.insert(s.loadData.end(), r.payload.begin() + 4, r.payload.end());
        return s.loadData.size() <= s.loadTotal ? SIM_OK : SIM_BAD_LENGTH;
    };
    t[0xE2] = [](MarqueeState& s, const SimRequest& r, std::vector<uint8_t>&) -> uint8_t {
        if (r.payload.size() != 6 || s.loadName.empty())
            return SIM_BAD_LENGTH;
        const uint16_t sum = linkframe::Checksum1(s.loadData.data(), s.loadData.size());
        if (Get32(r.payload.data()) != s.loadData.size() ||
            uint16_t(r.payload[4] << 8 | r.payload[5]) != sum)
            return uint8_t(1);  // checksum error
        if (s.loadName.rfind("driver ", 0) == 0)
            TakeDriverIdentity(s, std::atoi(s.loadName.c_str() + 7), s.loadData);
        s.images[s.loadName] = std::move(s.loadData);
        s.loadName.clear();
        s.loadData.clear();
        return SIM_OK;
    };
    return t;
}

struct MarqueeSimulator::Impl {
    mutable std::mutex lock;
    MarqueeState state;
    std::map<uint8_t, Handler> handlers = DefaultHandlers();
    std::list<std::pair<unsigned, SimFault>> faults;  // commands still to come, fault
    // The latest requests, oldest first: at most historyRequests of them, and only the last
    // historyPayloads with their payloads. receivedTotal counts every request ever taken.
    std::deque<SimRequest> received;
    size_t receivedTotal = 0;
    size_t lastBulk = 0;  // the number (receivedTotal) of the newest request with a bulk payload
    size_t historyRequests = kDefaultHistoryRequests;
    size_t historyPayloads = kDefaultHistoryPayloads;
    std::vector<std::string> modemCommands;
    bool modemOnPty = false;

    int listenFd = -1;
    uint16_t tcpPort = 0;
    int ptyMaster = -1;
    int ptySlave = -1;
    std::string ptyPath;
    int wake[2] = {-1, -1};
    std::vector<std::unique_ptr<Peer>> peers;
    std::vector<uint8_t> replyBuffer;
    std::thread thread;
    bool running = false;

    void EnsureThread();
    void Loop();
    void Wake();
    void OnInput(Peer& p, const uint8_t* data, size_t n);
    void OnModemInput(Peer& p, const uint8_t* data, size_t n);
    void OnRequest(Peer& p, SimRequest req);
    // Keeps `req` in the history, within its bounds; a payload the history lets go of is
    // handed back to the peer's assembler, whose next request reuses its room.
    void Remember(Peer& p, SimRequest&& req);
    void TrimHistory();
    void StartOutput(Peer& p);
    void Send(Peer& p, const std::string& text);
    bool Flush(Peer& p);
};

MarqueeSimulator::MarqueeSimulator() : m(std::make_unique<Impl>())
{
    m->state.info = DefaultInfo();
    m->state.images["system attributes"] = DefaultAttributesImage();
}

MarqueeSimulator::~MarqueeSimulator()
{
    Stop();
}

void MarqueeSimulator::Impl::Wake()
{
    if (wake[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] auto n = ::write(wake[1], &c, 1);
    }
}

void MarqueeSimulator::Impl::EnsureThread()
{
    if (running)
        return;
    if (::pipe(wake) != 0)
        return;
    SetNonBlocking(wake[0]);
    running = true;
    thread = std::thread([this] { Loop(); });
}

bool MarqueeSimulator::Listen(uint16_t port)
{
    std::lock_guard<std::mutex> g(m->lock);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    SetNonBlocking(fd);
    m->listenFd = fd;
    m->tcpPort = ntohs(addr.sin_port);
    m->EnsureThread();
    m->Wake();
    return true;
}

uint16_t MarqueeSimulator::TcpPort() const
{
    std::lock_guard<std::mutex> g(m->lock);
    return m->tcpPort;
}

bool MarqueeSimulator::OpenPty()
{
    std::lock_guard<std::mutex> g(m->lock);
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return false;
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    SetNonBlocking(master);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // The slave stays open here too, so that the master never sees a hang-up when the link
    // closes its side and opens it again.
    m->ptyMaster = master;
    m->ptySlave = slave;
    m->ptyPath = name;
    auto peer = std::make_unique<Peer>();
    peer->fd = master;
    peer->pty = true;
    peer->modemCommandMode = m->modemOnPty;
    m->peers.push_back(std::move(peer));
    m->EnsureThread();
    m->Wake();
    return true;
}

std::string MarqueeSimulator::PtyPath() const
{
    std::lock_guard<std::mutex> g(m->lock);
    return m->ptyPath;
}

void MarqueeSimulator::SetModemOnPty(bool modem)
{
    std::lock_guard<std::mutex> g(m->lock);
    m->modemOnPty = modem;
    for (auto& p : m->peers)
        if (p->pty)
            p->modemCommandMode = modem;
}

void MarqueeSimulator::Stop()
{
    {
        std::lock_guard<std::mutex> g(m->lock);
        if (!m->running)
            return;
        m->running = false;
    }
    m->Wake();
    m->thread.join();
    for (auto& p : m->peers)
        if (!p->pty)
            ::close(p->fd);
    m->peers.clear();
    for (int* fd : {&m->listenFd, &m->ptyMaster, &m->ptySlave, &m->wake[0], &m->wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void MarqueeSimulator::SetHandler(uint8_t code, Handler handler)
{
    std::lock_guard<std::mutex> g(m->lock);
    if (handler)
        m->handlers[code] = std::move(handler);
    else
        m->handlers.erase(code);
}

void MarqueeSimulator::InjectFault(unsigned nth, SimFault fault)
{
    std::lock_guard<std::mutex> g(m->lock);
    if (nth > 0)
        m->faults.emplace_back(nth, fault);
}

void MarqueeSimulator::WithState(const std::function<void(MarqueeState&)>& f)
{
    std::lock_guard<std::mutex> g(m->lock);
    f(m->state);
}

MarqueeState MarqueeSimulator::State() const
{
    std::lock_guard<std::mutex> g(m->lock);
    return m->state;
}

std::vector<SimRequest> MarqueeSimulator::Received() const
{
    std::lock_guard<std::mutex> g(m->lock);
    return std::vector<SimRequest>(m->received.begin(), m->received.end());
}

size_t MarqueeSimulator::ReceivedCount() const
{
    std::lock_guard<std::mutex> g(m->lock);
    return m->receivedTotal;
}

void MarqueeSimulator::SetHistory(size_t requests, size_t payloads)
{
    std::lock_guard<std::mutex> g(m->lock);
    m->historyRequests = requests;
    m->historyPayloads = payloads;
    m->TrimHistory();
}

void MarqueeSimulator::Impl::TrimHistory()
{
    while (received.size() > historyRequests)
        received.pop_front();
    // Only the newest keep their payloads; those before them keep their headers.
    for (size_t i = 0; i + historyPayloads < received.size(); ++i)
        std::vector<uint8_t>().swap(received[i].payload);
}

void MarqueeSimulator::Impl::Remember(Peer& p, SimRequest&& req)
{
    ++receivedTotal;
    const bool bulk = req.payload.size() > kBulkPayload;
    received.push_back(std::move(req));
    if (bulk) {
        // The bulk request before keeps its header; its payload's room goes back to the
        // assembler, which takes the next bulk message into it instead of fresh memory.
        const size_t first = receivedTotal - received.size() + 1;
        if (lastBulk >= first) {
            std::vector<uint8_t>& old = received[lastBulk - first].payload;
            if (old.size() > kBulkPayload) {
                if (old.capacity() > p.assembler.Payload().capacity())
                    p.assembler.Payload().swap(old);
                std::vector<uint8_t>().swap(old);
            }
        }
        lastBulk = receivedTotal;
    }
    if (received.size() > historyRequests) {
        if (received.front().payload.capacity() > p.assembler.Payload().capacity())
            p.assembler.Payload().swap(received.front().payload);
        received.pop_front();
    }
    if (received.size() > historyPayloads) {
        SimRequest& old = received[received.size() - 1 - historyPayloads];
        if (old.payload.capacity() > p.assembler.Payload().capacity())
            p.assembler.Payload().swap(old.payload);
        std::vector<uint8_t>().swap(old.payload);
    }
}

unsigned MarqueeSimulator::BadFrames() const
{
    std::lock_guard<std::mutex> g(m->lock);
    unsigned n = 0;
    for (const auto& p : m->peers)
        n += p->reader.BadFrames();
    return n;
}

std::vector<std::string> MarqueeSimulator::ModemCommands() const
{
    std::lock_guard<std::mutex> g(m->lock);
    return m->modemCommands;
}

void MarqueeSimulator::Impl::Loop()
{
    std::vector<pollfd> fds;
    std::vector<uint8_t> buffer(65536);
    for (;;) {
        fds.clear();
        {
            std::lock_guard<std::mutex> g(lock);
            if (!running)
                return;
            fds.push_back({wake[0], POLLIN, 0});
            fds.push_back({listenFd, short(listenFd >= 0 ? POLLIN : 0), 0});
            for (const auto& p : peers)
                fds.push_back({p->fd, short(POLLIN | (p->outAt < p->out.size() ? POLLOUT : 0)), 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        std::lock_guard<std::mutex> g(lock);
        if (!running)
            return;
        if (fds[0].revents & POLLIN) {
            char c[64];
            while (::read(wake[0], c, sizeof c) > 0) {
            }
        }
        if (listenFd >= 0 && (fds[1].revents & POLLIN)) {
            const int c = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c >= 0) {
                int one = 1;
                setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                auto peer = std::make_unique<Peer>();
                peer->fd = c;
                peers.push_back(std::move(peer));
            }
        }
        // Peers are matched by descriptor: the list may have grown since the poll.
        for (size_t i = 2; i < fds.size(); ++i) {
            auto it = std::find_if(peers.begin(), peers.end(),
                                   [&](const auto& p) { return p->fd == fds[i].fd; });
            if (it == peers.end())
                continue;
            Peer& p = **it;
            bool closed = false;
            if (fds[i].revents & POLLOUT)
                closed = !Flush(p);
            if (!closed && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::read(p.fd, buffer.data(), buffer.size());
                if (n > 0)
                    OnInput(p, buffer.data(), size_t(n));
                else if (!p.pty && (n == 0 || (errno != EAGAIN && errno != EINTR)))
                    closed = true;
            }
            if (closed && !p.pty) {
                ::close(p.fd);
                peers.erase(it);
            }
        }
    }
}

void MarqueeSimulator::Impl::OnInput(Peer& p, const uint8_t* data, size_t n)
{
    if (p.pty && modemOnPty) {
        OnModemInput(p, data, n);
        return;
    }
    p.reader.Feed(data, n);
    linkframe::Frame frame;
    while (p.reader.Next(frame)) {
        if (frame.header.kind != linkframe::kKindRequest)
            continue;
        const auto r = p.assembler.Add(frame);
        if (r != linkframe::MessageAssembler::Complete)
            continue;
        // The request takes the assembler's buffer; a small message in the room of a bulk one
        // takes a copy instead, and the room stays for the next bulk message.
        std::vector<uint8_t>& buffer = p.assembler.Payload();
        SimRequest req{p.assembler.Header(), {}};
        if (buffer.capacity() > kBulkPayload && buffer.size() <= kBulkPayload)
            req.payload.assign(buffer.begin(), buffer.end());
        else
            req.payload = std::move(buffer);
        OnRequest(p, std::move(req));
    }
}

void MarqueeSimulator::Impl::OnModemInput(Peer& p, const uint8_t* data, size_t n)
{
    if (!p.modemCommandMode) {
        const std::string text(reinterpret_cast<const char*>(data), n);
        if (text == "+++\r" || text == "+++") {
            p.modemCommandMode = true;
            modemCommands.push_back("+++");
            Send(p, "\r\nOK\r\n");
            return;
        }
        // Data mode: the link's frames.
        modemOnPty = false;
        OnInput(p, data, n);
        modemOnPty = true;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const char c = char(data[i]);
        if (c != '\r' && c != '\n') {
            p.modemLine.push_back(c);
            continue;
        }
        if (p.modemLine.empty())
            continue;
        const std::string line = p.modemLine;
        p.modemLine.clear();
        modemCommands.push_back(line);
        std::string answer = "\r\nERROR\r\n";
        if (line.compare(0, 3, "ATD") == 0) {
            answer = "\r\nCONNECT 9600\r\n";
            p.modemCommandMode = false;
        } else if (line.compare(0, 2, "AT") == 0 || line == "+++") {
            answer = "\r\nOK\r\n";
        }
        Send(p, answer);
        if (!p.modemCommandMode)
            return;  // the rest is data
    }
}

void MarqueeSimulator::Impl::OnRequest(Peer& p, SimRequest req)
{
    const auto& h = req.header;
    const bool addressed = (h.control & linkframe::kControlAddressed) != 0;
    const bool broadcast = addressed && h.groupAndUnit == 0;
    if (addressed && !broadcast && h.groupAndUnit != state.groupAndUnit)
        return;  // for another unit on the line
    // The request goes into the history once it has been handled, whichever way that ends.
    struct Keep {
        Impl& impl;
        Peer& peer;
        SimRequest& req;
        ~Keep() { impl.Remember(peer, std::move(req)); }
    } remember{*this, p, req};

    // Each pending fault counts down the commands it watches; the one that reaches zero hits.
    std::optional<SimFault> fault;
    for (auto f = faults.begin(); f != faults.end();) {
        if (f->second.code >= 0 && f->second.code != h.code) {
            ++f;
            continue;
        }
        if (--f->first == 0) {
            if (!fault)
                fault = f->second;
            f = faults.erase(f);
        } else {
            ++f;
        }
    }

    // One reply buffer for every command: its room is kept, so a bulk reply does not pay for
    // fresh memory each time.
    std::vector<uint8_t>& reply = replyBuffer;
    reply.clear();
    uint8_t status = SIM_BAD_CODE;
    if (fault && fault->kind == SimFault::Refuse) {
        status = fault->status;
    } else if (fault && fault->kind == SimFault::ReplyBytes) {
        reply = fault->bytes;
        status = SIM_OK;
    } else if (auto it = handlers.find(h.code); it != handlers.end()) {
        status = it->second(state, req, reply);
    }
    if (broadcast || (fault && fault->kind == SimFault::Silent))
        return;
    if (status != SIM_OK)
        reply.clear();

    linkframe::FrameHeader rh = h;
    rh.kind = linkframe::kKindReply;
    rh.status = status;
    const uint32_t length = uint32_t(reply.size());
    size_t keep = linkframe::EncodedSize(length);
    if (fault && fault->kind == SimFault::CutReply)
        keep = fault->keepBytes ? std::min(fault->keepBytes, keep) : keep / 2;
    // The frames go out as they are made, a group at a time, as a marquee streams a reply.
    StartOutput(p);
    const size_t start = p.out.size();
    size_t flushed = start;
    uint32_t offset = 0;
    do {
        offset = linkframe::EncodeFrame(rh, reply.data(), length, offset, p.out);
        if (p.out.size() - start >= keep) {
            p.out.resize(start + keep);
            break;
        }
        if (p.out.size() - flushed >= kSendGroup) {
            if (!Flush(p))
                return;  // the peer has gone; the loop closes it
            flushed = p.out.size();
        }
    } while (offset < length);
    Flush(p);
}

void MarqueeSimulator::Impl::StartOutput(Peer& p)
{
    if (p.outAt == p.out.size()) {
        p.out.clear();  // keeps its room for the next reply
        p.outAt = 0;
    }
}

void MarqueeSimulator::Impl::Send(Peer& p, const std::string& text)
{
    StartOutput(p);
    p.out.insert(p.out.end(), text.begin(), text.end());
    Flush(p);
}

bool MarqueeSimulator::Impl::Flush(Peer& p)
{
    while (p.outAt < p.out.size()) {
        const ssize_t n = ::write(p.fd, p.out.data() + p.outAt, p.out.size() - p.outAt);
        if (n > 0) {
            p.outAt += size_t(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        if (p.pty)
            return true;
        return false;
    }
    return true;
}

bool WriteDriverFile(const std::string& path, uint32_t bytes, uint8_t seed, uint8_t maker,
                     uint8_t model)
{
    const bool named = maker != 0 || model != 0;
    return WriteDriverRecords(path, bytes, seed,
                              named ? DriverIdentity(maker, model) : std::vector<uint8_t>());
}

bool WriteSimulatorDriverFile(const std::string& path, uint8_t maker, uint8_t model)
{
    std::vector<uint8_t> head = DriverIdentity(maker, model);
    head.insert(head.end(), kSimulatorDriverMark,
                kSimulatorDriverMark + sizeof kSimulatorDriverMark - 1);
    head.push_back(kSimulatorDriverRevision);
    return WriteDriverRecords(path, 256, 0, head);
}

uint32_t ProgramBytes(const MarqueeState& s)
{
    uint64_t bytes = 0;
    for (const auto& [number, record] : s.messages)
        bytes += record.size();
    for (const auto& [name, image] : s.images)
        if (name.rfind("driver ", 0) != 0 && name.rfind("firmware", 0) != 0)
            bytes += image.size();
    for (const auto& frame : s.groupFrames)
        bytes += frame.size();
    return uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
}

} // namespace marqueesim
