// The tag database file (".mtd") of a project whose PLCs are Dogwood and Willow (their
// plug-ins loaded as the program does): what is read is saved, and the saved file reads back
// and saves to the same bytes.
#include "FuzzSupport.h"
#include "InputReport.h"
#include "PluginHost.h"
#include "TagFile.h"
#include "TagDatabase.h"
#include "Tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    static fuzz::PluginHost host;
    if (!host.Select(0, 1))
        fuzz::Finding("tag file: the PLCs cannot be selected");
    ResetTagServiceGlobals();
    fuzz::InputReport report;
    if (!TagFile(ProjectTags()).LoadTagDatabase(fuzz::WriteFile("in.mtd", fuzz::Bytes(data, size)), false, nullptr,
                                   report))
        return 0;
    const std::string firstPath = fuzz::Folder() + "/first.mtd";
    fuzz::Check(TagFile(ProjectTags()).SaveTagDatabase(firstPath).Ok(), "tag file: what was read cannot be saved");
    ResetTagServiceGlobals();
    fuzz::Check(TagFile(ProjectTags()).LoadTagDatabase(firstPath, false, nullptr, report),
                "tag file: a saved file does not read back");
    const std::string secondPath = fuzz::Folder() + "/second.mtd";
    fuzz::Check(TagFile(ProjectTags()).SaveTagDatabase(secondPath).Ok(), "tag file: what was read back cannot be saved");
    fuzz::Check(fuzz::ReadFile(firstPath) == fuzz::ReadFile(secondPath),
                "tag file: saving what was read back gives other bytes");
    ResetTagServiceGlobals();
    return 0;
}
