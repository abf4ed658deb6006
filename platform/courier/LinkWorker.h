#pragma once

#include "LinkFrame.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/uio.h>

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

// The thread that does a link's input and output. The transport (socket or port) is made and
// closed on this thread. It is a QThread: the serial port's notifiers need a thread that Qt
// started. A socket that is already connected is used by the thread that starts an exchange
// instead: it sends the request at once and takes the reply while it polls or waits, so an
// exchange costs no hand-over between threads. Whatever takes longer (connecting, a request
// the socket does not take at once, a repeat) goes on on the worker thread.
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
    // The status; on the thread that started an exchange it first takes, without waiting,
    // what has come of the reply.
    int Poll();
    uint32_t Sent() const { return m_sent.load(std::memory_order_relaxed); }
    // Waits until the exchange under way has ended. The waits of an exchange belong to the
    // thread that started it.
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
    using Clock = std::chrono::steady_clock;
    // The reply an attempt waits for: when input last came, when the wait began.
    struct ReplyWait {
        Clock::time_point lastInput;
        Clock::time_point started;
        int deadlineMs = 0;
        unsigned badBefore = 0;
    };
    // A group of whole frames written at once: its end in m_parts, wire and payload bytes.
    struct Group {
        size_t partEnd = 0;
        size_t wire = 0;
        uint32_t payload = 0;
    };

    void Run();
    void Post(std::function<void()> task);
    // Gives the reserved worker (m_busy already set) its task.
    void Dispatch(std::function<void()> task);
    void Call(std::function<void()> task);
    // The attempts of an exchange from `firstAttempt`; with `wireAt` > 0 the first of them
    // goes on with a request of which that many bytes have gone. `rc` is the result when no
    // attempt is left.
    int RunExchange(Exchange ex, int firstAttempt, size_t wireAt, int rc);
    // Opens the transport if needed and makes the request's frames with a new sequence.
    int BeginAttempt(Exchange& ex);
    void BuildParts(const Exchange& ex);
    // Sends the request's frames from byte `wireAt` of them on. Without `wait`, stops with
    // LINK_RUNNING where the socket takes no more at once.
    int SendRequest(size_t& wireAt, bool wait);
    ReplyWait StartReplyWait(const Exchange& ex);
    // Takes the reply for at most `budgetMs` (-1: until it has come or failed); LINK_RUNNING
    // while it is still to come.
    int ReceiveReply(const Exchange& ex, ReplyWait& wait, int budgetMs, uint32_t& replyLength,
                     uint8_t& status);
    // The result of an attempt that has received; `retry` when another attempt may mend it.
    int ReplyOutcome(const Exchange& ex, int rc, uint32_t replyLength, uint8_t status,
                     bool& retry);
    void DropTransport();

    // The exchange run by the thread that started it.
    bool InlineHere() const;
    void StepInline(int budgetMs);
    void EndInline(int rc);
    void HandOver(const Exchange& ex, int firstAttempt, size_t wireAt, int rc);

    LinkTarget m_target;
    std::unique_ptr<Transport> m_transport;  // worker thread only
    std::string m_lastError;
    uint8_t m_sequence = 0;
    linkframe::FrameReader m_reader;
    linkframe::MessageAssembler m_assembler;
    // The request's frames: their headers and checksums, and the parts that send them with
    // the data from the caller's buffer between, in groups.
    std::vector<uint8_t> m_ends;
    std::vector<iovec> m_parts;
    std::vector<Group> m_groups;

    std::atomic<bool> m_inline{false};
    std::thread::id m_owner;
    Exchange m_inlineEx;
    ReplyWait m_inlineWait;
    Clock::time_point m_lastLook;  // when the exchange's input was last looked at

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
