#include "TeakSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "PlcFrame.h"

#include <algorithm>
#include <cstring>

CTeak_Save g_TeakAttributes;

std::string CTeak_Save::Image() const {
    auto low = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
    CAtrWriter out;
    out.Header(m_byMfgCode, m_byModelCode, m_byProtocolCode);
    out.U16LE(12);
    out.U8(low(m_nBaud));
    out.U8(low(m_nDataBits));
    out.U8(low(m_nParity));
    out.U8(low(m_nStopBits));
    out.U8(m_byTimeout);
    out.U8(m_byPollTime);
    out.U8(low(m_nWiring));
    out.U8(low(m_nControlRts));
    out.U8(low(m_nRequireCts));
    return out.Bytes();
}

bool CTeak_Save::SaveToFile(const std::string& path) const {
    if (path.empty()) {
        Prompt(kTextCannotSaveAtr, MB_OK);
        return false;
    }
    return WriteFileAtomic(path, Image());
}

bool CTeak_Save::LoadFromFile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) {
        Prompt(kTextCannotOpenAtr, MB_OK);
        return false;
    }
    uint8_t b[kTeakAtrFileSize] = {};
    std::memcpy(b, bytes.data(), std::min(bytes.size(), kTeakAtrFileSize));
    m_nBaud = b[34];
    m_nDataBits = b[35];
    m_nParity = b[36];
    m_nStopBits = b[37];
    m_byTimeout = b[38];
    m_byPollTime = b[39];
    m_nWiring = b[40];
    m_nControlRts = b[41];
    m_nRequireCts = b[42];
    return true;
}
