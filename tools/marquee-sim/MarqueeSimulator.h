#pragma once

#include "LinkFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace marqueesim {

// Offsets of the 44-byte information block the marquee returns to command 18.
enum InfoOffset : size_t {
    INFO_DEVICE_TYPE = 0,
    INFO_HARDWARE_REV = 1,
    INFO_BOOT_REV_LETTER = 2,
    INFO_BOOT_REV_NUMBER = 3,
    INFO_EXEC_REV_LETTER = 4,
    INFO_EXEC_REV_NUMBER = 5,
    INFO_EXEC_FLASH = 6,
    INFO_USER_FLASH = 10,
    INFO_USER_MEMORY = 14,
    INFO_FREE_MEMORY = 18,
    INFO_USER_PROGRAM = 22,
    INFO_PLC1_MAKER = 26,
    INFO_PLC1_MODEL = 27,
    INFO_PLC1_DRIVER_REV = 28,
    INFO_OPTION_BOARD = 30,
    INFO_SYSTEM_MEMORY = 33,
    INFO_DRIVER_MEMORY = 37,
    INFO_PLC2_MAKER = 41,
    INFO_PLC2_MODEL = 42,
    INFO_PLC2_DRIVER_REV = 43,
    INFO_SIZE = 44,
};

// Status codes the simulated marquee answers with.
enum : uint8_t {
    SIM_OK = 0,
    SIM_BAD_CODE = 3,          // unknown command
    SIM_CHECKSUM = 1,          // a file image or message record whose checksum is wrong
    SIM_BAD_LENGTH = 8,
    SIM_BAD_FORMAT = 15,       // a frame out of its sequence or of the wrong layout
    SIM_IMAGE_NOT_FOUND = 16,
    SIM_START_ADDRESS = 100,   // a driver or firmware file that starts at the wrong address
};

// Everything the simulated marquee stores. Handlers change it; tests read and preset it.
struct MarqueeState {
    std::array<uint8_t, INFO_SIZE> info{};
    uint16_t groupAndUnit = 0x1001;
    std::array<uint8_t, 7> clock{255, 255, 255, 255, 255, 255, 255};
    // File images by name: "system attributes", "plc attributes 1", "driver 1", "firmware"...
    std::map<std::string, std::vector<uint8_t>> images;
    std::map<uint16_t, std::vector<uint8_t>> messages;  // by screen id
    uint32_t expectedLoadAddress = 0;    // 0: any start address is taken
    // A load of a driver or firmware file under way.
    std::string loadName;
    uint32_t loadTotal = 0;
    std::vector<uint8_t> loadData;
    unsigned warmStarts = 0;
    unsigned startUploads = 0;
    unsigned memoryClears = 0;
    unsigned ramToFlash = 0;
    unsigned flashToRam = 0;
    unsigned executeBoots = 0;
    unsigned firmwareFinishes = 0;
    std::vector<uint8_t> controlBytes;      // command 105, in order
    uint16_t plcStatus = 0;                 // command 84: 0 = the marquee talks to its PLC
    // Command 39: the reply (status, 32-bit value, two bytes) and the selectors asked for.
    std::array<uint8_t, 7> memoryTestReply{0, 0, 8, 0, 0, 0, 0};
    std::vector<uint8_t> memoryTests;
    std::vector<std::vector<uint8_t>> tagValueWrites;   // command 55 payloads
    std::vector<std::vector<uint8_t>> monitorRequests;  // command 85 payloads
    std::vector<uint8_t> monitorValues;                 // command 56 reply, when preset
    // Current tag values by tag index (a string with its zero byte): command 55 stores the
    // value it is sent, and command 56 answers from here unless monitorValues is preset.
    std::map<uint16_t, std::vector<uint8_t>> tagValues;
    std::vector<std::vector<uint8_t>> ethernetWrites;   // command 118 payloads
    // Command 119 reply: 6 bytes, then the address, subnet mask and gateway (4 bytes each,
    // first octet first). Command 118 with sub-code 1 replaces the three.
    std::vector<uint8_t> ethernetSettings{0,   0,   0,   0,   0, 0, 192, 168, 0,
                                          10,  255, 255, 255, 0, 192, 168, 0, 1};
    // Marquee groups as received (200-byte frames), returned frame by frame.
    std::vector<std::vector<uint8_t>> groupFrames;
    // The tag database write under way: its counts and the image built from its frames.
    std::vector<uint8_t> tagImageBuild;
    uint32_t tagRecordsAnnounced = 0;
    uint32_t tagRecordsReceived = 0;
    bool tagWriteOpen = false;
    // The firmware file of command 104 under way.
    std::vector<uint8_t> firmwareBuild;
    unsigned firmwareSequence = 0;
    // The program copied to flash by command 60 (messages and images).
    std::map<uint16_t, std::vector<uint8_t>> flashMessages;
    std::map<std::string, std::vector<uint8_t>> flashImages;
    std::vector<std::vector<uint8_t>> flashGroupFrames;

    // 32-bit little-endian field of the information block.
    void SetInfo32(size_t offset, uint32_t value);
};

// The default information block: a Lumicade marquee (209) with revisions, memory sizes and
// no PLC program.
std::array<uint8_t, INFO_SIZE> DefaultInfo();
// The project attributes image a new marquee holds: a 66-byte record of default settings
// (the computer port on port 1) sealed with its checksum.
std::vector<uint8_t> DefaultAttributesImage();

