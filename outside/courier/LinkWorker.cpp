#include "LinkWorker.h"

#include "SerialComm.h"
#include "Transport.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace courier {

namespace {
constexpr int kSliceMs = 20;
constexpr size_t kReadChunk = 262144;  // at least the transport's low-water mark
// Bytes per second of the slowest line an exchange may cross (9600 baud, ten bits a byte):
// transfer times are reckoned at this rate.
constexpr uint64_t kSlowestBytesPerSecond = 960;
constexpr int kLimitMarginMs = 2000;
constexpr int64_t kLongestMs = 24LL * 3600 * 1000;

// Milliseconds the frames of a message of `payload` bytes take on the slowest line.
int64_t TransferMs(uint32_t payload)
{
    return int64_t(linkframe::EncodedSize(payload) * 1000 / kSlowestBytesPerSecond);
}
} // namespace

int CommandTimeoutMs(uint8_t code)
{
    switch (code) {
    case 4:    // warm start
    case 8:    // start upload
    case 11:   // clear memory
    case 39:   // memory test
    case 60:   // RAM to flash
    case 61:   // flash to RAM
    case 62:   // execute boot
    case 63:   // finish firmware upgrade
    case LINK_CMD_LOAD_END:
        return 180000;
    default:
        return 5000;
    }
}

int ReplyDeadlineMs(const Exchange& ex)
{
    const int64_t ms = int64_t(std::max(0, ex.timeoutMs)) + TransferMs(ex.rx ? ex.rxMax : 0);
    return int(std::min(ms, kLongestMs));
}

int ExchangeLimitMs(const Exchange& ex)
{
    const int64_t attempt = kConnectTimeoutMs + kWriteStallMs + TransferMs(ex.txLen) +
                            (ex.expectReply ? ReplyDeadlineMs(ex) : 0);
    const int64_t ms = attempt * (std::max(0, ex.retries) + 1) + kLimitMarginMs;
    return int(std::min(ms, kLongestMs));
}

LinkWorker::LinkWorker(LinkTarget target) : m_target(std::move(target))
{
    m_thread.reset(QThread::create([this] { Run(); }));
    m_thread->start();
}

LinkWorker::~LinkWorker()
{
    Abort();
    Wait();
    Close();
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread->wait();
}

void LinkWorker::Run()
{
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        m_wake.wait(g, [this] { return m_quit || m_task; });
        if (m_task) {
            auto task = std::move(m_task);
            m_task = nullptr;
            g.unlock();
            task();
            g.lock();
            m_busy = false;
            // Woken after the unlock, a waiter does not block again on the lock.
            g.unlock();
            m_done.notify_all();
            g.lock();
            continue;
        }
        if (m_quit)
            break;
    }
    if (m_transport)
        m_transport->Close();
    m_transport.reset();
}

void LinkWorker::Post(std::function<void()> task)
{
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_done.wait(g, [this] { return !m_busy; });
        m_busy = true;
        m_task = std::move(task);
    }
    m_wake.notify_all();
}

void LinkWorker::Call(std::function<void()> task)
{
    Post(std::move(task));
    Wait();
}

void LinkWorker::Wait()
{
    std::unique_lock<std::mutex> g(m_lock);
    m_done.wait(g, [this] { return !m_busy; });
}

bool LinkWorker::WaitFor(int milliseconds)
{
    std::unique_lock<std::mutex> g(m_lock);
    return m_done.wait_for(g, std::chrono::milliseconds(std::max(0, milliseconds)),
                           [this] { return !m_busy; });
}

int LinkWorker::Open()
{
    int rc = LINK_OK;
    m_abort.store(false);
    Call([this, &rc] {
        if (m_transport && m_transport->IsOpen())
            return;
        m_transport = MakeTransport(m_target);
        m_reader.Reset();
        rc = m_transport->Open(m_lastError, m_abort);
        if (rc != LINK_OK)
            m_transport.reset();
    });
    return rc;
}

bool LinkWorker::IsOpen()
{
    bool open = false;
    Call([this, &open] { open = m_transport && m_transport->IsOpen(); });
    return open;
}

void LinkWorker::Close()
{
    Call([this] {
        if (m_transport)
            m_transport->Close();
        m_transport.reset();
    });
}

std::string LinkWorker::LastSystemError()
{
    std::string text;
    Call([this, &text] { text = m_lastError; });
    return text;
}

int LinkWorker::Start(const Exchange& exchange)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_busy)
            return LINK_THREAD_FAILED;
    }
    m_abort.store(false);
    m_sent.store(0);
    m_status.store(LINK_RUNNING, std::memory_order_release);
    Post([this, exchange] {
        const int rc = RunExchange(exchange);
        m_status.store(rc, std::memory_order_release);
    });
    return LINK_OK;
}

