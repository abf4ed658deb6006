#pragma once

// The Remote I/O adapter settings: baud rate, PLC family, character order and the 32 racks
// the marquee answers for. The attributes file (little-endian), 38 + 6n bytes for n defined
// racks:
//   0-31 header   32 u16 length of what follows = 6n + 4   34 baud index
//   35 PLC model index   36 n   37 character order   38 + 6k: rack number, 5 config bytes
// Rack configuration: byte 0 active quarters (both bits 2q and 2q+1 of quarter q); byte 1+q:
// bit 4g + 2m + t for group 2q+g, module m, block-transfer read (t 0) or write (t 1).
// Files written before the character-order byte existed (37 + 6n bytes) have none.

#include <cstdint>
#include <string>

class QComboBox;

inline constexpr int kRackCount = 32;
inline constexpr int kRackConfigSize = 5;

struct RIO_RACK {
    uint8_t defined = 0;
    uint8_t config[kRackConfigSize] = {};
};

class CABRioSav {
public:
    CABRioSav();
    virtual ~CABRioSav() = default;

    bool IsRackDefined(int rack);
    void CountDefinedRacks();
    void ClearRack(int rack);
    void SetRack(int rack, const uint8_t config[kRackConfigSize]);
    void SetBaudFromCombo(const QComboBox& combo);
    void SetModelFromCombo(const QComboBox& combo);

    std::string Image();
    // An empty path shows the save message; a file that cannot be written gives false.
    bool Save(const std::string& path);
    // A file that cannot be opened, or that is cut short or names a rack beyond 37 (octal),
    // shows the open message and changes nothing.
    bool Load(const std::string& path);

    uint8_t m_byMfgCode;
    uint8_t m_byModelCode;
    uint8_t m_byProtocolCode;
    uint8_t m_byReserved[29] = {};
    uint8_t m_byBaud = 0;
    uint8_t m_byPlcModel = 0;
    uint8_t m_byCharOrder = 0;
    uint8_t m_byDefinedRacks = 0;
    RIO_RACK m_Racks[kRackCount];
};
