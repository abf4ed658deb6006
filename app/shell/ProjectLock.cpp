#include "ProjectLock.h"
#include "LockHolder.h"

#include "Codepage.h"
#include "FileUtil.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// At most this much of what stands at the lock path is read (ProjectLock::kMaxLockBytes).
constexpr size_t kMaxLockBytes = size_t(ProjectLock::kMaxLockBytes);
// How long a lock looked at may be locked by a copy that is removing it, or a look be repeated.
constexpr std::chrono::milliseconds kPause{10};

// The file name of this program, as its lock names it.
QByteArray ProgramFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
}

QByteArray LockText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + ProgramFileName() +
           '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

#ifdef LUMICADE_TEST_SEAMS
bool g_attributesKept = false;
dev_t g_deviceShift = 0;
std::map<std::string, struct stat> g_keptAttributes;
std::mutex g_keptLock;

// As a FUSE view answers a look that does not ask the file system itself: from what it kept
// of the first look at `path` (the file opened by that path among it); true with *st so.
bool KeptAttributes(const std::string& path, int flags, struct stat* st)
{
    std::lock_guard<std::mutex> lock(g_keptLock);
    if (!g_attributesKept || (flags & AT_STATX_FORCE_SYNC) != 0)
        return false;
    const auto kept = g_keptAttributes.find(path);
    if (kept == g_keptAttributes.end())
        return false;
    *st = kept->second;
    return true;
}

void KeepAttributes(const std::string& path, const struct stat& st)
{
    std::lock_guard<std::mutex> lock(g_keptLock);
    if (g_attributesKept)
        g_keptAttributes[path] = st;
}
#else
constexpr bool KeptAttributes(const std::string&, int, const struct stat*) { return false; }
void KeepAttributes(const std::string&, const struct stat&) {}
#endif

// What stands at `path` (a link not followed), or what the file `fd` opened by `path` is (fd
// >= 0), as the file system itself tells it now: a FUSE file system (a view of the folder)
// otherwise answers for a while from what it kept of an earlier look, and another copy may
// have removed that file and made its own meanwhile. Reading the file then gives no more than
// the size kept. False with errno set.
bool SeeNow(const std::string& path, int fd, struct stat* st)
{
    const int flags = AT_STATX_FORCE_SYNC | (fd >= 0 ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW);
    if (KeptAttributes(path, flags, st))
        return true;
    struct statx now {};
    if (::statx(fd >= 0 ? fd : AT_FDCWD, fd >= 0 ? "" : path.c_str(), flags, STATX_BASIC_STATS,
                &now) != 0) {
        if (errno != ENOSYS)
            return false;
        // A system without statx: what it tells.
        if ((fd >= 0 ? ::fstat(fd, st) : ::lstat(path.c_str(), st)) != 0)
            return false;
    } else {
        *st = {};
        st->st_dev = makedev(now.stx_dev_major, now.stx_dev_minor);
        st->st_ino = now.stx_ino;
        st->st_mode = now.stx_mode;
        st->st_nlink = now.stx_nlink;
        st->st_uid = now.stx_uid;
        st->st_gid = now.stx_gid;
        st->st_size = off_t(now.stx_size);
        st->st_mtim = {now.stx_mtime.tv_sec, long(now.stx_mtime.tv_nsec)};
        st->st_ctim = {now.stx_ctime.tv_sec, long(now.stx_ctime.tv_nsec)};
    }
#ifdef LUMICADE_TEST_SEAMS
    st->st_dev += g_deviceShift;
#endif
    KeepAttributes(path, *st);
    return true;
}

// Whether the open file `fd` is still the one at `path`.
bool StillAt(int fd, const std::string& path)
{
    struct stat opened {}, there {};
    return SeeNow(path, fd, &opened) && SeeNow(path, -1, &there) &&
           opened.st_dev == there.st_dev && opened.st_ino == there.st_ino;
}

#ifdef LUMICADE_TEST_SEAMS
std::chrono::milliseconds g_lookPause{0};
std::chrono::milliseconds g_removalPause{0};
bool g_locksUnseen = false;
bool g_leftOut = false;
bool g_readBackDiffers = false;
bool g_takenAsFuse = false;
bool g_readOnlyAtClose = false;
bool g_noFileLocks = false;
std::atomic<int> g_wholeReads{0};
std::function<ProjectLock::LockListReading()> g_lockList;
std::chrono::milliseconds g_settlingTime{0};
void PauseForTests()
{
    if (g_lookPause.count() > 0)
        std::this_thread::sleep_for(g_lookPause);
}
bool LocksUnseen() { return g_locksUnseen; }
bool LeftOut() { return g_leftOut; }
bool ReadBackDiffers() { return g_readBackDiffers; }
bool TakenAsFuse() { return g_takenAsFuse; }
bool ReadOnlyAtClose() { return g_readOnlyAtClose; }
bool NoFileLocks() { return g_noFileLocks; }
void PauseBeforeRemovalForTests()
{
    if (g_removalPause.count() > 0)
        std::this_thread::sleep_for(g_removalPause);
}
#else
void PauseForTests() {}
constexpr bool LocksUnseen() { return false; }
constexpr bool LeftOut() { return false; }
constexpr bool ReadBackDiffers() { return false; }
constexpr bool TakenAsFuse() { return false; }
constexpr bool ReadOnlyAtClose() { return false; }
constexpr bool NoFileLocks() { return false; }
void PauseBeforeRemovalForTests() {}
#endif

// Where the open file `fd` is now, as the system names it (/proc/self/fd): "" where it has no
// name any more, or the name does not lead to it.
std::string PathOfOpen(int fd)
{
    if (fd < 0)
        return {};
    char link[PATH_MAX];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(proc.c_str(), link, sizeof link);
    if (n <= 0 || size_t(n) >= sizeof link || link[0] != '/')
        return {};
    const std::string path(link, size_t(n));
    return StillAt(fd, path) ? path : std::string();
}

