#pragma once

#include "LinkWorker.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
