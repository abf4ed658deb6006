// Validating and rebuilding tag addresses through a loaded plug-in's exports, as the program
// does when it checks or reads a tag database of 30,000 tags.

#include "FileUtil.h"
#include "PlcPluginApi.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

constexpr int kAddresses = 30000;

void ModbusValidateAndRebuild(benchmark::State& state)
{
    const std::string path = std::string(LUMICADE_PLUGIN_DIR) + "/Dogwood.so";
    void* plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        state.SkipWithError(dlerror());
        return;
    }
    auto validate = reinterpret_cast<PFN_ValidatePlc>(dlsym(plugin, "ValidatePlc"));
    auto rebuild = reinterpret_cast<PFN_ReBuildAddress>(dlsym(plugin, "ReBuildAddress"));

    // An attributes file with PLCs 1 to 4.
    std::string atr(32, '\0');
    atr[0] = 20;
    atr[1] = 8;
    atr += std::string{static_cast<char>(6 + 48), 0, 30, 0, 4};
    for (char id = 1; id <= 4; ++id)
        atr += std::string{id, 10, 0, 0, id, 0x01, static_cast<char>(0xF6), static_cast<char>(0xFF), 0, 0, 3, 3};
    atr += '\0';
    const std::string atrPath = PrivateTempFolder() + "bench.atr";
    WriteFileAtomic(atrPath, atr);

    std::vector<std::string> texts;
    for (int i = 0; i < kAddresses; ++i)
        texts.push_back(std::to_string(i % 4 + 1) + "-" + std::to_string(400001 + i));

    char out[PLC_ADDRESS_TEXT_SIZE];
    char in[PLC_ADDRESS_TEXT_SIZE];
    for (auto _ : state) {
        for (const std::string& text : texts) {
            PLC_ADDRESS_INFO info{};
            std::snprintf(in, sizeof in, "%s", text.c_str());
            if (!validate(&info, in, sizeof in, UNSIGNED_INT_16, 0, 0, atrPath.c_str()) ||
                !rebuild(&info, out, "error")) {
                state.SkipWithError("address refused");
                break;
            }
            delete[] info.addressBytes;
        }
    }
    state.SetItemsProcessed(state.iterations() * kAddresses);
    state.counters["time_per_address"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kAddresses),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    dlclose(plugin);
}

} // namespace

BENCHMARK(ModbusValidateAndRebuild)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
