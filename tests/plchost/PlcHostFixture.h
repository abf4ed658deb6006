#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A program folder of its own for one test: PLC_DLLs/ with chosen plug-ins copied in and
// PLC_Drivers/ for driver files. The program's folder globals point at it while it lives.
class PluginFolder {
public:
    explicit PluginFolder(const std::string& name);
    ~PluginFolder();

    // Copies a built plug-in (a fixture by its target name, or a real plug-in) into PLC_DLLs
    // under `asName` (default: its own name). False when the plug-in was not built.
    bool AddFixture(const std::string& target, const std::string& asName = {});
    bool AddReal(const std::string& name);
    // Writes a marquee-side driver file whose first S2 (or S3) record carries `revision`.
    void AddDriverFile(const std::string& family, const std::string& fileName, uint8_t revision,
                       bool s3 = false);

    const std::string& Root() const { return m_root; }
    std::string DllFolder() const { return m_root + "PLC_DLLs/"; }
    std::string DriverFolder() const { return m_root + "PLC_Drivers/"; }

private:
    std::string m_root;
    std::string m_oldDll;
    std::string m_oldDriver;
};

// Text of an S-record file: an S0 header, one data record whose ninth data byte is
// `revision`, and an end record.
std::string SRecordText(uint8_t revision, bool s3);

// Whether the real plug-in <Name>.so has been built.
bool RealPluginBuilt(const std::string& name);
