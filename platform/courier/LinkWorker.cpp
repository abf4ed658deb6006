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
constexpr int kPollGapUs = 100;  // Poll asks the kernel at most this often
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
    // An exchange this thread runs itself ends first: nothing else waits for it.
    if (InlineHere())
        StepInline(-1);
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_done.wait(g, [this] { return !m_busy; });
        m_busy = true;
    }
    Dispatch(std::move(task));
}

void LinkWorker::Dispatch(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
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
    if (InlineHere())
        StepInline(-1);
    std::unique_lock<std::mutex> g(m_lock);
    m_done.wait(g, [this] { return !m_busy; });
}

bool LinkWorker::WaitFor(int milliseconds)
{
    const auto until = Clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
    if (InlineHere()) {
        StepInline(std::max(0, milliseconds));
        if (m_inline.load())
            return false;
    }
    std::unique_lock<std::mutex> g(m_lock);
    return m_done.wait_until(g, until, [this] { return !m_busy; });
}

int LinkWorker::Poll()
{
    // A status asked for again at once (a wait loop looks before it waits) takes what the
    // last look took: the kernel is asked at most once in kPollGapUs.
    if (InlineHere() && Clock::now() - m_lastLook >= std::chrono::microseconds(kPollGapUs))
        StepInline(0);
    return Status();
}

bool LinkWorker::InlineHere() const
{
    return m_inline.load(std::memory_order_acquire) && m_owner == std::this_thread::get_id();
}

void LinkWorker::StepInline(int budgetMs)
{
    m_lastLook = Clock::now();
    uint32_t replyLength = 0;
    uint8_t status = 0;
    int rc = ReceiveReply(m_inlineEx, m_inlineWait, budgetMs, replyLength, status);
    if (rc == LINK_RUNNING)
        return;
    bool retry = false;
    rc = ReplyOutcome(m_inlineEx, rc, replyLength, status, retry);
    m_inline.store(false);
    if (retry && m_inlineEx.retries >= 1)
        HandOver(m_inlineEx, 1, 0, rc);
    else
        EndInline(rc);
}

void LinkWorker::EndInline(int rc)
{
    m_status.store(rc, std::memory_order_release);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_busy = false;
    }
    m_done.notify_all();
}

void LinkWorker::HandOver(const Exchange& ex, int firstAttempt, size_t wireAt, int rc)
{
    Dispatch([this, ex, firstAttempt, wireAt, rc] {
        m_status.store(RunExchange(ex, firstAttempt, wireAt, rc), std::memory_order_release);
    });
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
        m_busy = true;
    }
    m_abort.store(false);
    m_sent.store(0);
    m_status.store(LINK_RUNNING, std::memory_order_release);
    // The worker is idle: what it made is this thread's to use until the exchange is handed
    // back (the lock above orders it).
    if (!m_transport || !m_transport->AnyThread() || !m_transport->IsOpen()) {
        HandOver(exchange, 0, 0, LINK_TIME_OUT);
        return LINK_OK;
    }
    m_lastError.clear();
    Exchange ex = exchange;
    int rc = BeginAttempt(ex);
    size_t wireAt = 0;
    if (rc == LINK_OK)
        rc = SendRequest(wireAt, false);
    if (rc == LINK_RUNNING) {
        // The socket takes no more for now: the worker sends the rest and waits the reply.
        HandOver(ex, 0, wireAt, LINK_TIME_OUT);
    } else if (rc != LINK_OK) {
        DropTransport();
        if (ex.retries >= 1)
            HandOver(ex, 1, 0, rc);
        else
            EndInline(rc);
    } else if (!ex.expectReply) {
        if (ex.rxLen)
            *ex.rxLen = 0;
        EndInline(LINK_OK);
    } else {
        m_inlineEx = ex;
        m_inlineWait = StartReplyWait(ex);
        m_lastLook = Clock::now();  // the request has just gone: no reply can be here yet
        m_owner = std::this_thread::get_id();
        m_inline.store(true, std::memory_order_release);
    }
    return LINK_OK;
}

