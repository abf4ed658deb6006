#include "AtrBytes.h"

#include "FileUtil.h"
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

void WriteListFront(CAtrWriter& out, const uint8_t* header, size_t headerSize, uint16_t length,
                    bool lengthLowByteFirst, uint8_t timeout, uint8_t pollTime, size_t count)
{
    for (size_t i = 0; i < headerSize; ++i)
        out.U8(header[i]);
    if (lengthLowByteFirst)
        out.U16LE(length);
    else
        out.U16BE(length);
    out.U8(timeout);
    out.U8(pollTime);
    out.U8(static_cast<uint8_t>(count));
}

void WriteIdIpPort(CAtrWriter& out, int plcId, const uint8_t ip[4], int port)
{
    out.U8(static_cast<uint8_t>(plcId - 1));
    for (int i = 0; i < 4; ++i)
        out.U8(ip[i]);
    out.U16BE(static_cast<uint16_t>(port));
}

bool ReadListFront(CAtrReader& in, uint8_t& timeout, uint8_t& pollTime, uint8_t& count)
{
    return in.Skip(PLC_ATR_HEADER_SIZE + 2) && in.U8(timeout) && in.U8(pollTime) && in.U8(count);
}

bool ReadIdIpPort(CAtrReader& in, int& plcId, uint8_t ip[4], int& port)
{
    uint8_t id = 0;
    uint8_t octets[4] = {};
    uint16_t word = 0;
    bool ok = in.U8(id);
    for (uint8_t& octet : octets)
        ok = ok && in.U8(octet);
    if (!ok || !in.U16BE(word))
        return false;
    plcId = id + 1;
    for (int i = 0; i < 4; ++i)
        ip[i] = octets[i];
    port = word;
    return true;
}

bool WriteListFile(const std::string& path, size_t count, const std::string& image)
{
    if (count > 255)
        return false;
    return WriteFileAtomic(path, image);
}
