#pragma once

// The one address of the CV-5000 vision controller: "PR" (any case), a 16- or 32-bit integer.
// Its binary form is the two characters 'P' 'R'.

#include "PlcPluginApi.h"

#include <cstdint>
#include <string>

inline constexpr int kRowanErrorAddress = 3;
inline constexpr int kRowanErrorDataType = 5;

class CRowanAddress {
public:
    virtual ~CRowanAddress() = default;

    // Checks the text for a tag data type; on success allocates the two address bytes.
    bool Validate(const char* text, PLC_ADDRESS_INFO* out, int dataType);
    // Writes "PR" for the bytes 'P' 'R' (any case); anything else fails with an empty text.
    bool Rebuild(const uint8_t* bytes, char* out);

    std::string m_strAddress;
    int m_nErrorCode = 0;
};

// Any two valid addresses are the same register: the two-character texts compared without
// regard to case.
int CompareRowanAddresses(const uint8_t* a, const uint8_t* b);
