#pragma once

#include "LinkWorker.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <sys/uio.h>

namespace courier {

inline constexpr int kConnectTimeoutMs = 5000;  // a TCP connection is made within this
inline constexpr int kWriteStallMs = 10000;     // no byte leaves for this long: the link is broken

// The byte pipe under the frames: a TCP connection or a serial port.
class Transport {
public:
    virtual ~Transport() = default;
    // 0 or a link code; `error` gets the system's text on failure.
    virtual int Open(std::string& error, const std::atomic<bool>& abort) = 0;
    virtual bool IsOpen() const = 0;
    // Writes everything; 0, LINK_TRANSMIT_ERROR or LINK_ABORTED.
    virtual int Write(const uint8_t* data, size_t length, const std::atomic<bool>& abort) = 0;
    // Writes the parts one after another, as one stream of bytes; as Write.
    virtual int WriteParts(const iovec* parts, int count, const std::atomic<bool>& abort);
    // Writes what the link takes at once of the parts, without waiting: the bytes written, or
    // -1 when the link broke. A transport that cannot say writes nothing (0).
    virtual long TryWriteParts(const iovec* parts, int count) { (void)parts; (void)count; return 0; }
    // Whether the transport may be used from any one thread at a time, not only from the
    // thread that opened it (a socket may; a Qt serial port may not).
    virtual bool AnyThread() const { return false; }
    // Waits at most waitMs for input; the bytes read, 0 for none, -1 when the link broke.
    virtual long Read(uint8_t* buffer, size_t size, int waitMs) = 0;
    // A hint: the reader has no use for fewer than `bytes` more bytes, so Read need not wake
    // before that many have come (it still returns what has come when its wait ends).
    virtual void ExpectBytes(size_t bytes) { (void)bytes; }
    // Drops input that nobody asked for.
    virtual void Discard() = 0;
    virtual void Close() = 0;
};

std::unique_ptr<Transport> MakeTransport(const LinkTarget& target);

} // namespace courier
