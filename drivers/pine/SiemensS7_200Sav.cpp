#include "SiemensS7_200Sav.h"

#include "AtrBytes.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "PlcFrame.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kStringCannotSave = 5;
constexpr int kStringCannotOpen = 6;
constexpr uint16_t kVersion = 15;
constexpr uint16_t kVersionWithoutHighestStation = 14;
} // namespace

CSiemensS7_200Sav::CSiemensS7_200Sav()
    : m_byMfgCode(g_PlcIdentity.mfgCode), m_byModelCode(g_PlcIdentity.modelCode),
      m_byProtocolCode(g_PlcIdentity.protocolCode)
{
}

std::string CSiemensS7_200Sav::Image() const
{
    CAtrWriter out;
    out.Header(m_byMfgCode, m_byModelCode, m_byProtocolCode);
    out.U16LE(kVersion);
    out.U8(CToolbox::ConvertBaudrateEnumtoUnsignedChar(m_eBaud));
    out.U8(CToolbox::ConvertParityEnumtoUnsignedChar(m_eParity));
    out.U8(CToolbox::ConvertStopEnumtoUnsignedChar(m_eStop));
    out.U8(CToolbox::ConvertDataEnumtoUnsignedChar(m_eData));
    out.U8(CToolbox::ConvertRS232EnumtoUnsignedChar(m_eWiring));
    for (uint8_t b : {m_byDataTimeout, m_byPollTime, m_byPollTimeout, m_byDefaultNode,
                      m_byPanelStation, m_byGapUpdateFactor, m_byHighestStation})
        out.U8(b);
    return out.Bytes();
}

bool CSiemensS7_200Sav::Save(const std::string& path) const
{
    if (path.empty()) {
        Prompt(LoadPluginString(kStringCannotSave), MB_OK);
        return false;
    }
    return WriteFileAtomic(path, Image());
}

bool CSiemensS7_200Sav::Load(const std::string& path)
{
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) {
        Prompt(LoadPluginString(kStringCannotOpen), MB_OK);
        return false;
    }
    // At most 46 bytes count; what a short file lacks reads as zero.
    uint8_t b[kS7_200AtrFileSize] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), kS7_200AtrFileSize));
    const uint16_t version = static_cast<uint16_t>(b[32] | (b[33] << 8));
    if (version != kVersion && version != kVersionWithoutHighestStation) {
        // Another version: the settings stay, the serial settings take the codes of 0.
        b[34] = b[35] = b[36] = b[37] = b[38] = 0;
    } else {
        m_byDataTimeout = b[39];
        m_byPollTime = b[40];
        m_byPollTimeout = b[41];
        m_byDefaultNode = b[42];
        m_byPanelStation = b[43];
        m_byGapUpdateFactor = b[44];
        m_byHighestStation = version == kVersion ? b[45] : 1;
    }
    m_eBaud = CToolbox::ConvertUnsignedChartoBaudEnum(b[34]);
    m_eParity = CToolbox::ConvertUnsignedChartoParityEnum(b[35]);
    m_eStop = CToolbox::ConvertUnsignedChartoStopEnum(b[36]);
    m_eData = CToolbox::ConvertUnsignedChartoDataEnum(b[37]);
    m_eWiring = CToolbox::ConvertUnsignedChartoRS232Enum(b[38]);
    return true;
}
