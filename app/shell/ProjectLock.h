#pragma once

#include "FileUtil.h"

#include <chrono>
#include <functional>
#include <string>
#include <ctime>
#include <sys/types.h>

// The lock of a user's project file, held while the project is open in this copy of the
// program so that no two copies save over one file. Two locks make it, each for its question:
//
// - The lock file beside the file a save writes ("<file>.lock") says who holds the project.
//   It is made with O_EXCL and kept open and locked with flock(2) while held: that lock, not
//   what the file says, tells whether it is held. A project opened through a symbolic link is
//   locked as the file the link names, in its folder as the system names it, so every path
//   to that folder entry (links, a linked or bind-mounted folder) meets the one lock file. The
//   file names the holder as QLockFile writes it (the process id, the program's name, the
//   host, the machine and boot ids, one a line), so copies of the program that keep their
//   lock with QLockFile and this one know each other's locks.
// - An OFD lock (fcntl F_OFD_SETLK) on the project file itself decides between names of one
//   file that meet different lock files: a hard link, a bind mount of the file alone. It is
//   keyed by the file's identity (device and inode), and it is taken after the lock file, so
//   a copy that made a lock file for a name whose file another copy holds gives it up again.
//   A save puts a new file in place by a rename; the holder locks the new file right after
//   (Follow). Until then the new file has no name but the path whose lock file the holder
//   keeps, so no other copy can reach it.
//
// A lock is stale, and taken over, only when every sign agrees: no process holds its file lock,
// and the process it names does not run on this system (the lock names another boot of this
// machine, a process that has ended, this very process, or an id that another program now
// has). A file system that keeps a file lock per name (FUSE) may not show the holder's lock
// through another name; the process it names still does. A lock of another machine is never
// judged from here (its file lock may not reach across machines); a lock of this running
// system, whatever host name it names (a container), is judged here. A lock that names no
// holder yet and was made less than kMakingTime ago is being written by its holder: it is
// waited for. No look waits without a bound. Nothing standing at the lock path is ever opened
// in a way that can wait (a FIFO) or followed (a link), and at most a few kilobytes of it are
// read.
//
// The file held is known by its identity (device and inode) and by its size, modification
// time and a digest of its bytes as this holder last read or wrote it, and by its place (the
// folder that holds it, and the path the project was opened by leading there).
class ProjectLock {
public:
    enum Outcome {
        LOCK_TAKEN,
        LOCK_TAKEN_OVER,     // taken from a copy of the program that ended without letting go
        LOCK_HELD_ELSEWHERE, // another copy of the program (another process) has it open
        LOCK_BEING_TAKEN,    // another copy is opening the project right now (writing its lock)
        LOCK_BLOCKED,        // something that is no lock stands at the lock path
        LOCK_UNUSABLE,       // no lock can be made beside the file (Holder::error says why;
                             // EIO: the file system gives back other bytes than were written)
        LOCK_UNREADABLE,     // the lock file cannot be read (Holder::error): who holds it is
                             // unknown
        LOCK_STALE_KEPT,     // a lock nobody holds cannot be removed (Holder::error): another
                             // user's in a folder with the sticky bit, among others
        LOCK_HELD_BY_PROGRAM, // another program (no copy of this one) has a lock of its own on
                              // the project file (Holder::pid, Holder::program)
    };
    // What stands at the lock path when it is no lock (LOCK_BLOCKED).
    enum Blocker { NO_BLOCKER, BLOCKED_BY_LINK, BLOCKED_BY_FOLDER, BLOCKED_BY_FIFO,
                   BLOCKED_BY_SPECIAL_FILE,
                   BLOCKED_BY_LARGE_FILE }; // a file larger than any lock (kMaxLockBytes)
    // Who holds a lock taken elsewhere, or what keeps the lock from being made.
    struct Holder {
        // The holder's process id; 0 when the holder cannot be seen from here (a process of
        // another PID namespace, or a copy that holds the file under another name).
        long long pid = 0;
        std::string host; // as text of the program (Windows-1252)
        // LOCK_HELD_BY_PROGRAM: the name of the program that holds the file locked, as the
        // system tells it (text of the program); empty where the system does not say.
        std::string program;
        Blocker blocker = NO_BLOCKER;
        int error = 0; // an errno value for LOCK_UNUSABLE, LOCK_UNREADABLE, LOCK_STALE_KEPT
    };
    // How the project's file or lock stands before this holder writes the file again.
    enum Change {
        UNCHANGED,     // the file (or nothing yet) and the lock are the ones taken
        FILE_REPLACED, // another file stands at the project's path
        LOCK_LOST,     // the lock file was removed or replaced: another copy may have the project
        PATH_MOVED,    // the project's path no longer leads to the held file's place: a link,
                       // or another folder, was put in its place; a save must not go through it
        FOLDER_MOVED,  // the folder that holds the project was renamed or moved, and nothing
                       // stands at the project's path: the file is at MovedTo() now
    };

