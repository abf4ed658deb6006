// PLC attributes files (".atr", ".ats") as each plug-in reads them, the plug-in loaded from
// its .so as the program does. Byte 0 picks the plug-in (in the order of fuzz::kFuzzPlugins);
// when bit 0 of byte 1 is set the file gets the plug-in's own maker and model codes, so that
// the plug-in takes it for one of its own; the rest is the file. Every export that reads an
// attributes file is called on it, then the settings dialog is opened on it and closed with
// OK: the file that OK writes opens and closes with OK to the same bytes.
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "PluginHost.h"

#include <QDialog>
#include <QTimer>

namespace {

// Opens the plug-in's settings dialog on `path` and closes it with OK (with Cancel when OK
// leaves it open). True when OK closed it, so that the dialog wrote the file.
bool OpenAndOk(PFN_LaunchObject launch, const std::string& path) {
    bool closedByOk = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->accept();
        closedByOk = !dialog->isVisible();
        if (!closedByOk)
            dialog->reject();
    });
    timer.start(0);
    launch(path.c_str());
    timer.stop();
    return closedByOk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    fuzz::Gui();
    static fuzz::PluginHost host;
    if (size < 2)
        return 0;
    const int plugin = data[0] % fuzz::kFuzzPlcCount;
    std::string file(fuzz::Bytes(data + 2, size - 2));
    if (data[1] & 1) {
        file.resize(std::max<size_t>(file.size(), 2), '\0');
        file[0] = char(host.Mfg(plugin));
        file[1] = char(host.Model(plugin));
    }
    const std::string path = fuzz::WriteFile("in.atr", file);
    const char* atr = path.c_str();

    host.Export<FN_IsAtrFileMatchingWithPLCDll>(plugin, "IsAtrFileMatchingWithPLCDll")(atr);
    host.Export<FN_InitializeGlobalAttributeValues>(plugin, "InitializeGlobalAttributeValues")(atr);
    if (auto* count = host.Export<FN_GetNoOfPlcsMapped>(plugin, "GetNoOfPlcsMapped"))
        count(atr);
    if (auto* ids = host.Export<FN_GetPLCIdArray>(plugin, "GetPLCIdArray")) {
        unsigned int out[256] = {};
        ids(atr, out, 256);
    }
    if (auto* units = host.Export<FN_GetPlcUnitIDs>(plugin, "GetPlcUnitIDs")) {
        unsigned char out[64] = {};
        units(out, atr);
    }
    if (auto* reset = host.Export<FN_ResetReBuildIndexes>(plugin, "ResetReBuildIndexes"))
        reset(atr);
    if (auto* text = host.Export<FN_GetAttrString>(plugin, "GetAttrString")) {
        char out[4096];
        text(out, int(sizeof out));
    }
    if (auto* logix = host.Export<FN_GetControlLogixPLCIDs>(plugin, "GetControlLogixPLCIDs")) {
        unsigned int out[64] = {};
        int count = 0;
        logix(out, 64, &count);
    }

    auto* launch = host.Export<FN_LaunchObject>(plugin, "LaunchObject");
    if (!OpenAndOk(launch, path))
        return 0;
    const std::string first = fuzz::ReadFile(path);
    fuzz::Check(OpenAndOk(launch, path), "attributes: OK refuses what the dialog wrote");
    fuzz::Check(fuzz::ReadFile(path) == first,
                "attributes: the file the dialog wrote is written back differently");
    return 0;
}
