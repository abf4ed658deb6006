// A second process that holds a project's lock as another copy of the program does, for the
// tests of two copies on one project: project_lock_holder LOCKFILE
// It takes the lock and prints "locked" (or "busy" when it cannot), then waits for a line on
// its standard input: "vanish" ends the process without letting go of the lock (the lock of a
// process that is gone); anything else, or the end of the input, lets go and ends it.
#include <QCoreApplication>
#include <QLockFile>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    std::string line;
    std::getline(std::cin, line);
    if (line == "vanish")
        _exit(0);
    lock.unlock();
    return 0;
}