    ProjectLock();
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Gives up the lock held (if any) and takes the one of `projectFile`; `holder` names the
    // holder when another has it, or what keeps the lock from being had.
    Outcome Take(const std::string& projectFile, Holder* holder);
    void Release();
    bool Holds() const { return m_fd >= 0; }
    // Whether `projectFile` names the file this lock is held for (links resolved).
    bool IsFor(const std::string& projectFile) const;
    // Whether `projectFile` is the path this lock was taken by, wherever it leads now.
    bool IsOpenedAs(const std::string& projectFile) const;
    // Whether `file` is the held file itself under any name (a hard link of it among others).
    bool IsHeldFile(const std::string& file) const;

    // Whether the file at the project's path and the lock file are still the ones taken (or
    // the file this holder last wrote there), unchanged since this holder last read or wrote
    // it (its size, modification and change times, or else its bytes), and whether the path
    // the project was opened by still leads there: a save checks this before it writes the
    // file. Where the path leads to the held file's folder by another name now (a link put
    // where the folder was renamed from), the lock follows it; a file put in the project's
    // place that holds exactly the bytes last read or written (a sync tool's rename) is taken
    // as the held file, and locked.
    Change Check();
    // After Check told FOLDER_MOVED: where the project file is now.
    const std::string& MovedTo() const { return m_movedTo; }
    // After Check told FOLDER_MOVED: the project is known by its new place from now on (its
    // lock file moved with it).
    void MoveTo(const std::string& place);
    // After this holder wrote `written` anew (a rename put a new file in place): when it is
    // the held file, holds the file now there, and makes the lock file again where it was
    // removed meanwhile.
    void Follow(const std::string& written);

    // The lock file of a project file: beside the file a save of it writes, in its folder as
    // the system names it (links resolved).
    static std::string LockPath(const std::string& projectFile);

