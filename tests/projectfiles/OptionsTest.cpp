#include "AppGlobals.h"
#include "ModelMessages.h"
#include "ProductVariants.h"
#include "ProjectOptions.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Puts the option globals and the device type back to their start values around a test.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = FreshFolder("options");
        m_project = m_folder + "Plant.lcm";
        m_savedDevice = g_byDeviceType;
        Reset();
    }
    void TearDown() override
    {
        Reset();
        g_byDeviceType = m_savedDevice;
    }
    static void Reset()
    {
        SetDefaultTagDataTypeOption(5);
        SetTagNameAsAddressOption(0);
        g_DatabaseDlgOptions.SetDefaults();
    }
    // Globals that differ from every default.
    static void SetCustomGlobals()
    {
        SetDefaultTagDataTypeOption(0x00010009);
        SetTagNameAsAddressOption(1);
        g_DatabaseDlgOptions.m_byOption1 = 0;
        g_DatabaseDlgOptions.m_byOption2 = 1;
        for (int i = 0; i < DatabaseDlgOptions::kColumnCount; ++i)
            g_DatabaseDlgOptions.m_wColumnWidths[i] = static_cast<uint16_t>(1000 + 3 * i);
    }
    std::string MpoPath() const { return m_folder + "Plant.mpo"; }

    std::string m_folder, m_project;
    uint8_t m_savedDevice = 0;
};

uint16_t U16At(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

} // namespace

TEST_F(OptionsTest, MissingFileIsCreatedWithDefaults)
{
    SetCustomGlobals();
    g_byDeviceType = 15;
    ScriptedPrompter prompter;
    ProjectOptions options;
    ASSERT_TRUE(ReportModelResult(options.Load(m_project)));
    EXPECT_EQ(prompter.Count(), 0u);

    const std::string b = ReadBytes(MpoPath());
    ASSERT_EQ(b.size(), 140u);
    EXPECT_EQ(b.substr(0, 15), std::string("QXTOPT") + std::string(9, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(b[15]), 15) << "device type when written";
    EXPECT_EQ(b.substr(16, 4), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(b[24], 1);
    EXPECT_EQ(b[25], 0);
    EXPECT_EQ(U16At(b, 26), 42) << "slot 0";
    EXPECT_EQ(U16At(b, 26 + 2 * 35), 300) << "slot 35";
    EXPECT_EQ(U16At(b, 26 + 2 * 54), 100) << "slot 54";
    EXPECT_EQ(b[136], 0);

    EXPECT_EQ(GetDefaultTagDataTypeOption(), 5u);
    EXPECT_EQ(GetTagNameAsAddressOption(), 0);
    EXPECT_TRUE(g_DatabaseDlgOptions == DatabaseDlgOptions());
    EXPECT_EQ(g_byDeviceType, RunningProductVariant().deviceType)
        << "the program keeps its own device type";
}

TEST_F(OptionsTest, SaveFromGlobalsThenLoadRoundTrips)
{
    SetCustomGlobals();
    const DatabaseDlgOptions expected = g_DatabaseDlgOptions;
    ASSERT_TRUE(ReportModelResult(ProjectOptions().Save(m_project, false)));
    const std::string first = ReadBytes(MpoPath());
    EXPECT_EQ(U16At(first, 26 + 2 * 34), 1000 + 3 * 34) << "a changed width lands in its slot";
    EXPECT_EQ(first.substr(16, 4), std::string("\x09\0\x01\0", 4));

    Reset();
    ASSERT_TRUE(ReportModelResult(ProjectOptions().Load(m_project)));
    EXPECT_EQ(GetDefaultTagDataTypeOption(), 0x00010009u);
    EXPECT_EQ(GetTagNameAsAddressOption(), 1);
    EXPECT_TRUE(g_DatabaseDlgOptions == expected);

    ASSERT_TRUE(ReportModelResult(ProjectOptions().Save(m_project, false)));
    EXPECT_EQ(ReadBytes(MpoPath()), first) << "write, read, write gives the same bytes";

    ASSERT_TRUE(ReportModelResult(ProjectOptions().Save(m_project, true)));
    EXPECT_EQ(ReadBytes(MpoPath())[136], 0) << "defaults, not the globals";
    EXPECT_EQ(GetTagNameAsAddressOption(), 1) << "saving defaults leaves the globals";
}

TEST_F(OptionsTest, ForeignDeviceByteLoadsAllTheSame)
{
    std::string b(140, '\0');
    b.replace(0, 6, "QXTOPT");
    b[15] = 0;
    b[16] = 7;
    b[136] = 1;
    b += "trailing bytes are ignored";
    WriteBytes(MpoPath(), b);
    ASSERT_TRUE(ReportModelResult(ProjectOptions().Load(m_project)));
    EXPECT_EQ(GetDefaultTagDataTypeOption(), 7u);
    EXPECT_EQ(GetTagNameAsAddressOption(), 1);
    EXPECT_EQ(g_byDeviceType, RunningProductVariant().deviceType);
}

TEST_F(OptionsTest, FileWithoutTheMagicIsRefusedAndGlobalsStay)
{
    for (const char* magic : {"XXXXXX", "qxtopt", "QXTOP\x01", "\0\0\0\0\0\0"}) {
        std::string b(140, '\0');
        b.replace(0, 6, std::string(magic, 6));
        b[16] = 7;
        b[136] = 1;
        WriteBytes(MpoPath(), b);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ReportModelResult(ProjectOptions().Load(m_project))) << magic;
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{
                                        "Error M04:  Unable to open project options file (*.ppo)."})
            << magic;
        EXPECT_EQ(GetDefaultTagDataTypeOption(), 5u) << magic;
        EXPECT_EQ(GetTagNameAsAddressOption(), 0) << magic;
        EXPECT_EQ(ReadBytes(MpoPath()), b) << "the refused file is left as it was";
    }
}

TEST_F(OptionsTest, ShortOrUnreadableFileIsRefusedAndGlobalsStay)
{
    std::string shortFile(139, '\x01');
    WriteBytes(MpoPath(), shortFile);
    ScriptedPrompter prompter;
    EXPECT_FALSE(ReportModelResult(ProjectOptions().Load(m_project)));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error M04:  Unable to open project options file (*.ppo).");
    EXPECT_EQ(GetDefaultTagDataTypeOption(), 5u);
    EXPECT_EQ(ReadBytes(MpoPath()), shortFile) << "the refused file is left as it was";

    std::filesystem::remove(MpoPath());
    std::filesystem::create_directory(MpoPath()); // exists but cannot be read as a file
    prompter.Clear();
    EXPECT_FALSE(ReportModelResult(ProjectOptions().Load(m_project)));
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_NE(prompter.Texts()[0].find(MpoPath()), std::string::npos) << "the system's reason";
    EXPECT_EQ(prompter.Texts()[1], "Error M04:  Unable to open project options file (*.ppo).");
}

TEST_F(OptionsTest, UnwritableFileShowsTheReasonThenM09)
{
    ScriptedPrompter prompter;
    const std::string path = m_folder + "no/such/Plant.mpo";
    EXPECT_FALSE(ReportModelResult(ProjectOptions().Save(m_folder + "no/such/Plant.lcm", true)));
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_EQ(prompter.Texts()[0],
              "Unable to use the file " + path + ": No such file or directory.");
    EXPECT_EQ(prompter.Last().text, "Error M09:  Unable to create project options file (*.ppo).");
    EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
}
