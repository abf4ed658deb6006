// Think-n-Do map files: read for PLC 1 and PLC 2 into a working copy.
#include "FuzzSupport.h"
#include "TagFile.h"
#include "TagDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    ResetTagServiceGlobals();
    const std::string path = fuzz::WriteFile("in.map", fuzz::Bytes(data, size));
    std::string log;
    TagFile file(ProjectTags());
    const ModelResult read = file.ReadMapFile(path, &log, size > 0 && (data[0] & 1) ? 2 : 1);
    fuzz::Check(read || !read.Messages().empty() || path.empty(),
                "map file: a refusal without its message");
    file.AddMapTagsToDatabase(&log);
    ResetTagServiceGlobals();
    return 0;
}
