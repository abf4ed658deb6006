// Files the program must not replace or cannot read: a project file made read-only, and
// paths that are no regular files.
#include "FileFaultsForTests.h"
#include "FileUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <vector>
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

// A file that holds the very bytes already stays the same file; any other content (the same
// size or not, or no file) is written as WriteFileAtomic writes it, and a file that may not be
// written is refused as it refuses it, even with the very bytes.
TEST(AtomicWrite, UnlessSameLeavesOnlyAFileOfTheVeryBytes)
{
    const std::string folder = PrivateTempFolder() + "unless-same/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<uint8_t> saved = {1, 2, 3, 0, 255};
    const struct {
        const char* name;
        std::vector<uint8_t> before; // empty: no file
        mode_t mode;
        bool ok;
        bool sameFile;
    } cases[] = {
        {"same", saved, 0644, true, true},
        {"one byte other", {1, 2, 3, 0, 254}, 0644, true, false},
        {"longer", {1, 2, 3, 0, 255, 9}, 0644, true, false},
        {"shorter", {1, 2, 3, 0}, 0644, true, false},
        {"missing", {}, 0644, true, false},
        {"read-only, same bytes", saved, 0444, false, true},
        {"read-only, other bytes", {9}, 0444, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        struct stat before {};
        if (!c.before.empty()) {
            ASSERT_TRUE(WriteFileAtomic(path, c.before));
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
            ASSERT_EQ(::stat(path.c_str(), &before), 0);
        }
        errno = 0;
        EXPECT_EQ(WriteFileAtomicUnlessSame(path, saved), c.ok);
        if (!c.ok) {
            EXPECT_EQ(errno, EACCES);
        }
        std::string back;
        ASSERT_TRUE(ReadWholeFile(path, back));
        const std::vector<uint8_t>& expected = c.ok ? saved : c.before;
        EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), expected);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        if (!c.before.empty()) {
            EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 7)
        << "no temporary left";
}

// The variant that keeps the file's digest: a file noted and unchanged since is taken as it is,
// unread; a file rewritten in place with other bytes of its size is written again, also where
// the file system keeps whole seconds and the rewrite left its times as they were (the note is
// not trusted there).
TEST(AtomicWrite, UnlessSameTrustsANotedDigestOnlyWhileTheFileIsUnchanged)
{
    const std::string folder = PrivateTempFolder() + "unless-same-digest/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string saved = "project bytes";
    const std::string digest = DigestOfBytes(saved);
    const struct {
        const char* name;
        bool coarse;    // whole-second file times
        bool rewritten; // rewritten in place with other bytes of its size
    } cases[] = {
        {"unchanged", false, false},
        {"rewritten", false, true},
        {"unchanged, whole seconds", true, false},
        {"rewritten within its second, whole seconds", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        SetCoarseFileTimesForTests(c.coarse);
        // At the start of a second, so that the rewrite falls within the one the note has.
        std::this_thread::sleep_until(
            std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now()) +
            std::chrono::milliseconds(5));
        ASSERT_TRUE(WriteFileAtomicUnlessSame(path, saved, digest));
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        if (c.rewritten) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "PROJECT BYTES", 13), 13);
            ::close(fd);
        }
        EXPECT_TRUE(WriteFileAtomicUnlessSame(path, saved, digest));
        SetCoarseFileTimesForTests(false);
        std::string back;
        ASSERT_TRUE(ReadWholeFile(path, back));
        EXPECT_EQ(back, saved);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, !c.rewritten) << "left as it was";
    }
}

