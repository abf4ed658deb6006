#include "AppGlobals.h"
#include "ModelMessages.h"
#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "PlcFamilies.h"
#include "PlcPluginApi.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const PLC_DLL_LIST* Find(const std::vector<PLC_DLL_LIST>& entries, uint8_t mfg, uint8_t model)
{
    for (const auto& e : entries)
        if (e.mfgCode == mfg && e.modelCode == model)
            return &e;
    return nullptr;
}

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(RegistryScan, FindsPluginsAndPassesOverTheRest)
{
    PluginFolder folder("scan");
    ASSERT_TRUE(folder.AddReal("Dogwood"));
    const bool willow = folder.AddReal("Willow");
    for (const char* fixture :
         {"FixNotPlugin", "FixNoDetails", "FixShortName", "FixRevB", "FixRevC", "FixCorbit"})
        ASSERT_TRUE(folder.AddFixture(fixture)) << fixture;
    ScriptedPrompter prompts;

    PluginRegistry registry;
    const auto& entries = registry.GetEntries();

    // Sorted file order: Dogwood, FixCorbit, FixRevC (B was older), Willow.
    std::vector<std::string> files;
    for (const auto& e : entries)
        files.push_back(FileName(e.dllPath));
    std::vector<std::string> expected = {"Dogwood.so", "FixCorbit.so", "FixRevC.so"};
    if (willow)
        expected.push_back("Willow.so");
    EXPECT_EQ(files, expected);
    EXPECT_EQ(prompts.Count(), 0u);

    const PLC_DLL_LIST* dogwood = Find(entries, 20, 8);
    ASSERT_NE(dogwood, nullptr);
    EXPECT_EQ(dogwood->plcName, "Ethernet Drivers Modbus TCP/IP - Rev E");
    EXPECT_EQ(dogwood->manufacturerNames[0], "Ethernet Drivers");
    EXPECT_EQ(dogwood->manufacturerNames[1], "Modicon/Schneider");
    EXPECT_EQ(dogwood->modelText, "Modbus TCP/IP - Rev E");
    EXPECT_EQ(dogwood->dllPath, folder.DllFolder() + "Dogwood.so");
    EXPECT_EQ(dogwood->usable[0], 0);
    EXPECT_EQ(dogwood->usable[1], 0);

    const PLC_DLL_LIST* fixture = Find(entries, 60, 1);
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->manufacturerNames[0], "Allen-Bradley/Rockwell Automation");
    EXPECT_EQ(fixture->manufacturerNames[1], "");
    EXPECT_EQ(fixture->modelText, "Fixture Bus - Rev C");

    if (willow) {
        const PLC_DLL_LIST* w = Find(entries, 44, 1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->modelText.back(), 'B');
    }

    EXPECT_EQ(registry.FindByName("ETHERNET DRIVERS MODBUS TCP/IP - REV E"), dogwood);
    EXPECT_EQ(registry.FindByCodes(20, 12), Find(entries, 20, 12));
    EXPECT_EQ(registry.FindByCodes(61, 1), nullptr);  // the one-character Plc_Name
    EXPECT_EQ(registry.FindByCodes(62, 1), nullptr);  // no PlcDetails
    std::string name;
    registry.GetPlcName(name, 0);
    EXPECT_EQ(name, dogwood->plcName);
    registry.GetPlcName(name, 99);
    EXPECT_EQ(name, "");
}

TEST(RegistryScan, ExcludedNamesAndEqualRevisions)
{
    PluginFolder folder("excluded");
    // A working plug-in under a name of the exclusion list is never loaded.
    ASSERT_TRUE(folder.AddFixture("FixCorbit", "Zlib.SO"));
    ASSERT_TRUE(folder.AddFixture("FixCorbit", "libtoolbox.so"));
    // Two copies of one revision: the one enumerated first stays.
    ASSERT_TRUE(folder.AddFixture("FixRevC", "AAA.so"));
    ASSERT_TRUE(folder.AddFixture("FixRevC"));
    // Not a shared library name.
    ASSERT_TRUE(folder.AddFixture("FixRevB", "FixRevB.txt"));

    PluginRegistry registry;
    const auto& entries = registry.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(FileName(entries[0].dllPath), "AAA.so");
    EXPECT_TRUE(IsNonPluginLibrary("MFC42.SO"));
    EXPECT_FALSE(IsNonPluginLibrary("Dogwood.so"));
}

TEST(RegistryScan, NewerRevisionEnumeratedFirstStays)
{
    PluginFolder folder("revorder");
    ASSERT_TRUE(folder.AddFixture("FixRevC", "A_C.so"));
    ASSERT_TRUE(folder.AddFixture("FixRevB", "B_B.so"));
    PluginRegistry registry;
    const auto& entries = registry.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].modelText.back(), 'C');
}

