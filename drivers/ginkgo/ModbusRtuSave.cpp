#include "ModbusRtuSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"
#include "PlcFrame.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kStringCannotSave = 9;
constexpr int kStringCannotOpen = 10;
uint8_t Low(int v) {
    return static_cast<uint8_t>(v & 0xFF);
}
} // namespace

std::string CModbusRTUSave::Image() const {
    CAtrWriter out;
    out.Header(m_byMfgCode, m_byModelCode, m_byProtocolCode);
    out.U16LE(16);
    for (uint8_t b :
         {m_bySlave, Low(m_nBaud), Low(m_nParity), Low(m_nStopBits), m_byWiring, Low(m_nControlRts),
          Low(m_nRequireCts), Low(m_nRegsPerMsg), Low(m_nCoilsPerMsg), m_byTimeout, m_byPollTime,
          Low(m_nProtocol), m_byOrder, m_byCharOrder})
        out.U8(b);
    return out.Bytes();
}

bool CModbusRTUSave::SaveToFile(const std::string& path) const {
    if (path.empty()) {
        ShowPluginString(kStringCannotSave);
        return false;
    }
    return WriteFileAtomic(path, Image());
}

bool CModbusRTUSave::LoadFromFile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) {
        ShowPluginString(kStringCannotOpen);
        return false;
    }
    uint8_t b[kModbusRtuAtrFileSize] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), kModbusRtuAtrFileSize));
    m_bySlave = b[34];
    m_nBaud = b[35];
    m_nParity = b[36];
    m_nStopBits = b[37];
    m_byWiring = b[38];
    m_nControlRts = b[39];
    m_nRequireCts = b[40];
    m_nRegsPerMsg = b[41];
    m_nCoilsPerMsg = b[42];
    m_byTimeout = b[43];
    m_byPollTime = b[44];
    m_nProtocol = b[45];
    m_byOrder = b[46];
    m_byCharOrder = b[47];
    return true;
}
