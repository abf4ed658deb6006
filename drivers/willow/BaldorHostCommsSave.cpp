#include "BaldorHostCommsSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"

#include <algorithm>
#include <cstring>

std::string CBaldorHostCommsSave::Image() const
{
    CAtrWriter out;
    out.Header(m_byMfgCode, m_byModelCode, m_byProtocolCode);
    out.U16LE(11);
    out.U8(static_cast<uint8_t>(m_nNodeId & 0xFF));
    out.U8(CToolbox::ConvertBaudrateEnumtoUnsignedChar(m_eBaud));
    out.U8(CToolbox::ConvertParityEnumtoUnsignedChar(m_eParity));
    out.U8(CToolbox::ConvertStopEnumtoUnsignedChar(m_eStop));
    out.U8(CToolbox::ConvertDataEnumtoUnsignedChar(m_eData));
    out.U8(CToolbox::ConvertRS232EnumtoUnsignedChar(m_eWiring));
    out.U8(CToolbox::ConvertControlRTSEnumtoUnsignedChar(m_eControlRts));
    out.U8(CToolbox::ConvertRequireCTSEnumtoUnsignedChar(m_eRequireCts));
    out.U8(static_cast<uint8_t>(m_nDataTimeout & 0xFF));
    return out.Bytes();
}

bool CBaldorHostCommsSave::SaveToFile(const std::string& path) const
{
    return !path.empty() && WriteFileAtomic(path, Image());
}

bool CBaldorHostCommsSave::LoadFromFile(const std::string& path)
{
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
        return false;
    // At most 43 bytes count; what a short file lacks reads as zero.
    uint8_t b[kBaldorAtrFileSize] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), kBaldorAtrFileSize));
    m_nNodeId = b[34];
    m_eBaud = CToolbox::ConvertUnsignedChartoBaudEnum(b[35]);
    m_eParity = CToolbox::ConvertUnsignedChartoParityEnum(b[36]);
    m_eStop = CToolbox::ConvertUnsignedChartoStopEnum(b[37]);
    m_eData = CToolbox::ConvertUnsignedChartoDataEnum(b[38]);
    m_eWiring = CToolbox::ConvertUnsignedChartoRS232Enum(b[39]);
    m_eControlRts = CToolbox::ConvertUnsignedChartoControlRTSEnum(b[40]);
    m_eRequireCts = CToolbox::ConvertUnsignedChartoRequireCTSEnum(b[41]);
    m_nDataTimeout = b[42];
    return true;
}