TEST(RegistryScan, EmptyOrMissingFolderScansAgainLater)
{
    PluginFolder folder("empty");
    ScriptedPrompter prompts;
    PluginRegistry registry;
    EXPECT_TRUE(registry.GetEntries().empty());
    g_strPlcDllFolder = folder.Root() + "nowhere/";
    EXPECT_TRUE(registry.GetEntries().empty());
    g_strPlcDllFolder = folder.DllFolder();
    ASSERT_TRUE(folder.AddFixture("FixCorbit"));
    EXPECT_EQ(registry.GetEntries().size(), 1u);
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST(RegistryScan, DriverFilesPerFamilyWithFallback)
{
    PluginFolder folder("drivers");
    ASSERT_TRUE(folder.AddReal("Dogwood"));
    folder.AddDriverFile("5206", "Dogwood.plc", 0x41);
    folder.AddDriverFile("5206", "Dogwood[2].plc", 0x42);
    folder.AddDriverFile("386L", "Dogwood.plc_ly", 0x37, true);

    PluginRegistry registry;
    const PLC_DLL_LIST* e = registry.FindByCodes(20, 8);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->driverFile[0], folder.DriverFolder() + "5206/Dogwood[2].plc");
    EXPECT_EQ(e->driverRevision[0], 0x42);
    // No family 1 file with a revision: family 1 takes family 0's.
    EXPECT_EQ(e->driverFile[1], e->driverFile[0]);
    EXPECT_EQ(e->driverRevision[1], 0x42);
    EXPECT_EQ(e->driverFile[2], folder.DriverFolder() + "386L/Dogwood.plc_ly");
    EXPECT_EQ(e->driverRevision[2], 0x37);
}

TEST(RegistryScan, NoDriverFileGivesThePlainPaths)
{
    PluginFolder folder("nodrivers");
    ASSERT_TRUE(folder.AddReal("Dogwood"));
    PluginRegistry registry;
    const PLC_DLL_LIST* e = registry.FindByCodes(20, 8);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->driverFile[0], folder.DriverFolder() + "5206/Dogwood.plc");
    EXPECT_EQ(e->driverFile[1], folder.DriverFolder() + "5206/Dogwood.plc");
    EXPECT_EQ(e->driverFile[2], folder.DriverFolder() + "386L/Dogwood.plc_ly");
    for (uint8_t r : e->driverRevision)
        EXPECT_EQ(r, 0);
}

TEST(RegistryLoad, ByNameByCodesAndNotFound)
{
    PluginFolder folder("load");
    ASSERT_TRUE(folder.AddReal("Dogwood"));
    ScriptedPrompter prompts;
    PluginRegistry registry;

    HMODULE module = nullptr;
    PLC_DETAILS details{};
    ASSERT_TRUE(ReportModelResult(registry.LoadPlugin(20, 8, "", true, &module, &details)));
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(details.addressSize, 5u);
    EXPECT_STREQ(details.driverName, "Dogwood");
    FreePluginLibrary(module);

    module = nullptr;
    ASSERT_TRUE(ReportModelResult(registry.LoadPlugin(0, 0, "ethernet drivers modbus tcp/ip - rev e", false, &module,
                                    &details)));
    FreePluginLibrary(module);
    EXPECT_EQ(prompts.Count(), 0u);

    // An empty name is refused silently; unknown codes or names get the not-found message with
    // the codes of the call.
    EXPECT_FALSE(ReportModelResult(registry.LoadPlugin(0, 0, "", false, &module, &details)));
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_FALSE(ReportModelResult(registry.LoadPlugin(3, 1, "", true, &module, &details)));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text,
              "Error M30: Unable to find PLC dll with manufacturer id : 3 and model id : 1.");
    EXPECT_EQ(prompts.Last().type, unsigned(MB_OK | MB_ICONSTOP));
    EXPECT_FALSE(ReportModelResult(registry.LoadPlugin(0, 0, "Nobody - Rev A", false, &module, &details)));
    EXPECT_EQ(prompts.Last().text,
              "Error M30: Unable to find PLC dll with manufacturer id : 0 and model id : 0.");
}

} // namespace

// A plug-in's family needs its row in the family table (named for the plug-in), or the program
// runs it on no marquee and shows it without its second maker name.
TEST(RegistryScan, EveryBuiltPluginHasItsRowInTheFamilyTable)
{
    PluginFolder folder("families");
    std::vector<std::string> built;
    for (const auto& file : std::filesystem::directory_iterator(LUMICADE_PLUGIN_DIR)) {
        const std::string name = file.path().stem().string();
        if (file.path().extension() == ".so" && folder.AddReal(name))
            built.push_back(name);
    }
    ASSERT_FALSE(built.empty());
    ScriptedPrompter prompts;
    PluginRegistry registry;

    EXPECT_EQ(registry.GetEntries().size(), built.size());
    for (const auto& e : registry.GetEntries()) {
        const std::string plugin = FileName(e.dllPath).substr(0, FileName(e.dllPath).size() - 3);
        const PlcFamily* family = FindPlcFamily(e.mfgCode, e.modelCode);
        ASSERT_NE(family, nullptr) << plugin;
        EXPECT_EQ(std::string(family->name).substr(0, plugin.size()), plugin);
        EXPECT_NE(family->marquees, 0u) << plugin;
    }
}
