// The tag database file (".mtd") of a project whose PLCs are Dogwood and Willow (their
// plug-ins loaded as the program does): what is read is saved, and the saved file reads back
// and saves to the same bytes; the file read is found to hold its tags exactly when their save
// writes its bytes.
#include "FileUtil.h"
#include "FuzzSupport.h"
#include "InputReport.h"
#include "PluginHost.h"
#include "TagFile.h"
#include "TagSort.h"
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
    const std::string inPath = fuzz::WriteFile("in.mtd", fuzz::Bytes(data, size));
    if (!TagFile(ProjectTags()).LoadTagDatabase(inPath, false, nullptr, report))
        return 0;
    // The file is found to hold the tags read (in the order a save's sort leaves) exactly
    // when a save of them writes its bytes.
    TagDatabase(ProjectTags()).SortTags(kSortKeyAddress, false, true).SetAside();
    const bool holds = TagFile(ProjectTags()).HoldsTagsAsRead(inPath);
    const std::string firstPath = fuzz::Folder() + "/first.mtd";
    fuzz::Check(TagFile(ProjectTags()).SaveTagDatabase(firstPath).Ok(), "tag file: what was read cannot be saved");
    const bool savesSame = fuzz::ReadFile(firstPath) == fuzz::ReadFile(inPath);
    fuzz::Check(!holds || savesSame, "tag file: a file found to hold its tags saves to other bytes");
    // A file system of whole seconds cannot tell a rewrite within the second: nothing is
    // found to hold its tags there.
    fuzz::Check(holds || !savesSame || SeeFileAt(inPath).CoarseTimes(),
                "tag file: a file that saves to its own bytes is not found to hold its tags");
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
