#pragma once

// Baldor host-comms parameter addresses: [node-]parameter, decimal. The 2-byte record:
//   0 node (255 when none is given)   1 parameter 0-255

#include "PlcPluginApi.h"

#include <cstdint>
#include <string>

// One row of the parameter table.
struct PARAMETER_RANGE {
    uint32_t lowest;
    uint32_t highest;
    int ioKind; // 0 read/write, 1 read-only
};

inline constexpr int kParameterRangeCount = 2;
extern const PARAMETER_RANGE g_ParameterRanges[kParameterRangeCount];

inline constexpr size_t kBaldorAddressSize = 2;

// Checks and rebuilds one parameter address; one object per export call.
class CBaldorHostCommsAddress {
public:
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType);
    bool Rebuild(const unsigned char* addressBytes, char* out);
    // Shows the message of a conversion code while the show-messages flag is set.
    static void ReportConversionError(int code);

    int m_nRangeIndex = -1;
    std::string m_strAddress;
    int m_nErrorCode = 0;
    std::string m_strNode;
    int m_nNode = 255;
    std::string m_strParameter;
    int m_nParameter = 0;

private:
    bool Fail(int code);
};

// Order of two records: node, then parameter.
int CompareParameterAddresses(const unsigned char* a, const unsigned char* b);
