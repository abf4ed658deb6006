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

// The revision readers below look at one byte of the first data record only and check
// nothing else of the file: a damaged record elsewhere is the transfer's concern.

// The byte written by the two hexadecimal characters of `line` at `pos` (either case); -1
// when the line ends before them or they are not hexadecimal.
int HexByteAt(std::string_view line, size_t pos);

// Revision byte of an S-record file (a marquee-side PLC driver or firmware file): the data
// byte at character 26 of the first S2 record, or character 28 of the first S3 record (the
// ninth data byte). 0 when the file cannot be read, holds no S2/S3 record, or that record is
// too short or not hexadecimal there.
uint8_t GetSRecordFileRevision(const char* path);

// The revision byte of a marquee-side PLC driver file: the same byte of the first S2 or S3
// record, read to the end of a file whose path contains ".plc" and only in the first 10 lines
// of any other file. 0 when the file cannot be read or has no such record there.
int GetDriverFileRevision(const char* path);

} // namespace courier
