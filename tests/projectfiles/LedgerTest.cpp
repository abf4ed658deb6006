#include "FileFaultsForTests.h"
#include "FileUtil.h"
#include "Ledger.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Every file a packed project can hold, after the attributes file.
const char* const kOptional[] = {".mtd", ".mad", ".mmd", ".grp", ".mpo", ".atr", ".ats"};

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_source = FreshFolder("ledger-source");
        m_packs = FreshFolder("ledger-packs");
        m_work = FreshFolder("ledger-work");
    }
    // A project "Plant.grq" with the given optional files; each file's bytes name it and
    // include zero bytes and high bytes.
    void MakeProject(unsigned subset)
    {
        WriteBytes(m_source + "Plant.grq", std::string("attributes\0\xFF", 12));
        for (size_t i = 0; i < std::size(kOptional); ++i)
            if (subset & (1u << i))
                WriteBytes(m_source + "Plant" + kOptional[i],
                           std::string(kOptional[i]) + std::string(i * 37, char(0x80 + i)));
    }
    std::string m_source, m_packs, m_work;
};

// The bytes this process has read so far (/proc/self/io), or -1.
long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

} // namespace

TEST_F(LedgerTest, EverySubsetOfFilesRoundTripsByteForByte)
{
    ScriptedPrompter prompter;
    for (unsigned subset = 0; subset < (1u << std::size(kOptional)); ++subset) {
        SetUp();
        MakeProject(subset);
        ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"))
            << subset;
        ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Plant.lcm",
                                                                    m_work + "Plant093015.lcm"))
            << subset;
        EXPECT_EQ(ReadBytes(m_work + "Plant093015.lcm"), ReadBytes(m_source + "Plant.grq"));
        for (size_t i = 0; i < std::size(kOptional); ++i) {
            const std::string out = m_work + "Plant093015" + kOptional[i];
            if (subset & (1u << i))
                EXPECT_EQ(ReadBytes(out), ReadBytes(m_source + "Plant" + kOptional[i]))
                    << subset << kOptional[i];
            else
                EXPECT_FALSE(Exists(out)) << subset << kOptional[i];
        }
    }
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(LedgerTest, RepackingReplacesTheSingleFile)
{
    MakeProject(0x7F);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    std::filesystem::remove(m_source + "Plant.ats");
    WriteBytes(m_source + "Plant.mad", "changed messages");
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    EXPECT_EQ(FilesIn(m_packs), std::vector<std::string>{"Plant.lcm"}) << "no temporary left";
    ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Plant.lcm",
                                                                m_work + "W.lcm"));
    EXPECT_EQ(ReadBytes(m_work + "W.mad"), "changed messages");
    EXPECT_FALSE(Exists(m_work + "W.ats"));
}

// An unpack that reads the single file through notes the digest of its bytes for the file,
// so that the project's lock need not read it again; not where the file changed while it was
// read (its times moved), whose bytes may be others than those read.
TEST_F(LedgerTest, TheDigestOfTheBytesReadIsNotedOnlyForAFileThatStayedAsItWas)
{
    MakeProject(0x7F);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed while read" : "as it was");
        // A copy made by another program: no digest is noted of it.
        const std::string copy = m_packs + "Copy.lcm";
        std::filesystem::remove(copy);
        std::filesystem::copy_file(m_packs + "Plant.lcm", copy);
        const FileSeen before = SeeFileAt(copy);
        ASSERT_EQ(NotedFileDigest(before), "");
        if (changed)
            Ledger::SetWhileReadForTests([&copy] {
                std::filesystem::last_write_time(
                    copy, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
            });
        ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(copy, m_work + "W.lcm"));
        Ledger::SetWhileReadForTests(nullptr);
        // Nothing is noted of the file as it was before the change, nor as it is after.
        EXPECT_EQ(NotedFileDigest(before), changed ? "" : DigestOfBytes(ReadBytes(copy)));
        EXPECT_EQ(NotedFileDigest(SeeFileAt(copy)), changed ? "" : DigestOfBytes(ReadBytes(copy)));
    }
}

