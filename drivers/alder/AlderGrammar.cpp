#include "AlderGrammar.h"

#include "PlcFrame.h"

bool WriteRebuiltText(int plcId, const std::string& text, char* textOut) {
    return CopyAddressText(textOut, std::to_string(plcId) + ">" + text);
}

void FillAddressInfo(PLC_ADDRESS_INFO* out, int ioKind, bool bitFlag, uint8_t bit) {
    if (out == nullptr)
        return;
    const uint8_t bytes[kAlderAddressSize] = {0, 0, 0, bit};
    out->addressBytes = NewAddressBytes(bytes, sizeof bytes);
    out->ioKind = ioKind;
    out->bitFlag = bitFlag ? 1 : 0;
    out->validated = 1;
}

bool ConvertNumber(const CToolbox& toolbox, const std::string& text, int format, bool wide,
                   int32_t& value) {
    int error = 0;
    int32_t result = 0;
    const bool ok = wide ? toolbox.StringtoLongValue(text.c_str(), &result, format, &error)
                         : toolbox.StringtoValue(text.c_str(), &result, format, &error);
    if (!ok) {
        ReportNumberError(error);
        return false;
    }
    value = result;
    return true;
}
