#pragma once

// What the tests of the project's lock share: lock files written by hand, an ended process,
// and a scope in which file permissions apply to this thread even when it runs as root.

#include "ProjectLock.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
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

// The system's lock list as it hands it out (read through ProjectLock's lock list seam), laid
// out by the test: `before` locks of other programs, the test's own `lines`, and `after` more.
// Every line is as long as the longest, so that pieces end at known lines. Each read of a
// reading gives what is left of the last piece and one new piece of up to a page, or, where it
// asks for less, a piece that ends with the first line to reach what it asks for; a new piece
// starts at the count of lines handed out so far, in the list as it stands then. Before each
// new piece after a reading's first, another program takes or lets go of a lock at the head of
// the list, as `shifts` says in turn: +1 takes one (the line that ended the last piece is
// listed again at the start of the next), -1 lets one go (the line that would have started the
// next piece is left out), 0 neither; none once the reading has reached the end of the list. A
// new reading starts from the list as first laid out.
class ShiftingLockList {
public:
    ShiftingLockList(int before, std::vector<std::string> lines, int after,
                     std::vector<int> shifts)
        : m_before(before), m_lines(std::move(lines)), m_after(after),
          m_shifts(std::move(shifts)) {
        for (const std::string& line : m_lines)
            m_width = std::max(m_width, line.size() + 1);
        m_width = std::max(m_width, Other(0).size() + 1);
    }
    // Lines of one page.
    int LinesPerPage() const { return int(kPage / m_width); }
    // For ProjectLock::SetLockListForTests.
    ProjectLock::LockListReading Open() const {
        auto reading = std::make_shared<Reading>();
        reading->head = m_before;
        return [this, reading](size_t asked) { return Read(*reading, asked); };
    }
    // A lock line as the system lists it: "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF".
    static std::string Line(const std::string& kind, long long pid, dev_t device, ino_t inode,
                            const std::string& range) {
        char text[160];
        std::snprintf(text, sizeof text, "1: %s ADVISORY  WRITE %lld %02x:%02x:%llu %s",
                      kind.c_str(), pid, major(device), minor(device),
                      static_cast<unsigned long long>(inode), range.c_str());
        return text;
    }

private:
    static constexpr size_t kPage = 4096;
    struct Reading {
        int head = 0;       // other programs' locks before the test's lines now
        size_t index = 0;   // lines handed out so far
        int pieces = 0;
        std::string left;   // of the last piece
    };
    static std::string Other(int n) {
        return Line("FLOCK ", 4000 + n, makedev(0, 0x2d), ino_t(900000 + n), "0 EOF");
    }
    std::string LineAt(const Reading& reading, size_t index) const {
        std::string line;
        if (index < size_t(reading.head))
            line = Other(int(index));
        else if (index < size_t(reading.head) + m_lines.size())
            line = m_lines[index - size_t(reading.head)];
        else
            line = Other(int(index) + 1000);
        line.resize(m_width - 1, ' ');
        return line + '\n';
    }
    std::string Read(Reading& reading, size_t asked) const {
        std::string out = reading.left.substr(0, asked);
        reading.left.erase(0, out.size());
        if (!reading.left.empty() || out.size() == asked ||
            reading.index >= size_t(reading.head) + m_lines.size() + size_t(m_after))
            return out;
        if (reading.pieces++ > 0 && !m_shifts.empty())
            reading.head = std::max(
                0, reading.head + m_shifts[size_t(reading.pieces - 2) % m_shifts.size()]);
        const size_t total = size_t(reading.head) + m_lines.size() + size_t(m_after);
        const size_t want = std::min(asked - out.size(), kPage);
        std::string piece;
        while (reading.index < total && piece.size() < want &&
               piece.size() + m_width <= kPage) {
            piece += LineAt(reading, reading.index);
            ++reading.index;
        }
        const size_t given = std::min(piece.size(), asked - out.size());
        reading.left = piece.substr(given);
        return out + piece.substr(0, given);
    }

    int m_before;
    std::vector<std::string> m_lines;
    int m_after;
    std::vector<int> m_shifts;
    size_t m_width = 0; // of a line, with its line end
};