// Whether a process of this host with this id runs.
bool Runs(qint64 pid)
{
    return pid > 0 && !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// The name the system gives the program of process `pid` (its file name, cut to 15 bytes), or
// "" where the system does not say.
QByteArray ProgramOf(qint64 pid)
{
    if (pid <= 0)
        return {};
    const std::string path = "/proc/" + std::to_string(pid) + "/comm";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    char name[64];
    const ssize_t n = ::read(fd, name, sizeof name);
    ::close(fd);
    QByteArray program(name, n > 0 ? int(n) : 0);
    return program.trimmed();
}

// Whether the process a lock names, on this system, runs: not this process (which holds no
// lock it is still looking for), and, where the system names the program of that id, the
// program the lock names (an id another program has now is no holder).
bool NamedRuns(const LockHolder& name)
{
    if (!name.named || name.otherHost || name.earlierBoot ||
        name.pid == QCoreApplication::applicationPid() || !Runs(name.pid))
        return false;
    const QByteArray running = ProgramOf(name.pid);
    // QLockFile names the program by its application name: this program's is its file's.
    const QByteArray named = name.program == QCoreApplication::applicationName().toUtf8()
                                 ? ProgramFileName()
                                 : name.program;
    return running.isEmpty() || named.isEmpty() || named.left(running.size()) == running;
}

// One line of a reading of /proc/locks, with the number of the piece it came in.
struct ListedLock {
    std::string line;
    size_t piece = 0;
};

// The readings of the lock list a check takes at most, by the size of each one's first read
// (ReadLockList): three in whole pages, and between them three whose first piece ends half a
// page on, so that their pieces end elsewhere.
constexpr size_t kHalfPage = 2048;
constexpr std::array<size_t, 6> kReadings{0, kHalfPage, 0, kHalfPage, 0, kHalfPage};

// One reading of /proc/locks; `readable` (where given) tells whether the system has the list.
// The system lists its locks a piece at a time, each piece in one go: a read takes what is
// left of the last piece and one new piece of up to a page, or where it asks for less, a piece
// that ends with the first line to reach what it asks for. Between pieces the system walks its
// list again from the start to where the last piece ended: a lock any process takes or lets go
// meanwhile shifts the list, and the lock at the end of one piece is listed again at the start
// of the next, or the lock at the start of the next is left out. The reading starts with a
// read of `firstRead` bytes (0: reads of more than a page throughout).
std::vector<ListedLock> ReadLockList(size_t firstRead, bool* readable = nullptr)
{
    std::vector<ListedLock> lines;
    std::string list;
    std::vector<size_t> pieceEnds;
    constexpr size_t kRead = size_t(1) << 16; // more than a page
    const auto ask = [&] { return pieceEnds.empty() && firstRead > 0 ? firstRead : kRead; };
#ifdef LUMICADE_TEST_SEAMS
    if (g_lockList) {
        const ProjectLock::LockListReading reading = g_lockList();
        if (readable)
            *readable = bool(reading);
        for (std::string piece; reading && !(piece = reading(ask())).empty();) {
            list += piece.substr(0, ask());
            pieceEnds.push_back(list.size());
        }
    } else
#endif
    {
        const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
        if (readable)
            *readable = fd >= 0;
        if (fd < 0)
            return lines;
        std::vector<char> buffer(kRead);
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), ask());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            list.append(buffer.data(), size_t(n));
            pieceEnds.push_back(list.size());
        }
        ::close(fd);
    }
    if (!pieceEnds.empty()) {
        // The first piece ends with the line its read cut, or just before.
        const size_t lineEnd = list.find('\n', pieceEnds.front() - 1);
        pieceEnds.front() = lineEnd == std::string::npos ? list.size() : lineEnd + 1;
    }
    size_t piece = 0;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos)
            end = list.size();
        while (piece + 1 < pieceEnds.size() && at >= pieceEnds[piece])
            ++piece;
        lines.push_back({list.substr(at, end - at), piece});
        at = end + 1;
    }
    return lines;
}

// Whether the process `pid` that a held lock file names is the one that holds it, as seen
// from here. A holder in another PID namespace names an id that is nobody's here, or another
// process's (its "process 1" is this system's init): /proc/locks lists each flock with its
// owner's id as this namespace sees it (0 for one it cannot see). Without /proc/locks a
// running process of that id is taken for the holder.
// A reading may leave the holder's lock out where other locks come and go (ReadLockList): it
// is not seen only where no reading of a few, in whole pages or with pieces that end half a
// page further on, lists it.
bool HolderSeen(qint64 pid, ino_t inode)
{
    if (!Runs(pid))
        return false;
    for (const size_t firstRead : kReadings) {
        bool readable = false;
        for (const ListedLock& listed : ReadLockList(firstRead, &readable)) {
            // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF" (a waiter's line has "->" first)
            char kind[16] = {};
            long long owner = 0;
            unsigned long long node = 0;
            if (std::sscanf(listed.line.c_str(), "%*s %15s %*s %*s %lld %*x:%*x:%llu", kind,
                            &owner, &node) == 3 &&
                owner == pid && node == inode &&
                (std::strcmp(kind, "FLOCK") == 0 || std::strcmp(kind, "POSIX") == 0))
                return true;
        }
        if (!readable)
            return true;
    }
    return false;
}

// What stands at the lock path, as far as one look tells.
struct Seen {
    enum Kind { GONE, BLOCKER, LOCK_FILE, CHANGED, UNREADABLE } kind = GONE;
    ProjectLock::Blocker blocker = ProjectLock::NO_BLOCKER;
    bool locked = false;      // a process holds its file lock
    bool namedRuns = false;   // the process it names runs on this system (NamedRuns)
    bool holderSeen = true;   // the process it names is that holder, as seen from here
    LockHolder name;
    QByteArray text;                  // what it holds (LOCK_FILE)
    std::chrono::milliseconds age{0}; // since it was last written (negative: a clock ahead)
    int error = 0;                    // why it could not be looked at (GONE, UNREADABLE)
    dev_t device = 0;                 // the file looked at
    ino_t inode = 0;
    struct timespec changed {};       // and its change time: a file of the same identity made
                                      // anew (a reused inode) has another
};

