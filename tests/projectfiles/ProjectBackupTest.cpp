#include "AppGlobals.h"
#include "ModelMessages.h"
#include "ProjectBackup.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The archive passes the unzip tool's own test (scripts/setup.sh installs it).
bool UnzipTestPasses(const std::string& archive)
{
    const std::string cmd = "unzip -tqq '" + archive + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}


// Points the temporary folder at a folder of the test and restores it afterwards.
class TempFolderScope {
public:
    explicit TempFolderScope(const std::string& folder) : m_saved(g_strTempFolder)
    {
        g_strTempFolder = folder;
    }
    ~TempFolderScope() { g_strTempFolder = m_saved; }

private:
    std::string m_saved;
};

std::string Pattern(size_t size)
{
    std::string s(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>((i % 7 == 0) ? (x >> 16) : 'A' + (i % 13));
    }
    return s;
}

} // namespace

class ProjectBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_project = FreshFolder("backup-project");
        m_temp = FreshFolder("backup-temp");
    }
    void Make(const std::string& ext, const std::string& bytes)
    {
        WriteBytes(m_project + "Plant" + ext, bytes);
    }
    std::vector<ZipEntry> Archive()
    {
        std::vector<ZipEntry> entries;
        std::string why;
        EXPECT_TRUE(ReadZip(m_temp + "~Plant093015.001", entries, why)) << why;
        return entries;
    }
    std::string m_project, m_temp;
};

TEST_F(ProjectBackupTest, HoldsEveryProjectFileInOrder)
{
    const struct {
        const char* ext;
        std::string bytes;
    } files[] = {
        {".grq", "content of .grq" + Pattern(500)},
        {".mtd", ""},
        {".mmd", Pattern(200000)},  // more than one piece of the reader and the writer
        {".mad", "content of .mad" + Pattern(500)},
        {".atr", "content of .atr"},
        {".ats", "content of .ats" + Pattern(500)},
        {".grp", "content of .grp" + Pattern(500)},
    };  // no .mpo
    for (const auto& f : files)
        Make(f.ext, f.bytes);
    Make(".log", "not a project file");
    TempFolderScope scope(m_temp);
    ScriptedPrompter prompter;
    EXPECT_TRUE(ReportModelResult(BackupProjectToZip(m_project + "Plant.grq", "Plant093015.lcm")));
    EXPECT_EQ(prompter.Count(), 0u);

    const std::vector<ZipEntry> entries = Archive();
    ASSERT_EQ(entries.size(), std::size(files));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, std::string("Plant") + files[i].ext);
        EXPECT_EQ(entries[i].data, files[i].bytes) << files[i].ext;
    }
    EXPECT_TRUE(UnzipTestPasses(m_temp + "~Plant093015.001"));
}

// A name beyond ASCII is stored in UTF-8 with the format's flag that says so: read by the
// format's rule it comes back as written (not in an old DOS code page).
TEST_F(ProjectBackupTest, NamesAreStoredInUtf8)
{
    const std::string name = "\xD0\xB8\xD0\xBC\xD1\x8F \xC3\xA9";  // "имя é"
    WriteBytes(m_project + name + ".txt", "attrs");
    WriteBytes(m_project + name + ".mad", "messages");
    TempFolderScope scope(m_temp);
    ScriptedPrompter prompter;
    EXPECT_TRUE(ReportModelResult(BackupProjectToZip(m_project + name + ".txt", "Plant093015.lcm")));
    const std::vector<ZipEntry> entries = Archive();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, name + ".txt");
    EXPECT_EQ(entries[1].name, name + ".mad");
    EXPECT_EQ(entries[1].data, "messages");
    EXPECT_TRUE(UnzipTestPasses(m_temp + "~Plant093015.001"));
}

TEST_F(ProjectBackupTest, ReplacesAnOlderArchive)
{
    WriteBytes(m_temp + "~Plant093015.001", std::string(100000, 'x'));
    Make(".grq", "attrs");
    TempFolderScope scope(m_temp);
    EXPECT_TRUE(ReportModelResult(BackupProjectToZip(m_project + "Plant.grq", "Plant093015.lcm")));
    const std::vector<ZipEntry> entries = Archive();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data, "attrs");
    EXPECT_LT(ReadBytes(m_temp + "~Plant093015.001").size(), 1000u);
}

TEST_F(ProjectBackupTest, UnreadableFileIsReportedNotStoredEmpty)
{
    Make(".grq", "attrs");
    Make(".mad", "messages");
    std::filesystem::create_directory(m_project + "Plant.mtd");  // exists, cannot be read
    TempFolderScope scope(m_temp);
    ScriptedPrompter prompter;
    EXPECT_FALSE(ReportModelResult(BackupProjectToZip(m_project + "Plant.grq", "Plant093015.lcm")));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error M19: Unable to open " + m_project + "Plant.mtd file.");

    const std::vector<ZipEntry> entries = Archive();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Plant.grq");
    EXPECT_EQ(entries[1].name, "Plant.mad");
}

TEST_F(ProjectBackupTest, ArchiveThatCannotBeWrittenIsReported)
{
    Make(".grq", "attrs");
    TempFolderScope scope(m_temp + "missing/");
    ScriptedPrompter prompter;
    EXPECT_FALSE(ReportModelResult(BackupProjectToZip(m_project + "Plant.grq", "Plant093015.lcm")));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text,
              "Error M19: Unable to open " + m_temp + "missing/~Plant093015.001 file.");
    EXPECT_FALSE(Exists(m_temp + "missing/~Plant093015.001"));
}
