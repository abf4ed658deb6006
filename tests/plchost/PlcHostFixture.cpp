#include "PlcHostFixture.h"

#include "AppGlobals.h"
#include "FileUtil.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool CopyInto(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (!fs::exists(from, ec))
        return false;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

} // namespace

PluginFolder::PluginFolder(const std::string& name)
    : m_root(PrivateTempFolder() + name + "/"), m_oldDll(g_strPlcDllFolder),
      m_oldDriver(g_strPlcDriverFolder)
{
    std::error_code ec;
    fs::remove_all(m_root, ec);
    fs::create_directories(DllFolder());
    for (const char* family : {"5206", "5328", "386L"})
        fs::create_directories(DriverFolder() + family);
    g_strPlcDllFolder = DllFolder();
    g_strPlcDriverFolder = DriverFolder();
}

PluginFolder::~PluginFolder()
{
    g_strPlcDllFolder = m_oldDll;
    g_strPlcDriverFolder = m_oldDriver;
}

bool PluginFolder::AddFixture(const std::string& target, const std::string& asName)
{
    return CopyInto(std::string(PLCHOST_FIXTURE_DIR) + target + ".so",
                    DllFolder() + (asName.empty() ? target + ".so" : asName));
}

bool PluginFolder::AddReal(const std::string& name)
{
    return CopyInto(std::string(LUMICADE_PLUGIN_DIR) + "/" + name + ".so",
                    DllFolder() + name + ".so");
}

void PluginFolder::AddDriverFile(const std::string& family, const std::string& fileName,
                                 uint8_t revision, bool s3)
{
    std::ofstream(DriverFolder() + family + "/" + fileName, std::ios::binary)
        << SRecordText(revision, s3);
}

std::string SRecordText(uint8_t revision, bool s3)
{
    char data[64];
    // Eight data bytes before the revision byte, then two more.
    std::snprintf(data, sizeof data, "0102030405060708%02X0A0B", revision);
    std::string line = s3 ? std::string("S3") + "10" + "00001000" + data + "FF"
                          : std::string("S2") + "0F" + "001000" + data + "FF";
    return "S00600004844521B\r\n" + line + "\r\nS9030000FC\r\n";
}

bool RealPluginBuilt(const std::string& name)
{
    std::error_code ec;
    return fs::exists(std::string(LUMICADE_PLUGIN_DIR) + "/" + name + ".so", ec);
}
