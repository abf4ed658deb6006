#pragma once

// The plug-ins the fuzz targets load, by name.

namespace fuzz {

// Every plug-in, in the order a target's selector byte picks them (stored inputs rely on the
// order: new plug-ins go at the end).
inline constexpr const char* kFuzzPlugins[] = {
    "Dogwood", "Willow", "Rowan",   "Spruce", "Teak",   "Alder", "Aspen",
    "Birch",   "Cedar",  "Cypress", "Ginkgo", "Hazel",  "Holly", "Juniper",
    "Larch",   "Maple",  "Oak",     "Pine",   "Quince", "Yew",
};
inline constexpr int kFuzzPlcCount = int(sizeof kFuzzPlugins / sizeof kFuzzPlugins[0]);

} // namespace fuzz