    // A lock file is a few short lines: a file at the lock path larger than this is no lock,
    // whatever it holds, and is never removed.
    static constexpr long long kMaxLockBytes = 4096;
    // How long a lock that names no holder may be in the making.
    static constexpr std::chrono::milliseconds kMakingTime{2000};
    // How long a lock held by a process that is not the one it names may be held by a copy
    // removing it as stale (a holder in another PID namespace is told once this has passed).
    static constexpr std::chrono::milliseconds kRemovingTime{200};

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: a pause between opening what stands at the lock path and locking it, so that
    // tests of copies racing for one lock reach the moments where their steps interleave.
    static void SetLookPauseForTests(std::chrono::milliseconds pause);
    // Test seam: a pause between judging a lock stale and looking at it again to remove it, so
    // that tests reach the moment where another copy removes it first and makes its own.
    static void SetRemovalPauseForTests(std::chrono::milliseconds pause);
    // Test seam: this process sees no file lock of any other (the lock file's flock, the
    // project file's OFD lock) and takes no OFD lock on the project file, as a copy working
    // through a view of the folder whose locks do not meet those taken directly (FUSE).
    static void SetFileLocksUnseenForTests(bool unseen);
    // Test seam: what the answer of F_OFD_GETLK about the lock that keeps the project file
    // from being locked (its l_pid) tells: LOCK_HELD_BY_PROGRAM with the program's process in
    // `pid`, or LOCK_HELD_ELSEWHERE.
    static Outcome FileLockHolderForTests(long long answeredPid, long long* pid);
    // Test seam: how many times a lock of this process has read a project file whole (for
    // its digest) so far.
    static int WholeReadsForTests();
    // Test seam: this process looks at the lock file as through a FUSE view that keeps what
    // it was told: a look that does not ask the file system itself is answered from the first
    // look at that path (identity, size, times), and the file reads no longer than that size.
    static void SetAttributesKeptForTests(bool kept);
    // Test seam: the lock file this process made can no longer be removed or changed when it
    // lets go (its file system made read-only meanwhile).
    static void SetReadOnlyAtCloseForTests(bool readOnly);
    // Test seam: the project file's file system is taken as a FUSE one (which keeps a file
    // lock per name): the system's lock list is read for a second lock on the file.
    static void SetTakenAsFuseForTests(bool fuse);
    // Test seam: the lock file's text, read back right after it was written, gives zeros (as
    // a FUSE file system of FAT sticks gives them).
    static void SetReadBackDiffersForTests(bool differs);
    // Test seam: the lock file this process makes takes no file lock (flock answers ENOLCK), as
    // on a file system that keeps none.
    static void SetNoFileLocksForTests(bool none);
    // Test seam: no lock is taken, checked or followed (Take tells LOCK_TAKEN and holds
    // nothing), and no digest of a file's bytes (SetDigestsLeftOutForTests): a benchmark
    // measures an opening and a save without the lock's work.
    static void SetLeftOutForTests(bool leftOut);
    // One reading of the system's lock list: each call answers one read of it, asked for at
    // most `asked` bytes, as the system does (an empty answer ends the reading).
    using LockListReading = std::function<std::string(size_t asked)>;
    // Test seam: the system's lock list is read from `open` (which starts a reading) instead
    // of /proc/locks, so that a test lays out the list and how it shifts between the pieces of
    // a reading; no function: the system's own.
    static void SetLockListForTests(std::function<LockListReading()> open);
    // Test seam: the longest time a look of the latest Take gave what it saw to settle before
    // it was judged (the making time, the removing time, or none).
    static std::chrono::milliseconds SettlingTimeForTests();
    // Test seam: the device number of every file this process looks at by the lock's own
    // looks is seen as `shift` more, as where the file system is attached again under another
    // number (a stick plugged back while its old node is busy).
    static void SetDeviceShiftForTests(unsigned shift);
#endif

private:
    // Notes what stands at m_file now as the file held (as read or written by this holder).
    void Record();
    // Whether the path the project was opened by leads to the held file's place still; where
    // it leads there by another name, the lock follows (UNCHANGED).
    Change CheckPlace();
    // The held file is known by the path `file` from now on (its folder renamed or moved).
    void Relocate(const std::string& file);
    // Whether the regular file `there` at m_file holds the bytes this holder last read or
    // wrote (compared by digest; read only where no digest of it is known).
    bool HoldsOurBytes(const FileSeen& there) const;

    int m_fd = -1;        // the lock file, open and locked
    std::string m_path;   // its path
    std::string m_file;   // the project file it is for (links resolved)
    std::string m_opened; // the path it was taken by
    dev_t m_folderDevice = 0; // the folder of m_file
    ino_t m_folderInode = 0;
    int m_fileFd = -1;  // the project file, open and locked (-1: none yet, or no file locks)
    bool m_fileKnown = false; // whether a file stood at m_file when taken or last written
    FileSeen m_fileSeen;      // which, as this holder last read or wrote it
    std::chrono::system_clock::time_point m_recordedAt; // when that was noted
    std::string m_fileDigest; // of its bytes (empty: not read)
    std::string m_movedTo;    // where Check found the project after its folder moved
};
