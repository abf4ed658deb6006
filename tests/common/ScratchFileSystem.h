#pragma once

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder whose writes fail as they do on a full disk or in a read-only folder, for tests of
// what a failed write leaves behind. As root it is a small tmpfs of its own (full once
// `bytes` are written; read-only after MakeReadOnly); otherwise a plain folder, where the
// full disk becomes a limit on the size of files this process writes (RLIMIT_FSIZE, while
// LimitFileSize() is in force) and read-only a folder without write permission. Ready() is
// false when neither can be set up: the test then skips.
class ScratchFileSystem {
public:
    ScratchFileSystem(const std::string& folder, size_t bytes) : m_folder(folder), m_bytes(bytes) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        m_mounted = ::geteuid() == 0 &&
                    ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        m_ready = true;
    }
    ~ScratchFileSystem() {
        UnlimitFileSize();
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
        ::chmod(m_folder.c_str(), 0700);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    ScratchFileSystem(const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;

    bool Ready() const { return m_ready; }
    bool Mounted() const { return m_mounted; }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // Without a file system of its own: files this process writes stop growing at the size
    // given (writes beyond fail with EFBIG instead of raising SIGXFSZ). False when the limit
    // cannot be set. A mounted file system is full by itself: nothing to do.
    bool LimitFileSize() {
        if (m_mounted)
            return true;
        if (::getrlimit(RLIMIT_FSIZE, &m_savedLimit) != 0)
            return false;
        rlimit limit = m_savedLimit;
        limit.rlim_cur = m_bytes;
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return m_limited;
    }
    void UnlimitFileSize() {
        if (!m_limited)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_savedLimit);
        std::signal(SIGXFSZ, m_oldSignal);
        m_limited = false;
    }

    // No new file can be made in the folder from now on. False when that cannot be had (a
    // plain folder as root, whom permissions do not stop).
    bool MakeReadOnly() {
        if (m_mounted)
            return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        return ::geteuid() != 0 && ::chmod(m_folder.c_str(), 0555) == 0;
    }

private:
    std::string m_folder;
    size_t m_bytes = 0;
    bool m_ready = false;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_savedLimit{};
    void (*m_oldSignal)(int) = SIG_DFL;
};
