// A 512 KB reply through the link object over loopback TCP, against the same wire bytes
// (the reply's frames) over a plain socket pair in the same run.
#include "AppGlobals.h"
#include "CommInterface.h"
#include "LinkFrame.h"
#include "MarqueeSimulator.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kReply = 512000;

void BM_SendMsgCodeBulkReply(benchmark::State& state)
{
    marqueesim::MarqueeSimulator sim;
    sim.Listen(0);
    sim.WithState([](marqueesim::MarqueeState& s) {
        s.images["system attributes"].assign(kReply, 0x5A);
    });
    g_nCommMode = COMM_MODE_ETHERNET;
    g_byMarqueeIp[0] = 127;
    g_byMarqueeIp[3] = 1;
    g_nMarqueePort = sim.TcpPort();
    g_wGroupAndUnit = 0x1001;
    CCommInterface comm;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
