// marquee-sim: a simulated marquee for trying the editor without hardware. It listens on
// 127.0.0.1 (port 10001 unless another is given) and on a pseudo-terminal whose path it
// prints, until it is interrupted. With --write-drivers DIR it writes its own marquee-side
// PLC driver files into the driver folder DIR, one per plug-in beside it, and ends.
#include "MarqueeSimulator.h"
#include "SimulatorDrivers.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The plug-ins are where the program has them: PLC_DLLs beside this program.
std::string PluginFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("PLC_DLLs/") : (self.parent_path() / "PLC_DLLs/").string();
}

int WriteDrivers(const std::string& folder)
{
    std::vector<std::string> written;
    std::string error;
    const bool ok = marqueesim::WriteSimulatorDrivers(PluginFolder(), folder, written, error);
    for (const std::string& path : written)
        std::printf("%s\n", path.c_str());
    if (!ok) {
        std::fprintf(stderr, "marquee-sim: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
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
        } else if (std::strcmp(argv[i], "--write-drivers") == 0 && i + 1 < argc) {
            return WriteDrivers(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--modem] | --write-drivers DIR\n",
                         argv[0]);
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
