// Think-n-Do map files: read for PLC 1 and PLC 2 into a working copy.
#include "FuzzSupport.h"
#include "TagDialogUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    ResetTagServiceGlobals();
    const std::string path = fuzz::WriteFile("in.map", fuzz::Bytes(data, size));
    CTagDialogUtilities tags;
    std::string log;
    const ModelResult read = tags.ReadMapFile(path, &log, size > 0 && (data[0] & 1) ? 2 : 1);
    fuzz::Check(read || !read.Messages().empty() || path.empty(),
                "map file: a refusal without its message");
    tags.AddWorkingCopyToDatabase(&log);
    ResetTagServiceGlobals();
    return 0;
}
