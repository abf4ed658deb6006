#pragma once

#include "ZipStorage.h"

#include <cstdint>
#include <ctime>
#include <string>

// MS-DOS date and time of a local time: date = (year - 1980, 0 for 1980 and earlier) << 9 |
// month << 5 | day; time = hour << 11 | minute << 5 | seconds / 2.
struct ZipDosDateTime {
    uint16_t date = 0;
    uint16_t time = 0;
};
ZipDosDateTime ZipDosDateTimeFromLocal(const std::tm& local);

// A file name as an archive stores it: UTF-8 converted to the OEM code page 437 (a
// character it lacks becomes '_'), every '\' replaced by '/'.
std::string ZipOemName(const std::string& name);

// One entry of the archive: the fields of its local header and central directory header.
class CZipFileHeader {
public:
    static constexpr size_t kLocalSize = 30;
    static constexpr size_t kCentralSize = 46;

    CZipFileHeader() = default;
    virtual ~CZipFileHeader();

    // Writes the local header at the storage's position (CRC and sizes as they are now).
    void WriteLocal(CZipStorage& storage, const std::string& archivePath) const;
    // Writes the central directory header.
    void WriteCentral(CZipStorage& storage, const std::string& archivePath) const;
    // The 12 bytes at local-header offset 14: CRC-32, compressed and uncompressed size.
    void WriteCrcAndSizes(CZipStorage& storage) const;

    uint16_t m_uVersionMadeBy = 20;
    uint16_t m_uVersionNeeded = 20;
    uint16_t m_uFlag = 0;
    uint16_t m_uMethod = 8;
    uint16_t m_uModTime = 0;
    uint16_t m_uModDate = 0;
    uint32_t m_uCrc32 = 0;
    uint32_t m_uComprSize = 0;
    uint32_t m_uUncomprSize = 0;
    uint16_t m_uDiskStart = 0;
    uint16_t m_uInternalAttr = 0;
    uint32_t m_uExternalAttr = 0x20;
    uint32_t m_uOffset = 0;
    CZipAutoBuffer m_pExtraField;
    CZipAutoBuffer m_pszFileName;
    CZipAutoBuffer m_pszComment;

private:
    void CheckLengths(const std::string& archivePath) const;
};
