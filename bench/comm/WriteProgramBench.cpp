// A full-size project (65,000 messages, 30,000 tags of the Dogwood plug-in) written into the
// simulated marquee over loopback TCP by the Write Program To Marquee dialog, against a plain
// client that sends the same requests' frames over a socket and waits for each reply (the same
// round trips to the same simulator), in the same run.
#include "AppGlobals.h"
#include "AppServices.h"
#include "BenchProject.h"
#include "CommHooks.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "LinkFrame.h"
#include "LinkSettings.h"
#include "MarqueeSimulator.h"
#include "MessageBox.h"
#include "PluginRegistry.h"
#include "PlcTagServices.h"
#include "QtBenchMain.h"
#include "StandInStartDialog.h"
#include "UploadProgressDlg.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string DogwoodName() {
    for (const PLC_DLL_LIST& e : g_PluginRegistry.GetEntries())
        if (e.dllPath.find("Dogwood") != std::string::npos)
            return e.plcName;
    return {};
}

struct Setup {
    Setup() {
        SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
        root = PrivateTempFolder() + "bench-write-program/";
        fs::remove_all(root);
        fs::create_directories(root + "tmp");
        g_strTempFolder = root + "tmp/";
        g_strProjectFolder = root;
        g_strPlcDllFolder = LUMICADE_PLUGIN_DIR;
        g_strPlcDriverFolder = root + "PLC_Drivers/";
        g_byDeviceType = 209;
        theApp.SetSettingsFile(root + "settings.conf");
        InstallPlcTagServices();
        InstallMarqueeCommunication(theApp.Project(), theApp.LinkSettings());
        StartDialogResult choice;
        ok = PrepareStartChoice(root + "big.lcm", DogwoodName(), choice) &&
             theApp.OpenStartChoice(choice);
        if (!ok)
            return;
        ok = BuildBenchProject();
        ok = ok && theApp.SaveProject();
        std::string driver;
        g_PluginRegistry.GetMarqueeDriverFile(driver, 1);
        ok = ok && marqueesim::WriteDriverFile(driver, 16384);

        ok = ok && sim.Listen(0);
        sim.WithState([](marqueesim::MarqueeState& s) {
            s.SetInfo32(marqueesim::INFO_USER_FLASH, 0);
        });
        theApp.LinkSettings().mode = COMM_MODE_ETHERNET;
        theApp.LinkSettings().marqueeIp[0] = 127;
        theApp.LinkSettings().marqueeIp[1] = 0;
        theApp.LinkSettings().marqueeIp[2] = 0;
        theApp.LinkSettings().marqueeIp[3] = 1;
        theApp.LinkSettings().marqueePort = sim.TcpPort();
        theApp.LinkSettings().groupAndUnit = 0x1001;
    }

    bool WriteOnce() {
        UploadProgressDlg dlg(theApp.LinkSettings());
        dlg.OnStart();
        return dlg.m_bSucceeded != 0;
    }

    std::string root;
    bool ok = false;
    marqueesim::MarqueeSimulator sim;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_WriteProgramToMarquee(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    size_t commands = 0;
    for (auto _ : state) {
        const size_t before = s.sim.ReceivedCount();
        if (!s.WriteOnce())
            state.SkipWithError("the write failed");
        commands = s.sim.ReceivedCount() - before;
    }
    state.counters["commands"] = double(commands);
    state.counters["messages"] = theApp.Project().Messages().GetCount();
    state.counters["tags"] = double(ProjectTags().size());
}

// The requests of one whole write, as the simulator received them: for this one write the
// simulator keeps them all, payloads too.
std::vector<marqueesim::SimRequest> OneWrite(Setup& s) {
    s.sim.SetHistory(0, 0);
    s.sim.SetHistory(size_t(-1), size_t(-1));
    const size_t before = s.sim.ReceivedCount();
    s.WriteOnce();
    std::vector<marqueesim::SimRequest> all = s.sim.Received();
    const size_t count = s.sim.ReceivedCount() - before;
    s.sim.SetHistory(marqueesim::kDefaultHistoryRequests, marqueesim::kDefaultHistoryPayloads);
    return std::vector<marqueesim::SimRequest>(all.end() - long(count), all.end());
}

void BM_PlainClientSameFrames(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const std::vector<marqueesim::SimRequest> requests = OneWrite(s);
    // Every request's wire bytes, built before the clock runs.
    std::vector<std::vector<uint8_t>> wires;
    uint8_t sequence = 0;
    for (const marqueesim::SimRequest& r : requests) {
        linkframe::FrameHeader h = r.header;
        h.sequence = ++sequence;
        std::vector<uint8_t> wire;
        linkframe::EncodeMessage(h, r.payload.data(), uint32_t(r.payload.size()), wire);
        wires.push_back(std::move(wire));
    }
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(s.sim.TcpPort());
    if (::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        state.SkipWithError("no connection");
        return;
    }
    int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    linkframe::FrameReader reader;
    linkframe::MessageAssembler assembler;
    auto exchange = [&](const std::vector<uint8_t>& wire) {
        size_t at = 0;
        while (at < wire.size()) {
            const ssize_t n = ::write(client, wire.data() + at, wire.size() - at);
            if (n <= 0)
                return false;
            at += size_t(n);
        }
        assembler.Reset();
        for (;;) {
            linkframe::Frame frame;
            while (reader.Next(frame)) {
                const auto result = assembler.Add(frame);
                if (result == linkframe::MessageAssembler::Complete)
                    return true;
                if (result == linkframe::MessageAssembler::Broken)
                    return false;
            }
            uint8_t* space = reader.Space(65536);
            const ssize_t n = ::read(client, space, 65536);
            if (n <= 0)
                return false;
            reader.Commit(size_t(n));
        }
    };
    for (auto _ : state) {
        for (const auto& wire : wires)
            if (!exchange(wire)) {
                state.SkipWithError("exchange failed");
                break;
            }
    }
    ::close(client);

    // Framing overhead of the message writes: wire bytes against the record's own bytes.
    double wireBytes = 0, recordBytes = 0, messages = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].header.code != 48)
            continue;
        wireBytes += double(wires[i].size());
        recordBytes += double(requests[i].payload.size());
        ++messages;
    }
    state.counters["commands"] = double(requests.size());
    state.counters["msg_wire_bytes"] = messages ? wireBytes / messages : 0;
    state.counters["msg_record_bytes"] = messages ? recordBytes / messages : 0;
}

} // namespace

BENCHMARK(BM_WriteProgramToMarquee)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainClientSameFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}
