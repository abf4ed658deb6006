#include "LockHolder.h"

#include <QList>
#include <QSysInfo>

LockHolder ReadLockHolder(const QByteArray& bytes)
{
    LockHolder n;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4) // three lines, each ended
        return n;
    bool ok = false;
    n.pid = lines[0].toLongLong(&ok);
    n.named = ok && n.pid > 0;
    n.program = lines[1];
    n.host = QString::fromUtf8(lines[2]);
    const bool ids = lines.size() >= 6 && !lines[3].isEmpty() && !lines[4].isEmpty();
    // The boot id is the running kernel's: a holder of this very system (a container of
    // another host name among them) shows its file lock here, so its host name does not count.
    const bool thisSystem = ids && lines[4] == QSysInfo::bootUniqueId();
    n.otherHost = !thisSystem && !n.host.isEmpty() && n.host != QSysInfo::machineHostName();
    if (ids)
        n.earlierBoot = lines[3] == QSysInfo::machineUniqueId() && !thisSystem;
    return n;
}
