#include "ZipStorage.h"

#include "ZipException.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

CZipAutoBuffer::CZipAutoBuffer(const CZipAutoBuffer& other) { Copy(other.m_pBuffer, other.m_iSize); }

CZipAutoBuffer& CZipAutoBuffer::operator=(const CZipAutoBuffer& other)
{
    if (this != &other)
        Copy(other.m_pBuffer, other.m_iSize);
    return *this;
}

CZipAutoBuffer::~CZipAutoBuffer() { Release(); }

char* CZipAutoBuffer::Allocate(size_t size)
{
    Release();
    if (size > 0) {
        m_pBuffer = new char[size]();
        m_iSize = size;
    }
    return m_pBuffer;
}

void CZipAutoBuffer::Release()
{
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_iSize = 0;
}

void CZipAutoBuffer::Copy(const char* data, size_t size)
{
    if (data == m_pBuffer)
        return;
    Allocate(size);
    if (size > 0)
        std::memcpy(m_pBuffer, data, size);
}

CZipBigFile::~CZipBigFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CZipBigFile::Create(const std::string& path)
{
    Close();
    m_strPath = path;
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw CZipFileException(path, errno);
}

void CZipBigFile::Write(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CZipFileException(m_strPath, errno);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
}

uint64_t CZipBigFile::Seek(int64_t offset, bool fromEnd)
{
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), fromEnd ? SEEK_END : SEEK_SET);
    if (pos < 0)
        throw CZipFileException(m_strPath, errno);
    return static_cast<uint64_t>(pos);
}

void CZipBigFile::Truncate(uint64_t size)
{
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        throw CZipFileException(m_strPath, errno);
}

void CZipBigFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw CZipFileException(m_strPath, errno);
}

CZipStorage::~CZipStorage() = default;

void CZipStorage::Open(const std::string& path)
{
    m_file.Create(path);
    m_pWriteBuffer.Allocate(kWriteBufferSize);
    m_iBytesInWriteBuffer = 0;
    m_iCurrentDisk = 0;
}

void CZipStorage::Write(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (m_iBytesInWriteBuffer == kWriteBufferSize)
            Flush();
        const size_t room = kWriteBufferSize - m_iBytesInWriteBuffer;
        const size_t n = size < room ? size : room;
        std::memcpy(m_pWriteBuffer.Data() + m_iBytesInWriteBuffer, p, n);
        m_iBytesInWriteBuffer += n;
        p += n;
        size -= n;
    }
}

void CZipStorage::Flush()
{
    if (m_iBytesInWriteBuffer > 0) {
        const size_t n = m_iBytesInWriteBuffer;
        m_iBytesInWriteBuffer = 0;
        m_file.Write(m_pWriteBuffer.Data(), n);
    }
}

uint64_t CZipStorage::GetPosition()
{
    Flush();
    return m_file.Seek(0, true);
}

void CZipStorage::Close()
{
    Flush();
    m_file.Close();
    m_pWriteBuffer.Release();
}