void LinkWorker::DropTransport()
{
    if (m_transport)
        m_transport->Close();
    m_transport.reset();
}

int LinkWorker::BeginAttempt(Exchange& ex)
{
    if (!m_transport || !m_transport->IsOpen()) {
        m_transport = MakeTransport(m_target);
        m_reader.Reset();
        const int rc = m_transport->Open(m_lastError, m_abort);
        if (rc != LINK_OK) {
            m_transport.reset();
            return rc;
        }
    }
    m_transport->Discard();
    m_reader.Reset();
    ex.header.sequence = ++m_sequence;
    ex.header.totalLength = ex.txLen;
    m_sent.store(0);
    BuildParts(ex);
    return LINK_OK;
}

void LinkWorker::BuildParts(const Exchange& ex)
{
    // Each frame is its header, its segment of the caller's data and its checksum; the data
    // are never copied.
    constexpr size_t kEnds = linkframe::kHeaderSize + linkframe::kChecksumSize;
    const size_t frames =
        ex.txLen == 0 ? 1 : (size_t(ex.txLen) + linkframe::kMaxSegment - 1) / linkframe::kMaxSegment;
    m_ends.resize(frames * kEnds);
    m_parts.clear();
    m_groups.clear();
    uint32_t offset = 0;
    Group group;
    for (size_t f = 0; f < frames; ++f) {
        uint8_t* head = m_ends.data() + f * kEnds;
        uint8_t* tail = head + linkframe::kHeaderSize;
        uint32_t n = 0;
        const uint32_t at = offset;
        offset = linkframe::EncodeFrameEnds(ex.header, ex.tx, ex.txLen, at, head, tail, &n);
        m_parts.push_back({head, linkframe::kHeaderSize});
        if (n > 0)
            m_parts.push_back({const_cast<uint8_t*>(ex.tx + at), n});
        m_parts.push_back({tail, linkframe::kChecksumSize});
        // Frames are whole segments; they are written in groups of about 64 KB.
        group.wire += kEnds + n;
        group.payload += n;
        if (group.wire >= 65536 || f + 1 == frames) {
            group.partEnd = m_parts.size();
            m_groups.push_back(group);
            group = Group{};
        }
    }
}

int LinkWorker::SendRequest(size_t& wireAt, bool wait)
{
    // Send the request group by group so that the byte counter follows the transfer.
    size_t partAt = 0;
    size_t wireStart = 0;
    uint32_t payloadSent = 0;
    std::vector<iovec> left;
    for (const Group& g : m_groups) {
        const size_t groupEnd = wireStart + g.wire;
        if (wireAt < groupEnd) {
            const iovec* parts = m_parts.data() + partAt;
            int count = int(g.partEnd - partAt);
            if (wireAt > wireStart) {
                // Part of this group has gone already.
                left.assign(parts, parts + count);
                size_t skip = wireAt - wireStart;
                size_t first = 0;
                while (skip >= left[first].iov_len) {
                    skip -= left[first].iov_len;
                    ++first;
                }
                left[first].iov_base = static_cast<uint8_t*>(left[first].iov_base) + skip;
                left[first].iov_len -= skip;
                parts = left.data() + first;
                count = int(left.size() - first);
            }
            if (wait) {
                const int rc = m_transport->WriteParts(parts, count, m_abort);
                if (rc != LINK_OK)
                    return rc;
                wireAt = groupEnd;
            } else {
                const long n = m_transport->TryWriteParts(parts, count);
                if (n < 0)
                    return LINK_TRANSMIT_ERROR;
                wireAt += size_t(n);
                if (wireAt < groupEnd)
                    return LINK_RUNNING;
            }
        }
        payloadSent += g.payload;
        m_sent.store(payloadSent);
        partAt = g.partEnd;
        wireStart = groupEnd;
    }
    return LINK_OK;
}

