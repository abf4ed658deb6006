// The marquee database (".grp"): what is read is written and reads back to the same bytes;
// every entry's address text is formed as the lists show it.
#include "FuzzSupport.h"
#include "MarqueeDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    std::vector<MarqueeComGroup> table;
    ParseMarqueeGroupFile(fuzz::Bytes(data, size), &table);
    for (const MarqueeComGroup& entry : table)
        (void)entry.GetAddressText(table);

    const std::string first = BuildMarqueeGroupFile(table);
    std::vector<MarqueeComGroup> again;
    fuzz::Check(ParseMarqueeGroupFile(first, &again),
                "marquee groups: a written file does not read back whole");
    fuzz::Check(BuildMarqueeGroupFile(again) == first,
                "marquee groups: writing what was read back gives other bytes");
    return 0;
}
