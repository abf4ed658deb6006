#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A file image in memory with a read/write position: the byte formats of the model read and
// write through it, and the caller moves whole images to and from disk (ReadWholeFile,
// WriteFileAtomic). Reads report how many bytes were there, never reading past the end.
class CByteFile {
public:
    CByteFile() = default;
    explicit CByteFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // Writes at the position (overwriting, then growing the image); the position moves on.
    void Write(const void* data, size_t count);
    void WriteByte(uint8_t b) { Write(&b, 1); }
    // Reads up to `count` bytes; returns the number read (less at the end of the image).
    size_t Read(void* data, size_t count)
    {
        const size_t n = count < Remaining() ? count : Remaining();
        if (n)
            std::memcpy(data, m_bytes.data() + m_position, n);
        m_position += n;
        return n;
    }
    // The bytes at the position (Remaining() of them), for a reader that walks them itself
    // and then moves the position with Skip.
    const uint8_t* Cursor() const { return m_bytes.data() + m_position; }
    // Moves the position on by `count` bytes, at most to the end of the image.
    void Skip(size_t count) { m_position += count < Remaining() ? count : Remaining(); }

    size_t GetPosition() const { return m_position; }
    // Moves the position, at most to the end of the image.
    void Seek(size_t position) { m_position = position < m_bytes.size() ? position : m_bytes.size(); }
    size_t GetLength() const { return m_bytes.size(); }
    size_t Remaining() const { return m_bytes.size() - m_position; }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};
