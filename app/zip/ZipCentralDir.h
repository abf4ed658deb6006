#pragma once

#include "ZipFileHeader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The central directory: the entry headers in the order they were added, and the end
// record.
class CZipCentralDir {
public:
    static constexpr size_t kMaxEntries = 65535;

    CZipCentralDir() = default;
    virtual ~CZipCentralDir();

    CZipFileHeader& AddNewFile();
    // Forgets the last entry (one that could not be completed).
    void RemoveLastFile();
    size_t GetCount() const { return m_headers.size(); }
    const CZipFileHeader& Get(size_t i) const { return *m_headers[i]; }

    // Writes every header and the end record at the storage's position.
    void Write(CZipStorage& storage, const std::string& archivePath);
    void Clear();

    bool m_bConvertNames = true;  // names go to the OEM code page

private:
    std::vector<std::unique_ptr<CZipFileHeader>> m_headers;
};
