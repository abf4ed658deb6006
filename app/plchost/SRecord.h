#pragma once

#include <cstdint>
#include <string>

// Revision byte of a Motorola S-record file (a marquee-side PLC driver or firmware file):
// the data byte at character 26 of the first S2 record, or character 28 of the first S3
// record (the ninth data byte). 0 when the file cannot be read, holds no S2/S3 record, or
// that record is too short or not hexadecimal there.
uint8_t GetSRecordFileRevision(const char* path);
