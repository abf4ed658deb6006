#include "ModbusRtuSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "PlcFrame.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t kVersion = 16;
} // namespace

uint8_t NormaliseMessageSizeCode(int code)
{
    return static_cast<uint8_t>(code >= 0 && code <= 3 ? code : 4);
}

CModbusRTUSave::CModbusRTUSave()
    : m_byMfgCode(g_PlcIdentity.mfgCode), m_byModelCode(g_PlcIdentity.modelCode),
      m_byProtocolCode(g_PlcIdentity.protocolCode)
{
}

std::string CModbusRTUSave::Image() const
{
    CAtrWriter out;
    out.Header(m_byMfgCode, m_byModelCode, m_byProtocolCode);
    out.U16LE(kVersion);
    out.U8(m_bySlave);
    out.U8(CToolbox::ConvertBaudrateEnumtoUnsignedChar(m_eBaud));
    out.U8(CToolbox::ConvertParityEnumtoUnsignedChar(m_eParity));
    out.U8(CToolbox::ConvertStopEnumtoUnsignedChar(m_eStop));
    out.U8(CToolbox::ConvertRS232EnumtoUnsignedChar(m_eWiring));
    out.U8(CToolbox::ConvertControlRTSEnumtoUnsignedChar(m_eControlRts));
    out.U8(CToolbox::ConvertRequireCTSEnumtoUnsignedChar(m_eRequireCts));
    out.U8(NormaliseMessageSizeCode(m_nRegsPerMsg));
    out.U8(NormaliseMessageSizeCode(m_nCoilsPerMsg));
    out.U8(m_byTimeout);
    out.U8(m_byPollTime);
    out.U8(m_nProtocol == 1 ? 1 : 0);
    out.U8(m_byOrder);
    out.U8(m_byCharOrder);
    return out.Bytes();
}

bool CModbusRTUSave::Save(const std::string& path) const
{
    if (path.empty()) {
        Prompt(kTextCannotSaveAtr, MB_OK);
        return false;
    }
    return WriteFileAtomic(path, Image());
}

bool CModbusRTUSave::Load(const std::string& path)
{
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) {
        Prompt(kTextCannotOpenAtr, MB_OK);
        return false;
    }
    // At most 48 bytes count; what a short file lacks reads as zero.
    uint8_t b[kMemobusAtrFileSize] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), kMemobusAtrFileSize));
    m_bySlave = b[34];
    m_eBaud = CToolbox::ConvertUnsignedChartoBaudEnum(b[35]);
    m_eParity = CToolbox::ConvertUnsignedChartoParityEnum(b[36]);
    m_eStop = CToolbox::ConvertUnsignedChartoStopEnum(b[37]);
    m_eWiring = CToolbox::ConvertUnsignedChartoRS232Enum(b[38]);
    m_eControlRts = CToolbox::ConvertUnsignedChartoControlRTSEnum(b[39]);
    m_eRequireCts = CToolbox::ConvertUnsignedChartoRequireCTSEnum(b[40]);
    m_nRegsPerMsg = NormaliseMessageSizeCode(b[41]);
    m_nCoilsPerMsg = NormaliseMessageSizeCode(b[42]);
    m_byTimeout = b[43];
    m_byPollTime = b[44];
    m_nProtocol = b[45] == 1 ? 1 : 0;
    m_byOrder = b[46];
    m_byCharOrder = b[47];
    return true;
}
