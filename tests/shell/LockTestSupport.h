#pragma once

// What the tests of the project's lock share: lock files written by hand, an ended process,
// and a scope in which file permissions apply to this thread even when it runs as root.

#include "ProjectLock.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// This host's name, as a lock file names it.
inline std::string Host() { return QSysInfo::machineHostName().toStdString(); }

// A lock file's text as QLockFile writes it: the process id, the program, the host, the
// machine and boot ids.
inline std::string LockText(
    long long pid, const std::string& host,
    const std::string& machineId = QSysInfo::machineUniqueId().toStdString(),
    const std::string& bootId = QSysInfo::bootUniqueId().toStdString()) {
    return std::to_string(pid) + "\nlumicade\n" + host + "\n" + machineId + "\n" + bootId + "\n";
}

// The id of a process of this host that has ended.
inline long long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// For its lifetime the calling thread is held to file permissions as any user is: root's
// overrides (reading and writing any file, removing another's file from a sticky folder) are
// taken out of its effective capabilities and put back at the end. Nothing to do for a user
// who has none.
class PermissionsApply {
public:
    PermissionsApply() {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionsApply() {
        if (m_reduced)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_reduced = false;
};

// A user id that is not this process's: the owner of files "of another user".
constexpr uid_t kOtherUser = 65534;

// Copies of the program started together: `copies` processes (forked from this one) wait for
// one signal, then each takes a lock with `take` (given its number and a pause between looking
// at the lock path and locking it), holds what it took until every copy has answered, and
// ends: letting go, or (`vanish`) leaving the lock of a process that is gone. Expects exactly
// one holder, each other copy told the project is held or being taken.
inline void ExpectOneHolderOfCopiesStartedTogether(
    int copies, const std::function<ProjectLock::Outcome(int copy, ProjectLock& lock)>& take,
    bool vanish) {
    int start[2], results[2], end[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(end), 0);
    std::vector<pid_t> started;
    for (int i = 0; i < copies; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            char byte = 0;
            ::close(start[1]);
            ::close(end[1]);
            ::read(start[0], &byte, 1); // all start when the parent lets go
            ProjectLock lock;
            const char outcome = char('0' + take(i, lock));
            ::write(results[1], &outcome, 1);
            ::read(end[0], &byte, 1); // holds until every copy has answered
            if (!vanish)
                lock.Release();
            ::_exit(0);
        }
        started.push_back(child);
    }
    ::close(start[0]);
    ::close(results[1]);
    ::close(end[0]);
    ::close(start[1]); // go
    std::map<int, int> outcomes;
    for (int i = 0; i < copies; ++i) {
        char outcome = 0;
        EXPECT_EQ(::read(results[0], &outcome, 1), 1);
        ++outcomes[outcome - '0'];
    }
    ::close(end[1]);
    ::close(results[0]);
    for (pid_t child : started)
        ::waitpid(child, nullptr, 0);
    std::string seen;
    for (const auto& [outcome, count] : outcomes)
        seen += " " + std::to_string(outcome) + ":" + std::to_string(count);
    SCOPED_TRACE("outcomes" + seen);
    EXPECT_EQ(outcomes[ProjectLock::LOCK_TAKEN_OVER] + outcomes[ProjectLock::LOCK_TAKEN], 1);
    EXPECT_EQ(outcomes[ProjectLock::LOCK_HELD_ELSEWHERE] + outcomes[ProjectLock::LOCK_BEING_TAKEN],
              copies - 1);
}
