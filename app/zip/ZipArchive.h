#pragma once

#include "ZipCentralDir.h"
#include "ZipException.h"
#include "ZipStorage.h"

#include <memory>
#include <string>

class CZipInternalInfo;

// One ZIP archive being written: entries are added one after another from files, each a
// local header and a raw deflate stream; Close writes the central directory and end record.
class CZipArchive {
public:
    enum OpenMode { zipCreate = 2 };

    CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;
    virtual ~CZipArchive();

    // Creates a new archive (an existing file is emptied). Only zipCreate and one volume
    // (volumeSize 0) are supported. A file that cannot be created raises CZipFileException.
    void Open(const std::string& path, int mode = zipCreate, int volumeSize = 0);

    // Adds one entry from a file and leaves it open for CloseNewFile. False (no entry, the
    // archive unchanged) for an empty name, a closed archive, an entry already open, a full
    // archive, a source that is missing, not a plain file or cannot be read; errno then tells
    // why. Level -1 is zlib's default, 0 stores without compression.
    bool AddNewFile(const std::string& sourcePath, const std::string& nameInArchive,
                    int level = -1, size_t bufferSize = 65535);
    // Finishes the entry being written; false when none is open.
    bool CloseNewFile();
    // Finishes an open entry, writes the central directory and end record, closes the file.
    // After an exception (afterException true) the file is only closed.
    void Close(bool afterException = false);

    bool IsClosed() const { return !m_storage.IsOpen(); }
    size_t GetCount() const { return m_centralDir.GetCount(); }

private:
    void WriteCompressed(const char* data, size_t size);
    void DropOpenEntry(uint64_t entryOffset);
    [[noreturn]] void ThrowZlib(int result);

    std::unique_ptr<CZipInternalInfo> m_info;
    CZipStorage m_storage;
    CZipCentralDir m_centralDir;
    std::string m_strArchivePath;
    bool m_bEntryOpen = false;
};
