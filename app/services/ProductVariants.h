#pragma once

#include <cstdint>
#include <string>

// One product variant of the program.
struct PRODUCT_VARIANT {
    const char* productName;      // program name, window title, registry product key
    const char* registryCompany;  // company key of the settings profile
    uint32_t resourceId;          // menu and document-template resource id
    uint32_t splashBitmap;        // splash bitmap id
    uint32_t deviceType;          // the variant's DEVICE_TYPE
    const char* companyFullName;  // shown in the About sheet
    const char* webAddress;       // shown in the About sheet
};

inline constexpr int kProductVariantCount = 4;
extern const PRODUCT_VARIANT g_ProductVariants[kProductVariantCount];
inline constexpr int kRunningProductVariant = 3;  // this build runs as "Lumicade"

// The variant this build runs as.
const PRODUCT_VARIANT& RunningProductVariant();

// The product name of the first variant of `type` (0: the current device type); "" when none.
void GetProductNameForDevice(std::string& out, uint8_t type);