// Bounds of a new simulator's history of commands (SetHistory).
inline constexpr size_t kDefaultHistoryRequests = 1u << 17;
inline constexpr size_t kDefaultHistoryPayloads = 4096;

// One command as the marquee received it.
struct SimRequest {
    linkframe::FrameHeader header;
    std::vector<uint8_t> payload;
};

// A command handler: fills the reply and returns the status (SIM_OK or an error code).
using Handler =
    std::function<uint8_t(MarqueeState&, const SimRequest&, std::vector<uint8_t>& reply)>;

// What to do to one command instead of answering it normally.
struct SimFault {
    // ReplyBytes: the command is not handled; `bytes` go back as a well-framed reply.
    enum Kind { Refuse, Silent, CutReply, ReplyBytes };
    SimFault() = default;
    SimFault(Kind k, uint8_t s = SIM_BAD_CODE, size_t keep = 0, int c = -1)
        : kind(k), status(s), keepBytes(keep), code(c) {}
    // The next command with `code` answered with `reply` instead of what it asks for.
    static SimFault Reply(int code, std::vector<uint8_t> reply) {
        SimFault f(ReplyBytes, SIM_OK, 0, code);
        f.bytes = std::move(reply);
        return f;
    }

    Kind kind = Refuse;
    uint8_t status = SIM_BAD_CODE;  // Refuse: the status sent back
    size_t keepBytes = 0;           // CutReply: wire bytes of the reply sent (0 = half)
    int code = -1;                  // only commands with this code count (-1 = every one)
    std::vector<uint8_t> bytes;     // ReplyBytes: the reply
};

// A simulated marquee: answers the link's frames on a TCP port of 127.0.0.1 and on a
// pseudo-terminal, from a table of command handlers over a stored state. Runs its own
// thread; every method may be called from any thread.
class MarqueeSimulator {
public:
    MarqueeSimulator();
    ~MarqueeSimulator();
    MarqueeSimulator(const MarqueeSimulator&) = delete;
    MarqueeSimulator& operator=(const MarqueeSimulator&) = delete;

    // Listens on 127.0.0.1:port (0 = a free port). False when the port cannot be had.
    bool Listen(uint16_t port = 10001);
    uint16_t TcpPort() const;
    // Opens a pseudo-terminal; the link opens PtyPath() as its serial port.
    bool OpenPty();
    std::string PtyPath() const;
    // The pseudo-terminal side behaves as a modem: AT commands until a dial connects.
    void SetModemOnPty(bool modem);
    void Stop();

    // Replaces (or, with an empty handler, removes) the handler of a command code.
    void SetHandler(uint8_t code, Handler handler);
    // Applies `fault` to the nth command from now on (1 = the next one).
    void InjectFault(unsigned nth, SimFault fault);

    // Runs `f` on the state under the simulator's lock.
    void WithState(const std::function<void(MarqueeState&)>& f);
    MarqueeState State() const;
    // Commands addressed to this marquee (or to all) received so far, in order: the latest
    // ones, within the bounds of SetHistory.
    std::vector<SimRequest> Received() const;
    // Every command received so far, also those the history no longer holds.
    size_t ReceivedCount() const;
    // Bounds of the history: at most `requests` commands are kept, and the payloads of only
    // the last `payloads` of them, so that a long transfer keeps the memory flat. A payload
    // above 64 KiB is kept only until the next such payload comes.
    void SetHistory(size_t requests, size_t payloads);
    // Frames dropped for a bad checksum or a broken sequence.
    unsigned BadFrames() const;
    // AT commands seen on the modem side.
    std::vector<std::string> ModemCommands() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// A marquee-side PLC driver of the simulated marquee names the PLC family it serves in its
// first data bytes: "PLC", then the maker and the model code. Loading such a driver for PLC
// 1 or 2 makes the marquee report those codes in its information block (bytes 26-27, 41-42),
// with the driver's revision (its ninth data byte, bytes 28 and 43), as a marquee that holds
// a program does; clearing the memory clears them.
inline constexpr char kDriverIdentityMark[] = "PLC";

// Writes a marquee-side driver file of `bytes` data bytes (S2 records of 32 bytes from address
// 0x10000, each byte the low byte of its address plus `seed`), making its folder; false when
// it cannot be written. With a maker or model code the first five bytes are the driver's
// identity instead.
bool WriteDriverFile(const std::string& path, uint32_t bytes, uint8_t seed = 0, uint8_t maker = 0,
                     uint8_t model = 0);

// The simulator's own driver files (marquee-sim --write-drivers): the identity of the PLC
// family, then kSimulatorDriverMark and the revision byte, where the program reads a driver
// file's revision (its ninth data byte).
inline constexpr char kSimulatorDriverMark[] = "SIM";
inline constexpr uint8_t kSimulatorDriverRevision = 'A';
// The tag in the names of those files: "<driver>[marquee-sim].<extension>".
inline constexpr char kSimulatorDriverTag[] = "marquee-sim";
bool WriteSimulatorDriverFile(const std::string& path, uint8_t maker, uint8_t model);

// The bytes of the program the marquee holds (messages, its images but drivers and firmware,
// marquee groups), which it reports as "User Program" and subtracts from its user memory.
uint32_t ProgramBytes(const MarqueeState& s);

// The handler table a new simulator starts with.
std::map<uint8_t, Handler> DefaultHandlers();

} // namespace marqueesim
