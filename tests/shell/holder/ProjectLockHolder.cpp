// A second process that holds a project's lock as another copy of the program does, for the
// tests of two copies on one project:
//   project_lock_holder LOCKFILE           holds the lock file alone, with QLockFile (as a copy
//                                          that keeps its lock with QLockFile does)
//   project_lock_holder --project FILE     takes the project's lock as this program does
//                                          (the lock file and the lock on the file itself)
// It prints "locked" when it holds the lock (or "busy N", N the outcome, when it cannot), then
// reads lines on its standard input: "save" (project form) writes the project file anew as a
// save does and prints "saved"; "check" (project form) prints what the check before a save
// tells ("checked N", N the change, and for a moved folder the project's place now); "vanish" ends the process without letting go of the lock (the
// lock of a process that is gone); anything else, or the end of the input, lets go and ends.
#include "FileUtil.h"
#include "ProjectLock.h"

#include <QCoreApplication>
#include <QLockFile>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// Answers the lines of the test until it lets go; true when the process is to vanish.
bool Serve(ProjectLock* lock, const std::string& file)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "vanish")
            return true;
        if (line == "check" && lock) {
            const ProjectLock::Change change = lock->Check();
            std::printf("checked %d %s\n", int(change), lock->MovedTo().c_str());
            std::fflush(stdout);
            continue;
        }
        if (line != "save" || !lock)
            return false;
        const bool saved = WriteFileAtomic(file, "saved by " + std::to_string(::getpid()));
        if (saved)
            lock->Follow(file);
        std::puts(saved ? "saved" : "not saved");
        std::fflush(stdout);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--project") == 0) {
        const std::string file = argv[2];
        ProjectLock lock;
        ProjectLock::Holder holder;
        const ProjectLock::Outcome outcome = lock.Take(file, &holder);
        if (outcome != ProjectLock::LOCK_TAKEN && outcome != ProjectLock::LOCK_TAKEN_OVER) {
            std::printf("busy %d\n", int(outcome));
            return 1;
        }
        std::puts("locked");
        std::fflush(stdout);
        if (Serve(&lock, file))
            _exit(0);
        return 0;
    }
    if (argc != 2)
        return 2;
    QLockFile lock(QString::fromLocal8Bit(argv[1]));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        std::puts("busy");
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    if (Serve(nullptr, {}))
        _exit(0);
    lock.unlock();
    return 0;
}
