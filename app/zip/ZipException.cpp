#include "ZipException.h"

#include <cstring>

CZipException::CZipException(int cause, const std::string& archivePath)
    : std::runtime_error("ZIP archive error " + std::to_string(cause) + ": " + archivePath),
      m_iCause(cause), m_szFileName(archivePath)
{
}

CZipException::~CZipException() = default;

int CZipException::CauseFromResult(int result)
{
    if (result >= -6 && result <= -1)
        return 3 - result;  // zlib: -1 -> 4 ... -6 -> 9
    if (result == 1 || result == 2)
        return result + 1;  // stream end -> 2, need dictionary -> 3
    if (result >= -109 && result <= -101)
        return -result - 91;  // -101 -> 10 ... -109 -> 18
    return generic;
}

CZipFileException::CZipFileException(const std::string& path, int error)
    : std::runtime_error(path + ": " + std::strerror(error)), m_strFileName(path),
      m_lOsError(error)
{
}

CZipFileException::~CZipFileException() = default;
