#include "SpruceSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"

#include <algorithm>
#include <cstring>

std::string SaveRetrieve::Image() const {
    CAtrWriter out;
    out.Header(m_byMfgCode, m_byModelCode, m_byProtocolCode);
    out.U16LE(11);
    out.U8(CToolbox::ConvertBaudrateEnumtoUnsignedChar(m_eBaud));
    out.U8(CToolbox::ConvertDataEnumtoUnsignedChar(m_eData));
    out.U8(CToolbox::ConvertParityEnumtoUnsignedChar(m_eParity));
    out.U8(CToolbox::ConvertStopEnumtoUnsignedChar(m_eStop));
    out.U8(CToolbox::ConvertRS232EnumtoUnsignedChar(m_eWiring));
    out.U8(m_byTimeout);
    out.U8(m_byPollTime);
    out.U8(m_byNodeAddress);
    out.U8(0);
    return out.Bytes();
}

bool SaveRetrieve::SaveToFile(const std::string& path) const {
    return !path.empty() && WriteFileAtomic(path, Image());
}

bool SaveRetrieve::LoadFromFile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
        return false;
    uint8_t b[kSpruceAtrFileSize] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), kSpruceAtrFileSize));
    m_eBaud = CToolbox::ConvertUnsignedChartoBaudEnum(b[34]);
    m_eData = CToolbox::ConvertUnsignedChartoDataEnum(b[35]);
    m_eParity = CToolbox::ConvertUnsignedChartoParityEnum(b[36]);
    m_eStop = CToolbox::ConvertUnsignedChartoStopEnum(b[37]);
    m_eWiring = CToolbox::ConvertUnsignedChartoRS232Enum(b[38]);
    m_byTimeout = b[39];
    m_byPollTime = b[40];
    m_byNodeAddress = b[41];
    return true;
}
