#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Readers on several threads start while the scan thread runs: each waits for it and sees
// the whole registry, never a part of it.
TEST(ScanThread, ConcurrentReadersSeeTheFinishedScan)
{
    PluginFolder folder("threads");
    ASSERT_TRUE(folder.AddReal("Dogwood"));
    for (const char* fixture : {"FixCorbit", "FixCorbitTcp", "FixRevB", "FixRevC", "FixNoDetails"})
        ASSERT_TRUE(folder.AddFixture(fixture));
    const std::size_t expected = 4 + (folder.AddReal("Willow") ? 1 : 0);

    ScriptedPrompter prompts;
    PluginRegistry registry;
    registry.StartScanThread();
    std::atomic<int> good{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 6; ++i) {
        readers.emplace_back([&registry, &good, expected, i] {
            bool ok = i % 2 ? registry.FindByCodes(20, 8) != nullptr
                            : registry.GetEntries().size() == expected;
            if (ok)
                ++good;
        });
    }
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(good.load(), 6);
    EXPECT_EQ(registry.GetEntries().size(), expected);
    // A second start does nothing.
    registry.StartScanThread();
    EXPECT_EQ(registry.GetEntries().size(), expected);
    EXPECT_EQ(prompts.Count(), 0u);
}

} // namespace
