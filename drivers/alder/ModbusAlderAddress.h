#pragma once

// Modbus references of Alder's PLCs of type 1: [unit "-"] reference ["/" bit], such as
// 40001, 400001, 2-30001 or 40001/3 (a bit of a holding register, DISCRETE tags only).

#include "AlderRegisters.h"
#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

class CModbusAlderAddress {
public:
    // Checks the address (PLC id taken off) for the data type; fills out and entry.
    bool Check(const char* address, PLC_ADDRESS_INFO* out, int dataType,
               CModbusTCPConfigRegisters* entry);
    // The text of an entry whose plcPosition holds the PLC id for the call.
    bool Rebuild(const CModbusTCPConfigRegisters& entry, uint8_t bit, char* textOut);
    static int Compare(const CModbusTCPConfigRegisters* a, const CModbusTCPConfigRegisters* b,
                       const uint8_t* bytesA, const uint8_t* bytesB);

    CToolbox m_Toolbox;
    int m_nErrorCode = 0;

private:
    bool Fail(int code) {
        m_nErrorCode = code;
        return false;
    }
};
