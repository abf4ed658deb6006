#pragma once

#include <string>

// A loaded plug-in library (the dlopen handle); null when none.
using HMODULE = void*;

// Loads a library with every symbol bound at once and kept local to it; null on failure.
HMODULE LoadPluginLibrary(const std::string& path);
// Frees a library loaded by LoadPluginLibrary; false when the system refuses. Null is a no-op.
bool FreePluginLibrary(HMODULE module);
// Address of an export of the library; null when it has none.
void* GetPluginSymbol(HMODULE module, const char* name);

// An export bound by name as a function pointer of type F; null when missing.
template <typename F>
F BindExport(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(GetPluginSymbol(module, name));
}
