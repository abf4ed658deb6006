#include "AlderRegisters.h"

#include "PcccAddress.h"

#include <iterator>

namespace {
constexpr int kUnknownSize = 255;
} // namespace

int CRegisterEntry::WriteCommon(CAtrWriter& file) const {
    return WriteAtrWord(file, plcPosition) + WriteAtrWord(file, accessFlags) +
           WriteAtrWord(file, mapOffset) + WriteAtrByte(file, elementCount);
}

int CRegisterEntry::ReadCommon(CAtrInput& file) {
    uint32_t position = 0, flags = 0, offset = 0;
    int bytes = ReadAtrWord(file, position) + ReadAtrWord(file, flags) + ReadAtrWord(file, offset) +
                ReadAtrByte(file, elementCount);
    plcPosition = static_cast<int>(position);
    accessFlags = static_cast<int>(flags);
    mapOffset = static_cast<int>(offset);
    return bytes;
}

// ---- Modbus ---------------------------------------------------------------------------------

int CModbusTCPConfigRegisters::Write(CAtrWriter& file) const {
    return WriteCommon(file) + WriteAtrByte(file, typeCode) + WriteAtrByte(file, unitId) +
           WriteAtrWord(file, registerNumber) + WriteAtrWord(file, bitMask);
}

int CModbusTCPConfigRegisters::Read(CAtrInput& file, int version) {
    uint32_t number = 0;
    int bytes = ReadCommon(file) + ReadAtrByte(file, typeCode) + ReadAtrByte(file, unitId) +
                ReadAtrWord(file, number);
    registerNumber = static_cast<int>(number);
    if (version > 0) {
        uint32_t mask = 0;
        bytes += ReadAtrWord(file, mask);
        bitMask = static_cast<int>(mask);
    }
    return bytes;
}

int CModbusTCPConfigRegisters::ElementSize() const {
    switch (typeCode) {
    case 0:
    case 1:
        return 2;
    case 2:
    case 3:
        return 1;
    default:
        return kUnknownSize;
    }
}

// ---- ControlLogix ---------------------------------------------------------------------------

int CControlLogixConfigRegisters::Write(CAtrWriter& file) const {
    return WriteCommon(file) + WriteAtrByte(file, typeCode) +
           WriteAtrWord(file, static_cast<int>(tagName.size())) + WriteAtrText(file, tagName);
}

int CControlLogixConfigRegisters::Read(CAtrInput& file, int) {
    uint32_t length = 0;
    int bytes = ReadCommon(file) + ReadAtrByte(file, typeCode) + ReadAtrWord(file, length);
    nameLength = static_cast<int>(length);
    tagName.clear();
    bytes += ReadAtrText(file, tagName, nameLength);
    return bytes;
}

int CControlLogixConfigRegisters::ElementSize() const {
    static const int kSizes[] = {1, 4, 1, 2, 4, 4, 1, 2, 1, 1, 1};
    return typeCode < std::size(kSizes) ? kSizes[typeCode] : kUnknownSize;
}

// ---- PCCC -----------------------------------------------------------------------------------

int CPCCCConfigRegisters::Write(CAtrWriter& file) const {
    return WriteCommon(file) + WriteAtrByte(file, fileCode) + WriteAtrWord(file, fileNumber) +
           WriteAtrWord(file, elementNumber) + WriteAtrWord(file, bitMask);
}

int CPCCCConfigRegisters::Read(CAtrInput& file, int version) {
    uint32_t number = 0, element = 0;
    int bytes = ReadCommon(file) + ReadAtrByte(file, fileCode) + ReadAtrWord(file, number) +
                ReadAtrWord(file, element);
    fileNumber = static_cast<int>(number);
    elementNumber = static_cast<int>(element);
    if (version > 0) {
        uint32_t mask = 0;
        bytes += ReadAtrWord(file, mask);
        bitMask = static_cast<int>(mask);
    }
    return bytes;
}

int CPCCCConfigRegisters::ElementSize() const {
    const PCCC_FILE_CODE* row = FindPcccFileCode(fileCode);
    return row ? row->elementSize : kUnknownSize;
}

// ---- SRTP -----------------------------------------------------------------------------------

int CSRTPConfigRegisters::Write(CAtrWriter& file) const {
    return WriteCommon(file) + WriteAtrByte(file, typeCode) + WriteAtrWord(file, registerNumber) +
           WriteAtrWord(file, bitMask);
}

int CSRTPConfigRegisters::Read(CAtrInput& file, int version) {
    uint32_t number = 0;
    int bytes = ReadCommon(file) + ReadAtrByte(file, typeCode) + ReadAtrWord(file, number);
    registerNumber = static_cast<int>(number);
    if (version > 0) {
        uint32_t mask = 0;
        bytes += ReadAtrWord(file, mask);
        bitMask = static_cast<int>(mask);
    }
    return bytes;
}

int CSRTPConfigRegisters::ElementSize() const {
    if (typeCode <= 2)
        return 2;
    if (typeCode <= 20)
        return 1;
    return kUnknownSize;
}
