#include "ZipArchive.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The state of the entry being written: the deflate stream with its 16384-byte output
// buffer, the CRC-32 and the byte counts.
class CZipInternalInfo {
public:
    static constexpr size_t kOutputSize = 16384;

    CZipInternalInfo() { m_pBuffer.Allocate(kOutputSize); }
    virtual ~CZipInternalInfo() { End(); }

    void End()
    {
        if (m_bStreamOpen)
            deflateEnd(&m_stream);
        m_bStreamOpen = false;
    }

    z_stream m_stream{};
    bool m_bStreamOpen = false;
    CZipAutoBuffer m_pBuffer;
    uint32_t m_uCrc = 0;
    uint64_t m_uStored = 0;  // bytes of a stored (method 0) entry
    CZipFileHeader* m_pHeader = nullptr;
};

namespace {

uint16_t FlagForLevel(int level)
{
    switch (level) {
    case 1:
        return 6;
    case 2:
        return 4;
    case 8:
    case 9:
        return 2;
    default:
        return 0;
    }
}

// The attribute word an archive keeps for a file: archive (0x20), read-only (0x01) when the
// owner may not write it.
uint32_t AttributeWord(const struct stat& st)
{
    uint32_t attr = 0x20;
    if ((st.st_mode & S_IWUSR) == 0)
        attr |= 0x01;
    return attr;
}

class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser() { ::close(m_fd); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int m_fd;
};

} // namespace

CZipArchive::CZipArchive() : m_info(std::make_unique<CZipInternalInfo>()) {}

CZipArchive::~CZipArchive()
{
    try {
        if (!IsClosed())
            m_storage.m_file.Close();
    } catch (const CZipFileException&) {
    }
}

void CZipArchive::Open(const std::string& path, int mode, int volumeSize)
{
    if (!IsClosed() || mode != zipCreate || volumeSize != 0)
        throw CZipException(CZipException::generic, path);
    m_strArchivePath = path;
    m_centralDir.Clear();
    m_bEntryOpen = false;
    m_storage.Open(path);
}

void CZipArchive::ThrowZlib(int result)
{
    throw CZipException(CZipException::CauseFromResult(result), m_strArchivePath);
}

