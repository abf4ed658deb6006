#pragma once

#include <cstdint>

// The 44-byte status block a marquee returns to the read-information command, as received.
// Multi-byte values are 32-bit little-endian; revision "letters" are characters.
struct MARQUEE_INFO {
    uint8_t byDeviceType;        // DEVICE_TYPE; a marquee that reports 1 is stored as 208
    uint8_t byHardwareRev;
    uint8_t byBootRevLetter;
    uint8_t byBootRevNumber;
    uint8_t byExecRevLetter;     // firmware revision letter
    uint8_t byExecRevNumber;
    uint8_t execFlash[4];
    uint8_t userMemoryFlash[4];  // above 0: the marquee has program flash
    uint8_t userMemory[4];
    uint8_t freeMemory[4];
    uint8_t userProgram[4];
    uint8_t byPlc1Maker;         // 0 together with the model: no program
    uint8_t byPlc1Model;
    uint8_t byPlc1DriverRev;
    uint8_t byReserved29;
    uint8_t byOptionBoardId;
    uint8_t byOptionBoardHwRev;
    uint8_t byOptionBoardSwRev;
    uint8_t systemMemory[4];
    uint8_t driverMemory[4];
    uint8_t byPlc2Maker;         // maker and model both non-zero: the marquee has a PLC 2
    uint8_t byPlc2Model;
    uint8_t byPlc2DriverRev;
};
static_assert(sizeof(MARQUEE_INFO) == 44, "MARQUEE_INFO is 44 bytes on the wire");

// The last block read, kept for the whole program until the next read.
extern MARQUEE_INFO g_MarqueeInfo;

// A 32-bit little-endian field of the block.
inline uint32_t MarqueeInfo32(const uint8_t (&field)[4])
{
    return uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 |
           uint32_t(field[3]) << 24;
}