ProjectLock::Blocker BlockerOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return ProjectLock::BLOCKED_BY_LINK;
    if (S_ISDIR(mode))
        return ProjectLock::BLOCKED_BY_FOLDER;
    if (S_ISFIFO(mode))
        return ProjectLock::BLOCKED_BY_FIFO;
    return ProjectLock::BLOCKED_BY_SPECIAL_FILE;
}

// Looks at the lock path without following a link, without waiting on what is there and
// reading at most kMaxLockBytes of it. `keep` (for the removal) receives the file, open and
// locked in *fd when nobody else holds it.
Seen Look(const std::string& path, int* keep = nullptr)
{
    Seen seen;
    struct stat st {};
    if (!SeeNow(path, -1, &st)) {
        seen.error = errno;
        return seen;
    }
    seen.device = st.st_dev;
    seen.inode = st.st_ino;
    seen.changed = st.st_ctim;
    // What this program never makes there is not its own to remove: a folder (empty or not),
    // a link, a FIFO, a device, or a file larger than any lock (whatever its first bytes say).
    if (!S_ISREG(st.st_mode) || st.st_size > off_t(kMaxLockBytes)) {
        seen.kind = Seen::BLOCKER;
        seen.blocker = S_ISREG(st.st_mode) ? ProjectLock::BLOCKED_BY_LARGE_FILE
                                           : BlockerOf(st.st_mode);
        return seen;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        seen.error = errno;
        if (errno == ENOENT)
            seen.kind = Seen::GONE; // removed meanwhile
        else if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
            seen.kind = Seen::CHANGED; // replaced by something else between the two looks
        else
            seen.kind = Seen::UNREADABLE; // no permission to read it, among others: it says
                                          // nothing, and waiting does not change that
        return seen;
    }
    struct stat opened {};
    if (!SeeNow(path, fd, &opened) || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        ::close(fd);
        seen.kind = Seen::CHANGED; // replaced between the two looks
        return seen;
    }
    if (opened.st_size > off_t(kMaxLockBytes)) {
        ::close(fd);
        seen.kind = Seen::BLOCKER; // grown past any lock between the two looks
        seen.blocker = ProjectLock::BLOCKED_BY_LARGE_FILE;
        return seen;
    }
    seen.kind = Seen::LOCK_FILE;
    PauseForTests();
    const bool lockTried =
        LocksUnseen() || ::flock(fd, (keep ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
    const bool lockKnown = lockTried || errno == EWOULDBLOCK;
    // The file as long as the look saw it: a FUSE view that answers from what it kept gives
    // no more of it either.
    const size_t readable = std::min(kMaxLockBytes, size_t(std::max<off_t>(opened.st_size, 0)));
    QByteArray bytes(int(kMaxLockBytes), '\0');
    const ssize_t n = ::pread(fd, bytes.data(), readable, 0);
    bytes.resize(n > 0 ? int(n) : 0);
    seen.name = ReadLockHolder(bytes);
    seen.text = bytes;
    seen.namedRuns = NamedRuns(seen.name);
    // Where the file system keeps no file locks, the process the lock names tells.
    seen.locked = lockKnown ? !lockTried
                            : seen.name.named && (seen.name.otherHost || seen.namedRuns);
    if (lockKnown && seen.locked && seen.name.named && !seen.name.otherHost)
        seen.holderSeen = HolderSeen(seen.name.pid, opened.st_ino);
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(opened.st_mtim.tv_sec) +
            std::chrono::nanoseconds(opened.st_mtim.tv_nsec)));
    seen.age = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now() - written);
    if (keep && !seen.locked)
        *keep = fd;
    else
        ::close(fd);
    return seen;
}

// For how long (since the first look) what a look saw may still change by itself: a lock
// that names no holder yet and was made less than the making time ago, for the making time;
// one locked by a process other than the one it names, for the moment a copy that removes it
// as stale holds it (a process that is gone holds no file lock: a copy removing its lock does,
// or a holder that cannot be seen from here). Zero when it is settled.
std::chrono::milliseconds SettlingTime(const Seen& seen)
{
    if (seen.kind == Seen::CHANGED)
        return ProjectLock::kMakingTime;
    if (seen.kind != Seen::LOCK_FILE)
        return {};
    if (!seen.name.named)
        return seen.age < ProjectLock::kMakingTime ? ProjectLock::kMakingTime
                                                   : std::chrono::milliseconds(0);
    return seen.locked && !seen.name.otherHost && !seen.namedRuns ? ProjectLock::kRemovingTime
                                                                  : std::chrono::milliseconds(0);
}

void Tell(ProjectLock::Holder* holder, const Seen& seen)
{
    if (!holder)
        return;
    const bool seenHere = seen.name.named && seen.holderSeen;
    holder->pid = seenHere ? seen.name.pid : 0;
    holder->host = seenHere ? FromQString(seen.name.host) : std::string();
    holder->blocker = seen.blocker;
    holder->error = seen.error;
}

// What a look means for a copy that wants the lock.
ProjectLock::Outcome Judge(const Seen& seen)
{
    switch (seen.kind) {
    case Seen::GONE:
    case Seen::CHANGED:
        return ProjectLock::LOCK_TAKEN;
    case Seen::BLOCKER:
        return ProjectLock::LOCK_BLOCKED;
    case Seen::UNREADABLE:
        return ProjectLock::LOCK_UNREADABLE;
    case Seen::LOCK_FILE:
        break;
    }
    if (seen.locked)
        return seen.name.named ? ProjectLock::LOCK_HELD_ELSEWHERE : ProjectLock::LOCK_BEING_TAKEN;
    // Unlocked: no holder shows its file lock here. Another host's holder may not show it, nor
    // a holder on a file system that keeps a file lock per name (FUSE) through another name:
    // the lock is stale only when the process it names does not run here either.
    if (seen.name.named && (seen.name.otherHost || seen.namedRuns))
        return ProjectLock::LOCK_HELD_ELSEWHERE;
    return ProjectLock::LOCK_TAKEN;
}

