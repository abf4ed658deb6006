#include "Transport.h"

#include "Codepage.h"
#include "SerialComm.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace courier {

int Transport::WriteParts(const iovec* parts, int count, const std::atomic<bool>& abort)
{
    std::vector<uint8_t> joined;
    for (int i = 0; i < count; ++i) {
        const auto* p = static_cast<const uint8_t*>(parts[i].iov_base);
        joined.insert(joined.end(), p, p + parts[i].iov_len);
    }
    return Write(joined.data(), joined.size(), abort);
}

namespace {

constexpr int kSliceMs = 20;             // abort is noticed within one slice
constexpr size_t kMaxLowWater = 262144;  // bytes a read may wait for

using Clock = std::chrono::steady_clock;

std::string SystemText(int error)
{
    return std::system_category().message(error);
}

// TCP on a plain socket: bytes go from the kernel straight into the frame reader's buffer.
class TcpTransport final : public Transport {
public:
    TcpTransport(std::string host, unsigned port) : m_host(std::move(host)), m_port(port) {}
    ~TcpTransport() override { Close(); }

    int Open(std::string& error, const std::atomic<bool>& abort) override
    {
        Close();
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int gai = ::getaddrinfo(m_host.c_str(), std::to_string(m_port).c_str(), &hints, &found);
        if (gai != 0) {
            error = ::gai_strerror(gai);
            return LINK_PORT_OPEN_FAILED;
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
        int rc = LINK_PORT_OPEN_FAILED;
        error = SystemText(ETIMEDOUT);
        for (addrinfo* a = found; a && m_fd < 0; a = a->ai_next) {
            rc = Connect(*a, deadline, error, abort);
            if (rc == LINK_ABORTED)
                break;
        }
        ::freeaddrinfo(found);
        if (m_fd < 0)
            return rc;
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        error.clear();  // connected: no failure to tell
        return LINK_OK;
    }

    bool IsOpen() const override { return m_fd >= 0 && !m_broken; }

    int Write(const uint8_t* data, size_t length, const std::atomic<bool>& abort) override
    {
        if (!IsOpen())
            return LINK_TRANSMIT_ERROR;
        auto lastProgress = Clock::now();
        size_t at = 0;
        while (at < length) {
            if (abort.load())
                return LINK_ABORTED;
            const ssize_t n = ::send(m_fd, data + at, length - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                at += size_t(n);
                lastProgress = Clock::now();
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The peer does not take bytes: wait a slice for room, give up after a stall.
                if (Clock::now() - lastProgress > std::chrono::milliseconds(kWriteStallMs))
                    return Broken();
                pollfd p{m_fd, POLLOUT, 0};
                if (::poll(&p, 1, kSliceMs) < 0 && errno != EINTR)
                    return Broken();
                continue;
            }
            return Broken();
        }
        return LINK_OK;
    }

    int WriteParts(const iovec* parts, int count, const std::atomic<bool>& abort) override
    {
        if (!IsOpen())
            return LINK_TRANSMIT_ERROR;
        // The parts left to write; the first of them may have been written in part.
        std::vector<iovec>& left = m_left;
        left.assign(parts, parts + count);
        size_t first = 0;
        auto lastProgress = Clock::now();
        while (first < left.size()) {
            if (abort.load())
                return LINK_ABORTED;
            const long n = SendSome(left.data() + first, left.size() - first);
            if (n > 0) {
                first = Advance(left, first, size_t(n));
                lastProgress = Clock::now();
                continue;
            }
            if (n < 0)
                return Broken();
            // The peer does not take bytes: wait a slice for room, give up after a stall.
            if (Clock::now() - lastProgress > std::chrono::milliseconds(kWriteStallMs))
                return Broken();
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, kSliceMs) < 0 && errno != EINTR)
                return Broken();
        }
        return LINK_OK;
    }

    long TryWriteParts(const iovec* parts, int count) override
    {
        if (!IsOpen())
            return -1;
        std::vector<iovec>& left = m_left;
        left.assign(parts, parts + count);
        size_t first = 0;
        long written = 0;
        while (first < left.size()) {
            const long n = SendSome(left.data() + first, left.size() - first);
            if (n < 0) {
                Broken();
                return -1;
            }
            if (n == 0)
                break;
            written += n;
            first = Advance(left, first, size_t(n));
        }
        return written;
    }

    bool AnyThread() const override { return true; }

    long Read(uint8_t* buffer, size_t size, int waitMs) override
    {
        if (!IsOpen())
            return -1;
        // A reply is awaited: ask the kernel first, and read once it has something.
        for (bool waited = false;;) {
            if (!waited) {
                pollfd p{m_fd, POLLIN, 0};
                const int r = ::poll(&p, 1, waitMs);
                if (r < 0 && errno != EINTR) {
                    Broken();
                    return -1;
                }
                if (r == 0)
                    return 0;
                waited = true;
            }
            const ssize_t n = ::recv(m_fd, buffer, size, MSG_DONTWAIT);
            if (n > 0)
                return long(n);
            if (n == 0) {
                Broken();  // the peer closed the connection
                return -1;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Broken();
                return -1;
            }
            return 0;
        }
    }

    void ExpectBytes(size_t bytes) override
    {
        // The kernel's low-water mark: poll wakes once that much has come instead of at
        // every segment of a bulk reply.
        const int mark = int(std::clamp<size_t>(bytes, 1, kMaxLowWater));
        if (IsOpen() && mark != m_lowWater &&
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVLOWAT, &mark, sizeof mark) == 0)
            m_lowWater = mark;
    }

    void Discard() override
    {
        uint8_t scrap[4096];
        while (IsOpen()) {
            const ssize_t n = ::recv(m_fd, scrap, sizeof scrap, MSG_DONTWAIT);
            if (n > 0 || (n < 0 && errno == EINTR))
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                Broken();
            break;
        }
    }

    void Close() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_broken = false;
    }

