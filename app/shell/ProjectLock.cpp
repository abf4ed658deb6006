#include "ProjectLock.h"

#include "Codepage.h"

#include <QLockFile>

#include <cerrno>
#include <csignal>

ProjectLock::ProjectLock() = default;

ProjectLock::~ProjectLock() = default;

ProjectLock::Outcome ProjectLock::Take(const std::string& projectFile, Holder* holder)
{
    Release();
    auto lock = std::make_unique<QLockFile>(PathToQString(LockPath(projectFile)));
    // A project stays open for hours: only a holder that is gone frees the lock.
    lock->setStaleLockTime(0);
    // The process named by a lock already there: where the lock is taken although the file
    // was there, that process ended without letting go, unless it let go just now.
    qint64 leftBy = 0;
    {
        QString host, program;
        if (!lock->getLockInfo(&leftBy, &host, &program))
            leftBy = 0;
    }
    // The holder may let go between the try and the look at the file: try once more then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            const bool gone = leftBy > 0 && ::kill(pid_t(leftBy), 0) != 0 && errno == ESRCH;
            return gone ? LOCK_TAKEN_OVER : LOCK_TAKEN;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return LOCK_UNUSABLE;
        qint64 pid = 0;
        QString host;
        QString program;
        if (lock->getLockInfo(&pid, &host, &program)) {
            if (holder) {
                holder->pid = pid;
                holder->host = FromQString(host);
            }
            return LOCK_HELD_ELSEWHERE;
        }
    }
    return LOCK_HELD_ELSEWHERE;
}

void ProjectLock::Release()
{
    m_lock.reset(); // QLockFile's destructor removes the file
}