// Looks until what is seen no longer changes by itself, or its settling time has passed.
Seen LookSettled(const std::string& path)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        Seen seen = Look(path);
        const std::chrono::milliseconds settling = SettlingTime(seen);
#ifdef LUMICADE_TEST_SEAMS
        g_settlingTime = std::max(g_settlingTime, settling);
#endif
        if (Clock::now() - start >= settling)
            return seen;
        std::this_thread::sleep_for(kPause);
    }
}

// Whether a look saw a lock file that is being made: one that names no holder yet, made less
// than the making time ago. It is never taken over.
bool BeingMade(const Seen& seen)
{
    return seen.kind == Seen::LOCK_FILE && !seen.name.named &&
           seen.age < ProjectLock::kMakingTime;
}

// Removes the stale lock `judged`, only that very file and only while nobody holds it and it
// is stale still: another copy may have removed it and made its own meanwhile, which may have
// the identity of the one judged (a reused inode) and whose file lock may not be seen from
// here (a FUSE view of the folder). False with errno EWOULDBLOCK when what is there now is
// another file, held, or no longer stale, or with the reason it cannot be removed.
bool RemoveUnheld(const std::string& path, const Seen& judged)
{
    PauseBeforeRemovalForTests();
    int fd = -1;
    const Seen seen = Look(path, &fd);
    bool removed = false;
    errno = EWOULDBLOCK;
    if (seen.kind == Seen::GONE) {
        errno = seen.error;
        removed = seen.error == ENOENT;
    } else if (seen.device != judged.device || seen.inode != judged.inode ||
               seen.changed.tv_sec != judged.changed.tv_sec ||
               seen.changed.tv_nsec != judged.changed.tv_nsec || seen.kind != judged.kind ||
               Judge(seen) != ProjectLock::LOCK_TAKEN || BeingMade(seen)) {
        // Not the file judged, or no longer stale: looked at again
    } else if (fd >= 0 && StillAt(fd, path)) {
        removed = ::unlink(path.c_str()) == 0;
    } else {
        errno = EWOULDBLOCK; // removed by another copy meanwhile, or held
    }
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    errno = error;
    return removed;
}

// The note, in the user's private temporary folder, of the lock files that copies closed
// cleanly but could not remove, empty or date back (a file system made read-only while the
// project was open): one a line, as "inode seconds nanoseconds digest" (its change time, and a
// digest of its text, which names its holder by process and boot). The device number is not
// noted: the same file system attached again (a stick plugged back while its old node is
// busy, an image on another loop device) gets another.
std::string ClosedLocksNote()
{
    const std::string folder = PrivateTempFolder();
    return folder.empty() ? folder : folder + "closed-locks";
}

// How many lock files the note keeps (the latest).
constexpr size_t kClosedLocksKept = 16;

std::string ClosedLockLine(ino_t inode, const struct timespec& changed, const QByteArray& text)
{
    // The digest's 16 bytes in hex: as bytes, one of them may be a line end.
    const QByteArray digest = QByteArray::fromStdString(
        DigestOfBytes(std::string_view(text.constData(), size_t(text.size()))));
    return std::to_string(inode) + ' ' + std::to_string(changed.tv_sec) + ' ' +
           std::to_string(changed.tv_nsec) + ' ' + digest.toHex().toStdString();
}

std::vector<std::string> ClosedLocks()
{
    std::vector<std::string> lines;
    std::string text;
    if (ReadWholeFile(ClosedLocksNote(), text)) {
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            if (end > at)
                lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
    }
    return lines;
}

void WriteClosedLocks(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    if (!ClosedLocksNote().empty())
        WriteFileAtomic(ClosedLocksNote(), text);
}

// Notes the lock file `fd` as closed by its holder: it stays as it was, naming its holder.
void NoteClosed(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    QByteArray text(int(kMaxLockBytes), '\0');
    const ssize_t n = ::pread(fd, text.data(), kMaxLockBytes, 0);
    text.resize(n > 0 ? int(n) : 0);
    std::vector<std::string> lines = ClosedLocks();
    lines.push_back(ClosedLockLine(st.st_ino, st.st_ctim, text));
    if (lines.size() > kClosedLocksKept)
        lines.erase(lines.begin(), lines.end() - kClosedLocksKept);
    WriteClosedLocks(lines);
}

// Whether the lock file a look saw is one that its holder closed (NoteClosed), unchanged since;
// its line is let go of, the file being removed.
bool ClosedByItsHolder(const Seen& seen)
{
    std::vector<std::string> lines = ClosedLocks();
    const auto noted = std::find(lines.begin(), lines.end(),
                                 ClosedLockLine(seen.inode, seen.changed, seen.text));
    if (noted == lines.end())
        return false;
    lines.erase(noted);
    WriteClosedLocks(lines);
    return true;
}

// Removes the lock file this copy made, at `path` or where its folder was renamed or moved to
// meanwhile, and closes it. Where it cannot be removed (a folder that takes no change), it is
// emptied and dated back, so that the next copy finds a lock no copy holds or names, and is
// not told that a copy ended without closing the project. Where it cannot be changed at all (a
// file system made read-only meanwhile), it is noted as closed (NoteClosed) for the next copy.
void Unmake(int fd, const std::string& path)
{
    const std::string at = StillAt(fd, path) ? path : PathOfOpen(fd);
    const bool readOnly = ReadOnlyAtClose();
    if (!at.empty() && (readOnly || ::unlink(at.c_str()) != 0) && StillAt(fd, at)) {
        const struct timespec longAgo[2] = {{0, 0}, {0, 0}};
        if (readOnly || ::ftruncate(fd, 0) != 0 || ::futimens(fd, longAgo) != 0)
            NoteClosed(fd);
    }
    ::close(fd);
}

