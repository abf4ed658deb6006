// Firmware and marquee-side driver files as the program reads them before a transfer: their
// revision (from the first S2 or S3 record; a driver file's is read to the end only when its
// name says ".plc") and the frames that carry them, whose data is the file's bytes in order.
#include "CommandSet.h"
#include "FirmwareRevision.h"
#include "FuzzSupport.h"
#include "SRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string bytes(fuzz::Bytes(data, size));
    const std::string path = fuzz::WriteFile("in.s28", bytes);
    const uint8_t revision8 = courier::GetSRecordFileRevision(path.c_str());
    (void)courier::GetDriverFileRevision(path.c_str());
    const std::string driver = fuzz::WriteFile("in.plc", bytes);
    fuzz::Check(courier::GetDriverFileRevision(driver.c_str()) == revision8,
                "firmware: a driver file's revision is not its first data record's");
    const std::string revision = FirmwareRevisionText(path, 0);
    fuzz::Check(revision.empty() || revision.size() >= 3, "firmware: a revision text is cut");

    std::string carried;
    for (const std::vector<uint8_t>& frame : BuildFirmwareFrames(bytes)) {
        fuzz::Check(frame.size() == kFirmwareFrameSize, "firmware: a frame of another size");
        fuzz::Check(frame[2] <= kFirmwareDataSize, "firmware: a frame holds too much");
        carried.append(reinterpret_cast<const char*>(frame.data()) + 3, frame[2]);
    }
    fuzz::Check(carried == bytes, "firmware: the frames do not carry the file");
    return 0;
}
