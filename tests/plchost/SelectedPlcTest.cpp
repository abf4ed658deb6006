#include "AppGlobals.h"
#include "ModelMessages.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path)
{
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : std::string("<missing>");
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The application's registry over a folder with Dogwood (20/8), the maker's serial fixture
// (20/12) and a fixture without InitializeGlobalAttributeValues (60/1).
class SelectedPlcTest : public ::testing::Test {
protected:
    SelectedPlcTest() : m_folder("selected")
    {
        m_ok = m_folder.AddReal("Dogwood") && m_folder.AddFixture("FixCorbit") &&
               m_folder.AddFixture("FixRevC");
        g_PluginRegistry.ResetForTests();
        m_project = m_folder.Root() + "Proj.grq";
    }
    ~SelectedPlcTest() override
    {
        m_plcs.RemoveAllPlcs();
        g_PluginRegistry.ResetForTests();
    }
    std::string Path(int kind) const { return GetProjectFilePath(m_project, kind); }

    PluginFolder m_folder;
    bool m_ok = false;
    std::string m_project;
    PlcDetailsList m_plcs;
};

TEST_F(SelectedPlcTest, OnePlcAnswersOnlyForIndexOne)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(20, 8, 0, 0)));
    ASSERT_EQ(m_plcs.GetCount(), 1);
    ASSERT_NE(m_plcs.GetPlc(1), nullptr);
    EXPECT_EQ(m_plcs.GetPlc(2), nullptr);
    EXPECT_FALSE(m_plcs.IsValidPlcIndex(2));
    EXPECT_EQ(m_plcs.GetAddressSize(1), 5u);
    EXPECT_EQ(m_plcs.GetAddressSize(2), 0u);
    std::string name;
    m_plcs.GetPlcName(name, 1);
    EXPECT_EQ(name, "Ethernet Drivers Modbus TCP/IP - Rev E");
    EXPECT_TRUE(m_plcs.IsEthernetPlc(1));
    EXPECT_FALSE(m_plcs.IsControlLogixPlc(1));
    EXPECT_EQ(m_plcs.GetControlLogixModule(), nullptr);
}

TEST_F(SelectedPlcTest, TwoPlcsByCodesAndAFailedSecond)
{
    ASSERT_TRUE(m_ok);
    ScriptedPrompter prompts;
    ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(20, 8, 20, 12)));
    ASSERT_EQ(m_plcs.GetCount(), 2);
    EXPECT_EQ(m_plcs.GetPlc(2)->GetModelCode(), 12);
    EXPECT_TRUE(m_plcs.IsValidPlcIndex(4));
    EXPECT_FALSE(m_plcs.IsValidPlcIndex(5));
    EXPECT_FALSE(m_plcs.IsEthernetPlc(2));

    EXPECT_FALSE(m_plcs.IsPlcSelectionChanged("ETHERNET DRIVERS MODBUS TCP/IP - REV E", ""));
    EXPECT_FALSE(m_plcs.IsPlcSelectionChanged("Ethernet Drivers Modbus TCP/IP - Rev E",
                                              "qrl corbit fixture - rev d"));
    EXPECT_TRUE(m_plcs.IsPlcSelectionChanged("Ethernet Drivers Modbus TCP/IP - Rev E", "Other"));
    EXPECT_TRUE(m_plcs.IsPlcSelectionChanged("Other", ""));

    // PLC 2 cannot be found: the message, FALSE, and PLC 1 stays loaded.
    EXPECT_FALSE(ReportModelResult(m_plcs.LoadPlcs(20, 12, 99, 9)));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text,
              "Error M30: Unable to find PLC dll with manufacturer id : 99 and model id : 9.");
    EXPECT_EQ(m_plcs.GetCount(), 1);
    EXPECT_EQ(m_plcs.GetPlc(1)->GetModelCode(), 12);

    EXPECT_FALSE(ReportModelResult(m_plcs.LoadPlcs(20, 0, 0, 0)));
    EXPECT_EQ(m_plcs.GetCount(), 0);
    EXPECT_EQ(prompts.Count(), 1u);
}

