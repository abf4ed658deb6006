#pragma once

#include <QByteArray>
#include <QString>

// The holder a project's lock file names, read from its bytes as QLockFile writes them: the
// process id, the program's name, the host, the machine id and the boot id, one a line.
struct LockHolder {
    bool named = false;
    qint64 pid = 0;
    QByteArray program; // the file name of the holder's program (may be empty)
    QString host;
    bool otherHost = false;   // another machine (or a system this one cannot tell from one)
    bool earlierBoot = false; // this machine, since restarted: the process is gone
};

// The holder `bytes` (the start of a lock file) name; not `named` where they name none.
LockHolder ReadLockHolder(const QByteArray& bytes);
