#pragma once

// Data-table addresses of Alder's PLC-5 (type 3) and SLC 5/05 (type 4) PLCs, such as N7:10,
// B3/37, I:012/07, T4:0.ACC or F8:2. One machine over two tables: the SLC grammar has no O
// and I files, reads every number in decimal and limits files and elements to 255.

#include "AlderRegisters.h"
#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

// One row of the file-code table: the entry's fileCode, the file kind, the sub-element
// (nullptr for files without one), the element size in bytes and the sort key.
struct PCCC_FILE_CODE {
    uint8_t code;
    int kind;
    const char* subElement;
    int elementSize;
    int sortKey;
};
const PCCC_FILE_CODE* FindPcccFileCode(int code);

struct PCCC_FILE_ROW;

class CPCCCAddress {
public:
    CPCCCAddress() : CPCCCAddress(false) {}

    bool Check(const char* address, PLC_ADDRESS_INFO* out, int dataType,
               CPCCCConfigRegisters* entry);
    bool Rebuild(const CPCCCConfigRegisters& entry, uint8_t bit, char* textOut);
    static int Compare(const CPCCCConfigRegisters* a, const CPCCCConfigRegisters* b,
                       const uint8_t* bytesA, const uint8_t* bytesB);

    CToolbox m_Toolbox;
    int m_nErrorCode = 0;

protected:
    explicit CPCCCAddress(bool decimal) : m_bDecimal(decimal) {}

private:
    const PCCC_FILE_ROW* FindRow(const std::string& letters) const;
    const PCCC_FILE_ROW* FindRowByKind(int kind) const;
    bool IsFileAccepted(const PCCC_FILE_ROW& row, int32_t file) const;
    int32_t HighestElement(const PCCC_FILE_ROW& row) const;
    bool IsOctal(const PCCC_FILE_ROW& row) const;
    bool Fail(int code) {
        m_nErrorCode = code;
        return false;
    }

    bool m_bDecimal;
};

// The SLC 5/05 grammar: the same machine with its decimal flag set.
class CPCCCSLC5Address : public CPCCCAddress {
public:
    CPCCCSLC5Address() : CPCCCAddress(true) {}
};
