#include "PluginLibrary.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <dlfcn.h>

namespace {

// The exports looked up so far, by library: a plug-in's functions are bound once per loaded
// library, not at every call (a tag load calls one for every tag). A library's entries go
// when it is freed, so that a handle the system hands out again starts afresh.
struct ExportCache {
    std::mutex lock;
    std::unordered_map<HMODULE, std::vector<std::pair<std::string, void*>>> byModule;
};

ExportCache& Exports()
{
    static ExportCache cache;
    return cache;
}

// Counts the libraries freed: a look-up remembered under an older count may name a library
// that is gone.
std::atomic<unsigned> g_freed{0};

// The last look-ups of this thread, by the address of the name asked for (the call sites
// pass their own constant texts): a call made for every tag finds its export here without
// the lock.
struct RecentExport {
    HMODULE module = nullptr;
    const char* name = nullptr;
    unsigned freed = 0;
    void* symbol = nullptr;
};
thread_local RecentExport t_recent[8];

} // namespace

HMODULE LoadPluginLibrary(const std::string& path)
{
    if (path.empty())
        return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

bool FreePluginLibrary(HMODULE module)
{
    if (!module)
        return true;
    {
        ExportCache& cache = Exports();
        std::lock_guard<std::mutex> g(cache.lock);
        cache.byModule.erase(module);
        g_freed.fetch_add(1);
    }
    return dlclose(module) == 0;
}

void* GetPluginSymbol(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    RecentExport& recent = t_recent[(reinterpret_cast<uintptr_t>(name) >> 3) & 7];
    const unsigned freed = g_freed.load();
    if (recent.module == module && recent.name == name && recent.freed == freed)
        return recent.symbol;
    ExportCache& cache = Exports();
    std::lock_guard<std::mutex> g(cache.lock);
    auto& exports = cache.byModule[module];
    void* symbol = nullptr;
    bool found = false;
    for (const auto& e : exports) {
        if (std::strcmp(e.first.c_str(), name) == 0) {
            symbol = e.second;
            found = true;
            break;
        }
    }
    if (!found) {
        symbol = dlsym(module, name);
        exports.emplace_back(name, symbol);
    }
    // Remembered with the count read before the look-up: a library freed meanwhile makes it
    // stale at once.
    recent = RecentExport{module, name, freed, symbol};
    return symbol;
}
