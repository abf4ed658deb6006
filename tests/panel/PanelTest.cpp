#include "Panel.h"
#include "PlcFamilies.h"

#include <gtest/gtest.h>

namespace {

struct Family {
    const char* name;
    uint8_t mfg;
    uint8_t model;
    bool ethernet;
};

// The PLC families of the twenty plug-ins.
const Family kPlugins[] = {
    {"Alder", 41, 1, true},   {"Birch", 20, 7, true},   {"Dogwood", 20, 8, true},
    {"Aspen", 31, 9, true},   {"Cypress", 20, 10, true}, {"Hazel", 20, 18, true},
    {"Holly", 20, 11, true},  {"Juniper", 5, 5, true},  {"Larch", 20, 9, true},
    {"Cedar", 1, 13, false},  {"Ginkgo", 31, 8, false}, {"Maple", 1, 3, false},
    {"Oak", 1, 1, false},     {"Pine", 5, 3, false},    {"Quince", 43, 2, false},
    {"Rowan", 32, 2, false},  {"Spruce", 48, 1, false}, {"Teak", 31, 7, false},
    {"Willow", 44, 1, false}, {"Yew", 20, 6, false},
};

TEST(PanelSupport, EveryPluginFamilyRunsOnTheNewerModels)
{
    Panel panel(1);
    for (const auto& f : kPlugins)
        for (uint8_t type : {208, 209, 210})
            EXPECT_TRUE(panel.CheckforDllSupport(f.mfg, f.model, type, 1))
                << f.name << " on " << int(type);
}

TEST(PanelSupport, OlderModelsTakeSerialFamiliesOnly)
{
    Panel panel(1);
    for (const auto& f : kPlugins)
        for (uint8_t type : {14, 15})
            EXPECT_EQ(panel.CheckforDllSupport(f.mfg, f.model, type, 1), !f.ethernet)
                << f.name << " on " << int(type);
}

TEST(PanelSupport, UnknownFamilyTypeOrIndexIsRefused)
{
    Panel panel(1);
    EXPECT_FALSE(panel.CheckforDllSupport(99, 1, 209, 1));
    EXPECT_FALSE(panel.CheckforDllSupport(44, 1, 77, 1));
    EXPECT_FALSE(panel.CheckforDllSupport(44, 1, 209, 0));
}

TEST(PanelSupport, OptionCardFamilies)
{
    Panel panel(1);
    EXPECT_TRUE(panel.IsOptionCardDriverPLC(33, 1));
    EXPECT_TRUE(panel.IsOptionCardDriverPLC(34, 2));
    EXPECT_FALSE(panel.IsOptionCardDriverPLC(20, 8));
    EXPECT_TRUE(panel.CheckforDllSupport(33, 2, 14, 1));
    EXPECT_FALSE(panel.CheckforDllSupport(33, 2, 209, 1));
}

TEST(PanelRevisions, Order)
{
    Panel panel(1);
    struct Case {
        uint8_t a, subA, b, subB;
        int sign;
    } cases[] = {
        {'B', 0, 'C', 0, -1}, {'C', 0, 'B', 0, 1}, {'C', 0, 'C', 0, 0},
        {'c', 0, 'C', 0, 0},  {'a', 0, 'B', 0, -1}, {0x41, 0, 0x42, 0, -1},
        {'E', 1, 'E', 2, -1}, {7, 0, 3, 0, 1},
    };
    for (const auto& c : cases) {
        int r = panel.CompareRevisions(c.a, c.subA, c.b, c.subB);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << int(c.a) << " vs " << int(c.b);
    }
}

TEST(PanelOptionBoards, NamesAndValidity)
{
    Panel panel(1);
    std::string name;
    panel.GetOptionBoardName(0, '0', name);
    EXPECT_EQ(name, "None");
    EXPECT_FALSE(panel.IsValidOptionBoardID(0));
    panel.GetOptionBoardName(1, 'A', name);
    EXPECT_EQ(name, "Ethernet Option Card");
    EXPECT_TRUE(panel.IsValidOptionBoardID(1));
    panel.GetOptionBoardName(200, 'A', name);
    EXPECT_EQ(name, "Unknown");
    EXPECT_FALSE(panel.IsValidOptionBoardID(200));
}

TEST(PanelMarquee, KnownAndUnknownPanels)
{
    PanelMarquee marquee;
    PANELDETAILSMARQUEE details;
    InitPanelDetails(details);
    EXPECT_EQ(details.rows, 8);
    EXPECT_EQ(details.columns, 80);
    EXPECT_EQ(details.paintFlag, 1);
    ASSERT_TRUE(marquee.GetPanelDetails("GRD2700", "Generic GRD (Tricolor) Slave", details));
    EXPECT_EQ(details.rows, 4);
    EXPECT_EQ(details.columns, 20);

    PANELDETAILSMARQUEE other;
    EXPECT_FALSE(marquee.GetPanelDetails("GRD9999", "Nothing", other));
    EXPECT_EQ(other.rows, 8);
}

} // namespace

// A second row for a family would never be read: the first row with its codes wins.
TEST(PlcFamilyTable, EachFamilyHasOneRowAndAName)
{
    int count = 0;
    const PlcFamily* rows = PlcFamilies(count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_NE(std::string(rows[i].name), "");
        EXPECT_EQ(FindPlcFamily(rows[i].mfg, rows[i].model), &rows[i]) << rows[i].name;
    }
}

// The treatments read from the table, family by family.
TEST(PlcFamilyTable, TraitsOfNamedFamilies)
{
    struct Case {
        uint8_t mfg, model;
        unsigned traits;
        bool has;
    } cases[] = {
        {20, 8, kEthernetFamily, true},       {31, 8, kEthernetFamily, false},
        {41, 1, kEthernetFamily, false},      {41, 1, kControlLogixFamily, true},
        {20, 16, kEthernetFamily | kControlLogixFamily, true},
        {20, 12, kCorbitSerialFamily, true},  {20, 14, kCorbitTcpFamily, true},
        {34, 2, kOptionCardFamily, true},     {34, 1, kOptionCardFamily, false},
        {99, 9, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlcFamilyHas(c.mfg, c.model, c.traits), c.has)
            << int(c.mfg) << "/" << int(c.model);
}
