#include "PlcFamilies.h"

#include <iterator>

namespace {

constexpr unsigned kNoMarquee = 0;
constexpr unsigned kPlain = 0;
constexpr const char* kSameMaker = nullptr;
constexpr const char kRockwell[] = "Allen-Bradley/Rockwell Automation";
constexpr const char kAutomationDirect[] = "Automation Direct";

// Every PLC family the program knows. Ethernet families need a marquee with built-in Ethernet;
// serial families run on every marquee; the option-card families only on the older models,
// which carry the option card. The families without a plug-in of this system are those a
// marquee may report or an older project may name.
const PlcFamily kPlcFamilies[] = {
    // Ethernet plug-ins
    {"Alder", 41, 1, kNewerMarquees, kControlLogixFamily, kSameMaker},
    {"Birch", 20, 7, kNewerMarquees, kEthernetFamily | kControlLogixFamily, kRockwell},
    {"Dogwood", 20, 8, kNewerMarquees, kEthernetFamily, "Modicon/Schneider"},
    {"Aspen", 31, 9, kNewerMarquees, kEthernetFamily, kAutomationDirect},
    {"Cypress", 20, 10, kNewerMarquees, kEthernetFamily, "GE"},
    {"Hazel", 20, 18, kNewerMarquees, kEthernetFamily, "GE"},
    {"Holly", 20, 11, kNewerMarquees, kEthernetFamily | kCorbitTcpFamily, "QRL"},
    {"Holly (second model code)", 20, 14, kNewerMarquees, kEthernetFamily | kCorbitTcpFamily,
     "QRL"},
    {"Juniper", 5, 5, kNewerMarquees, kEthernetFamily, "Siemens"},
    {"Larch", 20, 9, kNewerMarquees, kEthernetFamily, kAutomationDirect},
    // Serial plug-ins
    {"Cedar", 1, 13, kAllMarquees, kControlLogixFamily, kSameMaker},
    {"Ginkgo", 31, 8, kAllMarquees, kPlain, kSameMaker},
    {"Maple", 1, 3, kAllMarquees, kPlain, kSameMaker},
    {"Oak", 1, 1, kAllMarquees, kPlain, kSameMaker},
    {"Pine", 5, 3, kAllMarquees, kPlain, kSameMaker},
    {"Quince", 43, 2, kAllMarquees, kPlain, kSameMaker},
    {"Rowan", 32, 2, kAllMarquees, kPlain, kSameMaker},
    {"Spruce", 48, 1, kAllMarquees, kPlain, kSameMaker},
    {"Teak", 31, 7, kAllMarquees, kPlain, kSameMaker},
    {"Willow", 44, 1, kAllMarquees, kPlain, kSameMaker},
    {"Yew", 20, 6, kAllMarquees, kCorbitSerialFamily, kSameMaker},
    {"Yew (second model code)", 20, 12, kAllMarquees, kCorbitSerialFamily, kSameMaker},
    // Ethernet option card families
    {"DirectLogic option card", 33, 1, kOlderMarquees, kOptionCardFamily, "DirectLogic"},
    {"Automation Direct option card", 33, 2, kOlderMarquees, kOptionCardFamily,
     "Automation direct"},
    {"Think-n-Do option card", 34, 2, kOlderMarquees, kOptionCardFamily, kSameMaker},
    // Families without a plug-in of this system
    {"ControlLogix gateway", 49, 1, kNoMarquee, kControlLogixFamily, kSameMaker},
    {"Ethernet ControlLogix 15", 20, 15, kNoMarquee, kEthernetFamily | kControlLogixFamily,
     kSameMaker},
    {"Ethernet ControlLogix 16", 20, 16, kNoMarquee, kEthernetFamily | kControlLogixFamily,
     kSameMaker},
    {"Automation Direct Ethernet", 31, 6, kNoMarquee, kEthernetFamily, kAutomationDirect},
    {"Allen-Bradley 37/1", 37, 1, kNoMarquee, kPlain, kRockwell},
    {"Allen-Bradley 37/2", 37, 2, kNoMarquee, kPlain, kRockwell},
    {"Siemens 37/3", 37, 3, kNoMarquee, kPlain, "Siemens"},
    {"Allen-Bradley 37/4", 37, 4, kNoMarquee, kPlain, kRockwell},
    {"Siemens 37/5", 37, 5, kNoMarquee, kPlain, "Siemens"},
};

} // namespace

const PlcFamily* FindPlcFamily(uint8_t mfg, uint8_t model)
{
    for (const auto& row : kPlcFamilies)
        if (row.mfg == mfg && row.model == model)
            return &row;
    return nullptr;
}

bool PlcFamilyHas(uint8_t mfg, uint8_t model, unsigned traits)
{
    const PlcFamily* row = FindPlcFamily(mfg, model);
    return row && (row->traits & traits) == traits;
}

#ifdef LUMICADE_TEST_SEAMS
const PlcFamily* PlcFamilies(int& count)
{
    count = static_cast<int>(std::size(kPlcFamilies));
    return kPlcFamilies;
}
#endif