TEST_F(LedgerTest, DamagedPackWritesNothing)
{
    MakeProject(0x7F);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    const std::string good = ReadBytes(m_packs + "Plant.lcm");
    const size_t lastByte = good.size() - 1;

    struct Damage {
        const char* what;
        std::string bytes;
    };
    auto patched = [&](size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    const Damage cases[] = {
        {"empty file", ""},
        {"header only", good.substr(0, 16)},
        {"wrong magic", patched(0, 'X')},
        {"unknown version", patched(8, 2)},
        {"no entries", patched(12, 0)},
        {"more entries than roles", patched(12, 9)},
        {"reserved header bytes not 0 (first)", patched(14, 1)},
        {"reserved header bytes not 0 (second)", patched(15, char(0x80))},
        {"reserved entry bytes not 0", patched(16 + 2, 1)},
        {"unknown role", patched(16, 7)},
        {"duplicate role", patched(16 + 12 + 12, char(0xFF))},  // second entry as attributes
        {"size past the end", patched(16 + 7, 0x40)},
        {"flipped data byte (CRC)", patched(lastByte, char(good[lastByte] ^ 1))},
        {"cut short", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
    };
    for (const Damage& c : cases) {
        WriteBytes(m_packs + "Bad.lcm", c.bytes);
        ScriptedPrompter prompter;
        EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Bad.lcm",
                                                                     m_work + "W.lcm"))
            << c.what;
        EXPECT_TRUE(FilesIn(m_work).empty()) << c.what;
        ASSERT_EQ(prompter.Count(), 1u) << c.what;
        EXPECT_EQ(prompter.Last().text,
                  "The project file \"" + m_packs + "Bad.lcm\" is damaged and cannot be opened.");
    }
}

// A write that fails while a pack is unpacked (a full disk) is told as the write's failure where
// the pack is whole, and as damage where it is not, though the damaged bytes lie further on
// than the write got; either way nothing is left in the folder.
TEST_F(LedgerTest, AFailedWriteIsToldAsDamageWhereThePackIsDamaged)
{
    MakeProject(0x7F);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    std::string bad = ReadBytes(m_packs + "Plant.lcm");
    bad.back() = static_cast<char>(bad.back() ^ 1);  // a byte of the last entry
    WriteBytes(m_packs + "Bad.lcm", bad);
    const struct {
        const char* what;
        std::string pack;
        std::string told;
    } cases[] = {
        {"whole", m_packs + "Plant.lcm",
         "Unable to write the project file \"" + m_work + "W.lcm\": " + std::strerror(ENOSPC) +
             "."},
        {"damaged", m_packs + "Bad.lcm",
         "The project file \"" + m_packs + "Bad.lcm\" is damaged and cannot be opened."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        FailFileCallForTests(1, ENOSPC);  // the first file's temporary is not made
        EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(c.pack, m_work + "W.lcm"));
        FailFileCallForTests(0, 0);
        EXPECT_TRUE(FilesIn(m_work).empty());
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Last().text, c.told);
    }
}

