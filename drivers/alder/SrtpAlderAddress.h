#pragma once

// SRTP references of Alder's PLCs of type 5: %R100, %I1, %AQ12 ... whole references only
// (no bit numbers, no byte forms).

#include "AlderRegisters.h"
#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>

class CSRTPAddress {
public:
    bool Check(const char* address, PLC_ADDRESS_INFO* out, int dataType,
               CSRTPConfigRegisters* entry);
    bool Rebuild(const CSRTPConfigRegisters& entry, uint8_t bit, char* textOut);
    static int Compare(const CSRTPConfigRegisters* a, const CSRTPConfigRegisters* b,
                       const uint8_t* bytesA, const uint8_t* bytesB);

    CToolbox m_Toolbox;
    int m_nErrorCode = 0;

private:
    bool Fail(int code) {
        m_nErrorCode = code;
        return false;
    }
};
