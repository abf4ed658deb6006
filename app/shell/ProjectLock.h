#pragma once

#include <chrono>
#include <string>

// The lock beside a user's project file ("<file>.lock") that tells other copies of the program
// that the project is open here. It belongs to the file a save writes: a project opened
// through a symbolic link is locked as the file the link names. The holder keeps the lock file
// open and locked with flock(2) for as long as it holds the project: that lock, not what the
// file says, tells whether it is held. The file names the holder as QLockFile writes it (the
// process id, the program's name, the host, the machine and boot ids, one a line), so copies of
// the program that keep their lock with QLockFile and this one know each other's locks.
//
// A lock no process holds is stale and taken over. A lock of another host is never judged
// from here: the file lock may not reach across hosts. A lock that names no holder yet and was
// made less than two seconds ago is being written by its holder: it is waited for. Nothing
// standing at the lock path is ever opened in a way that can wait (a FIFO) or followed (a
// link), and at most a few kilobytes of it are read.
class ProjectLock {
public:
    enum Outcome {
        LOCK_TAKEN,
        LOCK_TAKEN_OVER,     // taken from a copy of the program that ended without letting go
        LOCK_HELD_ELSEWHERE, // another copy of the program (another process) has it open
        LOCK_BEING_TAKEN,    // another copy is opening the project right now (writing its lock)
        LOCK_BLOCKED,        // something that is no lock stands at the lock path
        LOCK_UNUSABLE,       // no lock can be made beside the file (a read-only folder)
    };
    // What stands at the lock path when it is no lock (LOCK_BLOCKED).
    enum Blocker { NO_BLOCKER, BLOCKED_BY_LINK, BLOCKED_BY_FOLDER, BLOCKED_BY_FIFO,
                   BLOCKED_BY_SPECIAL_FILE };
    // Who holds a lock taken elsewhere, or what keeps the lock from being made.
    struct Holder {
        long long pid = 0;
        std::string host; // as text of the program (Windows-1252)
        Blocker blocker = NO_BLOCKER;
    };

    ProjectLock();
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Gives up the lock held (if any) and takes the one of `projectFile`; `holder` names the
    // holder when another has it, or what stands at the lock path.
    Outcome Take(const std::string& projectFile, Holder* holder);
    void Release();
    bool Holds() const { return m_fd >= 0; }

    // Whether another copy holds the lock of `projectFile`, without taking it or removing a
    // stale one: LOCK_HELD_ELSEWHERE and LOCK_BEING_TAKEN name who has it; LOCK_BLOCKED what
    // stands at the lock path; LOCK_TAKEN that no other copy has it.
    static Outcome Look(const std::string& projectFile, Holder* holder);

    // The lock file of a project file: beside the file a save of it writes, in its folder as
    // the system names it (links resolved).
    static std::string LockPath(const std::string& projectFile);

    // How long a lock that names no holder may be in the making.
    static constexpr std::chrono::milliseconds kMakingTime{2000};

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: a pause between opening what stands at the lock path and locking it, so that
    // tests of copies racing for one lock reach the moments where their steps interleave.
    static void SetLookPauseForTests(std::chrono::milliseconds pause);
#endif

private:
    int m_fd = -1;
    std::string m_path;
};
