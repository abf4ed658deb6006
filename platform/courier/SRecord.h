#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace courier {

// The data of a Motorola S-record file: its data records joined into blocks of consecutive
// addresses, in file order.
struct SRecordImage {
    struct Block {
        uint32_t address = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<Block> blocks;
    uint32_t entry = 0;       // from an S7/S8/S9 record, 0 when none
    uint32_t dataBytes = 0;   // sum of the block sizes
};

// Parses S-record text. Every record is checked: hex digits, the count against the line
// length, the address size of its type and the checksum. A file without data records is
// refused. On failure `error` says which line and why.
bool ParseSRecords(std::string_view text, SRecordImage& image, std::string& error);

// Reads and parses a file; false when it cannot be read or is not valid.
bool ReadSRecordFile(const std::string& path, SRecordImage& image, std::string& error);

} // namespace courier
