#include "TagFileFixture.h"

#include "FakePlcServices.h"
#include "TagSort.h"

#include <algorithm>
#include <random>

using Names_t = std::vector<std::string>;

class TagSortTest : public RealPlcTest {
protected:
    // Dogwood orders by PLC id, area, offset, bit: COIL, R2, R5, R21.
    void AddTags() {
        ASSERT_TRUE(Select(20, 8, 44, 1));
        AddPlc(TAG_KIND_PLC1, 2, "R5", UNSIGNED_INT_16, "40005");
        Add(TAG_KIND_INTERNAL, 7, "ZONE", UNSIGNED_INT_16);
        Add(TAG_KIND_EXPRESSION, 9, "SUM", SIGNED_INT_32);
        AddPlc(TAG_KIND_PLC1, 3, "COIL", DISCRETE, "1");
        Add(TAG_KIND_INTERNAL, 5, "alpha", DISCRETE);
        AddPlc(TAG_KIND_PLC1, 1, "R21", UNSIGNED_INT_16, "2-40001");
        Add(TAG_KIND_EXPRESSION, 8, "AVG", SIGNED_INT_32);
        AddPlc(TAG_KIND_PLC2, 10, "W", UNSIGNED_INT_32, "3-150");
        Add(TAG_KIND_INTERNAL, 6, "Mid", FLOATING_PT_32);
        AddPlc(TAG_KIND_PLC1, 4, "R2", FLOATING_PT_32, "40002");
    }
};

struct SortCase {
    const char* key;
    bool ascending;
    Names_t order;
};

TEST_F(TagSortTest, EachKeyBothWays) {
    AddTags();
    const Names_t inserted = Names();
    const SortCase cases[] = {
        {"TagAddress",
         true,
         {"Mid", "ZONE", "alpha", "COIL", "R2", "R5", "R21", "W", "AVG", "SUM"}},
        {"TagAddress",
         false,
         {"SUM", "AVG", "W", "R21", "R5", "R2", "COIL", "alpha", "ZONE", "Mid"}},
        {"TagName", true, {"AVG", "COIL", "Mid", "R2", "R21", "R5", "SUM", "W", "ZONE", "alpha"}},
        {"TagName", false, {"alpha", "ZONE", "W", "SUM", "R5", "R21", "R2", "Mid", "COIL", "AVG"}},
        {"TagIndex", true, {"alpha", "Mid", "ZONE", "R21", "R5", "COIL", "R2", "W", "AVG", "SUM"}},
        {"TagIndex", false, {"AVG", "SUM", "W", "R21", "R5", "COIL", "R2", "alpha", "Mid", "ZONE"}},
        {"TagDataType",
         true,
         {"alpha", "ZONE", "Mid", "COIL", "R5", "R21", "R2", "W", "AVG", "SUM"}},
        {"TagDataType",
         false,
         {"SUM", "AVG", "W", "R2", "R21", "R5", "COIL", "Mid", "ZONE", "alpha"}},
        {"Other", true, {"ZONE", "alpha", "Mid", "R5", "COIL", "R21", "R2", "W", "SUM", "AVG"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.ascending ? " ascending" : " descending"));
        // Start each sort from the inserted order.
        std::sort(ProjectTags().begin(), ProjectTags().end(), [&](const auto& a, const auto& b) {
            return std::find(inserted.begin(), inserted.end(), a->name) <
                   std::find(inserted.begin(), inserted.end(), b->name);
        });
        TagDatabase tags{ProjectTags()};
        ShowModelMessages(tags.SortTags(c.key, false, c.ascending));
        EXPECT_EQ(Names(), c.order);
    }
}

TEST_F(TagSortTest, WithoutThePlugInOnlyTheKindsAreGrouped) {
    AddTags();
    LoadPlcSet(m_plcs, 0, 0, 0, 0);
    TagDatabase tags{ProjectTags()};
    ShowModelMessages(tags.SortTags("TagAddress", false, true));
    EXPECT_EQ(Names(),
              (Names_t{"ZONE", "alpha", "Mid", "R5", "COIL", "R21", "R2", "W", "SUM", "AVG"}));
    // The working copy sorts on its own.
    tags.LoadWorkingCopy();
    ShowModelMessages(tags.SortTags("TagName", true, false));
    EXPECT_EQ(tags.WorkingCopy().front()->name, "alpha");
    EXPECT_EQ(ProjectTags().front()->name, "ZONE");
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST(TagSortArray, AnInconsistentPlugInOrderStaysInsideTheArray) {
    std::mt19937 random(7);
    struct Lying : FakePlcServices {
        std::mt19937* random = nullptr;
        int CompareAddresses(const PLC_ADDRESS_KEY&, const PLC_ADDRESS_KEY&, int) override {
            return static_cast<int>((*random)() % 3) - 1;
        }
    } lying;
    lying.random = &random;
    SetTagAddressService(&lying);
    std::vector<std::unique_ptr<Tag>> owned;
    std::vector<Tag*> tags;
    for (int i = 0; i < 500; ++i) {
        owned.push_back(std::make_unique<Tag>());
        owned.back()->kind = TAG_KIND_PLC1;
        owned.back()->index = static_cast<uint32_t>(i + 1);
        tags.push_back(owned.back().get());
    }
    ShowModelMessages(SortTagArray("TagAddress", true, tags, 1));
    SetTagAddressService(nullptr);
    std::vector<uint32_t> indexes;
    for (const Tag* tag : tags)
        indexes.push_back(tag->index);
    std::sort(indexes.begin(), indexes.end());
    for (uint32_t i = 0; i < indexes.size(); ++i)
        ASSERT_EQ(indexes[i], i + 1);
}
