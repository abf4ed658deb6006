#pragma once

#include <memory>
#include <string>

class QLockFile;

// The lock beside a user's project file ("<file>.lock") that tells other copies of the program
// that the project is open here. It is kept as QLockFile keeps it: the process id, the
// program's file name and the host, one a line. A stale lock is taken over: one whose process
// is gone (on this host), one naming this very process that this process does not hold (an id
// reused after a restart), and one that names no holder (empty, damaged, or a folder in its
// place). A lock is never given up because of its age.
class ProjectLock {
public:
    enum Outcome {
        LOCK_TAKEN,
        LOCK_TAKEN_OVER,     // taken from a copy of the program that ended without letting go
        LOCK_HELD_ELSEWHERE, // another copy of the program (another process) has it open
        LOCK_UNUSABLE,       // no lock can be made beside the file (a read-only folder)
    };
    // Who holds a lock taken elsewhere.
    struct Holder {
        long long pid = 0;
        std::string host; // as text of the program (Windows-1252)
    };

    ProjectLock();
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Gives up the lock held (if any) and takes the one of `projectFile`; `holder` names the
    // holder when another has it.
    Outcome Take(const std::string& projectFile, Holder* holder);
    void Release();

    // The lock file of a project file.
    static std::string LockPath(const std::string& projectFile) { return projectFile + ".lock"; }

private:
    std::unique_ptr<QLockFile> m_lock;
};
