// Unpacking a single-file project onto a disk that fills up half-way leaves the old project
// whole and no temporary behind.
#include "Ledger.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder where writes fail after a few hundred kilobytes: a small tmpfs mounted for the
// test when it may mount, else a limit on the size of any file the process writes (the
// failing write then gets EFBIG instead of the signal).
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder) : m_folder(folder)
    {
        if (::geteuid() == 0 &&
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=320k,mode=0700") == 0) {
            m_mounted = true;
            return;
        }
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        rlimit small = m_oldLimit;
        small.rlim_cur = 200 * 1024;
        m_limited = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SmallDisk()
    {
        Release();
        if (m_mounted)
            ::umount(m_folder.c_str());
    }
    // Lifts the file-size limit (the mount stays until the end).
    void Release()
    {
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            std::signal(SIGXFSZ, m_oldHandler);
            m_limited = false;
        }
    }
    bool Ready() const { return m_mounted || m_limited; }

private:
    std::string m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(LedgerFullDisk, FailedUnpackLeavesTheOldProjectByteIdentical)
{
    const std::string source = FreshFolder("fulldisk-source");
    const std::string work = FreshFolder("fulldisk-work");
    // The new project: small files first in the pack, one too large for the disk after them.
    WriteBytes(source + "Plant.grq", std::string(2000, 'A'));
    WriteBytes(source + "Plant.mtd", std::string(60000, 'T'));
    WriteBytes(source + "Plant.mad", std::string(400 * 1024, 'M'));
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(source + "Plant.grq", source + "Plant.lcm"));

    SmallDisk disk(work);
    ASSERT_TRUE(disk.Ready()) << "neither a tmpfs nor a file-size limit could be had";
    // The old project in the folder being unpacked into.
    const std::vector<std::pair<std::string, std::string>> old = {
        {"W.lcm", "old attributes"}, {"W.mtd", "old tags"}, {"W.mad", "old messages"},
        {"W.grp", "old groups"}};
    for (const auto& f : old)
        WriteBytes(work + f.first, f.second);

    ScriptedPrompter prompter;
    EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(source + "Plant.lcm",
                                                                 work + "W.lcm"));
    disk.Release();
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Last().text.find(work + "W.mad"), std::string::npos) << prompter.Last().text;
    for (const auto& f : old)
        EXPECT_EQ(ReadBytes(work + f.first), f.second) << f.first;
    EXPECT_EQ(Names(work), (std::vector<std::string>{"W.grp", "W.lcm", "W.mad", "W.mtd"}))
        << "no temporary left";
}

// A packed project the user made read-only is not replaced by a save.
TEST(LedgerReadOnly, PackingOntoAReadOnlyProjectKeepsIt)
{
    const std::string source = FreshFolder("readonly-source");
    const std::string packs = FreshFolder("readonly-packs");
    WriteBytes(source + "Plant.grq", "attributes");
    WriteBytes(packs + "Plant.lcm", "the user's only copy");
    ASSERT_EQ(::chmod((packs + "Plant.lcm").c_str(), 0444), 0);
    ScriptedPrompter prompter;
    EXPECT_FALSE(Ledger::CreateSingleFormatFile(source + "Plant.grq", packs + "Plant.lcm"));
    EXPECT_EQ(ReadBytes(packs + "Plant.lcm"), "the user's only copy");
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Last().text.find(packs + "Plant.lcm"), std::string::npos);
    EXPECT_NE(prompter.Last().text.find("Permission denied"), std::string::npos);
    EXPECT_EQ(Names(packs), std::vector<std::string>{"Plant.lcm"});
}

// A pack written piece by piece onto a disk that fills up half-way leaves the old packed file
// byte for byte and no temporary beside it, and says which file could not be written.
TEST(LedgerFullDisk, FailedPackLeavesTheOldPackedFileByteIdentical)
{
    const std::string source = FreshFolder("fulldisk-pack-source");
    const std::string packs = FreshFolder("fulldisk-packs");
    SmallDisk disk(packs);
    ASSERT_TRUE(disk.Ready()) << "neither a tmpfs nor a file-size limit could be had";
    // The old packed file fits; the new one, its messages grown past the disk, does not.
    WriteBytes(source + "Plant.grq", std::string(2000, 'A'));
    WriteBytes(source + "Plant.mtd", std::string(60000, 'T'));
    WriteBytes(source + "Plant.mad", std::string(20000, 'M'));
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(source + "Plant.grq", packs + "Plant.lcm"));
    const std::string old = ReadBytes(packs + "Plant.lcm");
    WriteBytes(source + "Plant.mad", std::string(400 * 1024, 'N'));

    ScriptedPrompter prompter;
    EXPECT_FALSE(Ledger::CreateSingleFormatFile(source + "Plant.grq", packs + "Plant.lcm"));
    disk.Release();
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Last().text.find(packs + "Plant.lcm"), std::string::npos)
        << prompter.Last().text;
    EXPECT_EQ(ReadBytes(packs + "Plant.lcm"), old);
    EXPECT_EQ(Names(packs), std::vector<std::string>{"Plant.lcm"}) << "no temporary left";
}
