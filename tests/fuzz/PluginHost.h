#pragma once

// The PLC side of the program for the fuzz targets: the real plug-ins copied into a plug-in
// folder of the run, a selected-PLC set, and the PLC host's services installed for the tag
// model. Plug-ins are kept loaded for the whole run, because the fuzzer's coverage counters
// of a plug-in must not go away when the program frees it.

#include "AppGlobals.h"
#include "FuzzPlugins.h"
#include "FuzzSupport.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcPluginApi.h"
#include "PlcTagServices.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace fuzz {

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
        for (int i = 0; i < kFuzzPlcCount; ++i) {
            const std::string file = dlls + kFuzzPlugins[i] + ".so";
            fs::copy_file(std::string(LUMICADE_PLUGIN_DIR) + "/" + kFuzzPlugins[i] + ".so", file,
                          fs::copy_options::overwrite_existing);
            m_modules[i] = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            if (!m_modules[i])
                Finding(dlerror());
            m_mfg[i] = *static_cast<const uint8_t*>(dlsym(m_modules[i], PLC_SYM_Plc_Mfg_Code));
            m_model[i] = *static_cast<const uint8_t*>(dlsym(m_modules[i], PLC_SYM_Plc_Model_Code));
        }
        g_strPlcDllFolder = dlls;
        g_strProjectPath = Folder() + "/Proj.grq";
        g_PluginRegistry.ResetForTests();
        SetTagPlcInfo(&m_services);
        SetTagAddressService(&m_services);
    }

    uint8_t Mfg(int plugin) const { return m_mfg[plugin]; }
    uint8_t Model(int plugin) const { return m_model[plugin]; }
    // An export of a plug-in, or null when it has none.
    template <typename Fn>
    Fn* Export(int plugin, const char* name) const
    {
        return reinterpret_cast<Fn*>(dlsym(m_modules[plugin], name));
    }

    // Selects PLC 1 (and PLC 2 when `second` is a plug-in's index; none otherwise) by their
    // index in kFuzzPlugins, each with an attributes file: a Dogwood PLC gets its PLC list,
    // every other one the plug-in's default file.
    bool Select(int first, int second = -1)
    {
        const int key = first * (kFuzzPlcCount + 1) + second + 1;
        if (key == m_selected)
            return true;
        const bool two = second >= 0 && second < kFuzzPlcCount;
        if (!m_plcs.LoadPlcs(m_mfg[first], m_model[first], two ? m_mfg[second] : 0,
                             two ? m_model[second] : 0)
                 .Ok())
            return false;
        WriteAtr(first, "Proj.atr");
        if (two)
            WriteAtr(second, "Proj.ats");
        m_selected = key;
        return true;
    }
    // The PLC set was changed behind the host's back (an image load selects its own PLCs).
    void Forget() { m_selected = -1; }

private:
    void WriteAtr(int plugin, const char* name)
    {
        if (plugin == 0) {
            WriteFile(name, DogwoodAtr());
            return;
        }
        if (auto* create = Export<FN_CreateAtrFileWithDefaultAttributes>(
                plugin, "CreateAtrFileWithDefaultAttributes"))
            create((Folder() + "/" + name).c_str());
    }

    PlcDetailsList m_plcs;
    PlcTagServices m_services;
    void* m_modules[kFuzzPlcCount] = {};
    uint8_t m_mfg[kFuzzPlcCount] = {};
    uint8_t m_model[kFuzzPlcCount] = {};
    int m_selected = -1;
};

} // namespace fuzz