// A huge file, sparse so that it takes no room on the disk, is refused by its header and the
// sizes its entries declare: a few bytes of it are read, nothing is written.
TEST_F(LedgerTest, HugeFileIsRefusedByItsHeadWithoutBeingRead)
{
    constexpr uint64_t kHuge = uint64_t(20) << 30;
    auto le = [](uint64_t value, int width) {
        std::string out;
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return out;
    };
    const std::string header = std::string("LUMIPACK") + le(1, 2) + le(4, 2) + le(1, 2) + le(0, 2);
    const struct {
        const char* what;
        std::string head;  // then zeros up to 20 GiB
    } cases[] = {
        {"zeros", ""},
        {"an entry larger than the file", header + le(0xFF, 4) + le(0xFFFFFFFFu, 4) + le(0, 4)},
        {"an entry that ends before the file", header + le(0xFF, 4) + le(1000, 4) + le(0, 4)},
        {"two entries declared, the second past the end",
         std::string("LUMIPACK") + le(1, 2) + le(4, 2) + le(2, 2) + le(0, 2) + le(0xFF, 4) +
             le(0x7FFFFFFF, 4) + le(0, 4)},
    };
    ASSERT_GE(BytesRead(), 0) << "no /proc/self/io";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_packs + "Huge.lcm";
        WriteBytes(path, c.head);
        std::filesystem::resize_file(path, kHuge);
        ScriptedPrompter prompter;
        const long long before = BytesRead();
        EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(path, m_work + "W.lcm"));
        EXPECT_LT(BytesRead() - before, 64 * 1024) << "bytes read";
        EXPECT_TRUE(FilesIn(m_work).empty());
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Last().text,
                  "The project file \"" + path + "\" is damaged and cannot be opened.");
        // Nor is it read to tell that it is a single file, not a working file.
        const long long beforeRemove = BytesRead();
        Ledger::RemoveSingleFileFornmatTempFiles(path);
        EXPECT_LT(BytesRead() - beforeRemove, 64 * 1024) << "bytes read by the removal";
        std::filesystem::remove(path);
    }
}

// An entry of many pieces is checked a piece at a time: whole, it is unpacked byte for byte;
// with bytes that do not have its CRC-32 it is refused, read once, before anything is written.
TEST_F(LedgerTest, LargeEntriesAreCheckedPieceByPiece)
{
    MakeProject(0x01);
    std::string large(300000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 251);
    WriteBytes(m_source + "Plant.mtd", large);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    {
        ScriptedPrompter prompter;
        ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Plant.lcm",
                                                                    m_work + "W.lcm"));
        EXPECT_EQ(ReadBytes(m_work + "W.mtd"), large);
        EXPECT_EQ(prompter.Count(), 0u);
        std::filesystem::remove_all(m_work);
        m_work = FreshFolder("ledger-work");
    }
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    std::string pack = ReadBytes(m_packs + "Plant.lcm");
    // The attributes entry first, then the tag database: the last entry grows to 64 MiB of
    // zeros, its CRC-32 left as it was.
    const size_t lastHead = 16 + 12 + 12;
    const uint32_t grown = 64u << 20;
    for (int i = 0; i < 4; ++i)
        pack[lastHead + 4 + i] = static_cast<char>((grown >> (8 * i)) & 0xFF);
    pack.resize(lastHead + 12);
    WriteBytes(m_packs + "Bad.lcm", pack);
    std::filesystem::resize_file(m_packs + "Bad.lcm", lastHead + 12 + grown);
    ScriptedPrompter prompter;
    const long long before = BytesRead();
    EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Bad.lcm",
                                                                 m_work + "W.lcm"));
    EXPECT_LT(BytesRead() - before, grown + (1 << 20)) << "read once";
    EXPECT_TRUE(FilesIn(m_work).empty());
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text,
              "The project file \"" + m_packs + "Bad.lcm\" is damaged and cannot be opened.");
}

TEST_F(LedgerTest, EmptyOrClashingPathsAreRefused)
{
    MakeProject(0x7F);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    const std::string pack = ReadBytes(m_packs + "Plant.lcm");
    const std::string grq = ReadBytes(m_source + "Plant.grq");
    ScriptedPrompter prompter;

    EXPECT_FALSE(Ledger::CreateSingleFormatFile("", m_packs + "X.lcm"));
    EXPECT_FALSE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", ""));
    EXPECT_FALSE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_source + "Plant.grq"));
    EXPECT_FALSE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_source + "Plant.mtd"))
        << "the pack would overwrite a file it reads";
    EXPECT_FALSE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq",
                                                 m_source + "../ledger-source/Plant.grq"));
    EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat("", m_work + "W.lcm"));
    EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Plant.lcm", ""));
    EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Plant.lcm",
                                                                 m_packs + "Plant.lcm"));
    // A project file that is a link to the single file, and a project reached through a link
    // to the single file's folder, name the single file too.
    const std::string links = FreshFolder("ledger-links");
    std::filesystem::create_symlink(m_packs + "Plant.lcm", links + "L.mtd");
    std::filesystem::create_directory_symlink(m_packs, links + "packs");
    EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Plant.lcm",
                                                                 links + "L.lcm"));
    EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Plant.lcm",
                                                                 links + "packs/Plant.lcm"));
    EXPECT_EQ(ReadBytes(m_packs + "Plant.lcm"), pack);
    EXPECT_EQ(ReadBytes(m_source + "Plant.grq"), grq);
    EXPECT_TRUE(FilesIn(m_work).empty());
    EXPECT_EQ(FilesIn(m_packs), std::vector<std::string>{"Plant.lcm"});
}

