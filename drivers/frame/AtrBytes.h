#pragma once

// Little helpers to build and read attributes-file images. The reader checks every length
// against the bytes that are there and never reads past the end.

#include <cstddef>
#include <cstdint>
#include <string>

// Appends bytes to an attributes-file image.
class CAtrWriter {
public:
    // The ATR_HEADER: the three codes and 29 zero bytes.
    void Header(uint8_t mfgCode, uint8_t modelCode, uint8_t protocolCode);
    void U8(uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void U16LE(uint16_t value);
    void U16BE(uint16_t value);
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The PLC-list files of the Ethernet plug-ins start with the header, the length of the file
// (a word, low byte first or high byte first), the time-out, the poll time and the PLC count.
void WriteListFront(CAtrWriter& out, const uint8_t* header, size_t headerSize, uint16_t length,
                    bool lengthLowByteFirst, uint8_t timeout, uint8_t pollTime, size_t count);
// A PLC record that starts with the PLC id (stored one less), the IP address and the port
// (high byte first).
void WriteIdIpPort(CAtrWriter& out, int plcId, const uint8_t ip[4], int port);

// Reads an attributes-file image front to back; a read past the end fails and leaves the
// value untouched.
class CAtrReader {
public:
    explicit CAtrReader(const std::string& bytes) : m_bytes(bytes) {}
    bool Skip(size_t count);
    bool U8(uint8_t& value);
    bool U16LE(uint16_t& value);
    bool U16BE(uint16_t& value);
    // Steps back over bytes already read (never before the start).
    void Rewind(size_t count) { m_pos -= count < m_pos ? count : m_pos; }
    size_t Remaining() const { return m_bytes.size() - m_pos; }
    size_t Position() const { return m_pos; }

private:
    const std::string& m_bytes;
    size_t m_pos = 0;
};

// Reads the front of a PLC-list file past the header and the length: the time-out, the poll
// time and the PLC count.
bool ReadListFront(CAtrReader& in, uint8_t& timeout, uint8_t& pollTime, uint8_t& count);
// Reads the start of a record written by WriteIdIpPort; the values are set only when all of
// them are there.
bool ReadIdIpPort(CAtrReader& in, int& plcId, uint8_t ip[4], int& port);

// Writes the image of a PLC-list file: the count is one byte, so a longer list, which could
// not be read back whole, is refused.
bool WriteListFile(const std::string& path, size_t count, const std::string& image);


