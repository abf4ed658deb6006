#pragma once

// What the tests of the project's lock share: lock files written by hand, an ended process,
// and a scope in which file permissions apply to this thread even when it runs as root.

#include <QSysInfo>

#include <fstream>
#include <string>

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
inline std::string LockText(long long pid, const std::string& host,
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
