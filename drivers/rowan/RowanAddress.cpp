#include "RowanAddress.h"

#include "PlcFrame.h"

#include <cctype>

namespace {

bool IsPr(char first, char second) {
    return std::toupper(static_cast<unsigned char>(first)) == 'P' &&
           std::toupper(static_cast<unsigned char>(second)) == 'R';
}

} // namespace

bool CRowanAddress::Validate(const char* text, PLC_ADDRESS_INFO* out, int dataType) {
    m_strAddress = text ? text : "";
    if (m_strAddress.size() != 2 || !IsPr(m_strAddress[0], m_strAddress[1])) {
        m_nErrorCode = kRowanErrorAddress;
        return false;
    }
    if (dataType != SIGNED_INT_16 && dataType != SIGNED_INT_32 && dataType != UNSIGNED_INT_16 &&
        dataType != UNSIGNED_INT_32) {
        m_nErrorCode = kRowanErrorDataType;
        return false;
    }
    if (out) {
        const uint8_t bytes[2] = {'P', 'R'};
        out->addressBytes = NewAddressBytes(bytes, 2);
        out->ioKind = 0;
        out->bitFlag = 0;
        out->validated = 1;
    }
    return true;
}

bool CRowanAddress::Rebuild(const uint8_t* bytes, char* out) {
    if (out)
        out[0] = '\0';
    if (bytes == nullptr || out == nullptr ||
        !IsPr(static_cast<char>(bytes[0]), static_cast<char>(bytes[1]))) {
        m_nErrorCode = kRowanErrorAddress;
        return false;
    }
    // The stored characters are copied as they are (the program stores "PR").
    out[0] = static_cast<char>(bytes[0]);
    out[1] = static_cast<char>(bytes[1]);
    out[2] = '\0';
    return true;
}

int CompareRowanAddresses(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 2; ++i) {
        const int x = std::toupper(a[i]);
        const int y = std::toupper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}
