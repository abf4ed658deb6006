#pragma once

#include <cstdint>
#include <string>

// The byte written by the two hexadecimal characters of `line` at `pos` (either case); -1
// when the line ends before them or they are not hexadecimal.
int HexByteAt(const std::string& line, size_t pos);

// Revision byte of a Motorola S-record file (a marquee-side PLC driver or firmware file):
// the data byte at character 26 of the first S2 record, or character 28 of the first S3
// record (the ninth data byte). 0 when the file cannot be read, holds no S2/S3 record, or
// that record is too short or not hexadecimal there.
uint8_t GetSRecordFileRevision(const char* path);

// The revision byte of a marquee-side PLC driver file: the same byte of the first S2 or S3
// record, read to the end of a file whose path contains ".plc" and only in the first 10 lines
// of any other file. 0 when the file cannot be read or has no such record there.
int GetDriverFileRevision(const char* path);
