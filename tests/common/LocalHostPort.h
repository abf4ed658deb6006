#pragma once

// The LocalHost link reaches its marquee on a fixed port (10001). The tests that use it take
// it in turn across the test processes of a build (a lock file beside the program), and wait
// for it while another program still holds it. A test that cannot have it fails saying so:
// it never skips, and it never goes another road instead.

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

inline constexpr unsigned kLocalHostPort = 10001;

class LocalHostPortTurn {
public:
    LocalHostPortTurn() = default;
    ~LocalHostPortTurn() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    LocalHostPortTurn(const LocalHostPortTurn&) = delete;
    LocalHostPortTurn& operator=(const LocalHostPortTurn&) = delete;

    // Waits up to `wait` for this build's turn, then for `listen` (which listens on
    // kLocalHostPort) to succeed. False, with the reason in *why, when the wait ran out.
    bool Take(const std::function<bool()>& listen, std::string* why,
              std::chrono::milliseconds wait = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        const std::string lock = std::string(LUMICADE_BIN_DIR) + "/localhost-port.lock";
        m_fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            *why = "cannot open " + lock;
            return false;
        }
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                *why = "another test of this build kept port " + std::to_string(kLocalHostPort);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        while (!listen()) {
            if (std::chrono::steady_clock::now() > deadline) {
                *why = "port " + std::to_string(kLocalHostPort) +
                       " stayed taken by another program";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    int m_fd = -1;
};