// Locks the lock file `fd` for this holder (flock), without waiting.
int LockMade(int fd)
{
    if (NoFileLocks()) {
        errno = ENOLCK;
        return -1;
    }
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

// Whether the lock file `fd` reads back as `text`.
bool ReadsBack(int fd, const QByteArray& text)
{
    QByteArray written(text.size() + 1, '\0');
    const ssize_t n = ::pread(fd, written.data(), size_t(written.size()), 0);
    if (ReadBackDiffers())
        written.fill('\0'); // as a FUSE file system read right after the write gives it
    return n == text.size() && written.left(text.size()) == text;
}

// Makes the lock file and holds it: the descriptor, -1 with errno EEXIST when something is
// there, EAGAIN when it was removed before it was held, EBUSY when another process kept it
// locked beyond the making time, EIO where the file system keeps no file locks and does not
// give back the text written, or the reason it cannot be made.
int Make(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    // Others lock it only for a look: this waits a moment at most, and never without a bound
    // (a file system may keep a lock no look lets go of). Where the file system keeps no file
    // locks, the lock is the file alone.
    const Clock::time_point until = Clock::now() + ProjectLock::kMakingTime;
    int locked = LockMade(fd);
    while (locked != 0 && (errno == EWOULDBLOCK || errno == EINTR) && Clock::now() < until) {
        std::this_thread::sleep_for(kPause);
        locked = LockMade(fd);
    }
    const int lockError = locked == 0 ? 0 : errno;
    if (lockError == EWOULDBLOCK || lockError == EINTR) {
        // Still locked by another process after all that time: the lock made here goes again,
        // and the project is told as being opened.
        if (StillAt(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
        errno = EBUSY;
        return -1;
    }
    const bool lockKept = locked == 0 || lockError == ENOLCK || lockError == EOPNOTSUPP;
    if (!lockKept || !StillAt(fd, path)) {
        // Taken for stale while it was new, and removed: the look starts again.
        ::close(fd);
        errno = EAGAIN;
        return -1;
    }
    const QByteArray text = LockText();
    if (::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size()) {
        const int error = errno == 0 ? ENOSPC : errno;
        ::unlink(path.c_str());
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fdatasync(fd);
    // Still this copy's after writing: a copy that cannot see its file lock (through another
    // view of the folder) may have taken it for a stale one meanwhile, removed it and made its
    // own.
    if (!StillAt(fd, path)) {
        Unmake(fd, path);
        errno = EAGAIN;
        return -1;
    }
    // The file there is the one made here (O_EXCL), and no copy writes into a lock file it did
    // not make: a text that reads back otherwise is the file system's doing (a FUSE file system
    // that reads zeros right after a write), never another copy's. Where the file lock holds,
    // it keeps the other copies out whatever the file reads. Where the file system keeps no file
    // locks, the text is all that other copies go by: the lock cannot be had there, and the
    // reason is told.
    if (locked != 0 && !ReadsBack(fd, text)) {
        Unmake(fd, path);
        errno = EIO;
        return -1;
    }
    return fd;
}


// The folder that holds `file` (a path that ends in its name).
std::string FolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

// The file name of `file` (a path that ends in it).
std::string NameOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// A digest of the bytes of the regular file at `file` (not followed when a link), and in *seen
// what it is; "" when it cannot be read. The file is read in pieces: its size bounds the work.
// The digest is noted for the file (NoteFileDigest) when it did not change while it was read.
std::string DigestOf(const std::string& file, FileSeen* seen)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
#ifdef LUMICADE_TEST_SEAMS
    ++g_wholeReads;
#endif
    ByteDigest hash;
    *seen = SeeFile(fd);
    bool ok = seen->size >= 0;
    std::vector<char> buffer(size_t(1) << 20);
    while (ok) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        hash.Add(std::string_view(buffer.data(), size_t(n)));
    }
    ok = ok && SeeFile(fd).SameAs(*seen);
    ::close(fd);
    if (!ok)
        return {};
    const std::string digest = hash.Result();
    NoteFileDigest(*seen, digest);
    return digest;
}

// The project file as its lock names it: in its folder as the system names it (links of the
// path and of the folder resolved), so that every path to one folder entry gives one name.
std::string LockedFile(const std::string& projectFile)
{
    const std::string target = SaveTarget(projectFile);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) == nullptr)
        return target;
    std::string path = resolved;
    if (path.back() != '/')
        path += '/';
    return path + name;
}

// The lock file of the project file `file` (as LockedFile names it): "<file>.lock", or, where
// that name would pass what a file system takes (255 bytes), the file's name cut short, with
// a digest of the whole, and ".lock".
std::string LockFileOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    constexpr std::string_view kSuffix = ".lock";
    return file.substr(0, nameAt) + NameWithin(file.substr(nameAt), 255 - kSuffix.size()) +
           std::string(kSuffix);
}

// The project file held by its identity: open, with an OFD lock on it.
struct FileHold {
    int fd = -1;               // -1: no file there, or none that takes a file lock
    bool heldElsewhere = false; // another open file description (another copy) locks it
    bool heldByProgram = false; // another program holds a plain (process) lock on it
    qint64 program = 0;         // that program's process, as seen from here (0: not seen)
};

// The byte the lock on the project file locks: far beyond the end of any project.
constexpr off_t kFileLockByte = off_t(1) << 62;

// Where one reading of the lock list lists the lock byte of the project file of identity `st`.
struct LockListing {
    int onFile = 0;           // OFD locks listed on the byte (two at most: no more are needed)
    bool inOnePiece = false;  // two of them listed within one piece
};

