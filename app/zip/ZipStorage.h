#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An owned block of bytes and its size.
class CZipAutoBuffer {
public:
    CZipAutoBuffer() = default;
    CZipAutoBuffer(const CZipAutoBuffer& other);
    CZipAutoBuffer& operator=(const CZipAutoBuffer& other);
    virtual ~CZipAutoBuffer();

    // Replaces the content with `size` zero bytes.
    char* Allocate(size_t size);
    void Release();
    void Copy(const char* data, size_t size);

    char* Data() { return m_pBuffer; }
    const char* Data() const { return m_pBuffer; }
    size_t Size() const { return m_iSize; }

private:
    char* m_pBuffer = nullptr;
    size_t m_iSize = 0;
};

// The archive file, opened for reading and writing with 64-bit positions. Every operating
// system error raises CZipFileException.
class CZipBigFile {
public:
    CZipBigFile() = default;
    CZipBigFile(const CZipBigFile&) = delete;
    CZipBigFile& operator=(const CZipBigFile&) = delete;
    virtual ~CZipBigFile();

    // Creates the file, or empties an existing one.
    void Create(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Write(const void* data, size_t size);
    // Moves to `offset` from the start (fromEnd false) or from the end; returns the position.
    uint64_t Seek(int64_t offset, bool fromEnd);
    void Truncate(uint64_t size);
    void Close();

private:
    int m_fd = -1;
    std::string m_strPath;
};

// The archive file with its write buffer: everything reaches the file through the buffer.
class CZipStorage {
public:
    static constexpr size_t kWriteBufferSize = 65535;

    CZipStorage() = default;
    virtual ~CZipStorage();

    void Open(const std::string& path);
    bool IsOpen() const { return m_file.IsOpen(); }
    void Write(const void* data, size_t size);
    void Flush();
    // The position at which the next byte lands (file end plus buffered bytes).
    uint64_t GetPosition();
    void Close();

    CZipBigFile m_file;
    int m_iCurrentDisk = 0;

private:
    CZipAutoBuffer m_pWriteBuffer;
    size_t m_iBytesInWriteBuffer = 0;
};
