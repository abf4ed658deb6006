#include "AtrBytes.h"

#include "PlcPluginApi.h"

void CAtrWriter::Header(uint8_t mfgCode, uint8_t modelCode, uint8_t protocolCode)
{
    U8(mfgCode);
    U8(modelCode);
    U8(protocolCode);
    m_bytes.append(PLC_ATR_HEADER_SIZE - 3, '\0');
}

void CAtrWriter::U16LE(uint16_t value)
{
    U8(static_cast<uint8_t>(value & 0xFF));
    U8(static_cast<uint8_t>(value >> 8));
}

void CAtrWriter::U16BE(uint16_t value)
{
    U8(static_cast<uint8_t>(value >> 8));
    U8(static_cast<uint8_t>(value & 0xFF));
}

bool CAtrReader::Skip(size_t count)
{
    if (Remaining() < count)
        return false;
    m_pos += count;
    return true;
}

bool CAtrReader::U8(uint8_t& value)
{
    if (Remaining() < 1)
        return false;
    value = static_cast<uint8_t>(m_bytes[m_pos++]);
    return true;
}

bool CAtrReader::U16LE(uint16_t& value)
{
    if (Remaining() < 2)
        return false;
    value = static_cast<uint16_t>(static_cast<uint8_t>(m_bytes[m_pos]) |
                                  (static_cast<uint8_t>(m_bytes[m_pos + 1]) << 8));
    m_pos += 2;
    return true;
}

bool CAtrReader::U16BE(uint16_t& value)
{
    if (Remaining() < 2)
        return false;
    value = static_cast<uint16_t>((static_cast<uint8_t>(m_bytes[m_pos]) << 8) |
                                  static_cast<uint8_t>(m_bytes[m_pos + 1]));
    m_pos += 2;
    return true;
}