TEST_F(SelectedPlcTest, AddAndRemoveKeepPlcOneAtTheHead)
{
    ASSERT_TRUE(m_ok);
    HMODULE module = nullptr;
    PLC_DETAILS details{};
    ASSERT_TRUE(ReportModelResult(PlcDetailsList::LoadPlcByCodes(20, 12, &module, &details)));
    m_plcs.AddPlc(new PlcDetails(2, details, module));
    ASSERT_TRUE(ReportModelResult(PlcDetailsList::LoadPlcByName("Ethernet Drivers Modbus TCP/IP - Rev E", &module,
                                               &details)));
    m_plcs.AddPlc(new PlcDetails(1, details, module));
    EXPECT_EQ(m_plcs.GetPlc(1)->GetModelCode(), 8);
    EXPECT_EQ(m_plcs.GetPlc(2)->GetModelCode(), 12);
    EXPECT_TRUE(m_plcs.RemovePlc(2));
    EXPECT_FALSE(m_plcs.RemovePlc(2));
    EXPECT_EQ(m_plcs.GetCount(), 1);
}

TEST_F(SelectedPlcTest, LoadFromTagFileHead)
{
    ASSERT_TRUE(m_ok);
    ScriptedPrompter prompts;
    struct Case {
        const char* what;
        std::string head;  // "" = no file
        bool result;
        int count;
        int version;  // -1: unchanged
    } cases[] = {
        {"version 2 with PLC 2", std::string("\x14\x08\x02\x14\x0c", 5) + "rest", true, 2, 2},
        {"version 1 with PLC 2", std::string("\x14\x08\x01\x14\x0c", 5), true, 2, 1},
        {"version 0 ignores bytes 3 and 4", std::string("\x14\x08\x00\x14\x0c", 5), true, 1, 0},
        {"negative version: one PLC", std::string("\x14\x08\xff\x14\x0c", 5), true, 1, 255},
        {"no PLC", std::string("\x00\x00\x02\x00\x00", 5), false, 0, 2},
        {"cut after the version", std::string("\x14\x08\x02", 3), false, 0, 2},
        {"cut inside the head", std::string("\x14\x08", 2), false, 0, -1},
        {"no tag database file", "", false, 0, -1},
    };
    for (const auto& c : cases) {
        fs::remove(Path(PFK_MTD));
        if (!c.head.empty())
            Write(Path(PFK_MTD), c.head);
        g_TagFileVersion = 77;
        EXPECT_EQ(ReportModelResult(m_plcs.LoadFromProject(m_project)).Ok(), c.result) << c.what;
        EXPECT_EQ(m_plcs.GetCount(), c.count) << c.what;
        EXPECT_EQ(g_TagFileVersion, c.version < 0 ? 77 : c.version) << c.what;
    }
    EXPECT_EQ(prompts.Count(), 0u);
    g_TagFileVersion = 2;
}

