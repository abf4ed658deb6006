#pragma once

// ControlLogix tags of Alder's PLCs of type 2: the symbolic tag name as the PLC program
// defines it, passed through whole (subscripts, members and bit suffixes included).

#include "AlderRegisters.h"
#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>

class CControlLogixAddress {
public:
    bool Check(const char* address, PLC_ADDRESS_INFO* out, int dataType,
               CControlLogixConfigRegisters* entry);
    bool Rebuild(const CControlLogixConfigRegisters& entry, uint8_t bit, char* textOut);
    static int Compare(const CControlLogixConfigRegisters* a, const CControlLogixConfigRegisters* b,
                       const uint8_t* bytesA, const uint8_t* bytesB);

    CToolbox m_Toolbox;
    int m_nErrorCode = 0;
};
