// Files the program must not replace or cannot read: a project file made read-only, and
// paths that are no regular files.
#include "FileUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(AtomicWrite, ReadOnlyFileIsRefusedAndStays)
{
    const std::string folder = PrivateTempFolder() + "readonly";
    fs::create_directories(folder);
    const std::string path = folder + "/Plant.mad";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    errno = 0;
    EXPECT_FALSE(WriteFileAtomic(path, std::string("new")));
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(WriteFileBeside(path, "new").empty());
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, "old");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary left";
    // Made writable again, it is replaced as usual and keeps its mode.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(WriteFileAtomic(path, std::string("new")));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReadWholeFile, ReadsRegularFilesOnlyAndNeverWaits)
{
    const std::string folder = PrivateTempFolder() + "kinds/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder + "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomic(folder + "plain", std::string("bytes")));
    struct Case {
        std::string path;
        bool read;
        int error;
    } cases[] = {
        {folder + "plain", true, 0},
        {folder + "fifo", false, EINVAL},     // would wait for a writer for ever
        {"/dev/null", false, EINVAL},         // a device
        {"/dev/zero", false, EINVAL},         // a device that never ends
        {folder, false, EISDIR},
        {folder + "missing", false, ENOENT},
    };
    for (const Case& c : cases) {
        std::string bytes = "stale";
        errno = 0;
        EXPECT_EQ(ReadWholeFile(c.path, bytes), c.read) << c.path;
        if (c.read) {
            EXPECT_EQ(bytes, "bytes") << c.path;
            continue;
        }
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;
        EXPECT_EQ(OpenRegularFile(c.path), -1) << c.path;
    }
    // Read into a byte image, each path gives the same.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(5, 's');
        errno = 0;
        EXPECT_EQ(ReadWholeFile(c.path, bytes), c.read) << c.path;
        if (c.read) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "bytes") << c.path;
            continue;
        }
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;
    }
}