// A save of other bytes of the very size over a file whose digest is noted is written: the
// digest of the new bytes differs from the one noted. A file found to hold the bytes by reading
// it (no digest noted of it) is left as it is, and their digest is noted for it then, so that
// it is not read again.
TEST(AtomicWrite, UnlessSameWritesOtherBytesOfTheSizeAndNotesBytesFoundTheSame)
{
    const std::string folder = PrivateTempFolder() + "unless-same-other/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = folder + "Trial.lcm";
    const std::string first = "project bytes", changed = "PROJECT BYTES";
    ASSERT_TRUE(WriteFileAtomicUnlessSame(path, first, DigestOfBytes(first)));
    ASSERT_EQ(NotedFileDigest(SeeFileAt(path)), DigestOfBytes(first));
    EXPECT_TRUE(WriteFileAtomicUnlessSame(path, changed, DigestOfBytes(changed)));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, changed) << "a changed save of the same size is written";
    EXPECT_EQ(NotedFileDigest(SeeFileAt(path)), DigestOfBytes(changed));

    // Written by another road: no digest is noted of it.
    const std::string other = folder + "Other.lcm";
    ASSERT_TRUE(WriteFileAtomic(other, first));
    ASSERT_EQ(NotedFileDigest(SeeFileAt(other)), "");
    struct stat before {};
    ASSERT_EQ(::stat(other.c_str(), &before), 0);
    EXPECT_TRUE(WriteFileAtomicUnlessSame(other, first, DigestOfBytes(first)));
    struct stat after {};
    ASSERT_EQ(::stat(other.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "left as it was";
    EXPECT_EQ(NotedFileDigest(SeeFileAt(other)), DigestOfBytes(first));
}

// Files of a few megabytes, whose buffers are hinted for huge pages, read back byte for byte
// into either form, also into a buffer that held more before.
TEST(ReadWholeFile, LargeFilesReadBackWhole)
{
    const std::string path = PrivateTempFolder() + "large.bin";
    for (size_t size : {size_t(4) << 20, (size_t(5) << 20) + 123, (size_t(9) << 20) - 1}) {
        SCOPED_TRACE(size);
        std::string written(size, '\0');
        for (size_t i = 0; i < size; ++i)
            written[i] = static_cast<char>((i * 2654435761u) >> 13);
        ASSERT_TRUE(WriteFileAtomic(path, written));
        std::string text(size + 4096, 'x');
        ASSERT_TRUE(ReadWholeFile(path, text));
        EXPECT_TRUE(text == written);
        std::vector<uint8_t> image;
        ASSERT_TRUE(ReadWholeFile(path, image));
        EXPECT_TRUE(std::string(image.begin(), image.end()) == written);
    }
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

// A file system that keeps no modes refuses to set one (FAT through FUSE has no chmod: ENOSYS;
// the kernel's FAT refuses a mode it cannot store: EPERM): the file is written there all the
// same. Any other failure to set the mode fails the write and leaves the old file.
TEST(AtomicWrite, AModeTheFileSystemCannotKeepLeavesTheWriteToIt)
{
    const std::string folder = PrivateTempFolder() + "no-modes/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = folder + "Plant.lcm";
    const struct {
        int error;
        bool written;
    } cases[] = {{ENOSYS, true}, {EPERM, true}, {EOPNOTSUPP, true}, {EIO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
        // The calls of a write: make the temporary, set its mode, ...
        FailFileCallForTests(2, c.error);
        errno = 0;
        const bool written = WriteFileAtomic(path, std::string("new"));
        const int error = errno;
        FailFileCallForTests(0, 0);
        EXPECT_EQ(written, c.written);
        if (!c.written) {
            EXPECT_EQ(error, c.error);
        }
        std::string back;
        ASSERT_TRUE(ReadWholeFile(path, back));
        EXPECT_EQ(back, c.written ? "new" : "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "no temporary left";
    }
}

// The bytes given a piece at a time: a file that holds them already stays the very file (known
// by the digest noted of it, or read), any other content is written whole, and a save that the
// giver of the pieces gives up midway (or that may not write the file) leaves the old file as
// it was; no temporary is ever left.
TEST(AtomicWrite, UnlessSameInPiecesWritesOnlyOtherBytesAndGivesUpCleanly)
{
    const std::string folder = PrivateTempFolder() + "unless-same-pieces/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<std::string> pieces = {"project ", std::string(70000, 'x'), " bytes"};
    std::string whole;
    for (const std::string& piece : pieces)
        whole += piece;
    const struct {
        const char* name;
        std::string before; // empty: no file
        bool noted;         // written by this function before (its digest noted)
        mode_t mode;
        int failAtPiece;    // the giver gives up when asked for this piece (0: never)
        bool ok;
        bool sameFile;
    } cases[] = {
        {"same bytes, noted", whole, true, 0644, 0, true, true},
        {"same bytes, read", whole, false, 0644, 0, true, true},
        {"one byte other", whole.substr(0, whole.size() - 1) + "S", true, 0644, 0, true, false},
        {"shorter", "project bytes", false, 0644, 0, true, false},
        {"missing", "", false, 0644, 0, true, false},
        {"given up at the first piece", "old", false, 0644, 1, false, true},
        {"given up midway", "old", false, 0644, 3, false, true},
        {"given up midway, same bytes", whole, true, 0644, 3, false, true},
        {"read-only", whole, false, 0444, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "Trial.lcm";
        fs::remove(path);
        if (!c.before.empty()) {
            if (c.noted) {
                size_t given = 0;
                ASSERT_TRUE(WriteFileAtomicUnlessSameInPieces(path, [&](std::string& piece) {
                    piece = given == 0 ? c.before : std::string();
                    ++given;
                    return true;
                }));
            } else {
                ASSERT_TRUE(WriteFileAtomic(path, c.before));
            }
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }
        const FileSeen before = SeeFileAt(path);
        size_t asked = 0;
        errno = 0;
        const bool ok = WriteFileAtomicUnlessSameInPieces(path, [&](std::string& piece) {
            if (++asked == static_cast<size_t>(c.failAtPiece)) {
                errno = EIO;
                return false;
            }
            piece = asked <= pieces.size() ? pieces[asked - 1] : std::string();
            return true;
        });
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(errno, c.failAtPiece != 0 ? EIO : EACCES);
        }
        std::string back;
        if (c.ok || !c.before.empty()) {
            ASSERT_TRUE(ReadWholeFile(path, back));
            EXPECT_EQ(back, c.ok ? whole : c.before);
        }
        if (!c.before.empty()) {
            EXPECT_EQ(SeeFileAt(path).inode == before.inode, c.sameFile);
        }
        if (c.ok) {
            EXPECT_EQ(NotedFileDigest(SeeFileAt(path)), DigestOfBytes(whole));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  c.ok || !c.before.empty() ? 1 : 0)
            << "no temporary left";
    }
}
