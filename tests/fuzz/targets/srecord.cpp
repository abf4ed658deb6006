// S-record files (drivers and firmware sent to the marquee): every record checked, and the
// blocks add up to the data byte count.
#include "FuzzSupport.h"
#include "SRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    courier::SRecordImage image;
    std::string error;
    if (courier::ParseSRecords(fuzz::Bytes(data, size), image, error)) {
        uint32_t total = 0;
        for (const auto& block : image.blocks)
            total += uint32_t(block.bytes.size());
        fuzz::Check(total == image.dataBytes, "srecord: the data byte count is not the blocks'");
    }
    return 0;
}
