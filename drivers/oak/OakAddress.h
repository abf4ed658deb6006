#pragma once

// SLC 500 and MicroLogix data-file addresses on a DH-485 network: the SLC grammar with an
// optional station in front ("3-N7:0"), a long-integer file (L) in the full table, and a
// 7-byte binary address that carries everything a rebuild needs:
//   0 station (255 none), 1 kind, 2-3 file (high byte first; for O and I the I/O index),
//   4-5 element (high byte first), 6 bit (255 none; for T, C, R the sub-element's bit).
// O and I addresses get an I/O index (0-255) per station and element, kept in the
// plug-in's map-string file as 7-byte records of the same layout.

#include "ABAddress.h"

#include <cstdint>
#include <string>

namespace oak {

inline constexpr size_t kAddressSize = 7;
inline constexpr uint8_t kNoStation = 255;

// The table of the address objects made from now on: appType 1 or 9 the full table (with
// ST and L), anything else the basic one.
void SelectDataFileTable(int appType);

class CABAddress : public ::CABAddress {
public:
    CABAddress();

    // Checks the address, station prefix included, for the tag data type. On success fills
    // out (a new 7-byte address); on failure m_nErrorCode holds 1 station, 2 address type,
    // 3 address or 4 bit.
    bool ValidateAddress(const std::string& addressText, PLC_ADDRESS_INFO* out, const char* ignored,
                         int dataType);
    // Writes the address text of 7 bytes into the program's address buffer; on failure the
    // buffer is empty.
    bool RebuildAddressText(const PLC_ADDRESS_INFO* in, char* textOut, int ignored);

    bool ParseStation(const std::string& addressText, std::string& rest);
    bool IsStationValid() const { return station == kNoStation || station < 32; }

    uint8_t station = kNoStation;
};

// -1, 0 or 1: station (none last), kind, file (not for O and I), element, bit.
int CompareAddressBytes(const uint8_t* a, const uint8_t* b);

// The I/O index file. A record is found by its station and element alone.
bool FindIoIndexRecord(const uint8_t* record, int* index);
bool GetNextIoIndex(uint16_t* index);
bool AddIoIndexRecord(const uint8_t* record);

} // namespace oak
