#pragma once

// The register-map entries of Alder's attributes file: one per tag, naming the tag's PLC
// data item, its access, its size and the word offset of its value in the map. Every field
// is stored as a word, high byte first; the bit mask only in files of version 1 and later.

#include "AtrWords.h"

#include <cstdint>
#include <string>

// Register-map kinds: byte 0 of Alder's binary address.
enum : uint8_t {
    ALDER_MAP_MODBUS = 3,
    ALDER_MAP_CONTROLLOGIX = 5,
    ALDER_MAP_PCCC = 7,
    ALDER_MAP_SRTP = 9,
};

// Fields that every entry has. plcPosition is the place of the tag's PLC in the PLC list
// (counted from 1), not its id; valueWords is not stored.
class CRegisterEntry : public CConfigRegisters {
public:
    int plcPosition = 0;
    uint8_t elementCount = 0;
    int mapOffset = 0;
    int accessFlags = 0;
    int valueWords = 0;

protected:
    int WriteCommon(CAtrWriter& file) const;
    int ReadCommon(CAtrInput& file);
};

class CModbusTCPConfigRegisters : public CRegisterEntry {
public:
    int Write(CAtrWriter& file) const;
    int Read(CAtrInput& file, int version);
    int Size() const { return 16; }
    // Bytes of one element of the entry's area.
    int ElementSize() const;

    uint8_t unitId = 0;
    uint8_t typeCode = 0;
    int registerNumber = 0;
    int bitMask = 0xFFFF;
};

class CControlLogixConfigRegisters : public CRegisterEntry {
public:
    int Write(CAtrWriter& file) const;
    int Read(CAtrInput& file, int version);
    int Size() const { return 12 + static_cast<int>((tagName.size() + 1) / 2 * 2); }
    int ElementSize() const;

    int nameLength = 0;
    std::string tagName;
    uint8_t typeCode = 0;
};

class CPCCCConfigRegisters : public CRegisterEntry {
public:
    int Write(CAtrWriter& file) const;
    int Read(CAtrInput& file, int version);
    int Size() const { return 16; }
    int ElementSize() const;

    int fileNumber = 0;
    int elementNumber = 0;
    uint8_t fileCode = 0;
    int bitMask = 0xFFFF;
};

class CSRTPConfigRegisters : public CRegisterEntry {
public:
    int Write(CAtrWriter& file) const;
    int Read(CAtrInput& file, int version);
    int Size() const { return 14; }
    int ElementSize() const;

    int registerNumber = 0;
    uint8_t typeCode = 0;
    int bitMask = 0xFFFF;
};
