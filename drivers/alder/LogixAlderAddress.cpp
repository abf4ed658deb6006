#include "LogixAlderAddress.h"

#include "AlderGrammar.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxNameLength = 256;

// The ControlLogix type code of a tag data type; -1 for NOTHING, which names no PLC value.
// The 8-bit types take code 2, the one-byte element.
int TypeCodeOf(int dataType) {
    switch (dataType) {
    case DISCRETE:
        return 0;
    case SIGNED_INT_8:
    case UNSIGNED_INT_8:
    case BCD_INT_8:
        return 2;
    case SIGNED_INT_16:
    case UNSIGNED_INT_16:
    case BCD_INT_16:
        return 3;
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
    case BCD_INT_32:
        return 4;
    case FLOATING_PT_32:
        return 5;
    case ASCII_STRING:
        return 10;
    default:
        return -1;
    }
}

bool IsValidName(const std::string& name) {
    return name.size() <= kMaxNameLength && name.find(' ') == std::string::npos;
}

} // namespace

bool CControlLogixAddress::Check(const char* address, PLC_ADDRESS_INFO* out, int dataType,
                                 CControlLogixConfigRegisters* entry) {
    const std::string name = address ? address : "";
    if (!IsValidName(name)) {
        m_nErrorCode = 3;
        return false;
    }
    const int typeCode = TypeCodeOf(dataType);
    if (typeCode < 0) {
        m_nErrorCode = 5;
        return false;
    }
    if (entry) {
        entry->nameLength = static_cast<int>(name.size());
        entry->tagName = name;
        entry->typeCode = static_cast<uint8_t>(typeCode);
        entry->accessFlags = ATR_ACCESS_READ_WRITE;
    }
    FillAddressInfo(out, 0, typeCode == 0, 255);
    return true;
}

bool CControlLogixAddress::Rebuild(const CControlLogixConfigRegisters& entry, uint8_t,
                                   char* textOut) {
    if (!IsValidName(entry.tagName) ||
        !WriteRebuiltText(entry.plcPosition, entry.tagName, textOut)) {
        m_nErrorCode = 3;
        return false;
    }
    return true;
}

int CControlLogixAddress::Compare(const CControlLogixConfigRegisters* a,
                                  const CControlLogixConfigRegisters* b, const uint8_t* bytesA,
                                  const uint8_t* bytesB) {
    if (!a || !b)
        return 0;
    if (int c = CompareUnsigned(a->typeCode, b->typeCode))
        return c;
    if (int c = CompareUnsigned(bytesA ? bytesA[3] : 255, bytesB ? bytesB[3] : 255))
        return c;
    const int c = std::strcmp(a->tagName.c_str(), b->tagName.c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
