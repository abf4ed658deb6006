#include "PluginLibrary.h"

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
    }
    return dlclose(module) == 0;
}

void* GetPluginSymbol(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    ExportCache& cache = Exports();
    std::lock_guard<std::mutex> g(cache.lock);
    auto& exports = cache.byModule[module];
    for (const auto& e : exports)
        if (std::strcmp(e.first.c_str(), name) == 0)
            return e.second;
    void* symbol = dlsym(module, name);
    exports.emplace_back(name, symbol);
    return symbol;
}
