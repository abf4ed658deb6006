#include "CommLinkSettings.h"

#include "LinkSettings.h"

namespace {
CLinkSettings* g_linkSettings = nullptr;
}

void SetCommLinkSettings(CLinkSettings* settings) {
    g_linkSettings = settings;
}

CLinkSettings& CommLinkSettings() {
    static CLinkSettings defaults;
    return g_linkSettings ? *g_linkSettings : defaults;
}
