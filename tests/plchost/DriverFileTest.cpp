#include "AppGlobals.h"
#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "SRecord.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string WriteText(const PluginFolder& folder, const std::string& name, const std::string& text)
{
    std::string path = folder.Root() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(SRecordRevision, Table)
{
    PluginFolder folder("srec");
    struct Case {
        const char* name;
        std::string text;
        uint8_t expected;
    } cases[] = {
        {"s2", SRecordText(0x41, false), 0x41},
        {"s3", SRecordText(0x42, true), 0x42},
        {"lowercase hex", "S2140010000102030405060708ab\n", 0xAB},
        {"only S1 records", "S1130000000102030405060708090A0B0C0D0E0F\n", 0},
        {"first S2 too short", "S20F0010000102\nS2140010000102030405060708C1\n", 0},
        {"not hexadecimal", "S2140010000102030405060708ZZ\n", 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        std::string path = WriteText(folder, c.name, c.text);
        EXPECT_EQ(courier::GetSRecordFileRevision(path.c_str()), c.expected) << c.name;
    }
    EXPECT_EQ(courier::GetSRecordFileRevision((folder.Root() + "missing.plc").c_str()), 0);
    EXPECT_EQ(courier::GetSRecordFileRevision(nullptr), 0);
}

TEST(MarqueeDriverFile, NewestCandidateWins)
{
    struct DriverFile {
        const char* name;
        uint8_t revision;  // 0: the file holds no data record
    };
    struct Case {
        const char* what;
        std::vector<DriverFile> files;
        const char* expectedName;
        uint8_t expectedRevision;
    } cases[] = {
        {"no file at all", {}, "Drv.plc", 0},
        {"bracketed newer", {{"Drv.plc", 0x41}, {"Drv[2].plc", 0x42}}, "Drv[2].plc", 0x42},
        {"plain newer", {{"Drv.plc", 0x43}, {"Drv[2].plc", 0x42}}, "Drv.plc", 0x43},
        {"only bracketed", {{"Drv[long text].plc", 0x44}}, "Drv[long text].plc", 0x44},
        {"revision beats none", {{"Drv.plc", 0}, {"Drv[1].plc", 0x30}}, "Drv[1].plc", 0x30},
        {"lower case letters", {{"Drv.plc", 'b'}, {"Drv[1].plc", 'C'}}, "Drv[1].plc", 'C'},
        {"other extension ignored", {{"Drv.plc", 0x41}, {"Drv[9].plc_1", 0x49}}, "Drv.plc", 0x41},
        {"no brackets ignored", {{"Drv.plc", 0x41}, {"Drv9.plc", 0x49}}, "Drv.plc", 0x41},
        {"name case ignored", {{"drv[3].PLC", 0x45}}, "drv[3].PLC", 0x45},
    };
    int n = 0;
    for (const auto& c : cases) {
        PluginFolder folder("drv" + std::to_string(n++));
        for (const auto& f : c.files) {
            if (f.revision)
                folder.AddDriverFile("5206", f.name, f.revision);
            else
                WriteText(folder, std::string("PLC_Drivers/5206/") + f.name, "S0030000FC\n");
        }
        uint8_t revision = 0xEE;
        std::string path = PluginRegistry::FindMarqueeDriverFile(0, "Drv", &revision);
        EXPECT_EQ(path, folder.DriverFolder() + "5206/" + c.expectedName) << c.what;
        EXPECT_EQ(revision, c.expectedRevision) << c.what;
    }
}

TEST(MarqueeDriverFile, FamiliesHaveTheirFolderAndExtension)
{
    PluginFolder folder("families");
    folder.AddDriverFile("5328", "Drv.plc_1", 0x31, true);
    folder.AddDriverFile("386L", "Drv[x].plc_ly", 0x32);
    uint8_t revision = 0;
    EXPECT_EQ(PluginRegistry::FindMarqueeDriverFile(1, "Drv", &revision),
              folder.DriverFolder() + "5328/Drv.plc_1");
    EXPECT_EQ(revision, 0x31);
    EXPECT_EQ(PluginRegistry::FindMarqueeDriverFile(2, "Drv", &revision),
              folder.DriverFolder() + "386L/Drv[x].plc_ly");
    EXPECT_EQ(revision, 0x32);
}

TEST(MarqueeDriverFile, FamilyIndexFollowsTheMarqueeType)
{
    const uint8_t old = g_byDeviceType;
    for (auto [type, family] : {std::pair{14, 0}, {15, 0}, {208, 0}, {209, 1}, {210, 1}}) {
        g_byDeviceType = static_cast<uint8_t>(type);
        EXPECT_EQ(PluginRegistry::GetMarqueeFamilyIndex(0), family) << type;
    }
    g_byDeviceType = old;
}

} // namespace
