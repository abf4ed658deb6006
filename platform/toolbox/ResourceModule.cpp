#include "ResourceModule.h"

namespace {
void* g_currentResourceModule = nullptr;
} // namespace

void* CurrentResourceModule() { return g_currentResourceModule; }

void SetCurrentResourceModule(void* module) { g_currentResourceModule = module; }
