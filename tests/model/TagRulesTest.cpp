#include "TagRules.h"
#include "TagTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class TagRulesTest : public ::testing::Test {
protected:
    void SetUp() override { g_DefaultTagDataType = g_DefaultNumericTagDataType = UNSIGNED_INT_16; }
    void TearDown() override { SetUp(); }
};

std::set<uint32_t> Set(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    std::set<uint32_t> s;
    for (auto [a, b] : ranges)
        for (uint32_t i = a; i <= b; ++i)
            s.insert(i);
    return s;
}

// Every address type 0-90 against the category table, written out independently.
TEST_F(TagRulesTest, CategoryAndAllowedDataTypesOfEveryAddressType)
{
    const std::set<uint32_t> cat1 = Set({{1, 13}, {30, 30}, {38, 38}, {45, 45}, {52, 52}, {61, 65},
                                         {67, 71}, {79, 79}, {84, 85}});
    const std::set<uint32_t> cat2 = Set({{15, 16}, {28, 29}, {31, 37}, {39, 44}, {46, 51},
                                         {53, 56}, {66, 66}, {73, 73}});
    const std::set<uint32_t> cat4 = Set({{14, 14}, {17, 19}, {22, 23}, {74, 74}, {77, 78}, {80, 80}});
    const std::vector<uint32_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    for (uint32_t a = 0; a <= 90; ++a) {
        uint32_t expected = 0;
        std::vector<uint32_t> types = all;
        if (cat1.count(a)) {
            expected = 1, types = {0};
        } else if (cat2.count(a)) {
            expected = 2, types = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        } else if (a == 20) {
            expected = 3, types = {1, 2, 3, 4, 5, 6};
        } else if (cat4.count(a)) {
            expected = 4, types = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        } else if (a == 24 || a == 25) {
            expected = 5, types = {12};
        } else if (a == 72 || a == 75 || a == 76) {
            expected = 6, types = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        } else if (a == 26 || a == 27) {
            expected = 7;
        } else if (a == 21 || a == 81 || a == 83) {
            expected = 8, types = {4, 5, 7, 8};
        } else if (a == 82) {
            expected = 9, types = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
        }
        std::vector<uint32_t> got = {99};
        EXPECT_EQ(GetAllowedDataTypes(a, &got), expected) << "address type " << a;
        EXPECT_EQ(got, types) << "address type " << a;
        EXPECT_FALSE(IsDataTypeAllowed(a, NOTHING));
        for (uint32_t t = 0; t <= 13; ++t) {
            const bool listed = std::find(types.begin(), types.end(), t) != types.end();
            EXPECT_EQ(IsDataTypeAllowed(a, t), listed) << a << "/" << t;
        }
    }
}

TEST_F(TagRulesTest, IOTypesOfEveryAddressType)
{
    const std::set<uint32_t> rwOnly = Set({{1, 1}, {4, 6}, {20, 22}, {25, 25}, {29, 31}, {39, 45},
                                           {53, 56}, {68, 71}, {82, 82}});
    const std::set<uint32_t> rwWo = {2, 26, 76, 78};
    const std::set<uint32_t> notSelectable = Set({{1, 1}, {4, 6}, {20, 22}, {29, 31}, {56, 56}, {68, 71}});
    for (uint32_t a = 0; a <= 90; ++a) {
        bool rw = true, ro = true, wo = true;
        GetAllowedIOTypes(a, &rw, &ro, &wo);
        const bool none = a == 0 || (a >= 57 && a <= 60) || a > 85;
        EXPECT_EQ(rw, !none) << a;
        EXPECT_EQ(wo, rwWo.count(a) == 1) << a;
        EXPECT_EQ(ro, !none && !rwOnly.count(a) && !rwWo.count(a)) << a;
        EXPECT_EQ(IsIOTypeAllowed(0, a), rw);
        EXPECT_EQ(IsIOTypeAllowed(1, a), ro);
        EXPECT_EQ(IsIOTypeAllowed(2, a), wo);
        EXPECT_FALSE(IsIOTypeAllowed(3, a));
        EXPECT_EQ(IsNotWriteOnlyCapable(a), rwWo.count(a) == 0) << a;
        EXPECT_EQ(IsIOTypeSelectable(a), notSelectable.count(a) == 0) << a;

        std::string text;
        EXPECT_EQ(GetDefaultIOType(a, &text), 0u);
        EXPECT_EQ(text, none ? "R/W" : ro ? "R/W or ROnly" : wo ? "R/W or WOnly" : "R/W") << a;
    }
    EXPECT_EQ(GetIOTypeName(1), "ROnly");
    EXPECT_EQ(GetIOTypeName(2), "WOnly");
    EXPECT_EQ(GetIOTypeName(7), "R/W");
}

