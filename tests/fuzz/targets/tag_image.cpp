// The read-back tag image (".$ap") of a marquee, read with the PLCs it names through the
// real plug-ins: byte 0 picks PLC 1 and byte 1 PLC 2 (or none, the value after the last
// plug-in) among the plug-ins, the rest is the image; the read's check of a reply sees it
// first.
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
    if (size < 2)
        return 0;
    ResetTagServiceGlobals();
    const int first = data[0] % fuzz::kFuzzPlcCount;
    const int second = data[1] % (fuzz::kFuzzPlcCount + 1);
    const bool two = second < fuzz::kFuzzPlcCount;
    const uint8_t codes[4] = {host.Mfg(first), host.Model(first),
                              uint8_t(two ? host.Mfg(second) : 0),
                              uint8_t(two ? host.Model(second) : 0)};
    // The read's check of the reply walks the same records with the image's own sizes.
    (void)IsWholeMarqueeTagImage(std::vector<uint8_t>(data + 2, data + size));
    fuzz::InputReport report;
    TagFile(ProjectTags()).LoadTagDatabase(fuzz::WriteFile("in.$ap", fuzz::Bytes(data + 2, size - 2)), true, codes,
                              report);
    host.Forget();
    ResetTagServiceGlobals();
    return 0;
}
