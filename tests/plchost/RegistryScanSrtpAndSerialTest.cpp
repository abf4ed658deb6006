#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

// The SRTP, S7-200, Remote I/O and Memobus plug-ins are found by the scan under their own
// names and codes, and the SRTP ones also under their second manufacturer name.
TEST(RegistryScan, FindsTheSrtpAndSerialPlugins)
{
    PluginFolder folder("scan-srtp-serial");
    for (const char* name : {"Cypress", "Hazel", "Maple", "Pine", "Quince"})
        ASSERT_TRUE(folder.AddReal(name)) << name;
    ScriptedPrompter prompts;

    PluginRegistry registry;
    const struct {
        uint8_t mfg;
        uint8_t model;
        const char* plcName;
        const char* secondName;
        const char* file;
    } expected[] = {
        {20, 10, "Ethernet Drivers GE SRTP - Rev E", "GE", "Cypress.so"},
        {20, 18, "Ethernet Drivers GE SRTP RED - Rev A", "GE", "Hazel.so"},
        {1, 3, "Allen-Bradley  Remote I/O - Rev i", "", "Maple.so"},
        {5, 3, "Siemens  S7_200- Rev E", "", "Pine.so"},
        {43, 2, "Yaskawa Memobus Native Addressing- Rev A", "", "Quince.so"},
    };
    ASSERT_EQ(registry.GetEntries().size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.plcName);
        const PLC_DLL_LIST* found = nullptr;
        for (const PLC_DLL_LIST& entry : registry.GetEntries())
            if (entry.mfgCode == e.mfg && entry.modelCode == e.model)
                found = &entry;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->plcName, e.plcName);
        EXPECT_EQ(found->manufacturerNames[1], e.secondName);
        EXPECT_EQ(found->dllPath, folder.DllFolder() + e.file);
    }
    EXPECT_EQ(prompts.Count(), 0u);
}

} // namespace
