#pragma once

#include "LinkFrame.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QThread;

namespace courier {

// Where a link goes.
struct LinkTarget {
    enum Kind { Tcp, Serial } kind = Tcp;
    std::string host;        // Tcp
    unsigned port = 10001;   // Tcp
    std::string portName;    // Serial: a device path or a port name
};

class Transport;

// One command exchange as the worker runs it.
struct Exchange {
    linkframe::FrameHeader header;  // sequence is filled in by the worker
    const uint8_t* tx = nullptr;
    uint32_t txLen = 0;
    uint8_t* rx = nullptr;
    uint32_t rxMax = 0;
    uint32_t* rxLen = nullptr;
    int timeoutMs = 5000;
    int retries = 2;
    bool expectReply = true;
};

// The thread that does a link's input and output. The transport (socket or port) is made,
// used and closed on this thread only. It is a QThread: the serial port's notifiers need a
// thread that Qt started.
class LinkWorker {
public:
    explicit LinkWorker(LinkTarget target);
    ~LinkWorker();
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;

    const LinkTarget& Target() const { return m_target; }
    // Opens the transport now (serial ports); 0 or a link code.
    int Open();
    bool IsOpen();
    void Close();
    // Starts an exchange; LINK_THREAD_FAILED when one is still running.
    int Start(const Exchange& exchange);
    int Status() const { return m_status.load(std::memory_order_acquire); }
    uint32_t Sent() const { return m_sent.load(std::memory_order_relaxed); }
    // Waits until the exchange under way has ended.
    void Wait();
    // Waits at most `milliseconds` for it; true when it has ended.
    bool WaitFor(int milliseconds);
    void Abort() { m_abort.store(true); }
    std::string LastSystemError();

    // Modem command mode: sends `line` + CR and waits for a reply line that starts with one
    // of `accept` (true) or with anything else / nothing within the time (false).
    bool ModemCommand(const std::string& line, const std::vector<std::string>& accept,
                      int timeoutMs);

private:
    void Run();
    void Post(std::function<void()> task);
    void Call(std::function<void()> task);
    int RunExchange(Exchange ex);
    int ReceiveReply(const Exchange& ex, uint8_t sequence, uint32_t& replyLength,
                     uint8_t& status);

    LinkTarget m_target;
    std::unique_ptr<Transport> m_transport;  // worker thread only
    std::string m_lastError;
    uint8_t m_sequence = 0;
    linkframe::FrameReader m_reader;
    linkframe::MessageAssembler m_assembler;
    std::vector<uint8_t> m_wire;  // the request's frames

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void()> m_task;
    bool m_busy = false;
    bool m_quit = false;
    std::atomic<int> m_status{0};
    std::atomic<uint32_t> m_sent{0};
    std::atomic<bool> m_abort{false};
    std::unique_ptr<QThread> m_thread;
};

// Reply time-out of a command in milliseconds: some commands run for minutes.
int CommandTimeoutMs(uint8_t code);

// The longest a reply may take in all, from the end of the request: the reply time-out plus
// the time the largest reply the caller takes needs on the slowest line. The time-out counts
// from the last byte received; this bound holds however the bytes trickle in.
int ReplyDeadlineMs(const Exchange& exchange);

// The longest a whole exchange may take, every repeat included: connecting, sending and
// receiving for each attempt, plus a margin. A waiter that still sees it running after this
// long ends it.
int ExchangeLimitMs(const Exchange& exchange);

} // namespace courier
