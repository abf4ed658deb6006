// A 512 KB reply through the link object over loopback TCP, against the same wire bytes
// (the reply's frames) over a plain socket pair in the same run; the same reply, and one
// small command's request and reply, from a minimal peer that only answers frames, through
// the link object and through a plain client that sends the request's bytes and reads the
// reply's, one exchange at a time. And a 512 KB request (a PLC attributes image) sent to the
// simulator and to the minimal peer through the link object, and by the plain client to the
// minimal peer.
#include "AppGlobals.h"
#include "CommInterface.h"
#include "LinkFrame.h"
#include "LinkSettings.h"
#include "MarqueeSimulator.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <map>

namespace {

constexpr size_t kReply = 512000;

// Link settings of an Ethernet link to a peer on this computer.
LinkSettings LoopbackLink(unsigned port)
{
    LinkSettings link;
    link.mode = COMM_MODE_ETHERNET;
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::copy(std::begin(loopback), std::end(loopback), link.marqueeIp);
    link.marqueePort = port;
    link.groupAndUnit = 0x1001;
    return link;
}

void BM_SendMsgCodeBulkReply(benchmark::State& state)
{
    marqueesim::MarqueeSimulator sim;
    sim.Listen(0);
    sim.WithState([](marqueesim::MarqueeState& s) {
        s.images["system attributes"].assign(kReply, 0x5A);
    });
    LinkSettings linkSettings = LoopbackLink(sim.TcpPort());
    CommInterface comm(linkSettings);
    comm.m_bQuiet = 1;
    std::vector<uint8_t> rx(kReply);
    // Warm, as the socket pair is: the connection is made and every buffer has its room.
    uint32_t warmLen = 0;
    if (!comm.SendMsgCode(6, true, nullptr, 0, rx.data(), kReply, &warmLen) || warmLen != kReply)
        state.SkipWithError("exchange failed");
    for (auto _ : state) {
        uint32_t rxLen = 0;
        if (!comm.SendMsgCode(6, true, nullptr, 0, rx.data(), kReply, &rxLen) || rxLen != kReply)
            state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(rx.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kReply));
}
BENCHMARK(BM_SendMsgCodeBulkReply)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bytes the marquee sends for the reply to command 6 with a 512000-byte image.
std::vector<uint8_t> ReplyWire()
{
    linkframe::FrameHeader h;
    h.kind = linkframe::kKindReply;
    h.sequence = 1;
    h.groupAndUnit = 0x1001;
    h.code = 6;
    const std::vector<uint8_t> image(kReply, 0x5A);
    std::vector<uint8_t> wire;
    linkframe::EncodeMessage(h, image.data(), uint32_t(kReply), wire);
    return wire;
}

void BM_PlainSocketPairReply(benchmark::State& state)
{
    const std::vector<uint8_t> reply = ReplyWire();
    const size_t size = reply.size();
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(server, 1);
    socklen_t len = sizeof addr;
    getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
    std::thread peer([server, &reply] {
        const int c = ::accept(server, nullptr, nullptr);
        int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char req;
        while (::read(c, &req, 1) == 1) {
            size_t at = 0;
            while (at < reply.size()) {
                const ssize_t n = ::write(c, reply.data() + at, reply.size() - at);
                if (n <= 0)
                    break;
                at += size_t(n);
            }
        }
        ::close(c);
    });
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<uint8_t> rx(size);
    auto exchange = [&] {
        const char req = 6;
        [[maybe_unused]] auto w = ::write(client, &req, 1);
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(client, rx.data() + got, size - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        return got == size;
    };
    if (!exchange())
        state.SkipWithError("exchange failed");
    for (auto _ : state) {
        if (!exchange())
            state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(rx.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kReply));
    ::close(client);
    peer.join();
    ::close(server);
}
BENCHMARK(BM_PlainSocketPairReply)->Unit(benchmark::kMillisecond)->UseRealTime();

// A peer that does nothing but answer: it cuts each request out of the stream and sends back
// the reply's frames, made once beforehand, with the request's sequence put in.
class MinimalPeer {
public:
    MinimalPeer()
    {
        m_server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_server, 4);
        socklen_t len = sizeof addr;
        getsockname(m_server, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_replies[6] = Reply(6, std::vector<uint8_t>(kReply, 0x5A));
        m_replies[18] = Reply(18, std::vector<uint8_t>(44, 0x11));
        m_replies[91] = Reply(91, {});
        m_thread = std::thread([this] { Serve(); });
    }
    ~MinimalPeer()
    {
        ::shutdown(m_server, SHUT_RDWR);
        ::close(m_server);
        m_thread.join();
    }
    uint16_t Port() const { return m_port; }
    // The wire bytes of the reply to `code`.
    const std::vector<uint8_t>& ReplyOf(uint8_t code) const { return m_replies.at(code); }

private:
    static std::vector<uint8_t> Reply(uint8_t code, const std::vector<uint8_t>& payload)
    {
        linkframe::FrameHeader h;
        h.kind = linkframe::kKindReply;
        h.control = linkframe::kControlAddressed;
        h.groupAndUnit = 0x1001;
        h.code = code;
        std::vector<uint8_t> wire;
        linkframe::EncodeMessage(h, payload.data(), uint32_t(payload.size()), wire);
        return wire;
    }

    // Puts `sequence` into every frame of `wire`, mending each frame's checksum.
    static void SetSequence(std::vector<uint8_t>& wire, uint8_t sequence)
    {
        size_t at = 0;
        while (at < wire.size()) {
            const size_t n = size_t(wire[at + 21]) << 8 | wire[at + 22];
            const size_t tail = at + linkframe::kHeaderSize + n;
            const uint16_t sum = uint16_t(wire[tail] | wire[tail + 1] << 8);
            const uint16_t mended = uint16_t(sum - wire[at + 3] + sequence);
            wire[at + 3] = sequence;
            wire[tail] = uint8_t(mended);
            wire[tail + 1] = uint8_t(mended >> 8);
            at = tail + linkframe::kChecksumSize;
        }
    }

    void Serve()
    {
        for (;;) {
            const int c = ::accept(m_server, nullptr, nullptr);
            if (c < 0)
                return;
            int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            linkframe::FrameReader reader;
            linkframe::MessageAssembler assembler;
            bool open = true;
            while (open) {
                uint8_t* space = reader.Space(65536);
                const ssize_t n = ::read(c, space, 65536);
                if (n <= 0)
                    break;
                reader.Commit(size_t(n));
                linkframe::Frame frame;
                while (open && reader.Next(frame)) {
                    if (assembler.Add(frame) != linkframe::MessageAssembler::Complete)
                        continue;
                    auto it = m_replies.find(assembler.Header().code);
                    if (it == m_replies.end())
                        continue;
                    std::vector<uint8_t>& wire = it->second;
                    SetSequence(wire, assembler.Header().sequence);
                    size_t at = 0;
                    while (open && at < wire.size()) {
                        const ssize_t w = ::write(c, wire.data() + at, wire.size() - at);
                        open = w > 0;
                        at += size_t(std::max<ssize_t>(w, 0));
                    }
                }
            }
            ::close(c);
        }
    }

    int m_server = -1;
    uint16_t m_port = 0;
    std::map<uint8_t, std::vector<uint8_t>> m_replies;
    std::thread m_thread;
};

// A PLC attributes image of 512,000 bytes (command 91): wide length and checksum in place.
std::vector<uint8_t> BulkImage()
{
    std::vector<uint8_t> image(kReply, 0x5A);
    image[0] = image[1] = 0;
    for (int i = 0; i < 4; ++i)
        image[2 + i] = uint8_t(kReply >> (8 * i));
    const uint16_t sum = linkframe::Checksum1(image.data(), image.size() - 2);
    image[kReply - 2] = uint8_t(sum);
    image[kReply - 1] = uint8_t(sum >> 8);
    return image;
}

// The link object against the minimal peer: a command with a 512,000-byte reply (bulk),
// command 18 with its 44-byte reply (small) or command 91 with a 512,000-byte request (`tx`),
// one exchange per iteration.
void LinkToMinimalPeer(benchmark::State& state, uint8_t code, uint32_t replyBytes,
                       const std::vector<uint8_t>& tx = {})
{
    MinimalPeer peer;
    LinkSettings linkSettings = LoopbackLink(peer.Port());
    CommInterface comm(linkSettings);
    comm.m_bQuiet = 1;
    std::vector<uint8_t> rx(std::max<uint32_t>(replyBytes, 1));
    auto exchange = [&] {
        uint32_t rxLen = 0;
        return comm.SendMsgCode(code, code != 18, tx.empty() ? nullptr : tx.data(),
                                uint32_t(tx.size()), rx.data(), replyBytes, &rxLen) &&
               rxLen == replyBytes;
    };
    // Warm: the connection is made and every buffer has its room.
    if (!exchange())
        state.SkipWithError("exchange failed");
    for (auto _ : state) {
        if (!exchange())
            state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(rx.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(replyBytes + tx.size()));
}

// A plain client against the same peer: writes the request's frames and reads until the
// reply's bytes have all come, one exchange at a time.
void PlainClientToMinimalPeer(benchmark::State& state, uint8_t code, uint32_t replyBytes,
                              const std::vector<uint8_t>& tx = {})
{
    MinimalPeer peer;
    const size_t replyWire = peer.ReplyOf(code).size();
    linkframe::FrameHeader h;
    h.control = linkframe::kControlAddressed;
    h.groupAndUnit = 0x1001;
    h.code = code;
    h.sequence = 1;
    std::vector<uint8_t> request;
    linkframe::EncodeMessage(h, tx.empty() ? nullptr : tx.data(), uint32_t(tx.size()), request);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(peer.Port());
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<uint8_t> rx(replyWire);
    auto exchange = [&] {
        if (::write(client, request.data(), request.size()) != ssize_t(request.size()))
            return false;
        size_t got = 0;
        while (got < replyWire) {
            const ssize_t n = ::read(client, rx.data() + got, replyWire - got);
            if (n <= 0)
                return false;
            got += size_t(n);
        }
        return true;
    };
    if (!exchange())
        state.SkipWithError("exchange failed");
    for (auto _ : state) {
        if (!exchange())
            state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(rx.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(replyBytes + tx.size()));
    ::close(client);
}

void BM_LinkBulkReplyFromMinimalPeer(benchmark::State& state)
{
    LinkToMinimalPeer(state, 6, kReply);
}
void BM_PlainBulkReplyFromMinimalPeer(benchmark::State& state)
{
    PlainClientToMinimalPeer(state, 6, kReply);
}
void BM_LinkOneCommandToMinimalPeer(benchmark::State& state)
{
    LinkToMinimalPeer(state, 18, 44);
}
void BM_PlainOneCommandToMinimalPeer(benchmark::State& state)
{
    PlainClientToMinimalPeer(state, 18, 44);
}
// The 512,000-byte request to the simulator, which checks and keeps the image.
void BM_SendMsgCodeBulkRequest(benchmark::State& state)
{
    const std::vector<uint8_t> image = BulkImage();
    marqueesim::MarqueeSimulator sim;
    sim.Listen(0);
    LinkSettings linkSettings = LoopbackLink(sim.TcpPort());
    CommInterface comm(linkSettings);
    comm.m_bQuiet = 1;
    uint8_t rx[1];
    auto exchange = [&] {
        uint32_t rxLen = 0;
        return comm.SendMsgCode(91, true, image.data(), uint32_t(image.size()), rx, 0, &rxLen);
    };
    if (!exchange())
        state.SkipWithError("exchange failed");
    for (auto _ : state) {
        if (!exchange())
            state.SkipWithError("exchange failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kReply));
}
void BM_LinkBulkRequestToMinimalPeer(benchmark::State& state)
{
    LinkToMinimalPeer(state, 91, 0, BulkImage());
}
void BM_PlainBulkRequestToMinimalPeer(benchmark::State& state)
{
    PlainClientToMinimalPeer(state, 91, 0, BulkImage());
}
BENCHMARK(BM_LinkBulkReplyFromMinimalPeer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainBulkReplyFromMinimalPeer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkOneCommandToMinimalPeer)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainOneCommandToMinimalPeer)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SendMsgCodeBulkRequest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkBulkRequestToMinimalPeer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainBulkRequestToMinimalPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A link error is told on the error stream (the benchmark then stops with its error):
    // without widgets there is no message box to show it in.
    SetPrompter([](const PromptRequest& r) {
        std::fprintf(stderr, "%s\n", r.text.c_str());
        return DefaultButtonFor(r.type);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