TEST_F(SelectedPlcTest, AttributeFilesCreatedCopiedAndMatched)
{
    ASSERT_TRUE(m_ok);
    ScriptedPrompter prompts;
    ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(20, 8, 20, 12)));
    // An empty PLC 2 file gets the plug-in's defaults; the PLC 1 file does not exist yet.
    Write(Path(PFK_ATS), "");
    ASSERT_TRUE(ReportModelResult(m_plcs.PrepareAllAttrFiles(m_project)));
    const std::string atr = Read(Path(PFK_ATR));
    ASSERT_GE(atr.size(), 2u);
    EXPECT_EQ(atr.substr(0, 2), "\x14\x08");
    EXPECT_EQ(Read(Path(PFK_ATS)), "\x14\x0c\x5a");
    EXPECT_EQ(Read(Path(PFK_ATR_WORK)), atr);
    EXPECT_EQ(Read(Path(PFK_ATS_WORK)), "\x14\x0c\x5a");

    // An empty PLC 1 file stays empty.
    Write(Path(PFK_ATR), "");
    ASSERT_TRUE(ReportModelResult(m_plcs.PrepareAttrFiles(m_project, 1)));
    EXPECT_EQ(Read(Path(PFK_ATR_WORK)), "");

    // A file of another plug-in is replaced by PLC 1's defaults; a matching file is kept.
    Write(Path(PFK_ATR), "\x14\x0c\x5a");
    EXPECT_TRUE(ReportModelResult(m_plcs.EnsureAttrFileMatches(1, m_project)));
    EXPECT_EQ(Read(Path(PFK_ATR)).substr(0, 2), "\x14\x08");
    Write(Path(PFK_ATS), std::string("\x14\x0c\x01", 3));
    EXPECT_TRUE(ReportModelResult(m_plcs.EnsureAttrFileMatches(2, m_project)));
    EXPECT_EQ(Read(Path(PFK_ATS)), std::string("\x14\x0c\x01", 3));
    EXPECT_FALSE(ReportModelResult(m_plcs.EnsureAttrFileMatches(5, m_project)));

    EXPECT_FALSE(ReportModelResult(m_plcs.PrepareAttrFiles(m_project, 3 + 3)));
    EXPECT_EQ(prompts.Count(), 0u);

    DeleteTempAttrFiles(m_project);
    EXPECT_FALSE(fs::exists(Path(PFK_ATR_WORK)));
    EXPECT_FALSE(fs::exists(Path(PFK_ATS_WORK)));
}

TEST_F(SelectedPlcTest, SwapTwiceGivesBackBothFiles)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(20, 8, 20, 12)));
    Write(Path(PFK_ATR), "atr-1");
    Write(Path(PFK_ATR_WORK), "work-1");
    Write(Path(PFK_ATS), "ats-2");
    Write(Path(PFK_ATS_WORK), "work-2");

    m_plcs.SwapAttrFilesWithTemp(m_project);
    EXPECT_EQ(Read(Path(PFK_ATR)), "work-1");
    EXPECT_EQ(Read(Path(PFK_ATR_WORK)), "atr-1");
    EXPECT_EQ(Read(Path(PFK_ATS)), "work-2");
    EXPECT_EQ(Read(Path(PFK_ATS_WORK)), "ats-2");
    EXPECT_FALSE(fs::exists(Path(PFK_ATR_WORK) + "1"));

    m_plcs.SwapAttrFilesWithTemp(m_project);
    EXPECT_EQ(Read(Path(PFK_ATR)), "atr-1");
    EXPECT_EQ(Read(Path(PFK_ATR_WORK)), "work-1");
    EXPECT_EQ(Read(Path(PFK_ATS)), "ats-2");
    EXPECT_EQ(Read(Path(PFK_ATS_WORK)), "work-2");

    // Without an attributes file the working copy only moves into its place; without a
    // working copy nothing happens.
    fs::remove(Path(PFK_ATR));
    fs::remove(Path(PFK_ATS_WORK));
    m_plcs.SwapAttrFilesWithTemp(m_project);
    EXPECT_EQ(Read(Path(PFK_ATR)), "work-1");
    EXPECT_FALSE(fs::exists(Path(PFK_ATR_WORK)));
    EXPECT_EQ(Read(Path(PFK_ATS)), "ats-2");
}

TEST_F(SelectedPlcTest, InterruptedSwapIsRecovered)
{
    const std::string atr = GetProjectFilePath(m_project, PFK_ATR);
    const std::string work = GetProjectFilePath(m_project, PFK_ATR_WORK);
    // Stopped after the attributes file was moved aside.
    Write(work + "1", "atr");
    Write(work, "work");
    RecoverAttrFileSwap(m_project);
    EXPECT_EQ(Read(atr), "atr");
    EXPECT_EQ(Read(work), "work");
    EXPECT_FALSE(fs::exists(work + "1"));
    // Stopped before the last move: finish the exchange.
    fs::remove(work);
    Write(atr, "work");
    Write(work + "1", "atr");
    RecoverAttrFileSwap(m_project);
    EXPECT_EQ(Read(atr), "work");
    EXPECT_EQ(Read(work), "atr");
    EXPECT_FALSE(fs::exists(work + "1"));
}

