#include "ByteOrder.h"

#include "ByteFile.h"

#include <algorithm>
#include <cstring>

int LsbMsb::SetValue(int v)
{
    lsb = static_cast<uint8_t>(v & 0xFF);
    msb = static_cast<uint8_t>((v >> 8) & 0xFF);
    return v;
}

unsigned LsbMsb::GetValue() const { return msb * 256u + lsb; }

unsigned LsbMsb::GetValueSwapped() const { return lsb * 256u + msb; }

int LsbMsb::WriteToFile(ByteFile* file) const
{
    if (!file)
        return 0;
    file->WriteByte(lsb);
    file->WriteByte(msb);
    return 2;
}

void LsbMsbFourBytes::SetValue(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

uint32_t LsbMsbFourBytes::GetValue() const
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void ByteFile::Write(const void* data, size_t count)
{
    if (count == 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (m_position == m_bytes.size()) {
        // At the end (a file written from start to end): the bytes are appended in one copy.
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    } else {
        if (m_position + count > m_bytes.size())
            m_bytes.resize(m_position + count);
        std::memcpy(m_bytes.data() + m_position, bytes, count);
    }
    m_position += count;
}

