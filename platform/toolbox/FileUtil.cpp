#include "FileUtil.h"
#include "FileFaultsForTests.h"
#include "MemoryHints.h"
#include "TempBaseForTests.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace {

std::mutex g_baseLock;
std::string g_testBase;

#ifdef LUMICADE_TEST_SEAMS
std::mutex g_faultLock;
int g_failAt = 0;
int g_failError = 0;
std::vector<std::string> g_fileCalls;
std::vector<std::string> g_folderSyncs;

// Counts one call of a writer about `path`: true (errno set) when a test makes it fail.
bool InjectedFault(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    g_fileCalls.push_back(path);
    if (g_failAt == 0 || static_cast<int>(g_fileCalls.size()) != g_failAt)
        return false;
    errno = g_failError;
    return true;
}
#else
constexpr bool InjectedFault(const std::string&) { return false; }
#endif

bool WriteAll(int fd, const char* data, size_t size, const std::string& path)
{
    while (size > 0) {
        if (InjectedFault(path))
            return false;
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The temporary a save writes beside the file it replaces: a hidden name of this program's own
// (the prefix, the file's name, a dot and six letters or digits that mkstemp chooses), a name
// no user gives a file. What saves cut short leave is recognised by this name and no other.
constexpr std::string_view kTemporaryPrefix = ".~lumicade-";
constexpr std::string_view kTemporaryRandom = "XXXXXX";

// The longest name a file system takes (NAME_MAX), in bytes.
constexpr size_t kNameMax = 255;

// The temporary's name without its six random letters: the prefix, the file's name (within
// what leaves the whole name no longer than kNameMax), a dot.
std::string TemporaryStem(const std::string& name)
{
    return std::string(kTemporaryPrefix) +
           NameWithin(name, kNameMax - kTemporaryPrefix.size() - 1 - kTemporaryRandom.size()) +
           '.';
}

// The mkstemp template of the temporary beside `path`.
std::string TemporaryTemplate(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameAt) + TemporaryStem(path.substr(nameAt)) +
           std::string(kTemporaryRandom);
}

// Makes the rename that put a file in `folder` durable, as the file's own bytes are: without
// it a power cut can leave the folder naming the old file. The file is in place whatever the
// sync says (a file system that syncs no folder refuses it), so its answer is not the save's.
void SyncFolder(const std::string& folder)
{
#ifdef LUMICADE_TEST_SEAMS
    {
        std::lock_guard<std::mutex> lock(g_faultLock);
        g_folderSyncs.push_back(folder);
    }
#endif
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The depth of the ScratchFileWrites scopes alive on this thread.
thread_local int t_scratchWrites = 0;

// Why an existing file may not be replaced by a save (an errno value), 0 when it may: a
// file made read-only stays, although the rename would replace it whatever its mode.
int FileRefusesWrite(const std::string& path, const struct stat& st)
{
    // As the user's effective ids (and privileges) decide, as for opening the file.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno; // a read-only file system among others
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : 0;
}

mode_t CurrentUmask()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

#ifdef LUMICADE_TEST_SEAMS
namespace {
std::atomic<bool> g_digestsLeftOut{false};
std::atomic<bool> g_coarseFileTimes{false};
bool DigestsLeftOut() { return g_digestsLeftOut.load(std::memory_order_relaxed); }
bool CoarseFileTimes() { return g_coarseFileTimes.load(std::memory_order_relaxed); }
} // namespace

void SetDigestsLeftOutForTests(bool leftOut)
{
    g_digestsLeftOut = leftOut;
}

void SetCoarseFileTimesForTests(bool coarse)
{
    g_coarseFileTimes = coarse;
}
#else
namespace {
constexpr bool DigestsLeftOut() { return false; }
constexpr bool CoarseFileTimes() { return false; }
} // namespace
#endif

struct ByteDigest::Hash {
    Hash() : state(XXH3_createState()) { XXH3_128bits_reset(state); }
    ~Hash() { XXH3_freeState(state); }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    XXH3_state_t* state;
};

ByteDigest::ByteDigest() : m_hash(std::make_unique<Hash>()) {}
ByteDigest::~ByteDigest() = default;

void ByteDigest::Add(std::string_view bytes)
{
    if (!DigestsLeftOut())
        XXH3_128bits_update(m_hash->state, bytes.data(), bytes.size());
}

namespace {

// A digest as its 16 bytes, the high half first (XXH128's canonical form).
std::string DigestText(XXH128_hash_t hash)
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return std::string(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

} // namespace

std::string ByteDigest::Result() const
{
    return DigestsLeftOut() ? std::string() : DigestText(XXH3_128bits_digest(m_hash->state));
}

std::string DigestOfBytes(std::string_view bytes)
{
    return DigestsLeftOut() ? std::string() : DigestText(XXH3_128bits(bytes.data(), bytes.size()));
}

namespace {

FileSeen SeenOf(const struct stat& st)
{
    FileSeen seen;
    if (!S_ISREG(st.st_mode))
        return seen;
    seen.device = st.st_dev;
    seen.inode = st.st_ino;
    seen.size = st.st_size;
    seen.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    seen.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    if (CoarseFileTimes()) {
        seen.modified -= seen.modified % 1000000000;
        seen.changed -= seen.changed % 1000000000;
    }
    return seen;
}

// The files whose digests are known, the latest last.
std::mutex g_notedLock;
std::vector<std::pair<FileSeen, std::string>> g_noted;
// (a project's working files and its packed file, with room to spare)
constexpr size_t kNotedFiles = 32;

// Notes the digest of the file a save just put at `path` (a link not followed: the save
// target).
void NoteWritten(const std::string& path, const std::string& digest)
{
    struct stat st {};
    if (!digest.empty() && ::lstat(path.c_str(), &st) == 0)
        NoteFileDigest(SeenOf(st), digest);
}

} // namespace

FileSeen SeeFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? SeenOf(st) : FileSeen{};
}

FileSeen SeeFileAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? SeenOf(st) : FileSeen{};
}

void NoteFileDigest(const FileSeen& seen, const std::string& digest)
{
    if (seen.size < 0 || digest.empty())
        return;
    std::lock_guard<std::mutex> lock(g_notedLock);
    // One entry per file: what was noted of it before is no longer what it holds.
    g_noted.erase(std::remove_if(g_noted.begin(), g_noted.end(),
                                 [&](const auto& noted) {
                                     return noted.first.device == seen.device &&
                                            noted.first.inode == seen.inode;
                                 }),
                  g_noted.end());
    if (g_noted.size() >= kNotedFiles)
        g_noted.erase(g_noted.begin());
    g_noted.emplace_back(seen, digest);
}

std::string NotedFileDigest(const FileSeen& seen)
{
    if (seen.size < 0)
        return {};
    std::lock_guard<std::mutex> lock(g_notedLock);
    for (const auto& noted : g_noted)
        if (noted.first.SameAs(seen))
            return noted.second;
    return {};
}

std::string NameWithin(const std::string& name, size_t bytes)
{
    if (name.size() <= bytes)
        return name;
    // "~" and eight hex digits of a digest of the whole name keep cut names of one start apart.
    constexpr size_t kMark = 9;
    if (bytes <= kMark)
        return name.substr(0, bytes);
    size_t cut = bytes - kMark;
    // Never in the middle of a character: UTF-8 continuation bytes go with the cut.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(name.data(), static_cast<qsizetype>(name.size())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(8);
    return name.substr(0, cut) + '~' + digest.toStdString();
}

std::string SaveTarget(const std::string& path)
{
    std::string target = path;
    // A bound on the hops, as the system has one: a loop of links ends in the last name read.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size())
            break;
        link.resize(static_cast<size_t>(n));
        if (link.front() != '/') {
            // A relative link is read from the folder that holds it.
            const size_t slash = target.rfind('/');
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = link;
    }
    return target;
}

int FileWriteRefusal(const std::string& path)
{
    const std::string target = SaveTarget(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return FileRefusesWrite(target, st);
}

int SaveRefusal(const std::string& path)
{
    const std::string target = SaveTarget(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (const int refused = FileRefusesWrite(target, st))
            return refused;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

void RemoveLeftTemporaries(const std::string& path)
{
    const std::string target = SaveTarget(path);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    // Exactly the name WriteFileBeside gives: the prefix, the file's name (cut where it is
    // long), the dot, and as many letters or digits as mkstemp puts in.
    const std::string fixed = TemporaryStem(name);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view other = entry->d_name;
        if (other.size() != fixed.size() + kTemporaryRandom.size() ||
            other.substr(0, fixed.size()) != fixed)
            continue;
        const std::string_view chosen = other.substr(fixed.size());
        if (std::all_of(chosen.begin(), chosen.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            left.emplace_back(other);
    }
    ::closedir(dir);
    for (const std::string& temp : left) {
        const std::string file = folder + temp;
        struct stat st {};
        // Only a file this user made: never another's, nor what a link names.
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(file.c_str());
    }
}

bool PutInPlace(const std::string& temp, const std::string& path)
{
    const std::string target = SaveTarget(path);
    if (InjectedFault(target) || ::rename(temp.c_str(), target.c_str()) != 0)
        return false;
    const size_t slash = target.rfind('/');
    if (t_scratchWrites == 0)
        SyncFolder(slash == std::string::npos ? "." : target.substr(0, slash + 1));
    return true;
}

ScratchFileWrites::ScratchFileWrites() { ++t_scratchWrites; }
ScratchFileWrites::~ScratchFileWrites() { --t_scratchWrites; }
bool ScratchFileWrites::Active() { return t_scratchWrites > 0; }

bool SyncFileAndFolder(const std::string& path)
{
    const std::string target = SaveTarget(path);
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    const size_t slash = target.rfind('/');
    SyncFolder(slash == std::string::npos ? "." : target.substr(0, slash + 1));
    errno = saved;
    return ok;
}

std::string WriteFileBeside(const std::string& asked, std::string_view bytes)
{
    bool given = false;
    return WriteFileBesideInPieces(asked, [&](std::string_view& piece) {
        piece = given ? std::string_view() : bytes;
        given = true;
        return true;
    });
}

std::string WriteFileBesideInPieces(const std::string& asked,
                                    const std::function<bool(std::string_view& piece)>& next)
{
    if (asked.empty()) {
        errno = EINVAL;
        return {};
    }
    const std::string path = SaveTarget(asked);
    // Keep the mode of the file being replaced; a new file gets the usual default.
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists) {
        if (const int refused = FileRefusesWrite(path, old)) {
            errno = refused;
            return {};
        }
    }
    std::string temp = TemporaryTemplate(path);
    int fd = InjectedFault(path) ? -1 : ::mkstemp(temp.data());
    if (fd < 0)
        return {};
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    // A file system that keeps no modes gives every file its own and refuses to set one (FAT
    // through FUSE has no chmod at all, the kernel's FAT refuses a mode it cannot store): the
    // file is written there with the mode it gets. Any other failure fails the write.
    bool ok = !InjectedFault(path) && ::fchmod(fd, mode) == 0;
    if (!ok && (errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOTSUP || errno == EPERM))
        ok = true;
    for (std::string_view piece; ok;) {
        errno = 0;
        if (!next(piece)) {
            ok = false;
            break;
        }
        if (piece.empty())
            break;
        ok = WriteAll(fd, piece.data(), piece.size(), path);
    }
    // A scratch file's bytes are not forced to disk (the call is still counted for tests).
    ok = ok && !InjectedFault(path) && (t_scratchWrites > 0 || ::fsync(fd) == 0);
    int saved = errno;
    // The descriptor is closed whatever happened; a failed close fails the write.
    const bool closeFault = InjectedFault(path);
    const int faultError = errno;
    if ((::close(fd) != 0 || closeFault) && ok) {
        ok = false;
        saved = closeFault ? faultError : errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = saved;
        return {};
    }
    return temp;
}

namespace {

// PutInPlace, the temporary removed when it fails (errno kept).
bool PutInPlaceOrRemove(const std::string& temp, const std::string& path)
{
    if (PutInPlace(temp, path))
        return true;
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
}

} // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes)
{
    const std::string temp = WriteFileBeside(path, bytes);
    return !temp.empty() && PutInPlaceOrRemove(temp, path);
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                  bytes.size()));
}

bool WriteFileAtomicUnlessSame(const std::string& asked, std::string_view bytes)
{
    // The digest costs far less than reading the file again: a file written or compared before,
    // unchanged since, is then known by it.
    return WriteFileAtomicUnlessSame(asked, bytes, DigestOfBytes(bytes));
}

bool WriteFileAtomicUnlessSame(const std::string& asked, std::string_view bytes,
                               const std::string& digest)
{
    const std::string path = asked.empty() ? asked : SaveTarget(asked);
    struct stat old {};
    // Only a file that WriteFileAtomic would replace, of the very size, is compared: by the
    // digest noted for it unchanged since (unread), or else read.
    if (!path.empty() && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        static_cast<uint64_t>(old.st_size) == bytes.size() &&
        (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0) {
        const FileSeen seen = SeenOf(old);
        const std::string noted =
            digest.empty() || seen.CoarseTimes() ? std::string() : NotedFileDigest(seen);
        if (!noted.empty() && noted != digest)
            return WriteFileAtomic(asked, bytes) && (NoteWritten(path, digest), true);
        if (!noted.empty())
            return true;
        std::string now;
        if (ReadWholeFile(path, now) && now == bytes) {
            NoteFileDigest(seen, digest);
            return true;
        }
    }
    if (!WriteFileAtomic(asked, bytes))
        return false;
    NoteWritten(path, digest);
    return true;
}

bool WriteFileAtomicUnlessSame(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFileAtomicUnlessSame(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {

// The digest of the regular file at `path`, read a piece at a time, when it has `size` bytes;
// "" when it cannot be read whole or has another size.
std::string DigestOfFile(const std::string& path, uint64_t size)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return {};
    XXH3_state_t* state = XXH3_createState();
    XXH3_128bits_reset(state);
    std::vector<char> piece(size_t(1) << 20);
    uint64_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                got = size + 1;
            break;
        }
        XXH3_128bits_update(state, piece.data(), static_cast<size_t>(n));
        got += static_cast<uint64_t>(n);
    }
    ::close(fd);
    std::string digest = got == size ? DigestText(XXH3_128bits_digest(state)) : std::string();
    XXH3_freeState(state);
    return digest;
}

} // namespace

bool WriteFileAtomicUnlessSameInPieces(const std::string& asked,
                                       const std::function<bool(std::string& piece)>& next)
{
    const std::string path = asked.empty() ? asked : SaveTarget(asked);
    // Only a file that WriteFileAtomic would replace is compared (a file that may not be written
    // is refused whatever it holds): by the digest noted of it, unchanged since, or else read.
    struct stat old {};
    FileSeen seen;
    if (!path.empty() && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0)
        seen = SeenOf(old);
    const std::string noted = seen.CoarseTimes() ? std::string() : NotedFileDigest(seen);

    // The digest is taken whether or not the lock's are left out: it is what tells the bytes
    // from the file's.
    struct Whole {
        Whole() : state(XXH3_createState()) { XXH3_128bits_reset(state); }
        ~Whole() { XXH3_freeState(state); }
        Whole(const Whole&) = delete;
        Whole& operator=(const Whole&) = delete;
        XXH3_state_t* state;
        uint64_t size = 0;
    } made;
    std::string madeDigest;
    bool same = false;
    std::string piece;
    // The pieces go to the temporary as they come. Once the last is there the bytes are told
    // from the file's: the very bytes leave the file as it is, and the temporary goes unflushed.
    const std::string temp = WriteFileBesideInPieces(asked, [&](std::string_view& out) {
        if (!next(piece))
            return false;
        out = piece;
        if (!piece.empty()) {
            XXH3_128bits_update(made.state, piece.data(), piece.size());
            made.size += piece.size();
            return true;
        }
        madeDigest = DigestText(XXH3_128bits_digest(made.state));
        if (seen.size < 0 || made.size != static_cast<uint64_t>(seen.size) ||
            !SeeFileAt(path).SameAs(seen))
            return true;
        same = noted.empty() ? DigestOfFile(path, made.size) == madeDigest : noted == madeDigest;
        errno = 0;
        return !same;
    });
    if (same) {
        if (!DigestsLeftOut())
            NoteFileDigest(seen, madeDigest);
        return true;
    }
    if (temp.empty() || !PutInPlaceOrRemove(temp, asked))
        return false;
    if (!DigestsLeftOut())
        NoteWritten(path, madeDigest);
    return true;
}

namespace {

// OpenRegularFile, the file's status left in `st`.
int OpenRegularFileSeen(const std::string& path, struct stat& st)
{
    // Without O_NONBLOCK opening a FIFO waits for a writer; O_NOCTTY keeps a terminal from
    // becoming the program's.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

int OpenRegularFile(const std::string& path)
{
    struct stat st {};
    return OpenRegularFileSeen(path, st);
}

namespace {

// How much of a file is read at a time into the piece each thread keeps: small enough that the
// piece stays in the processor's cache while its bytes are appended to the buffer.
constexpr size_t kReadPiece = size_t(256) << 10;

template <class Bytes>
bool ReadWholeFileInto(const std::string& path, Bytes& bytes)
{
    bytes.clear();
    struct stat st {};
    int fd = OpenRegularFileSeen(path, st);
    if (fd < 0)
        return false;
    // Room for the file as it was opened, the hint while the room is untouched (a small file
    // fills no huge page and is not worth the call); a file that has grown meanwhile is read on
    // to its end.
    const size_t size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    // A buffer with room for the file already (one its caller keeps) is read into directly:
    // memory in use costs little to fill first. Fresh memory is written once instead, by the
    // bytes appended from a piece the thread keeps, rather than first filled with zeros only to
    // be read over.
    const bool roomKept = bytes.capacity() >= size;
    bytes.reserve(size);
    if (!roomKept && size >= (size_t(4) << 20))
        AdviseHugePages(bytes.data(), bytes.capacity());
    const auto fail = [fd] {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    };
    if (roomKept) {
        bytes.resize(size);
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, bytes.data() + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                bytes.resize(got);
                return fail();
            }
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    thread_local const std::unique_ptr<char[]> piece(new char[kReadPiece]);
    for (;;) {
        const ssize_t n = ::read(fd, piece.get(), kReadPiece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail();
        if (n == 0)
            break;
        if constexpr (std::is_same_v<Bytes, std::string>)
            bytes.append(piece.get(), static_cast<size_t>(n));
        else
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(piece.get()),
                         reinterpret_cast<const uint8_t*>(piece.get()) + n);
    }
    ::close(fd);
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    return ReadWholeFileInto(path, bytes);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    return ReadWholeFileInto(path, bytes);
}

#ifdef LUMICADE_TEST_SEAMS
void FailFileCallForTests(int failAt, int error)
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    g_failAt = failAt;
    g_failError = error;
    g_fileCalls.clear();
    g_folderSyncs.clear();
}

std::vector<std::string> FileCallsForTests()
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    return g_fileCalls;
}

std::vector<std::string> FolderSyncsForTests()
{
    std::lock_guard<std::mutex> lock(g_faultLock);
    return g_folderSyncs;
}

void SetTempBaseForTests(const std::string& base)
{
    std::lock_guard<std::mutex> lock(g_baseLock);
    g_testBase = base;
}
#endif

std::string PrivateTempFolder()
{
    std::string base;
    {
        std::lock_guard<std::mutex> lock(g_baseLock);
        base = g_testBase;
    }
    if (base.empty()) {
        const char* env = std::getenv("TMPDIR");
        base = (env && *env) ? env : "/tmp";
    }
    if (base.back() != '/')
        base += '/';
    if (!g_testBase.empty())
        ::mkdir(base.c_str(), 0700);
    const uid_t uid = ::getuid();
    std::string folder = base + "lumicade-" + std::to_string(uid);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // The folder must be a real directory of this user that nobody else can enter;
    // anything else (a planted link, another owner) is refused.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return {};
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder + '/';
}

std::string CreateUniqueTempFile(const std::string& prefix, const std::string& suffix)
{
    const std::string folder = PrivateTempFolder();
    if (folder.empty())
        return {};
    std::string name = folder + prefix + "XXXXXX" + suffix;
    int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}