TEST_F(SelectedPlcTest, FailedCopiesAreReported)
{
    ScriptedPrompter prompts;
    Write(m_folder.Root() + "target", "old");
    EXPECT_FALSE(ReportModelResult(CopyAttrFile(m_folder.Root() + "missing", m_folder.Root() + "target")));
    ASSERT_EQ(prompts.Count(), 2u);
    EXPECT_EQ(prompts.Texts()[1], "Unable to open PLC attributes file (*.atr).");
    EXPECT_EQ(Read(m_folder.Root() + "target"), "old");

    prompts.Clear();
    Write(m_folder.Root() + "source", "bytes");
    EXPECT_FALSE(ReportModelResult(CopyAttrFile(m_folder.Root() + "source", m_folder.Root() + "no/such/target")));
    ASSERT_EQ(prompts.Count(), 2u);
    EXPECT_EQ(prompts.Texts()[1], "Error M10:  Unable to create temporary PLC attributes file.");
}

TEST_F(SelectedPlcTest, MissingExportsAreReportedNotCalled)
{
    ASSERT_TRUE(m_ok);
    ScriptedPrompter prompts;
    ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(60, 1, 0, 0)));
    ShowModelMessages(m_plcs.InitializeAttributes(m_project));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text,
              "Please upgrade to PLC Dll released with this version of software");
    EXPECT_EQ(prompts.Last().type, unsigned(MB_OK));

    // The fixture has no settings dialog either.
    EXPECT_FALSE(ReportModelResult(m_plcs.LaunchPlcConfiguration(Path(PFK_ATR), 1)));
    EXPECT_EQ(prompts.Count(), 2u);

    prompts.Clear();
    ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(20, 8, 20, 12)));
    ShowModelMessages(m_plcs.InitializeAttributes(m_project));
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(SelectedPlcTest, MarqueeDriverFileOfASelectedPlc)
{
    ASSERT_TRUE(m_ok);
    m_folder.AddDriverFile("5328", "Dogwood.plc_1", 0x45);
    const uint8_t oldType = g_byDeviceType;
    g_byDeviceType = 209;
    ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(20, 8, 20, 12)));
    std::string file;
    g_PluginRegistry.GetMarqueeDriverFile(file, 1, &m_plcs);
    EXPECT_EQ(file, m_folder.DriverFolder() + "5328/Dogwood.plc_1");
    g_PluginRegistry.GetMarqueeDriverFile(file, 2, &m_plcs);
    EXPECT_EQ(file, m_folder.DriverFolder() + "5206/CorbitFix.plc");
    g_PluginRegistry.GetMarqueeDriverFile(file, 3, &m_plcs);
    EXPECT_EQ(file, "");
    g_PluginRegistry.GetMarqueeDriverFile(file, 1, nullptr);
    EXPECT_EQ(file, "");
    g_byDeviceType = oldType;
}

TEST(PlcFamilies, Predicates)
{
    EXPECT_TRUE(IsOptionCardPlcFamily(34, 2));
    EXPECT_FALSE(IsOptionCardPlcFamily(34, 1));
    EXPECT_TRUE(IsControlLogixPlcFamily(1, 13));
    EXPECT_TRUE(IsEthernetPlcFamily(31, 9));
    EXPECT_FALSE(IsEthernetPlcFamily(31, 8));
    EXPECT_TRUE(IsCorbitSerialPlcFamily(20, 12));
    EXPECT_TRUE(IsCorbitTcpPlcFamily(20, 14));
    EXPECT_TRUE(IsThinkNDoPlcFamily(34, 200));
}

} // namespace