private:
    // Connects to one address without blocking past the deadline or an abort.
    int Connect(const addrinfo& a, Clock::time_point deadline, std::string& error,
                const std::atomic<bool>& abort)
    {
        const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                a.ai_protocol);
        if (fd < 0) {
            error = SystemText(errno);
            return LINK_PORT_OPEN_FAILED;
        }
        int err = 0;
        if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
            err = errno;
            while (err == EINPROGRESS || err == EINTR) {
                if (abort.load()) {
                    ::close(fd);
                    error = SystemText(ECANCELED);
                    return LINK_ABORTED;
                }
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - Clock::now()).count();
                if (left <= 0) {
                    err = ETIMEDOUT;
                    break;
                }
                pollfd p{fd, POLLOUT, 0};
                const int r = ::poll(&p, 1, int(std::min<long long>(left, kSliceMs)));
                if (r < 0 && errno != EINTR) {
                    err = errno;
                    break;
                }
                if (r > 0) {
                    socklen_t len = sizeof err;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                        err = errno;
                    break;
                }
            }
        }
        if (err != 0) {
            ::close(fd);
            error = SystemText(err);
            return LINK_PORT_OPEN_FAILED;
        }
        m_fd = fd;
        m_broken = false;
        m_lowWater = 1;
        return LINK_OK;
    }

    int Broken()
    {
        m_broken = true;
        return LINK_TRANSMIT_ERROR;
    }

    // One sendmsg of the parts without waiting: the bytes written, 0 when the socket takes
    // none now, -1 when the link broke.
    long SendSome(iovec* parts, size_t count)
    {
        msghdr m{};
        m.msg_iov = parts;
        m.msg_iovlen = std::min<size_t>(count, IOV_MAX);
        for (;;) {
            const ssize_t n = ::sendmsg(m_fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0)
                return long(n);
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        }
    }

    // Moves past `n` written bytes of the parts from `first`; the first part not yet whole.
    static size_t Advance(std::vector<iovec>& parts, size_t first, size_t n)
    {
        while (first < parts.size() && n >= parts[first].iov_len) {
            n -= parts[first].iov_len;
            ++first;
        }
        if (first < parts.size() && n > 0) {
            parts[first].iov_base = static_cast<uint8_t*>(parts[first].iov_base) + n;
            parts[first].iov_len -= n;
        }
        return first;
    }

    std::string m_host;
    unsigned m_port;
    int m_fd = -1;
    bool m_broken = false;  // the connection failed or the peer closed it
    int m_lowWater = 1;     // SO_RCVLOWAT
    std::vector<iovec> m_left;  // the parts of a write still to go
};

class SerialTransport final : public Transport {
public:
    explicit SerialTransport(std::string name) : m_name(std::move(name)) {}

    int Open(std::string& error, const std::atomic<bool>&) override
    {
        m_port = std::make_unique<QSerialPort>();
        m_port->setPortName(PathToQString(m_name));
        if (!m_port->open(QIODevice::ReadWrite)) {
            error = m_port->errorString().toStdString();
            const bool denied = m_port->error() == QSerialPort::PermissionError;
            m_port.reset();
            return denied ? LINK_PORT_ACCESS_DENIED : LINK_PORT_OPEN_FAILED;
        }
        m_port->setBaudRate(QSerialPort::Baud9600);
        m_port->setDataBits(QSerialPort::Data8);
        m_port->setParity(QSerialPort::NoParity);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        return LINK_OK;
    }

    bool IsOpen() const override { return m_port && m_port->isOpen(); }

    int Write(const uint8_t* data, size_t length, const std::atomic<bool>& abort) override
    {
        if (!IsOpen())
            return LINK_TRANSMIT_ERROR;
        if (m_port->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
            return LINK_TRANSMIT_ERROR;
        QElapsedTimer stall;
        stall.start();
        qint64 left = m_port->bytesToWrite();
        while (left > 0) {
            if (abort.load())
                return LINK_ABORTED;
            m_port->waitForBytesWritten(kSliceMs);
            if (m_port->error() != QSerialPort::NoError && m_port->error() != QSerialPort::TimeoutError)
                return LINK_TRANSMIT_ERROR;
            const qint64 now = m_port->bytesToWrite();
            if (now < left)
                stall.restart();
            else if (stall.elapsed() > kWriteStallMs)
                return LINK_TRANSMIT_ERROR;
            left = now;
        }
        return LINK_OK;
    }

    long Read(uint8_t* buffer, size_t size, int waitMs) override
    {
        if (!IsOpen())
            return -1;
        if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(waitMs)) {
            const auto e = m_port->error();
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
                return -1;
            m_port->clearError();
            return 0;
        }
        return long(m_port->read(reinterpret_cast<char*>(buffer), qint64(size)));
    }

    void Discard() override
    {
        if (IsOpen()) {
            m_port->readAll();
            m_port->clear(QSerialPort::Input);
        }
    }

    void Close() override
    {
        if (m_port) {
            m_port->close();
            m_port.reset();
        }
    }

private:
    std::string m_name;
    std::unique_ptr<QSerialPort> m_port;
};

} // namespace

std::unique_ptr<Transport> MakeTransport(const LinkTarget& target)
{
    if (target.kind == LinkTarget::Tcp)
        return std::make_unique<TcpTransport>(target.host, target.port);
    return std::make_unique<SerialTransport>(target.portName);
}

} // namespace courier
