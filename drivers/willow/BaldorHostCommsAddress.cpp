#include "BaldorHostCommsAddress.h"

#include "MessageBox.h"
#include "PlcFrame.h"
#include "Toolbox.h"

const PARAMETER_RANGE g_ParameterRanges[kParameterRangeCount] = {
    {0, 99, 0},
    {100, 255, 1},
};

bool CBaldorHostCommsAddress::Fail(int code)
{
    m_nErrorCode = code;
    return false;
}

void CBaldorHostCommsAddress::ReportConversionError(int code) { ReportNumberError(code); }

bool CBaldorHostCommsAddress::Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType)
{
    m_strAddress = text ? text : "";
    if (dataType != SIGNED_INT_32 && dataType != UNSIGNED_INT_32 && dataType != FLOATING_PT_32) {
        if (g_bShowMessages)
            CToolbox().QxAfxMessageBox("This tag data type is not supported.", MB_OK, 0);
        return Fail(5);
    }
    if (m_strAddress.empty() || info == nullptr)
        return Fail(3);
    CToolbox toolbox;
    int error = 0;
    size_t pos = 0;
    const size_t dash = m_strAddress.find('-');
    if (dash != std::string::npos) {
        m_strNode = m_strAddress.substr(0, dash);
        int32_t node = 0;
        if (!toolbox.StringtoValue(m_strNode.c_str(), &node, TOOLBOX_FMT_UNSIGNED, &error)) {
            ReportConversionError(error);
            return Fail(3);
        }
        // The whole number is checked before its byte is kept: 300 is no node 44.
        if (node < 0 || node > 255)
            return Fail(3);
        m_nNode = node;
        pos = dash + 1;
    } else {
        m_nNode = 255;
    }
    m_strParameter.clear();
    while (pos < m_strAddress.size() && m_strAddress[pos] >= '0' && m_strAddress[pos] <= '9')
        m_strParameter += m_strAddress[pos++];
    if (m_strParameter.empty())
        return Fail(3);
    uint32_t parameter = 0;
    if (!toolbox.StringtoValue(m_strParameter.c_str(), &parameter, TOOLBOX_FMT_UNSIGNED, &error)) {
        ReportConversionError(error);
        return Fail(3);
    }
    for (int i = 0; i < kParameterRangeCount; ++i) {
        if (parameter >= g_ParameterRanges[i].lowest && parameter <= g_ParameterRanges[i].highest) {
            m_nRangeIndex = i;
            m_nParameter = static_cast<int>(parameter);
            const uint8_t record[kBaldorAddressSize] = {static_cast<uint8_t>(m_nNode),
                                                        static_cast<uint8_t>(m_nParameter)};
            info->addressBytes = NewAddressBytes(record, sizeof record);
            info->ioKind = g_ParameterRanges[i].ioKind;
            info->bitFlag = 0;
            info->validated = 1;
            return true;
        }
    }
    return Fail(3);
}

bool CBaldorHostCommsAddress::Rebuild(const unsigned char* addressBytes, char* out)
{
    if (addressBytes == nullptr)
        return CopyAddressText(out, "") && Fail(3);
    return CopyAddressText(out, std::to_string(addressBytes[0]) + "-" +
                                    std::to_string(addressBytes[1]));
}

int CompareParameterAddresses(const unsigned char* a, const unsigned char* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    for (int i = 0; i < 2; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return 0;
}
