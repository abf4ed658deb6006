#pragma once

// The PLC side of the program for the fuzz targets: the real plug-ins copied into a plug-in
// folder of the run, a selected-PLC set, and the PLC host's services installed for the tag
// model. Plug-ins are kept loaded for the whole run, because the fuzzer's coverage counters
// of a plug-in must not go away when the program frees it.

#include "AppGlobals.h"
#include "FuzzSupport.h"
#include "PlcDetailsList.h"
#include "PlcDllRegistry.h"
#include "PlcTagServices.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace fuzz {

struct FuzzPlc {
    const char* name;
    uint8_t mfg;
    uint8_t model;
};
inline constexpr FuzzPlc kFuzzPlcs[] = {
    {"Dogwood", 20, 8}, {"Willow", 44, 1}, {"Rowan", 32, 2}, {"Spruce", 48, 1}, {"Teak", 31, 7},
};
inline constexpr int kFuzzPlcCount = int(sizeof kFuzzPlcs / sizeof kFuzzPlcs[0]);

// A Dogwood attributes file that lists PLC ids 1 and 2.
inline std::string DogwoodAtr()
{
    std::string b = {20, 8, 0};
    b.resize(32, 0);
    const uint8_t body[] = {30,   0,    30,   0,    2,    1,    192,  168,  1, 10,
                            0x01, 0xF6, 0xFF, 0x00, 0x00, 0x03, 0x03, 2,    192, 168,
                            1,    11,   0x01, 0xF6, 0xFF, 0x00, 0x00, 0x03, 0x03, 0};
    b.append(reinterpret_cast<const char*>(body), sizeof body);
    return b;
}

class PluginHost {
public:
    PluginHost() : m_services(&m_plcs)
    {
        namespace fs = std::filesystem;
        const std::string dlls = Folder() + "/PLC_DLLs/";
        fs::create_directories(dlls);
        for (const FuzzPlc& plc : kFuzzPlcs) {
            const std::string file = dlls + plc.name + ".so";
            fs::copy_file(std::string(LUMICADE_PLUGIN_DIR) + "/" + plc.name + ".so", file,
                          fs::copy_options::overwrite_existing);
            dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        }
        g_strPlcDllFolder = dlls;
        g_strProjectPath = Folder() + "/Proj.grq";
        g_PlcDllRegistry.ResetForTests();
        SetTagPlcInfo(&m_services);
        SetTagAddressService(&m_services);
    }

    // Selects PLC 1 (and PLC 2 when `second` is 0 to 4; none otherwise) by their index in
    // kFuzzPlcs; a Dogwood PLC gets its PLC list.
    bool Select(int first, int second = -1)
    {
        const int key = first * 8 + second + 1;
        if (key == m_selected)
            return true;
        const bool two = second >= 0 && second < kFuzzPlcCount;
        if (!m_plcs.LoadPlcs(kFuzzPlcs[first].mfg, kFuzzPlcs[first].model,
                             two ? kFuzzPlcs[second].mfg : 0, two ? kFuzzPlcs[second].model : 0))
            return false;
        if (first == 0)
            WriteFile("Proj.atr", DogwoodAtr());
        if (two && second == 0)
            WriteFile("Proj.ats", DogwoodAtr());
        m_selected = key;
        return true;
    }
    // The PLC set was changed behind the host's back (an image load selects its own PLCs).
    void Forget() { m_selected = -1; }

private:
    CPlcDetailsList m_plcs;
    CPlcTagServices m_services;
    int m_selected = -1;
};

} // namespace fuzz