TEST_F(LedgerTest, PackingFailuresAreReportedAndKeepTheOldPack)
{
    MakeProject(0x01);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    const std::string pack = ReadBytes(m_packs + "Plant.lcm");

    ScriptedPrompter prompter;
    std::filesystem::remove(m_source + "Plant.grq");
    EXPECT_FALSE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"))
        << "no attributes file";
    MakeProject(0x01);
    std::filesystem::create_directory(m_source + "Plant.mad");  // exists, cannot be read
    EXPECT_FALSE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    EXPECT_FALSE(
        Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "no/such/Plant.lcm"));
    EXPECT_EQ(prompter.Count(), 3u);
    EXPECT_EQ(ReadBytes(m_packs + "Plant.lcm"), pack);
}

TEST_F(LedgerTest, RemoveDeletesTheProjectFilesOnly)
{
    MakeProject(0x7F);
    WriteBytes(m_source + "Plant.$tr", "working copy");
    WriteBytes(m_source + "Plant.$ts", "working copy");
    WriteBytes(m_source + "Plant.txt", "not ours");
    WriteBytes(m_source + "Other.mtd", "another project");
    Ledger::RemoveSingleFileFornmatTempFiles(m_source + "Plant.grq");
    EXPECT_EQ(FilesIn(m_source), (std::vector<std::string>{"Other.mtd", "Plant.txt"}));

    // A single file named by the project path is the user's project, not a working file.
    MakeProject(0x01);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    WriteBytes(m_packs + "Plant.mtd", "stray");
    Ledger::RemoveSingleFileFornmatTempFiles(m_packs + "Plant.lcm");
    EXPECT_EQ(FilesIn(m_packs), std::vector<std::string>{"Plant.lcm"});
}

// The peak of this process's resident memory (VmHWM) since it was last set back to the memory
// in use (/proc/self/clear_refs), in bytes; -1 where the system does not tell.
long long PeakResident()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kib = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 10, '\n');
    }
    return -1;
}

bool SetPeakResidentBack()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

// Writes to `path` the single file `pack` of a project with only its attributes file, that
// entry grown to `size` bytes: its bytes stay, zeros follow (a sparse file), and its size and
// CRC-32 say so.
void WriteWithAttributesGrown(std::string pack, uint32_t size, const std::string& path)
{
    const std::string attributes = pack.substr(16 + 12);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(attributes.data()),
                      static_cast<uInt>(attributes.size()));
    const std::string zeros(1 << 20, '\0');
    for (uint64_t done = attributes.size(); done < size;) {
        const uInt n = static_cast<uInt>(std::min<uint64_t>(zeros.size(), size - done));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), n);
        done += n;
    }
    for (int i = 0; i < 4; ++i) {
        pack[16 + 4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        pack[16 + 8 + i] = static_cast<char>((uint32_t(crc) >> (8 * i)) & 0xFF);
    }
    WriteBytes(path, pack);
    std::filesystem::resize_file(path, 16 + 12 + uint64_t(size));
}

// Puts `byte` at `offset` of the file, in place.
void PatchByte(const std::string& path, uint64_t offset, char byte)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(byte);
}

