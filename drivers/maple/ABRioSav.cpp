#include "ABRioSav.h"

#include "AtrBytes.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "PlcFrame.h"

#include <QComboBox>

#include <algorithm>

namespace {
constexpr size_t kSettingsEnd = 37;   // header, length, baud, model, n
constexpr size_t kRecordSize = 1 + kRackConfigSize;

bool ValidRack(int rack) { return rack >= 0 && rack < kRackCount; }
} // namespace

CABRioSav::CABRioSav()
    : m_byMfgCode(g_PlcIdentity.mfgCode), m_byModelCode(g_PlcIdentity.modelCode),
      m_byProtocolCode(g_PlcIdentity.protocolCode)
{
}

bool CABRioSav::IsRackDefined(int rack)
{
    if (!ValidRack(rack))
        return false;
    RIO_RACK& r = m_Racks[rack];
    r.defined = std::any_of(std::begin(r.config), std::end(r.config),
                            [](uint8_t b) { return b != 0; })
                    ? 1
                    : 0;
    return r.defined != 0;
}

void CABRioSav::CountDefinedRacks()
{
    int n = 0;
    for (int rack = 0; rack < kRackCount; ++rack)
        n += IsRackDefined(rack) ? 1 : 0;
    m_byDefinedRacks = static_cast<uint8_t>(n);
}

void CABRioSav::ClearRack(int rack)
{
    if (ValidRack(rack))
        m_Racks[rack] = RIO_RACK();
}

void CABRioSav::SetRack(int rack, const uint8_t config[kRackConfigSize])
{
    if (!ValidRack(rack))
        return;
    std::copy(config, config + kRackConfigSize, m_Racks[rack].config);
    IsRackDefined(rack);
}

void CABRioSav::SetBaudFromCombo(const QComboBox& combo)
{
    if (combo.currentIndex() >= 0)
        m_byBaud = static_cast<uint8_t>(combo.currentIndex());
}

void CABRioSav::SetModelFromCombo(const QComboBox& combo)
{
    if (combo.currentIndex() >= 0)
        m_byPlcModel = static_cast<uint8_t>(combo.currentIndex());
}

std::string CABRioSav::Image()
{
    CountDefinedRacks();
    CAtrWriter out;
    out.Header(m_byMfgCode, m_byModelCode, m_byProtocolCode);
    out.U16LE(static_cast<uint16_t>(6 * m_byDefinedRacks + 4));
    out.U8(m_byBaud);
    out.U8(m_byPlcModel);
    out.U8(m_byDefinedRacks);
    out.U8(m_byCharOrder ? 1 : 0);
    for (int rack = 0; rack < kRackCount; ++rack) {
        if (!m_Racks[rack].defined)
            continue;
        out.U8(static_cast<uint8_t>(rack));
        for (uint8_t b : m_Racks[rack].config)
            out.U8(b);
    }
    return out.Bytes();
}

bool CABRioSav::Save(const std::string& path)
{
    const std::string image = Image();
    if (path.empty()) {
        Prompt(kTextCannotSaveAtr, MB_OK | MB_ICONSTOP);
        return false;
    }
    return WriteFileAtomic(path, image);
}

bool CABRioSav::Load(const std::string& path)
{
    std::string bytes;
    CABRioSav loaded = *this;
    bool ok = !path.empty() && ReadWholeFile(path, bytes) && bytes.size() >= kSettingsEnd;
    if (ok) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
        const size_t n = b[36];
        const size_t records = n * kRecordSize;
        // A file longer than its records carries the character-order byte before them.
        const bool withCharOrder = bytes.size() > kSettingsEnd + records;
        const size_t start = withCharOrder ? kSettingsEnd + 1 : kSettingsEnd;
        ok = bytes.size() >= start + records;
        loaded.m_byBaud = b[34];
        loaded.m_byPlcModel = b[35];
        loaded.m_byCharOrder = withCharOrder && b[37] != 0 ? 1 : 0;
        for (size_t k = 0; ok && k < n; ++k) {
            const uint8_t* record = b + start + k * kRecordSize;
            ok = ValidRack(record[0]);
            if (ok)
                loaded.SetRack(record[0], record + 1);
        }
    }
    if (!ok) {
        Prompt(kTextCannotOpenAtr, MB_OK | MB_ICONSTOP);
        return false;
    }
    loaded.CountDefinedRacks();
    *this = loaded;
    return true;
}
