// PLC addresses as the user types them, checked by the plug-in of the PLC, loaded from its
// .so as the program does (byte 0: the plug-in, in the order of fuzz::kFuzzPlugins; byte 1:
// the data type; byte 2: the address type; the rest: the address text). An address a
// plug-in accepts is written back from its bytes, and that text is accepted again with the
// same bytes.
#include "FuzzSupport.h"
#include "InputReport.h"
#include "PluginHost.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "TagTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    static fuzz::PluginHost host;
    if (size < 3)
        return 0;
    if (!host.Select(data[0] % fuzz::kFuzzPlcCount))
        fuzz::Finding("plug-in: cannot be selected");
    const uint32_t dataType = data[1] % 13;
    const uint32_t addressType = 1 + data[2] % 85;
    std::string address(fuzz::Bytes(data + 3, size - 3));
    std::vector<uint8_t> bytes;
    uint32_t ioType = 0;
    fuzz::InputReport report;
    if (TagAddressCheck().ValidateAddress(address, dataType, &bytes, &ioType, addressType, 2, 1, false,
                                          report) != ADDRESS_VALID)
        return 0;
    const std::string rebuilt =
        TagAddressCheck().RebuildAddressText(1, bytes, dataType == DISCRETE, report);
    fuzz::Check(!rebuilt.empty(), "plug-in: accepted address bytes give no text");
    std::string again = rebuilt;
    std::vector<uint8_t> bytesAgain;
    uint32_t ioAgain = 0;
    fuzz::Check(TagAddressCheck().ValidateAddress(again, dataType, &bytesAgain, &ioAgain, addressType, 2, 1,
                                     false, report) == ADDRESS_VALID,
                "plug-in: the text written from accepted bytes is refused");
    fuzz::Check(bytesAgain == bytes, "plug-in: the written text reads back to other bytes");
    return 0;
}
