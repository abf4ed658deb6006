#pragma once

// What the address grammars of Alder share: the entry point of each (check, rebuild,
// compare), the text of the PLC id in front of a rebuilt address, and unsigned ordering.

#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

// Writes "<plcId>>" + text into a ReBuildAddress buffer; false when it does not fit.
bool WriteRebuiltText(int plcId, const std::string& text, char* textOut);

// -1, 0 or 1 for two unsigned values.
inline int CompareUnsigned(uint32_t a, uint32_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The binary address that ValidatePlc hands out: 0, 0, 0, bit.
inline constexpr size_t kAlderAddressSize = 4;
void FillAddressInfo(PLC_ADDRESS_INFO* out, int ioKind, bool bitFlag, uint8_t bit);

// Converts a decimal or octal text; a failure shows the conversion message (while messages
// are on) and gives false.
bool ConvertNumber(const CToolbox& toolbox, const std::string& text, int format, bool wide,
                   int32_t& value);
