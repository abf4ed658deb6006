#include "ProductVariants.h"

#include "AppGlobals.h"

const PRODUCT_VARIANT g_ProductVariants[kProductVariantCount] = {
    {"Glowrail", "Balvet", 128, 102, 14, "Balvet Technology, L.P.", "www.balvet.example"},
    {"Skyvane Marquee", "Balvet", 160, 151, 15, "Quorvel Automation, Inc.",
     "www.quorvel.example"},
    {"Stormline", "Balvet", 840, 168, 208, "Balvet Technology, L.P.", "www.balvet.example"},
    {"Lumicade", "Orvenko", 840, 185, 209, "Orvenko", "www.orvenko.example"},
};

const PRODUCT_VARIANT& RunningProductVariant()
{
    return g_ProductVariants[kRunningProductVariant];
}

void GetProductNameForDevice(std::string& out, uint8_t type)
{
    if (type == 0)
        type = g_byDeviceType;
    out.clear();
    for (const PRODUCT_VARIANT& v : g_ProductVariants) {
        if (v.deviceType == type) {
            out = v.productName;
            return;
        }
    }
}
