#pragma once

#include <stdexcept>
#include <string>

// A failure inside the ZIP writer (zlib or the writer's own checks): a cause code and the
// archive's path.
class CZipException : public std::runtime_error {
public:
    enum Cause {
        generic = 1,
        streamEnd = 2,
        needDict = 3,
        errNo = 4,
        streamError = 5,
        dataError = 6,
        memError = 7,
        bufError = 8,
        versionError = 9,
        // The writer's own failures -101 to -109 become 10 to 18.
        tooLongData = 16,  // a name, extra field or comment longer than 65535 bytes
    };

    // The writer's own result for a header field that does not fit its 16-bit length.
    static constexpr int kTooLongField = -107;

    CZipException(int cause, const std::string& archivePath);
    virtual ~CZipException();

    // The cause code of a zlib result or of one of the writer's own results.
    static int CauseFromResult(int result);

    int m_iCause;
    std::string m_szFileName;
};

// An operating-system error on a file of the writer (the archive or a source): the path and
// the errno value.
class CZipFileException : public std::runtime_error {
public:
    CZipFileException(const std::string& path, int error);
    virtual ~CZipFileException();

    std::string m_strFileName;
    int m_lOsError;
};