bool CZipArchive::AddNewFile(const std::string& sourcePath, const std::string& nameInArchive,
                             int level, size_t bufferSize)
{
    if (nameInArchive.empty() || IsClosed() || m_bEntryOpen ||
        m_centralDir.GetCount() >= CZipCentralDir::kMaxEntries) {
        errno = EINVAL;
        return false;
    }
    struct stat st {};
    if (::stat(sourcePath.c_str(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // The source is opened before anything is written, so an unreadable file never becomes
    // an entry.
    const int fd = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    FdCloser closer(fd);

    const std::string name = m_centralDir.m_bConvertNames ? ZipOemName(nameInArchive)
                                                          : nameInArchive;
    if (name.size() > 0xFFFF)
        ThrowZlib(CZipException::kTooLongField);
    const uint64_t offset = m_storage.GetPosition();
    if (offset > 0xFFFFFFFFu)
        throw CZipException(CZipException::generic, m_strArchivePath);

    std::tm local{};
    const time_t mtime = st.st_mtime;
    localtime_r(&mtime, &local);
    const ZipDosDateTime dt = ZipDosDateTimeFromLocal(local);

    CZipFileHeader& header = m_centralDir.AddNewFile();
    header.m_uModDate = dt.date;
    header.m_uModTime = dt.time;
    header.m_uExternalAttr = AttributeWord(st);
    header.m_pszFileName.Copy(name.data(), name.size());
    header.m_uMethod = level == 0 ? 0 : 8;
    header.m_uFlag = FlagForLevel(level);
    header.m_uOffset = static_cast<uint32_t>(offset);

    CZipInternalInfo& info = *m_info;
    info.End();
    info.m_stream = z_stream{};
    info.m_uCrc = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
    info.m_uStored = 0;
    info.m_pHeader = &header;
    m_bEntryOpen = true;
    try {
        header.WriteLocal(m_storage, m_strArchivePath);
        if (header.m_uMethod == 8) {
            const int rc = deflateInit2(&info.m_stream, level, Z_DEFLATED, -MAX_WBITS, 8,
                                        Z_DEFAULT_STRATEGY);
            if (rc != Z_OK)
                ThrowZlib(rc);
            info.m_bStreamOpen = true;
            info.m_stream.next_out = reinterpret_cast<Bytef*>(info.m_pBuffer.Data());
            info.m_stream.avail_out = CZipInternalInfo::kOutputSize;
        }

        CZipAutoBuffer chunk;
        chunk.Allocate(bufferSize == 0 ? 65535 : bufferSize);
        for (;;) {
            const ssize_t n = ::read(fd, chunk.Data(), chunk.Size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int err = errno;
                DropOpenEntry(offset);
                errno = err;
                return false;
            }
            if (n == 0)
                break;
            info.m_uCrc = static_cast<uint32_t>(
                crc32(info.m_uCrc, reinterpret_cast<const Bytef*>(chunk.Data()),
                      static_cast<uInt>(n)));
            WriteCompressed(chunk.Data(), static_cast<size_t>(n));
        }
    } catch (...) {
        DropOpenEntry(offset);
        throw;
    }
    return true;
}

void CZipArchive::WriteCompressed(const char* data, size_t size)
{
    CZipInternalInfo& info = *m_info;
    if (!info.m_bStreamOpen) {
        m_storage.Write(data, size);
        info.m_uStored += size;
        return;
    }
    z_stream& zs = info.m_stream;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(size);
    while (zs.avail_in > 0) {
        if (zs.avail_out == 0) {
            m_storage.Write(info.m_pBuffer.Data(), CZipInternalInfo::kOutputSize);
            zs.next_out = reinterpret_cast<Bytef*>(info.m_pBuffer.Data());
            zs.avail_out = CZipInternalInfo::kOutputSize;
        }
        const int rc = deflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_NEED_DICT)
            ThrowZlib(rc);
    }
}

bool CZipArchive::CloseNewFile()
{
    if (!m_bEntryOpen)
        return false;
    CZipInternalInfo& info = *m_info;
    CZipFileHeader& header = *info.m_pHeader;
    uint64_t compressed = info.m_uStored;
    uint64_t uncompressed = info.m_uStored;
    if (info.m_bStreamOpen) {
        z_stream& zs = info.m_stream;
        zs.next_in = nullptr;
        zs.avail_in = 0;
        for (;;) {
            if (zs.avail_out == 0) {
                m_storage.Write(info.m_pBuffer.Data(), CZipInternalInfo::kOutputSize);
                zs.next_out = reinterpret_cast<Bytef*>(info.m_pBuffer.Data());
                zs.avail_out = CZipInternalInfo::kOutputSize;
            }
            const int rc = deflate(&zs, Z_FINISH);
            if (rc == Z_STREAM_END)
                break;
            if (rc != Z_OK && rc != Z_NEED_DICT && rc != Z_BUF_ERROR)
                ThrowZlib(rc);
        }
        m_storage.Write(info.m_pBuffer.Data(), CZipInternalInfo::kOutputSize - zs.avail_out);
        compressed = zs.total_out;
        uncompressed = zs.total_in;
        info.End();
    }
    if (compressed > 0xFFFFFFFFu || uncompressed > 0xFFFFFFFFu)
        throw CZipException(CZipException::generic, m_strArchivePath);
    header.m_uCrc32 = info.m_uCrc;
    header.m_uComprSize = static_cast<uint32_t>(compressed);
    header.m_uUncomprSize = static_cast<uint32_t>(uncompressed);

    // The local header was written with CRC and sizes 0: fill them in now.
    m_storage.Flush();
    m_storage.m_file.Seek(static_cast<int64_t>(header.m_uOffset) + 14, false);
    header.WriteCrcAndSizes(m_storage);
    m_storage.Flush();
    m_storage.m_file.Seek(0, true);
    m_bEntryOpen = false;
    info.m_pHeader = nullptr;
    return true;
}

void CZipArchive::DropOpenEntry(uint64_t entryOffset)
{
    m_info->End();
    m_info->m_pHeader = nullptr;
    m_bEntryOpen = false;
    m_centralDir.RemoveLastFile();
    m_storage.Flush();
    m_storage.m_file.Truncate(entryOffset);
    m_storage.m_file.Seek(0, true);
}

void CZipArchive::Close(bool afterException)
{
    if (IsClosed())
        return;
    if (afterException) {
        m_info->End();
        m_bEntryOpen = false;
        try {
            m_storage.m_file.Close();
        } catch (const CZipFileException&) {
        }
        m_centralDir.Clear();
        return;
    }
    if (m_bEntryOpen)
        CloseNewFile();
    m_centralDir.Write(m_storage, m_strArchivePath);
    m_storage.Close();
    m_centralDir.Clear();
}
