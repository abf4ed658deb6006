// The program's side of a plug-in's address rebuild: what the plug-in is handed and what
// comes back, through the rebuild looked up per call and the one bound for a whole load.
#include "AppServices.h"
#include "ModelMessages.h"
#include "PlcDetailsList.h"
#include "PlcHostFixture.h"
#include "PlcTagServices.h"
#include "PluginRegistry.h"
#include "TagPlcServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A fixture plug-in (63/1, address size 3) whose rebuild reports what its record held.
class AddressRebuildTest : public ::testing::Test {
protected:
    AddressRebuildTest() : m_folder("rebuild")
    {
        m_ok = m_folder.AddFixture("FixRebuild");
        g_PluginRegistry.ResetForTests();
        m_ok = m_ok && ReportModelResult(m_plcs.LoadPlcs(63, 1, 0, 0));
    }
    ~AddressRebuildTest() override
    {
        m_plcs.RemoveAllPlcs();
        g_PluginRegistry.ResetForTests();
    }

    PluginFolder m_folder;
    bool m_ok = false;
    PlcDetailsList m_plcs;
};

struct RebuildCase {
    std::vector<uint8_t> bytes;
    bool discrete;
    int result;
    std::string text;  // without the padding
};

// Calls made one after another, each after a call that left its text and record fields
// written: every call starts from a clear record and an empty text, whatever came before.
TEST_F(AddressRebuildTest, EachCallStartsFromAClearRecordAndAnEmptyText)
{
    ASSERT_TRUE(m_ok);
    const RebuildCase cases[] = {
        {{1, 0x12, 0x34}, false, PLUGIN_CALL_DONE, "1234 bit 0 io 0 validated 0"},
        {{2, 0, 0}, false, PLUGIN_CALL_DONE, ""},  // accepted, no text written
        {{1, 0xAB, 0xCD}, true, PLUGIN_CALL_DONE, "ABCD bit 1 io 0 validated 0"},
        {{1, 0x01}, false, PLUGIN_CALL_DONE, "0100 bit 0 io 0 validated 0"},  // short: padded
        {{9, 0, 0}, false, PLUGIN_CALL_REFUSED, ""},
        {{1, 0x55, 0x66}, false, PLUGIN_CALL_DONE, "5566 bit 0 io 0 validated 0"},
        {{2, 0, 0}, true, PLUGIN_CALL_DONE, ""},
    };
    PlcTagServices services(&m_plcs);
    for (const bool bound : {false, true}) {
        if (bound) {
            ASSERT_TRUE(services.BindAddressRebuild(1));
        }
        for (size_t i = 0; i < std::size(cases); ++i) {
            const RebuildCase& c = cases[i];
            std::string text = "left over";
            const int result =
                bound ? services.RebuildBoundAddress(1, c.bytes.data(), c.bytes.size(),
                                                     c.discrete, &text)
                      : services.RebuildAddress(1, c.bytes.data(), c.bytes.size(), c.discrete,
                                                &text);
            EXPECT_EQ(result, c.result) << "bound " << bound << ", call " << i;
            const size_t end = text.find_last_not_of(' ');
            EXPECT_EQ(text.substr(0, end == std::string::npos ? 0 : end + 1), c.text)
                << "bound " << bound << ", call " << i;
            if (!c.text.empty()) {
                EXPECT_EQ(text.size(), size_t(PLC_ADDRESS_TEXT_SIZE - 1)) << i;
            }
        }
    }
    services.ClearAddressRebuild();
}

} // namespace
