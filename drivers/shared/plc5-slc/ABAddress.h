#pragma once

// Data-table addresses of PLC-5 and SLC 5/05 PLCs: N7:0, B3:2/5, B3/37 (bit number form),
// T4:1.ACC, I:012/17 ... One algorithm over two tables: the PLC-5 table reads O and I
// elements and bits in octal, the SLC table reads everything in decimal. Birch links it
// for its PLC-5 and SLC PLCs, Oak builds its grammar on it.

#include "ByteAtr.h"
#include "MessageBox.h"
#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>
#include <vector>

// One PLC-5 or SLC register-map entry. Stored in 7 bytes: PLC position, kind, file (high
// byte first), element (high byte first), bit.
class CABDF1PLC5ConfigRegisters : public CConfigRegisters {
public:
    void Reset() { *this = CABDF1PLC5ConfigRegisters(); }
    void CopyFrom(const CABDF1PLC5ConfigRegisters& other) { *this = other; }
    int Write(CAtrWriter& file) const;
    int Read(CAtrInput& file);
    int GetSize() const { return 7; }

    int plc = 0;
    uint8_t kind = 0;
    int file = 0;
    int element = 0;
    int bit = 0;
    int offset = 3;
};

using CDF1RegisterList = std::vector<CABDF1PLC5ConfigRegisters>;

// The count (2 bytes, low byte first), then the entries.
int WriteDF1RegisterList(const CDF1RegisterList& list, CAtrWriter& file);
int ReadDF1RegisterList(CDF1RegisterList& list, CAtrInput& file);
int GetDF1RegisterListSize(const CDF1RegisterList& list);
void CopyDF1RegisterList(const CDF1RegisterList& source, CDF1RegisterList& destination);

// A data-table file: letters, kind, whether the file number must be typed, its default,
// the other accepted file numbers, the element range and the IO kind (-1: the sub-element's).
struct AB_FILE_ROW {
    const char* letters;
    int kind;
    bool fileRequired;
    int32_t defaultFile;
    int32_t lowestFile;
    int32_t highestFile;
    int32_t highestElement;
    int ioKind;
};

// A sub-element of the timer (T), counter (C) and control (R) files.
struct AB_SUB_ELEMENT {
    int kind;
    const char* name;
    uint8_t bit;
    bool statusBit;
    int ioKind;
};

enum : int {
    AB_KIND_O,
    AB_KIND_I,
    AB_KIND_S,
    AB_KIND_B,
    AB_KIND_T,
    AB_KIND_C,
    AB_KIND_R,
    AB_KIND_N,
    AB_KIND_F,
    AB_KIND_ST,
    AB_KIND_L, // long integers, in Oak's full table only
};

// The PLC-5 grammar.
class CABAddress {
public:
    CABAddress();

    bool ValidateAddress(const std::string& addressText, PLC_ADDRESS_INFO* out, const char* ignored,
                         int dataType, CABDF1PLC5ConfigRegisters* entry);
    // Writes "<plc>>" and the entry's address text into the program's address buffer.
    bool RebuildAddressText(const CABDF1PLC5ConfigRegisters* entry, uint8_t ignored, char* textOut);
    static int CompareRegisters(const CABDF1PLC5ConfigRegisters* a,
                                const CABDF1PLC5ConfigRegisters* b, const void* ignoredA = nullptr,
                                const void* ignoredB = nullptr);

    CToolbox m_Toolbox;
    // A failure that names no reason of its own (a sub-element) shows the address message.
    int m_nErrorCode = 0;
    std::string m_strStation, m_strLetters, m_strFile, m_strElement, m_strBit, m_strSubElement;
    std::string m_strAddress;
    int m_nRow = -1;
    int m_nSubElement = -1;
    uint8_t m_bySubElement = 0;
    uint8_t m_byElementGiven = 1;
    int kind = 0;
    int file = 0;
    int element = 0;
    uint8_t bit = 255;

protected:
    CABAddress(const AB_FILE_ROW* rows, size_t rowCount, bool octalIo);

    const AB_FILE_ROW* FindTypeByLetters(const std::string& letters) const;
    const AB_FILE_ROW* FindTypeByNameAndFile(const std::string& letters, int32_t fileNumber) const;
    const AB_FILE_ROW* FindTypeByCode(int code) const;
    bool IsElementInRange(const AB_FILE_ROW& row, int32_t value) const;
    bool IsBitInRange(const AB_FILE_ROW& row, int32_t value) const;
    static bool CheckDataType(const AB_FILE_ROW& row, const AB_SUB_ELEMENT* sub, bool withBit,
                              int dataType);
    int NumberFormat(const AB_FILE_ROW& row) const;
    bool Fail(int code) {
        m_nErrorCode = code;
        return false;
    }

    const AB_FILE_ROW* m_pRows;
    size_t m_nRowCount;
    bool m_bOctalIo;
    // The texts (string ids) and icons of the sub-element delimiter messages.
    int m_nNeedsFlagString = 24;
    unsigned m_nNeedsFlagIcon = 0;
    int m_nNoFlagString = 25;
    unsigned m_nNoFlagIcon = MB_ICONSTOP;
};

// The SLC 5/05 grammar: its own ranges, every number decimal.
class CABSLC5Address : public CABAddress {
public:
    CABSLC5Address();
};

// The sub-element of a kind with that bit number; nullptr when there is none.
const AB_SUB_ELEMENT* FindABSubElement(int kind, const std::string& name);
const AB_SUB_ELEMENT* FindABSubElementByBit(int kind, uint8_t bit);
