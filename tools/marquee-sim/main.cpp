// marquee-sim: a simulated marquee for trying the editor without hardware. It listens on
// 127.0.0.1 (port 10001 unless another is given) and on a pseudo-terminal whose path it
// prints, until it is interrupted.
#include "MarqueeSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}

int main(int argc, char** argv)
{
    unsigned port = 10001;
    bool modem = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--modem") == 0) {
            modem = true;
        } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--modem]\n", argv[0]);
            return 2;
        }
    }
    marqueesim::MarqueeSimulator sim;
    if (!sim.Listen(uint16_t(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    sim.SetModemOnPty(modem);
    if (sim.OpenPty())
        std::printf("serial: %s\n", sim.PtyPath().c_str());
    std::printf("tcp: 127.0.0.1:%u\n", unsigned(sim.TcpPort()));
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop)
        pause();
    sim.Stop();
    return 0;
}