LockListing ListLocksOn(const struct stat& st, size_t firstRead)
{
    LockListing listing;
    size_t firstPiece = 0;
    for (const ListedLock& listed : ReadLockList(firstRead)) {
        // "3: OFDLCK  ADVISORY  WRITE -1 00:2d:5678 4611686018427387904 4611686018427387904"
        // (a waiter's line has "->" first)
        char kind[16] = {};
        unsigned devMajor = 0, devMinor = 0;
        unsigned long long node = 0;
        long long start = -1;
        if (listed.line.find("->") == std::string::npos &&
            std::sscanf(listed.line.c_str(), "%*s %15s %*s %*s %*s %x:%x:%llu %lld", kind,
                        &devMajor, &devMinor, &node, &start) == 5 &&
            std::strcmp(kind, "OFDLCK") == 0 && devMajor == major(st.st_dev) &&
            devMinor == minor(st.st_dev) && node == st.st_ino && start == kFileLockByte) {
            if (++listing.onFile == 1) {
                firstPiece = listed.piece;
            } else {
                listing.inOnePiece = listed.piece == firstPiece;
                break;
            }
        }
    }
    return listing;
}

// Whether another open file description than the one just locked holds the lock on the
// project file of identity `st`, as /proc/locks lists OFD locks: a file system that keeps a
// lock per name (FUSE: a hard link gets a node of its own) lets each name's lock be taken, but
// lists them all under the one device and inode.
// A lock that any process takes or lets go between two pieces of a reading shifts the list,
// and the lock at the end of one piece is listed again at the start of the next: where other
// programs' locks come and go, a reading that lists this copy's one lock twice is common. Two
// locks are believed only where one piece lists both, in a reading in whole pages or in one
// whose pieces end half a page further on. (Two locks that stand more than a page apart in a
// list of many pages are not seen: the program then holds the project as the lone holder, as
// it does where the file system lists no locks at all.)
//
// Only a FUSE file system keeps a lock per name: on any other the OFD lock of one file is one,
// whatever its name, and the list (which the system walks again for each page it hands out, at
// a cost that grows with the locks of every program) is not read.
bool LockedTwice(int fd, const struct stat& st)
{
    constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;
    struct statfs fileSystem {};
    if (!TakenAsFuse() && (::fstatfs(fd, &fileSystem) != 0 || fileSystem.f_type != kFuseMagic))
        return false;
    for (const size_t firstRead : kReadings) {
        const LockListing listing = ListLocksOn(st, firstRead);
        if (listing.onFile < 2)
            return false;
        if (listing.inOnePiece)
            return true;
    }
    return false;
}

// The process of another program that a lock on the project file, as F_OFD_GETLK tells it
// (l_pid), belongs to; 0 where it is none seen from here. An OFD lock (another copy of this
// program) names no process (-1); a holder that cannot be seen from here (a process of another
// PID namespace, a holder through a file server) is named as 0, and is told as another copy
// of the program, without a process; a plain lock of a process seen here (another program's
// lockf or fcntl lock) names that process.
qint64 ProgramHolding(qint64 answeredPid)
{
    return answeredPid > 0 ? answeredPid : 0;
}

// Locks the project file `file` itself. An OFD lock belongs to the open file description and
// is keyed by the file's inode: every name of the file meets it, and no close of another
// descriptor of the file (a read of the project) lets it go. A file this user may not write is
// opened for reading and locked for reading: it still keeps out a writer, and cannot be saved
// over anyway.
FileHold HoldFile(const std::string& file)
{
    FileHold hold;
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    bool writable = true;
    int fd = ::open(file.c_str(), O_RDWR | flags);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        writable = false;
        fd = ::open(file.c_str(), O_RDONLY | flags);
    }
    if (fd < 0)
        return hold; // a new project's file is not there yet
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return hold;
    }
    // One byte far beyond the end of any project: where a file server enforces byte-range
    // locks (SMB), no read or write of the file's bytes, this program's own among them, meets
    // it; between holders it decides all the same.
    if (LocksUnseen()) {
        hold.fd = fd; // held without a lock that others could meet
        return hold;
    }
    struct flock lock {};
    lock.l_type = writable ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kFileLockByte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        if (writable && LockedTwice(fd, st)) {
            // Another copy holds this file through a name of its own node.
            ::close(fd);
            hold.heldElsewhere = true;
            return hold;
        }
        hold.fd = fd;
        return hold;
    }
    // EAGAIN (or EACCES) when another holds it; otherwise the file system keeps no such locks
    // and the lock file alone decides. The lock that stands in the way tells who holds it.
    if (errno == EAGAIN || errno == EACCES) {
        struct flock other = lock;
        const bool answered = ::fcntl(fd, F_OFD_GETLK, &other) == 0 && other.l_type != F_UNLCK;
        hold.program = answered ? ProgramHolding(other.l_pid) : 0;
        hold.heldByProgram = hold.program > 0;
        hold.heldElsewhere = !hold.heldByProgram;
    }
    ::close(fd);
    return hold;
}

} // namespace

#ifdef LUMICADE_TEST_SEAMS
void ProjectLock::SetLookPauseForTests(std::chrono::milliseconds pause)
{
    g_lookPause = pause;
}

void ProjectLock::SetRemovalPauseForTests(std::chrono::milliseconds pause)
{
    g_removalPause = pause;
}

void ProjectLock::SetFileLocksUnseenForTests(bool unseen)
{
    g_locksUnseen = unseen;
}

ProjectLock::Outcome ProjectLock::FileLockHolderForTests(long long answeredPid, long long* pid)
{
    *pid = ProgramHolding(answeredPid);
    return *pid > 0 ? LOCK_HELD_BY_PROGRAM : LOCK_HELD_ELSEWHERE;
}

int ProjectLock::WholeReadsForTests()
{
    return g_wholeReads;
}

void ProjectLock::SetAttributesKeptForTests(bool kept)
{
    std::lock_guard<std::mutex> lock(g_keptLock);
    g_attributesKept = kept;
    g_keptAttributes.clear();
}

void ProjectLock::SetReadOnlyAtCloseForTests(bool readOnly)
{
    g_readOnlyAtClose = readOnly;
}

