#include "AppGlobals.h"
#include "ProjectBackup.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "ZipArchive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

uint32_t Crc(const std::string& s)
{
    return static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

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

struct DosCase {
    const char* what;
    int year, month, day, hour, minute, second;
    uint16_t date, time;
};

TEST(ZipDosDateTime, FieldsPackedAsMsDos)
{
    const DosCase cases[] = {
        {"afternoon in 2010", 2010, 2, 1, 13, 45, 31, 0x3C41, 0x6DAF},
        {"first day of 1980", 1980, 1, 1, 0, 0, 0, 0x0021, 0x0000},
        {"before 1980 keeps year 0", 1979, 12, 31, 23, 59, 59, 0x019F, 0xBF7D},
        {"odd seconds halve down", 2024, 12, 31, 23, 59, 58, 0x599F, 0xBF7D},
    };
    for (const DosCase& c : cases) {
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        const ZipDosDateTime dt = ZipDosDateTimeFromLocal(t);
        EXPECT_EQ(dt.date, c.date) << c.what;
        EXPECT_EQ(dt.time, c.time) << c.what;
    }
}

TEST(ZipOemName, ConvertsToCodePage437)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Demo.grq", "Demo.grq"},
        {"sub\\dir\\x.mtd", "sub/dir/x.mtd"},
        {"caf\xC3\xA9 \xC3\x84.mad", "caf\x82 \x8E.mad"},  // é, Ä
        {"\xE2\x82\xAC.atr", "_.atr"},                      // the euro sign is not in 437
        {"bad\xFF\xC3.x", "bad__.x"},                       // broken UTF-8 stays one byte each
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ZipOemName(in), out) << in;
}

TEST(ZipException, CauseCodes)
{
    const std::pair<int, int> cases[] = {{1, 2},  {2, 3},   {-1, 4},   {-2, 5},  {-3, 6},
                                         {-4, 7}, {-5, 8},  {-6, 9},   {-101, 10}, {-107, 16},
                                         {-109, 18}, {0, 1}, {-7, 1}, {-110, 1}, {99, 1}};
    for (const auto& [result, cause] : cases)
        EXPECT_EQ(CZipException::CauseFromResult(result), cause) << result;
}

TEST(ZipArchive, EntriesRoundTripAndPassUnzip)
{
    const std::string dir = FreshFolder("zip-roundtrip");
    const std::string big = Pattern(200000);  // crosses the read chunk and output buffer
    WriteBytes(dir + "empty.bin", "");
    WriteBytes(dir + "big.bin", big);
    WriteBytes(dir + "small.txt", "hello");

    CZipArchive zip;
    zip.Open(dir + "out.zip", CZipArchive::zipCreate, 0);
    for (const char* name : {"empty.bin", "big.bin", "small.txt"}) {
        ASSERT_TRUE(zip.AddNewFile(dir + name, name, -1, 65535)) << name;
        EXPECT_TRUE(zip.CloseNewFile());
    }
    EXPECT_FALSE(zip.CloseNewFile()) << "no entry open";
    zip.Close(false);

    std::vector<ZipEntry> entries;
    std::string why;
    ASSERT_TRUE(ReadZip(dir + "out.zip", entries, why)) << why;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "empty.bin");
    EXPECT_EQ(entries[0].compressedSize, 2u) << "the empty deflate stream";
    EXPECT_EQ(entries[0].size, 0u);
    EXPECT_EQ(entries[0].crc, 0u);
    EXPECT_EQ(entries[1].data, big);
    EXPECT_EQ(entries[2].data, "hello");
    for (const ZipEntry& e : entries) {
        EXPECT_EQ(e.method, 8);
        EXPECT_EQ(e.crc, Crc(e.data)) << e.name;
        EXPECT_EQ(e.localName, e.name);
        EXPECT_EQ(e.localCrc, e.crc) << "local header filled in afterwards";
        EXPECT_EQ(e.localCompressed, e.compressedSize);
        EXPECT_EQ(e.localSize, e.size);
        EXPECT_EQ(e.externalAttr, 0x20u);
    }
    EXPECT_TRUE(UnzipTestPasses(dir + "out.zip"));
}

TEST(ZipArchive, RefusedEntriesLeaveTheArchiveWhole)
{
    const std::string dir = FreshFolder("zip-refused");
    WriteBytes(dir + "a.txt", "alpha");
    std::filesystem::create_directory(dir + "folder");

    CZipArchive closed;
    EXPECT_FALSE(closed.AddNewFile(dir + "a.txt", "a.txt")) << "archive not open";

    CZipArchive zip;
    zip.Open(dir + "out.zip");
    EXPECT_FALSE(zip.AddNewFile(dir + "a.txt", "")) << "empty name";
    EXPECT_FALSE(zip.AddNewFile(dir + "missing.txt", "missing.txt"));
    EXPECT_FALSE(zip.AddNewFile(dir + "folder", "folder")) << "not a readable file";
    ASSERT_TRUE(zip.AddNewFile(dir + "a.txt", "a.txt"));
    EXPECT_FALSE(zip.AddNewFile(dir + "a.txt", "b.txt")) << "an entry is open";
    zip.Close(false);  // closes the open entry too

    std::vector<ZipEntry> entries;
    std::string why;
    ASSERT_TRUE(ReadZip(dir + "out.zip", entries, why)) << why;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data, "alpha");
}

TEST(ZipArchive, ArchiveThatCannotBeCreatedRaises)
{
    CZipArchive zip;
    EXPECT_THROW(zip.Open(FreshFolder("zip-nofolder") + "no/such/out.zip"), CZipFileException);
}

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
    const char* exts[] = {".grq", ".mtd", ".mmd", ".mad", ".atr", ".ats", ".grp"};  // no .mpo
    for (const char* ext : exts)
        Make(ext, std::string("content of ") + ext + Pattern(500));
    Make(".log", "not a project file");
    TempFolderScope scope(m_temp);
    ScriptedPrompter prompter;
    EXPECT_TRUE(BackupProjectToZip(m_project + "Plant.grq", "Plant093015.lcm"));
    EXPECT_EQ(prompter.Count(), 0u);

    const std::vector<ZipEntry> entries = Archive();
    ASSERT_EQ(entries.size(), std::size(exts));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, std::string("Plant") + exts[i]);
        EXPECT_EQ(entries[i].data, ReadBytes(m_project + "Plant" + exts[i]));
        EXPECT_EQ(entries[i].crc, Crc(entries[i].data));
    }
    EXPECT_TRUE(UnzipTestPasses(m_temp + "~Plant093015.001"));
}

TEST_F(ProjectBackupTest, ReplacesAnOlderArchive)
{
    WriteBytes(m_temp + "~Plant093015.001", std::string(100000, 'x'));
    Make(".grq", "attrs");
    TempFolderScope scope(m_temp);
    EXPECT_TRUE(BackupProjectToZip(m_project + "Plant.grq", "Plant093015.lcm"));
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
    EXPECT_FALSE(BackupProjectToZip(m_project + "Plant.grq", "Plant093015.lcm"));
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
    EXPECT_FALSE(BackupProjectToZip(m_project + "Plant.grq", "Plant093015.lcm"));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text,
              "Error M19: Unable to open " + m_temp + "missing/~Plant093015.001 file.");
    EXPECT_FALSE(Exists(m_temp + "missing/~Plant093015.001"));
}