TEST_F(TagRulesTest, DefaultDataTypes)
{
    EXPECT_EQ(GetDefaultDataType(24), uint32_t(ASCII_STRING));
    EXPECT_EQ(GetDefaultDataType(72), uint32_t(UNSIGNED_INT_16));
    EXPECT_EQ(GetDefaultDataType(1), uint32_t(DISCRETE));
    EXPECT_EQ(GetDefaultDataType(57), uint32_t(UNSIGNED_INT_16));

    g_DefaultTagDataType = FLOATING_PT_32;
    g_DefaultNumericTagDataType = SIGNED_INT_32;
    EXPECT_EQ(GetDefaultDataType(15), uint32_t(SIGNED_INT_32));    // types 1-9
    EXPECT_EQ(GetDefaultDataType(14), uint32_t(FLOATING_PT_32));
    EXPECT_EQ(GetDefaultDataType(24), uint32_t(ASCII_STRING));
    g_DefaultNumericTagDataType = FLOATING_PT_32;
    EXPECT_EQ(GetDefaultDataType(15), uint32_t(UNSIGNED_INT_16));
    EXPECT_EQ(GetDefaultDataType(21), uint32_t(UNSIGNED_INT_16));
    EXPECT_EQ(GetDefaultDataType(1), uint32_t(DISCRETE));
    g_DefaultTagDataType = DISCRETE;
    EXPECT_EQ(GetDefaultDataType(24), uint32_t(ASCII_STRING));
}

std::vector<std::string> Texts(const ComboFill& c)
{
    std::vector<std::string> v;
    for (const auto& e : c.entries)
        v.push_back(e.text);
    return v;
}

TEST_F(TagRulesTest, DataTypeCombo)
{
    ComboFill c20 = FillDataTypeCombo(SIGNED_INT_32, 20);
    EXPECT_EQ(Texts(c20), (std::vector<std::string>{"SIGNED_INT_16", "SIGNED_INT_32",
                                                    "UNSIGNED_INT_16", "UNSIGNED_INT_32"}));
    EXPECT_TRUE(c20.enabled);
    EXPECT_EQ(c20.selected, 1);
    EXPECT_EQ(c20.entries[2].data, uint32_t(UNSIGNED_INT_16));

    ComboFill c24 = FillDataTypeCombo(15, 24);
    EXPECT_EQ(Texts(c24), std::vector<std::string>{"ASCII_STRING"});
    EXPECT_FALSE(c24.enabled);
    EXPECT_EQ(c24.selected, 0);

    // A type that is not a data type selects the default, then the numeric default.
    ComboFill c15 = FillDataTypeCombo(15, 15);
    EXPECT_EQ(c15.entries[c15.selected].text, "UNSIGNED_INT_16");
    g_DefaultTagDataType = DISCRETE;
    g_DefaultNumericTagDataType = BCD_INT_16;
    c15 = FillDataTypeCombo(15, 15);
    EXPECT_EQ(c15.entries[c15.selected].text, "BCD_INT_16");
    g_DefaultNumericTagDataType = FLOATING_PT_32;
    c15 = FillDataTypeCombo(15, 15);
    EXPECT_EQ(c15.selected, 0);
}

TEST_F(TagRulesTest, DataTypeFromComboText)
{
    EXPECT_EQ(GetDataTypeFromCombo(" BCD_INT_16 "), uint32_t(BCD_INT_16));
    EXPECT_EQ(GetDataTypeFromCombo("NOTHING"), uint32_t(DISCRETE));
    EXPECT_EQ(GetDataTypeFromCombo(""), uint32_t(DISCRETE));
    EXPECT_EQ(GetDataTypeFromCombo("bcd_int_16"), uint32_t(DISCRETE));
    EXPECT_TRUE(IsStringTypeInCombo("ASCII_STRING"));
    EXPECT_FALSE(IsStringTypeInCombo("DISCRETE"));
}

} // namespace
