// The information block a marquee returns (44 bytes, cut or padded with zeros): stored as
// the read does, then shown in the "Marquee Information" window and asked whether the
// marquee keeps tag initial values.
#include "AppGlobals.h"
#include "CommandSet.h"
#include "MarqueeInfoDialog.h"
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "MarqueeInfo.h"
#include "ReadBackFiles.h"

#include <QLineEdit>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    fuzz::Gui();
    uint8_t block[sizeof(MARQUEE_INFO)] = {};
    if (size > 0) // an empty input may come as a null pointer
        std::memcpy(block, data, std::min(size, sizeof block));
    std::memcpy(&g_MarqueeInfo, block, sizeof block);
    // As the read stores it: a marquee that reports type 1 is kept as its own type.
    if (g_MarqueeInfo.byDeviceType == 1)
        g_MarqueeInfo.byDeviceType = DEVICE_TYPE_STORMLINE;
    (void)MarqueeKeepsInitialValues();
    MarqueeInfoDialog window;
    (void)window.Field("m_strProductType")->text();
    return 0;
}