// A valid entry far larger than a piece (128 MiB) is copied to its file a piece at a time,
// its CRC-32 checked as it goes: it is unpacked byte for byte, and the memory the unpacking
// takes stays far below the entry's size.
TEST_F(LedgerTest, ABigEntryIsUnpackedWithinTheMemoryOfAPiece)
{
    constexpr uint32_t kBig = 128u << 20;
    MakeProject(0x00);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    const std::string attributes = ReadBytes(m_source + "Plant.grq");
    WriteWithAttributesGrown(ReadBytes(m_packs + "Plant.lcm"), kBig, m_packs + "Big.lcm");
    ASSERT_TRUE(SetPeakResidentBack());
    const long long inUse = PeakResident();
    ASSERT_GT(inUse, 0);
    ScriptedPrompter prompter;
    ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Big.lcm",
                                                                m_work + "W.lcm"));
    EXPECT_LT(PeakResident() - inUse, 32ll << 20) << "memory taken by the unpacking";
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_EQ(std::filesystem::file_size(m_work + "W.lcm"), kBig);
    std::ifstream unpacked(m_work + "W.lcm", std::ios::binary);
    std::string head(attributes.size(), '\0');
    unpacked.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, attributes);
}

// A pack of the very files packed before, unchanged since, leaves the single file as it is; a
// file rewritten in place with other bytes of its size is packed with those bytes (and their
// CRC-32), also where the file system keeps whole seconds and the rewrite left its times as
// they were, so that what a pack knew of a file is never taken for what it holds now.
TEST_F(LedgerTest, APackKnowsAFileOnlyWhileItIsUnchanged)
{
    for (const bool coarse : {false, true}) {
        SCOPED_TRACE(coarse ? "whole seconds" : "nanoseconds");
        SetUp();
        MakeProject(0x7F);
        SetCoarseFileTimesForTests(coarse);
        ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
        const FileSeen packed = SeeFileAt(m_packs + "Plant.lcm");
        ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
        EXPECT_EQ(SeeFileAt(m_packs + "Plant.lcm").inode, packed.inode) << "left as it is";

        std::string messages = ReadBytes(m_source + "Plant.mad");
        messages[0] = 'X';
        const int fd = ::open((m_source + "Plant.mad").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, messages.data(), 1, 0), 1);
        ::close(fd);
        ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
        SetCoarseFileTimesForTests(false);
        ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(m_packs + "Plant.lcm",
                                                                    m_work + "W.lcm"))
            << "the CRC-32 is that of the bytes packed";
        EXPECT_EQ(ReadBytes(m_work + "W.mad"), messages);
        EXPECT_EQ(FilesIn(m_packs), std::vector<std::string>{"Plant.lcm"});
    }
}

// A single file whose bytes change after its heads were checked (another program writing it
// meanwhile) is refused as damaged, whether the changed entry is copied in one piece or in
// several: its bytes are checked as they are copied, and nothing is unpacked.
TEST_F(LedgerTest, BytesChangedAfterTheCheckAreRefused)
{
    MakeProject(0x00);
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(m_source + "Plant.grq", m_packs + "Plant.lcm"));
    const std::string pack = ReadBytes(m_packs + "Plant.lcm");
    const struct {
        const char* what;
        uint32_t size; // of the attributes entry; 0: as packed
    } cases[] = {
        {"an entry of one piece", 0},
        {"an entry of several pieces", 3u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_packs + "Changed.lcm";
        if (c.size == 0)
            WriteBytes(path, pack);
        else
            WriteWithAttributesGrown(pack, c.size, path);
        const uint64_t last = std::filesystem::file_size(path) - 1;
        const char byte = ReadBytes(path).back();
        // The entry's last byte changes once the heads have been checked.
        Ledger::SetWhileReadForTests([&] { PatchByte(path, last, char(byte ^ 1)); });
        ScriptedPrompter prompter;
        EXPECT_FALSE(Ledger::CreateProjectFilesFromSingleFileFormat(path, m_work + "W.lcm"));
        Ledger::SetWhileReadForTests(nullptr);
        EXPECT_TRUE(FilesIn(m_work).empty());
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Last().text,
                  "The project file \"" + path + "\" is damaged and cannot be opened.");
    }
}