void ProjectLock::SetTakenAsFuseForTests(bool fuse)
{
    g_takenAsFuse = fuse;
}

void ProjectLock::SetReadBackDiffersForTests(bool differs)
{
    g_readBackDiffers = differs;
}

void ProjectLock::SetNoFileLocksForTests(bool none)
{
    g_noFileLocks = none;
}

void ProjectLock::SetLeftOutForTests(bool leftOut)
{
    g_leftOut = leftOut;
    SetDigestsLeftOutForTests(leftOut);
}

void ProjectLock::SetLockListForTests(std::function<LockListReading()> open)
{
    g_lockList = std::move(open);
}

std::chrono::milliseconds ProjectLock::SettlingTimeForTests()
{
    return g_settlingTime;
}

void ProjectLock::SetDeviceShiftForTests(unsigned shift)
{
    g_deviceShift = dev_t(shift);
}
#endif

ProjectLock::ProjectLock() = default;

ProjectLock::~ProjectLock()
{
    Release();
}

std::string ProjectLock::LockPath(const std::string& projectFile)
{
    return LockFileOf(LockedFile(projectFile));
}

bool ProjectLock::IsFor(const std::string& projectFile) const
{
    return Holds() && LockedFile(projectFile) == m_file;
}

ProjectLock::Outcome ProjectLock::Take(const std::string& projectFile, Holder* holder)
{
    Release();
#ifdef LUMICADE_TEST_SEAMS
    g_settlingTime = {};
#endif
    if (LeftOut())
        return LOCK_TAKEN;
    const std::string file = LockedFile(projectFile);
    const std::string path = LockFileOf(file);
    bool tookOver = false;
    const auto refuse = [holder](Outcome outcome, int error) {
        if (holder) {
            *holder = Holder{};
            holder->error = error;
        }
        return outcome;
    };
    // Each round either takes the lock, stops, or finds the lock path changed by another
    // copy; copies that all want one stale lock settle within a few rounds.
    for (int round = 0; round < 100; ++round) {
        const int fd = Make(path);
        if (fd >= 0) {
            const FileHold hold = HoldFile(file);
            if (hold.heldElsewhere) {
                // Another copy holds this very file under another name (a hard link, a bind
                // mount of the file): the lock file made here goes again.
                Unmake(fd, path);
                return refuse(LOCK_HELD_ELSEWHERE, 0);
            }
            if (hold.heldByProgram) {
                // Another program keeps the file locked: it is told by name.
                Unmake(fd, path);
                refuse(LOCK_HELD_BY_PROGRAM, 0);
                if (holder) {
                    holder->pid = hold.program;
                    holder->program = FromQString(QString::fromUtf8(ProgramOf(hold.program)));
                }
                return LOCK_HELD_BY_PROGRAM;
            }
            m_fd = fd;
            m_path = path;
            m_file = file;
            m_opened = std::filesystem::absolute(projectFile).string();
            m_fileFd = hold.fd;
            struct stat folder {};
            ::stat(FolderOf(file).c_str(), &folder);
            m_folderDevice = folder.st_dev;
            m_folderInode = folder.st_ino;
            Record();
            return tookOver ? LOCK_TAKEN_OVER : LOCK_TAKEN;
        }
        if (errno == EAGAIN)
            continue;
        if (errno == EBUSY)
            break;
        if (errno != EEXIST)
            return refuse(LOCK_UNUSABLE, errno); // the folder takes no new file
        const Seen seen = LookSettled(path);
        const Outcome outcome = Judge(seen);
        if (outcome != LOCK_TAKEN) {
            Tell(holder, seen);
            return outcome;
        }
        if (seen.kind == Seen::GONE && seen.error != 0 && seen.error != ENOENT)
            return refuse(LOCK_UNUSABLE, seen.error);
        if (seen.kind != Seen::LOCK_FILE)
            continue;
        if (RemoveUnheld(path, seen)) {
            // A lock that named its holder was left by a copy that ended without letting go.
            // One whose holder closed it but could not remove it (NoteClosed) was not.
            tookOver = tookOver || (seen.kind == Seen::LOCK_FILE && seen.name.named &&
                                    !ClosedByItsHolder(seen));
        } else if (errno == EPERM) {
            // A stale lock this user may not remove: another user's in a folder with the
            // sticky bit (or one made immutable). The folder itself takes files.
            return refuse(LOCK_STALE_KEPT, errno);
        } else if (errno != EWOULDBLOCK) {
            return refuse(LOCK_UNUSABLE, errno); // the folder takes no change
        }
    }
    Tell(holder, Seen{});
    return LOCK_BEING_TAKEN;
}

