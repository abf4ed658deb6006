#include "ZipFileHeader.h"

#include "ZipException.h"

#include <cstring>

namespace {

// Code points of the bytes 0x80 to 0xFF of code page 437.
const uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

char OemByte(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<char>(codePoint);
    for (int i = 0; i < 128; ++i)
        if (kCp437High[i] == codePoint)
            return static_cast<char>(0x80 + i);
    return '_';
}

// Little-endian writer into a header image.
class LeWriter {
public:
    explicit LeWriter(char* p) : m_p(p) {}
    void U16(uint32_t v)
    {
        *m_p++ = static_cast<char>(v & 0xFF);
        *m_p++ = static_cast<char>((v >> 8) & 0xFF);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Bytes(const char* s, size_t n)
    {
        if (n == 0)
            return;  // an empty name or field may come with no buffer at all
        std::memcpy(m_p, s, n);
        m_p += n;
    }

private:
    char* m_p;
};

} // namespace

ZipDosDateTime ZipDosDateTimeFromLocal(const std::tm& local)
{
    const int year = local.tm_year + 1900;
    const unsigned years = year > 1980 ? static_cast<unsigned>(year - 1980) : 0u;
    ZipDosDateTime dt;
    dt.date = static_cast<uint16_t>((years << 9) | (static_cast<unsigned>(local.tm_mon + 1) << 5) |
                                    static_cast<unsigned>(local.tm_mday));
    dt.time = static_cast<uint16_t>((static_cast<unsigned>(local.tm_hour) << 11) |
                                    (static_cast<unsigned>(local.tm_min) << 5) |
                                    (static_cast<unsigned>(local.tm_sec) / 2));
    return dt;
}

std::string ZipOemName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        uint32_t cp = b;
        size_t len = 1;
        if (b >= 0xC0 && b < 0xE0)
            len = 2, cp = b & 0x1F;
        else if (b >= 0xE0 && b < 0xF0)
            len = 3, cp = b & 0x0F;
        else if (b >= 0xF0 && b < 0xF8)
            len = 4, cp = b & 0x07;
        else if (b >= 0x80)
            cp = 0xFFFD;  // a stray continuation byte or an invalid lead byte
        if (len > 1) {
            if (i + len > name.size()) {
                len = 1;
                cp = 0xFFFD;
            } else {
                for (size_t k = 1; k < len; ++k) {
                    const auto c = static_cast<unsigned char>(name[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        len = 1;
                        cp = 0xFFFD;
                        break;
                    }
                    cp = (cp << 6) | (c & 0x3F);
                }
            }
        }
        const char oem = OemByte(cp);
        out.push_back(oem == '\\' ? '/' : oem);
        i += len;
    }
    return out;
}

CZipFileHeader::~CZipFileHeader() = default;

void CZipFileHeader::CheckLengths(const std::string& archivePath) const
{
    if (m_pszFileName.Size() > 0xFFFF || m_pExtraField.Size() > 0xFFFF ||
        m_pszComment.Size() > 0xFFFF)
        throw CZipException(CZipException::CauseFromResult(CZipException::kTooLongField),
                            archivePath);
}

void CZipFileHeader::WriteLocal(CZipStorage& storage, const std::string& archivePath) const
{
    CheckLengths(archivePath);
    CZipAutoBuffer buf;
    buf.Allocate(kLocalSize + m_pszFileName.Size() + m_pExtraField.Size());
    LeWriter w(buf.Data());
    w.Bytes("PK\x03\x04", 4);
    w.U16(m_uVersionNeeded);
    w.U16(m_uFlag);
    w.U16(m_uMethod);
    w.U16(m_uModTime);
    w.U16(m_uModDate);
    w.U32(m_uCrc32);
    w.U32(m_uComprSize);
    w.U32(m_uUncomprSize);
    w.U16(static_cast<uint32_t>(m_pszFileName.Size()));
    w.U16(static_cast<uint32_t>(m_pExtraField.Size()));
    w.Bytes(m_pszFileName.Data(), m_pszFileName.Size());
    w.Bytes(m_pExtraField.Data(), m_pExtraField.Size());
    storage.Write(buf.Data(), buf.Size());
}

void CZipFileHeader::WriteCentral(CZipStorage& storage, const std::string& archivePath) const
{
    CheckLengths(archivePath);
    CZipAutoBuffer buf;
    buf.Allocate(kCentralSize + m_pszFileName.Size() + m_pExtraField.Size() +
                 m_pszComment.Size());
    LeWriter w(buf.Data());
    w.Bytes("PK\x01\x02", 4);
    w.U16(m_uVersionMadeBy);
    w.U16(m_uVersionNeeded);
    w.U16(m_uFlag);
    w.U16(m_uMethod);
    w.U16(m_uModTime);
    w.U16(m_uModDate);
    w.U32(m_uCrc32);
    w.U32(m_uComprSize);
    w.U32(m_uUncomprSize);
    w.U16(static_cast<uint32_t>(m_pszFileName.Size()));
    w.U16(static_cast<uint32_t>(m_pExtraField.Size()));
    w.U16(static_cast<uint32_t>(m_pszComment.Size()));
    w.U16(m_uDiskStart);
    w.U16(m_uInternalAttr);
    w.U32(m_uExternalAttr);
    w.U32(m_uOffset);
    w.Bytes(m_pszFileName.Data(), m_pszFileName.Size());
    w.Bytes(m_pExtraField.Data(), m_pExtraField.Size());
    w.Bytes(m_pszComment.Data(), m_pszComment.Size());
    storage.Write(buf.Data(), buf.Size());
}

void CZipFileHeader::WriteCrcAndSizes(CZipStorage& storage) const
{
    char bytes[12];
    LeWriter w(bytes);
    w.U32(m_uCrc32);
    w.U32(m_uComprSize);
    w.U32(m_uUncomprSize);
    storage.Write(bytes, sizeof bytes);
}
