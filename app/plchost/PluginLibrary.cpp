#include "PluginLibrary.h"

#include <dlfcn.h>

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
    return dlclose(module) == 0;
}

void* GetPluginSymbol(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module, name);
}