ProjectLock::Change ProjectLock::CheckPlace()
{
    struct stat folder {};
    const std::string leadsTo = LockedFile(m_opened);
    if (leadsTo == m_file && ::stat(FolderOf(m_file).c_str(), &folder) == 0 &&
        folder.st_dev == m_folderDevice && folder.st_ino == m_folderInode)
        return UNCHANGED;
    // Where the held folder is now, as the system names the files this holder has open in it
    // (the lock file, or else the project file): a folder renamed or moved takes them along.
    std::string now = FolderOf(PathOfOpen(m_fd));
    if (now == ".")
        now = FolderOf(PathOfOpen(m_fileFd));
    if (now != "." && ::stat(now.c_str(), &folder) == 0 && folder.st_dev == m_folderDevice &&
        folder.st_ino == m_folderInode) {
        const std::string place = (now == "/" ? now : now + '/') + NameOf(m_file);
        if (place != m_file) {
            // The path leads there by another name (a link put where the folder was renamed
            // from): the save goes there, as asked.
            if (leadsTo == place) {
                Relocate(place);
                return UNCHANGED;
            }
            // Nothing stands where the project was: its folder was renamed or moved.
            struct stat st {};
            if (::lstat(m_file.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
                m_movedTo = place;
                return FOLDER_MOVED;
            }
        }
    }
    return PATH_MOVED;
}

void ProjectLock::Relocate(const std::string& file)
{
    m_file = file;
    m_path = LockFileOf(file);
}

void ProjectLock::MoveTo(const std::string& place)
{
    if (!Holds() || place.empty())
        return;
    Relocate(place);
    m_opened = place;
    m_movedTo.clear();
}

bool ProjectLock::HoldsOurBytes(const FileSeen& there) const
{
    if (m_fileDigest.empty() || there.size != m_fileSeen.size)
        return false;
    std::string digest = there.CoarseTimes() ? std::string() : NotedFileDigest(there);
    if (digest.empty()) {
        FileSeen read;
        digest = DigestOf(m_file, &read);
        if (read.device != there.device || read.inode != there.inode)
            return false; // replaced again meanwhile
    }
    return digest == m_fileDigest;
}

ProjectLock::Change ProjectLock::Check()
{
    m_movedTo.clear();
    if (m_fd < 0 || LeftOut())
        return UNCHANGED;
    // The path the project was opened by leads to the held file's place still: in the folder
    // held (not another folder, or a link to one, put in its place), and no link stands there
    // that did not (a save would write through it, to a file that is not the project).
    if (const Change placed = CheckPlace(); placed != UNCHANGED)
        return placed;
    if (!StillAt(m_fd, m_path))
        return LOCK_LOST;
    struct stat st {};
    if (::lstat(m_file.c_str(), &st) != 0)
        return UNCHANGED; // nothing there that a save would replace
    if (S_ISLNK(st.st_mode))
        return PATH_MOVED;
    const FileSeen there = SeeFileAt(m_file);
    if (!m_fileKnown)
        return FILE_REPLACED;
    if (there.device != m_fileSeen.device || there.inode != m_fileSeen.inode) {
        // Another file renamed into its place: taken as the held file when it holds exactly
        // the bytes this holder last read or wrote (a sync tool that writes a temporary and
        // renames it over the file), and locked; unless another copy holds it.
        if (there.size < 0 || !HoldsOurBytes(there))
            return FILE_REPLACED;
        const FileHold hold = HoldFile(m_file);
        if (hold.heldElsewhere || hold.heldByProgram)
            return FILE_REPLACED;
        if (m_fileFd >= 0)
            ::close(m_fileFd);
        m_fileFd = hold.fd;
        Record();
        return UNCHANGED;
    }
    // The very file, rewritten in place (a copy of another file into it, a sync tool): a file
    // that holds what this holder last read or wrote (touched, or the same bytes put back) is
    // unchanged all the same. Where the file system keeps whole seconds only, a rewrite
    // within the second this holder noted the file in leaves its times as they were: its
    // bytes are compared then.
    const bool sameSecond =
        there.CoarseTimes() &&
        std::chrono::system_clock::to_time_t(m_recordedAt) <= there.changed / 1000000000 + 2;
    if (!there.SameAs(m_fileSeen) || sameSecond) {
        if (!HoldsOurBytes(there))
            return FILE_REPLACED;
    }
    return UNCHANGED;
}

void ProjectLock::Follow(const std::string& written)
{
    if (!IsFor(written) || LeftOut())
        return;
    if (!StillAt(m_fd, m_path)) {
        // Removed meanwhile (the user chose to save over the project all the same): made
        // again, so that other copies are told who has it. Another's lock there stays.
        struct stat st {};
        if (::lstat(m_path.c_str(), &st) != 0 && errno == ENOENT) {
            const int fd = Make(m_path);
            if (fd >= 0) {
                ::close(m_fd);
                m_fd = fd;
            }
        }
    }
    const FileSeen there = SeeFileAt(m_file);
    if (there.size < 0)
        return;
    if (!m_fileKnown || there.device != m_fileSeen.device || there.inode != m_fileSeen.inode) {
        const FileHold hold = HoldFile(m_file);
        if (m_fileFd >= 0)
            ::close(m_fileFd);
        m_fileFd = hold.fd;
    }
    Record();
}

void ProjectLock::Record()
{
    FileSeen seen = SeeFileAt(m_file);
    m_recordedAt = std::chrono::system_clock::now();
    if (seen.size < 0) {
        m_fileKnown = false; // a new project's file is not there yet
        m_fileDigest.clear();
        m_fileSeen = FileSeen{};
        return;
    }
    // The digest of bytes that passed through the program (read at opening, written by a
    // save) is taken as it was noted; the file is read only when none is known of it now.
    if (!(m_fileKnown && !m_fileDigest.empty() && seen.SameAs(m_fileSeen))) {
        m_fileDigest = NotedFileDigest(SeeFileAt(m_file));
        if (m_fileDigest.empty()) {
            FileSeen read;
            m_fileDigest = DigestOf(m_file, &read);
            if (!m_fileDigest.empty())
                seen = SeeFileAt(m_file);
        }
    }
    m_fileKnown = true;
    m_fileSeen = seen;
}

bool ProjectLock::IsOpenedAs(const std::string& projectFile) const
{
    return Holds() && std::filesystem::path(projectFile).lexically_normal() ==
                          std::filesystem::path(m_opened).lexically_normal();
}

bool ProjectLock::IsHeldFile(const std::string& file) const
{
    struct stat st {};
    return Holds() && m_fileKnown && ::stat(file.c_str(), &st) == 0 &&
           st.st_dev == m_fileSeen.device && st.st_ino == m_fileSeen.inode;
}

void ProjectLock::Release()
{
    if (m_fileFd >= 0)
        ::close(m_fileFd);
    m_fileFd = -1;
    m_fileKnown = false;
    m_fileSeen = FileSeen{};
    m_fileDigest.clear();
    m_opened.clear();
    m_movedTo.clear();
    if (m_fd < 0)
        return;
    // Only the file this copy made goes: what stands there now may be another's.
    Unmake(m_fd, m_path);
    m_fd = -1;
    m_path.clear();
    m_file.clear();
}
