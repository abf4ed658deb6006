#include "ZipCentralDir.h"

#include "ZipException.h"

CZipCentralDir::~CZipCentralDir() = default;

CZipFileHeader& CZipCentralDir::AddNewFile()
{
    m_headers.push_back(std::make_unique<CZipFileHeader>());
    return *m_headers.back();
}

void CZipCentralDir::RemoveLastFile()
{
    if (!m_headers.empty())
        m_headers.pop_back();
}

void CZipCentralDir::Write(CZipStorage& storage, const std::string& archivePath)
{
    const uint64_t start = storage.GetPosition();
    for (const auto& header : m_headers)
        header->WriteCentral(storage, archivePath);
    const uint64_t end = storage.GetPosition();
    if (end > 0xFFFFFFFFu)
        throw CZipException(CZipException::generic, archivePath);

    const auto count = static_cast<uint16_t>(m_headers.size());
    const auto size = static_cast<uint32_t>(end - start);
    const auto offset = static_cast<uint32_t>(start);
    const unsigned char record[22] = {
        'P', 'K', 5, 6, 0, 0, 0, 0,
        static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>(count >> 8),
        static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>(count >> 8),
        static_cast<unsigned char>(size & 0xFF), static_cast<unsigned char>((size >> 8) & 0xFF),
        static_cast<unsigned char>((size >> 16) & 0xFF), static_cast<unsigned char>(size >> 24),
        static_cast<unsigned char>(offset & 0xFF), static_cast<unsigned char>((offset >> 8) & 0xFF),
        static_cast<unsigned char>((offset >> 16) & 0xFF), static_cast<unsigned char>(offset >> 24),
        0, 0,
    };
    storage.Write(record, sizeof record);
}

void CZipCentralDir::Clear() { m_headers.clear(); }
