// PLC addresses as the user types them, checked by the plug-in of the PLC, loaded from its
// .so as the program does (byte 0: the plug-in, Dogwood, Willow, Rowan, Spruce or Teak;
// byte 1: the data type; byte 2: the address type; the rest: the address text). An address a plug-in accepts is written back
// from its bytes, and that text is accepted again with the same bytes.
#include "AppGlobals.h"
#include "AppServices.h"
#include "FuzzSupport.h"
#include "PlcDetailsList.h"
#include "PlcDllRegistry.h"
#include "PlcTagServices.h"
#include "TagDialogUtilities.h"
#include "TagTypes.h"

#include <dlfcn.h>
#include <filesystem>

namespace {

struct Plc {
    const char* name;
    uint8_t mfg;
    uint8_t model;
};
const Plc kPlcs[] = {
    {"Dogwood", 20, 8}, {"Willow", 44, 1}, {"Rowan", 32, 2}, {"Spruce", 48, 1}, {"Teak", 31, 7},
};
constexpr int kPlcCount = int(sizeof kPlcs / sizeof kPlcs[0]);

// A Dogwood attributes file that lists PLC ids 1 and 2.
std::string DogwoodAtr()
{
    std::string b = {20, 8, 0};
    b.resize(32, 0);
    const uint8_t body[] = {30,   0,    30, 0,    2,    1,    192,  168,  1, 10,
                            0x01, 0xF6, 0xFF, 0x00, 0x00, 0x03, 0x03, 2, 192, 168,
                            1,    11,   0x01, 0xF6, 0xFF, 0x00, 0x00, 0x03, 0x03, 0};
    b.append(reinterpret_cast<const char*>(body), sizeof body);
    return b;
}

// The plug-in folder and project of the run, and the selected PLC.
class Host {
public:
    Host() : m_services(&m_plcs)
    {
        namespace fs = std::filesystem;
        const std::string dlls = fuzz::Folder() + "/PLC_DLLs/";
        fs::create_directories(dlls);
        for (const Plc& plc : kPlcs) {
            const std::string file = dlls + plc.name + ".so";
            fs::copy_file(std::string(LUMICADE_PLUGIN_DIR) + "/" + plc.name + ".so", file,
                          fs::copy_options::overwrite_existing);
            // Kept loaded for the whole run: the fuzzer's coverage counters of a plug-in
            // must not go away when the program frees it.
            dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        }
        g_strPlcDllFolder = dlls;
        g_strProjectPath = fuzz::Folder() + "/Proj.grq";
        g_PlcDllRegistry.ResetForTests();
        SetTagPlcInfo(&m_services);
        SetTagAddressService(&m_services);
    }

    bool Select(int which)
    {
        if (which == m_selected)
            return true;
        if (!m_plcs.LoadPlcs(kPlcs[which].mfg, kPlcs[which].model, 0, 0))
            return false;
        if (which == 0)
            fuzz::WriteFile("Proj.atr", DogwoodAtr());
        m_selected = which;
        return true;
    }

private:
    CPlcDetailsList m_plcs;
    CPlcTagServices m_services;
    int m_selected = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    static Host host;
    if (size < 3)
        return 0;
    if (!host.Select(data[0] % kPlcCount))
        fuzz::Finding("plug-in: cannot be selected");
    const uint32_t dataType = data[1] % 13;
    const uint32_t addressType = 1 + data[2] % 85;
    std::string address(fuzz::Bytes(data + 3, size - 3));
    std::vector<uint8_t> bytes;
    uint32_t ioType = 0;
    CTagDialogUtilities tags;
    if (tags.ValidateAddress(address, dataType, &bytes, &ioType, addressType, 2, 1, false) !=
        ADDRESS_VALID)
        return 0;
    const std::string rebuilt = tags.RebuildAddressText(1, bytes, dataType == DISCRETE);
    fuzz::Check(!rebuilt.empty(), "plug-in: accepted address bytes give no text");
    std::string again = rebuilt;
    std::vector<uint8_t> bytesAgain;
    uint32_t ioAgain = 0;
    fuzz::Check(tags.ValidateAddress(again, dataType, &bytesAgain, &ioAgain, addressType, 2, 1,
                                     false) == ADDRESS_VALID,
                "plug-in: the text written from accepted bytes is refused");
    fuzz::Check(bytesAgain == bytes, "plug-in: the written text reads back to other bytes");
    return 0;
}
