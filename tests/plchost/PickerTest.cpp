#include "AppGlobals.h"
#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "PlcPickerCombos.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> Texts(const PlcComboData& combo)
{
    std::vector<std::string> texts;
    for (const auto& item : combo.items)
        texts.push_back(item.text);
    return texts;
}

// Dogwood (Ethernet, 20/8) with driver files, the maker's serial (20/12) and TCP (20/14)
// fixtures, and a family that no marquee supports (60/1).
class PickerTest : public ::testing::Test {
protected:
    PickerTest() : m_folder("picker")
    {
        m_ok = m_folder.AddReal("Dogwood") && m_folder.AddFixture("FixCorbit") &&
               m_folder.AddFixture("FixCorbitTcp") && m_folder.AddFixture("FixRevC");
        m_folder.AddDriverFile("5206", "Dogwood.plc", 0x41);
        m_folder.AddDriverFile("5206", "Dogwood[2].plc", 0x42);
        m_oldType = g_byDeviceType;
        g_byDeviceType = 209;
    }
    ~PickerTest() override { g_byDeviceType = m_oldType; }

    int IndexOf(uint8_t mfg, uint8_t model)
    {
        const auto& entries = m_registry.GetEntries();
        for (int i = 0; i < static_cast<int>(entries.size()); ++i)
            if (entries[i].mfgCode == mfg && entries[i].modelCode == model)
                return i;
        return -1;
    }

    PluginFolder m_folder;
    bool m_ok = false;
    uint8_t m_oldType = 0;
    PluginRegistry m_registry;
};

TEST_F(PickerTest, ManufacturersOfUsablePluginsSortedOnce)
{
    ASSERT_TRUE(m_ok);
    PlcComboData makers;
    m_registry.FillManufacturerCombo(&makers, 1);
    EXPECT_EQ(Texts(makers),
              (std::vector<std::string>{"Ethernet Drivers", "Modicon/Schneider", "QRL"}));
    EXPECT_EQ(makers.selected, 0);

    // The older marquees take no Ethernet family: only the serial one stays.
    g_byDeviceType = 14;
    makers.selected = 2;  // "QRL" stays selected through the refill
    m_registry.FillManufacturerCombo(&makers, 1);
    EXPECT_EQ(Texts(makers), (std::vector<std::string>{"QRL"}));
    EXPECT_EQ(makers.selected, 0);

    // No plug-in is offered as PLC 2; bad arguments do nothing.
    m_registry.FillManufacturerCombo(&makers, 2);
    EXPECT_TRUE(makers.items.empty());
    m_registry.FillManufacturerCombo(nullptr, 1);
    PlcComboData untouched;
    untouched.items.push_back({"x", -1});
    m_registry.FillManufacturerCombo(&untouched, 3);
    EXPECT_EQ(untouched.items.size(), 1u);
}

TEST_F(PickerTest, ModelOrderTextsAndDefault)
{
    ASSERT_TRUE(m_ok);
    PlcComboData makers;
    PlcComboData models;
    m_registry.FillManufacturerCombo(&makers, 1);

    makers.selected = makers.FindPrefix("Ethernet Drivers");
    m_registry.FillModelCombo(&makers, &models, 1);
    // The maker's own family first, then the others by model text; Dogwood shows the
    // revision of its driver file (family 1 falls back to family 0's file on type 209).
    EXPECT_EQ(Texts(models), (std::vector<std::string>{"Corbit TCP Fix - Rev e",
                                                       "Modbus TCP/IP - Rev E / B"}));
    EXPECT_EQ(models.items[1].data, IndexOf(20, 8));

    makers.selected = makers.FindPrefix("QRL");
    m_registry.FillModelCombo(&makers, &models, 1);
    // Own families by model code, highest first; the serial one is the default choice.
    EXPECT_EQ(Texts(models),
              (std::vector<std::string>{"Corbit TCP Fix - Rev e", "Corbit Fixture - Rev d"}));
    EXPECT_EQ(models.SelectedData(), IndexOf(20, 12));

    // A refill keeps the chosen model.
    models.selected = 0;
    m_registry.FillModelCombo(&makers, &models, 1);
    EXPECT_EQ(models.SelectedData(), IndexOf(20, 14));

    // Type 208 shows no driver revision.
    g_byDeviceType = 208;
    makers.selected = makers.FindPrefix("Modicon");
    m_registry.FillModelCombo(&makers, &models, 1);
    EXPECT_EQ(Texts(models), (std::vector<std::string>{"Modbus TCP/IP - Rev E"}));
}

// A driver revision shows as its letter; a revision byte that is no letter (0x08 of a driver
// file) is not put into the text as a control character: the text has no " / " part.
TEST_F(PickerTest, DriverRevisionShowsOnlyAsALetter)
{
    ASSERT_TRUE(m_ok);
    m_folder.AddDriverFile("5328", "Dogwood.plc_1", 0x08);
    PlcComboData makers;
    PlcComboData models;
    m_registry.FillManufacturerCombo(&makers, 1);
    makers.selected = makers.FindPrefix("Modicon");
    m_registry.FillModelCombo(&makers, &models, 1);
    EXPECT_EQ(Texts(models), (std::vector<std::string>{"Modbus TCP/IP - Rev E"}));
}

TEST_F(PickerTest, SelectByName)
{
    ASSERT_TRUE(m_ok);
    PlcComboData makers;
    PlcComboData models;
    m_registry.FillManufacturerCombo(&makers, 1);

    EXPECT_EQ(m_registry.SelectByName(&makers, &models, "ethernet drivers modbus tcp/ip - rev e", 1),
              IndexOf(20, 8));
    EXPECT_EQ(makers.SelectedText(), "Ethernet Drivers");
    EXPECT_EQ(models.SelectedData(), IndexOf(20, 8));

    EXPECT_EQ(m_registry.SelectByName(&makers, &models, "QRL Corbit Fixture - Rev d", 1),
              IndexOf(20, 12));
    EXPECT_EQ(makers.SelectedText(), "QRL");

    // Not offered on this marquee, or unknown: nothing selected.
    EXPECT_EQ(m_registry.SelectByName(&makers, &models, "allen-bradley Fixture Bus - Rev C", 1), -1);
    EXPECT_EQ(m_registry.SelectByName(&makers, &models, "Nobody - Rev A", 1), -1);

    EXPECT_EQ(m_registry.SelectByName(&makers, &models, "", 1), 0);
    EXPECT_EQ(makers.selected, 0);
    EXPECT_EQ(models.selected, 0);
}

TEST_F(PickerTest, QtComboAdapter)
{
    ASSERT_TRUE(m_ok);
    QComboBox makers;
    QComboBox models;
    FillManufacturerCombo(m_registry, &makers, 1);
    ASSERT_EQ(makers.count(), 3);
    EXPECT_EQ(makers.itemText(2), "QRL");
    EXPECT_EQ(SelectPlcByName(m_registry, &makers, &models, "QRL Corbit Fixture - Rev d", 1),
              IndexOf(20, 12));
    EXPECT_EQ(makers.currentText(), "QRL");
    EXPECT_EQ(models.count(), 2);
    EXPECT_EQ(models.currentData().toInt(), IndexOf(20, 12));
    FillModelCombo(m_registry, &makers, &models, 1);
    EXPECT_EQ(models.currentData().toInt(), IndexOf(20, 12));
    EXPECT_EQ(SelectPlcByName(m_registry, &makers, nullptr, "x", 1), -1);
}

} // namespace
