#include "ProjectLock.h"

#include "Codepage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the holder a lock names is gone for good: a process of this host that no longer
// runs, or this very process (an id reused after a restart: what this process holds, it
// holds locked, and the removal finds it so).
bool HolderGone(qint64 pid, const QString& host)
{
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false; // another host's processes cannot be seen from here
    if (pid == QCoreApplication::applicationPid())
        return true;
    return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// Whether a lock file was made or changed within the last seconds: a holder that is making
// its lock has it empty for a moment.
bool MadeLately(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    const qint64 madeMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return qAbs(QDateTime::currentMSecsSinceEpoch() - madeMs) < 2000;
}

// Removes a lock nobody holds: a file that no process has locked (a holder keeps its lock file
// locked as long as it holds it), or an empty folder in its place. False with errno
// EWOULDBLOCK when a holder has it, or with the reason it cannot be removed.
bool RemoveUnheldLock(const std::string& path)
{
    struct stat st {};
    // What is gone already needs no removal.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Another copy may have removed it and made its own meanwhile: only the very file
        // looked at goes.
        struct stat opened {}, there {};
        if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &there) == 0 &&
            opened.st_dev == there.st_dev && opened.st_ino == there.st_ino)
            removed = ::unlink(path.c_str()) == 0;
        else
            errno = EWOULDBLOCK;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return removed;
}

} // namespace

ProjectLock::ProjectLock() = default;

ProjectLock::~ProjectLock() = default;

ProjectLock::Outcome ProjectLock::Take(const std::string& projectFile, Holder* holder)
{
    Release();
    const std::string path = LockPath(projectFile);
    auto lock = std::make_unique<QLockFile>(PathToQString(path));
    // A project stays open for hours: only a holder that is gone frees the lock.
    lock->setStaleLockTime(0);
    // The process named by a lock already there: where the lock is taken although the file
    // was there, that process ended without letting go, unless it let go just now.
    qint64 leftBy = 0;
    QString leftOn;
    {
        QString program;
        if (!lock->getLockInfo(&leftBy, &leftOn, &program))
            leftBy = 0;
    }
    qint64 pid = 0;
    QString host;
    // A stale lock is removed and the lock tried again; a holder may also let go between the
    // try and the look at the file.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // After the first look, a holder that is making its lock gets a moment to write it.
        if (lock->tryLock(attempt == 0 ? 0 : 100)) {
            m_lock = std::move(lock);
            const bool gone = leftBy > 0 && HolderGone(leftBy, leftOn);
            return gone ? LOCK_TAKEN_OVER : LOCK_TAKEN;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return LOCK_UNUSABLE;
        QString program;
        const bool named = lock->getLockInfo(&pid, &host, &program);
        if (named && !HolderGone(pid, host))
            break;
        // A lock that names no holder (empty, damaged, a folder) is being made, or was left
        // half made by a copy that ended: made more than a moment ago.
        if (!named && MadeLately(path))
            continue;
        if (!RemoveUnheldLock(path) && errno != EWOULDBLOCK)
            return LOCK_UNUSABLE; // the folder takes no change: no lock can be made there
        // Removed, or a holder has it: look again.
    }
    if (holder) {
        holder->pid = pid;
        holder->host = FromQString(host);
    }
    return LOCK_HELD_ELSEWHERE;
}

void ProjectLock::Release()
{
    m_lock.reset(); // QLockFile's destructor removes the file
}
