// The read-back tag image (".$ap") of a marquee: the first four bytes are the PLC codes the
// image is read with (PLC 1 maker and model, PLC 2 maker and model), the rest the image.
#include "FuzzSupport.h"
#include "TagDialogUtilities.h"
#include "TagList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    ResetTagServiceGlobals();
    uint8_t codes[4] = {0, 0, 0, 0};
    const size_t head = size < 4 ? size : 4;
    for (size_t i = 0; i < head; ++i)
        codes[i] = data[i];
    CTagDialogUtilities tags;
    tags.LoadTagDatabase(fuzz::WriteFile("in.$ap", fuzz::Bytes(data + head, size - head)), true,
                         codes);
    ResetTagServiceGlobals();
    return 0;
}
