// The project options file (".mpo"): what is loaded is saved, and the saved file loads and
// saves to the same bytes.
#include "FuzzSupport.h"
#include "ProjectOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    const std::string project = fuzz::Folder() + "/in.grq";
    fuzz::WriteFile("in.mpo", fuzz::Bytes(data, size));
    ProjectOptions options;
    const ModelResult loaded = options.Load(project);
    loaded.SetAside();  // a damaged file is refused with its message: nothing to check further
    if (!loaded)
        return 0;
    const std::string copy = fuzz::Folder() + "/copy.grq";
    fuzz::Check(options.Save(copy, false).Ok(), "options: what was loaded cannot be saved");
    const std::string first = fuzz::ReadFile(fuzz::Folder() + "/copy.mpo");
    fuzz::Check(options.Load(copy).Ok(), "options: a saved file does not load");
    fuzz::Check(options.Save(copy, false).Ok(), "options: what was loaded back cannot be saved");
    fuzz::Check(fuzz::ReadFile(fuzz::Folder() + "/copy.mpo") == first,
                "options: saving what was loaded back gives other bytes");
    return 0;
}