int LinkWorker::RunExchange(Exchange ex, int firstAttempt, size_t wireAt, int rc)
{
    if (firstAttempt == 0 && wireAt == 0)
        m_lastError.clear();
    for (int attempt = firstAttempt; attempt <= std::max(0, ex.retries); ++attempt) {
        if (m_abort.load())
            return LINK_ABORTED;
        // The first attempt may go on with a request the starting thread began to send.
        if (attempt != firstAttempt || wireAt == 0) {
            wireAt = 0;
            rc = BeginAttempt(ex);
            if (rc != LINK_OK)
                return rc;
        }
        rc = SendRequest(wireAt, true);
        if (rc == LINK_ABORTED)
            return rc;
        if (rc != LINK_OK) {
            DropTransport();
            continue;
        }
        if (!ex.expectReply) {
            if (ex.rxLen)
                *ex.rxLen = 0;
            return LINK_OK;
        }
        uint32_t replyLength = 0;
        uint8_t status = 0;
        ReplyWait wait = StartReplyWait(ex);
        rc = ReceiveReply(ex, wait, -1, replyLength, status);
        bool retry = false;
        rc = ReplyOutcome(ex, rc, replyLength, status, retry);
        if (!retry)
            return rc;
    }
    return rc;
}

int LinkWorker::ReplyOutcome(const Exchange& ex, int rc, uint32_t replyLength, uint8_t status,
                             bool& retry)
{
    retry = false;
    if (rc == LINK_ABORTED)
        return rc;
    if (rc == LINK_OK && status != 0)
        return LinkCodeOfMarqueeStatus(status);  // a refusal is not repeated
    if (rc == LINK_TIME_OUT || rc == LINK_CHECKSUM_ERROR || rc == LINK_TRANSMIT_ERROR) {
        if (rc == LINK_TRANSMIT_ERROR || m_target.kind == LinkTarget::Tcp) {
            // A late reply must not be taken for the next one: start a fresh connection.
            DropTransport();
        }
        retry = true;
        return rc;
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

LinkWorker::ReplyWait LinkWorker::StartReplyWait(const Exchange& ex)
{
    // The reply's data goes from the reader's buffer straight into the caller's.
    m_assembler.SetTarget(ex.rx, ex.rx ? ex.rxMax : 0);
    ReplyWait w;
    w.lastInput = w.started = Clock::now();
    w.deadlineMs = ReplyDeadlineMs(ex);
    w.badBefore = m_reader.BadFrames();
    return w;
}

int LinkWorker::ReceiveReply(const Exchange& ex, ReplyWait& w, int budgetMs,
                             uint32_t& replyLength, uint8_t& status)
{
    linkframe::MessageAssembler& assembler = m_assembler;
    const uint8_t sequence = ex.header.sequence;
    const auto until = Clock::now() + std::chrono::milliseconds(std::max(0, budgetMs));
    linkframe::Frame frame;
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
        const auto now = Clock::now();
        if (now - w.lastInput >= std::chrono::milliseconds(ex.timeoutMs) ||
            now - w.started >= std::chrono::milliseconds(w.deadlineMs))
            return m_reader.BadFrames() != w.badBefore ? LINK_CHECKSUM_ERROR : LINK_TIME_OUT;
        int waitMs = kSliceMs;
        if (budgetMs >= 0)
            waitMs = int(std::clamp<long long>(
                std::chrono::ceil<std::chrono::milliseconds>(until - now).count(), 0, kSliceMs));
        // Once the reply's length is known, the rest of it (its payload and last checksum,
        // less what is already here) can come before the read wakes.
        const size_t rest = assembler.Remaining() + linkframe::kChecksumSize;
        m_transport->ExpectBytes(assembler.Remaining() > 0 && rest > m_reader.Buffered()
                                     ? rest - m_reader.Buffered() : 1);
        const long n = m_transport->Read(m_reader.Space(kReadChunk), kReadChunk, waitMs);
        if (n < 0)
            return LINK_TRANSMIT_ERROR;
        if (n > 0) {
            m_reader.Commit(size_t(n));
            w.lastInput = Clock::now();
        } else if (budgetMs >= 0 && Clock::now() >= until) {
            return LINK_RUNNING;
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