int LinkWorker::RunExchange(Exchange ex)
{
    int rc = LINK_TIME_OUT;
    m_lastError.clear();
    for (int attempt = 0; attempt <= std::max(0, ex.retries); ++attempt) {
        if (m_abort.load())
            return LINK_ABORTED;
        if (!m_transport || !m_transport->IsOpen()) {
            m_transport = MakeTransport(m_target);
            m_reader.Reset();
            rc = m_transport->Open(m_lastError, m_abort);
            if (rc != LINK_OK) {
                m_transport.reset();
                return rc;
            }
        }
        m_transport->Discard();
        m_reader.Reset();
        ex.header.sequence = ++m_sequence;
        ex.header.totalLength = ex.txLen;

        // Send the request frame by frame so that the byte counter follows the transfer.
        m_sent.store(0);
        std::vector<uint8_t>& wire = m_wire;
        wire.clear();
        linkframe::EncodeMessage(ex.header, ex.tx, ex.txLen, wire);
        const size_t frameBytes = linkframe::kHeaderSize + linkframe::kChecksumSize;
        size_t at = 0;
        uint32_t payloadSent = 0;
        while (at < wire.size()) {
            // Frames are whole segments; write them in groups of about 64 KB.
            size_t end = at;
            uint32_t payloadInGroup = 0;
            while (end < wire.size() && end - at < 65536) {
                const size_t n = size_t(wire[end + 21]) << 8 | wire[end + 22];
                end += frameBytes + n;
                payloadInGroup += uint32_t(n);
            }
            rc = m_transport->Write(wire.data() + at, end - at, m_abort);
            if (rc != LINK_OK)
                break;
            payloadSent += payloadInGroup;
            m_sent.store(payloadSent);
            at = end;
        }
        if (rc == LINK_ABORTED)
            return rc;
        if (rc != LINK_OK) {
            m_transport->Close();
            m_transport.reset();
            continue;
        }
        if (!ex.expectReply) {
            if (ex.rxLen)
                *ex.rxLen = 0;
            return LINK_OK;
        }

        uint32_t replyLength = 0;
        uint8_t status = 0;
        rc = ReceiveReply(ex, ex.header.sequence, replyLength, status);
        if (rc == LINK_ABORTED)
            return rc;
        if (rc == LINK_OK && status != 0)
            return LinkCodeOfMarqueeStatus(status);  // a refusal is not repeated
        if (rc == LINK_TIME_OUT || rc == LINK_CHECKSUM_ERROR || rc == LINK_TRANSMIT_ERROR) {
            if (rc == LINK_TRANSMIT_ERROR || m_target.kind == LinkTarget::Tcp) {
                // A late reply must not be taken for the next one: start a fresh connection.
                m_transport->Close();
                m_transport.reset();
            }
            continue;
        }
        if (rc != LINK_OK)
            return rc;
        // Without a reply buffer the caller wants no reply: what came is dropped.
        if (ex.rx && replyLength > ex.rxMax)
            return LINK_BAD_LENGTH;
        if (ex.rxLen)
            *ex.rxLen = replyLength;
        return LINK_OK;
    }
    return rc;
}

int LinkWorker::ReceiveReply(const Exchange& ex, uint8_t sequence, uint32_t& replyLength,
                             uint8_t& status)
{
    // The reply's data goes from the reader's buffer straight into the caller's.
    linkframe::MessageAssembler& assembler = m_assembler;
    assembler.SetTarget(ex.rx, ex.rx ? ex.rxMax : 0);
    linkframe::Frame frame;
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer total;
    total.start();
    const int deadlineMs = ReplyDeadlineMs(ex);
    const unsigned badBefore = m_reader.BadFrames();
    for (;;) {
        while (m_reader.Next(frame)) {
            const auto& h = frame.header;
            if (h.kind != linkframe::kKindReply || h.sequence != sequence)
                continue;  // an echo or a stale reply
            if (h.code != ex.header.code)
                return LINK_BAD_MESSAGE_CODE;
            const auto r = assembler.Add(frame);
            if (r == linkframe::MessageAssembler::Broken)
                return LINK_CHECKSUM_ERROR;
            if (r == linkframe::MessageAssembler::Complete) {
                status = assembler.Header().status;
                replyLength = status == 0 ? assembler.Header().totalLength : 0;
                return LINK_OK;
            }
        }
        if (m_abort.load())
            return LINK_ABORTED;
        // Silence for the time-out, or bytes that never make the reply within its deadline.
        if (quiet.elapsed() >= ex.timeoutMs || total.elapsed() >= deadlineMs)
            return m_reader.BadFrames() != badBefore ? LINK_CHECKSUM_ERROR : LINK_TIME_OUT;
        // Once the reply's length is known, the rest of it (its payload and last checksum,
        // less what is already here) can come before the read wakes.
        const size_t rest = assembler.Remaining() + linkframe::kChecksumSize;
        m_transport->ExpectBytes(assembler.Remaining() > 0 && rest > m_reader.Buffered()
                                     ? rest - m_reader.Buffered() : 1);
        const long n = m_transport->Read(m_reader.Space(kReadChunk), kReadChunk, kSliceMs);
        if (n < 0)
            return LINK_TRANSMIT_ERROR;
        if (n > 0) {
            m_reader.Commit(size_t(n));
            quiet.restart();
        }
    }
}

bool LinkWorker::ModemCommand(const std::string& line, const std::vector<std::string>& accept,
                              int timeoutMs)
{
    bool ok = false;
    m_abort.store(false);
    Call([&] {
        if (!m_transport || !m_transport->IsOpen())
            return;
        m_transport->Discard();
        const std::string out = line + "\r";
        if (m_transport->Write(reinterpret_cast<const uint8_t*>(out.data()), out.size(),
                               m_abort) != LINK_OK)
            return;
        std::string got;
        QElapsedTimer timer;
        timer.start();
        uint8_t buf[256];
        while (timer.elapsed() < timeoutMs && !m_abort.load()) {
            const long n = m_transport->Read(buf, sizeof buf, kSliceMs);
            if (n < 0)
                return;
            got.append(reinterpret_cast<const char*>(buf), size_t(std::max(0L, n)));
            size_t eol;
            while ((eol = got.find_first_of("\r\n")) != std::string::npos) {
                const std::string reply = got.substr(0, eol);
                got.erase(0, eol + 1);
                if (reply.empty() || reply == line)
                    continue;  // blank line or the modem's echo
                for (const std::string& a : accept)
                    if (reply.compare(0, a.size(), a) == 0)
                        ok = true;
                return;
            }
        }
    });
    return ok;
}

} // namespace courier
