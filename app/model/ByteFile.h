#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A file image in memory with a read/write position: the byte formats of the model read and
// write through it, and the caller moves whole images to and from disk (ReadWholeFile,
// WriteFileAtomic). Reads report how many bytes were there, never reading past the end.
class ByteFile {
public:
    ByteFile() = default;
    explicit ByteFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // Writes at the position (overwriting, then growing the image); the position moves on.
    void Write(const void* data, size_t count);
    void WriteByte(uint8_t b) { Write(&b, 1); }
    // Room for up to `count` bytes at the position, for a writer that puts a record together
    // in place rather than in a buffer of its own: the bytes it puts from the returned
    // pointer on are written as Write would write them, and EndWriteInPlace(end) moves the
    // position to `end`, dropping the room not used.
    uint8_t* BeginWriteInPlace(size_t count)
    {
        m_sizeBeforeRoom = m_bytes.size();
        if (m_position + count > m_bytes.size())
            m_bytes.resize(m_position + count);
        return m_bytes.data() + m_position;
    }
    void EndWriteInPlace(const uint8_t* end)
    {
        m_position = static_cast<size_t>(end - m_bytes.data());
        m_bytes.resize(m_position > m_sizeBeforeRoom ? m_position : m_sizeBeforeRoom);
    }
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
    // Hands the image over, leaving this file empty.
    std::vector<uint8_t> TakeBytes()
    {
        m_position = 0;
        return std::move(m_bytes);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    size_t m_sizeBeforeRoom = 0;
};
