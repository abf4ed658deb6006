#include "HazelFiles.h"
#include "FileUtil.h"
#include "HelpProbe.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace hazel;

const char* const kInvalidUnit = "Error T02_1:  Invalid Unit Number.";
const char* const kInvalidAddress = "Error T02_3:  Invalid Address.";
const char* const kTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";
const char* const kCannotOpen = "Error M02_5:  Unable to open PLC attributes file (*.atr).";

std::string WriteAtr(const std::string& name, const Bytes& bytes)
{
    const std::string path = PrivateTempFolder() + name;
    EXPECT_TRUE(WriteFileAtomic(path, bytes));
    return path;
}

QDialog* Details(QDialog* dialog) { return dialog->findChild<QDialog*>("20001"); }

class HazelTest : public PluginFixture<HazelTest> {
public:
    static constexpr const char* kPluginName = "Hazel";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive)
    {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

// ---- Identity, exports and file ------------------------------------------------------------

TEST_F(HazelTest, IdentityAndDetails)
{
    EXPECT_STREQ(s_plugin->Name(), "Ethernet Drivers GE SRTP RED - Rev A");
    PLC_DETAILS d{};
    auto details = s_plugin->Bind<FN_PlcDetails>("PlcDetails");
    s_plugin->Bind<FN_SetApplicationType>("SetApplicationType")(1);
    details(&d);
    EXPECT_STREQ(d.plcName, s_plugin->Name());
    EXPECT_STREQ(d.driverName, "Hazel");
    EXPECT_EQ(d.mfgCode, 20);
    EXPECT_EQ(d.modelCode, 18);
    EXPECT_STREQ(d.model, "GE SRTP RED");
    EXPECT_STREQ(d.helpFile, "Heron.hlp"); // whatever the application type
    EXPECT_EQ(d.helpContextId, 495669u);
    EXPECT_EQ(d.helpContextId2, 495664u);
    EXPECT_EQ(d.addressSize, 5u);
    EXPECT_EQ(d.discreteValueSize, 2u);
    EXPECT_EQ(d.flag3, 1);
    s_plugin->Bind<FN_SetApplicationType>("SetApplicationType")(0);

    const std::set<std::string> expected = {
        PLC_COMMON_EXPORT_NAMES, "SetApplicationType", "SetPipPanel", "IsPipPLCFileAvailable",
        "GetNoOfPlcsMapped"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(HazelTest, DefaultFileAndHeaderChecks)
{
    const std::string path = PrivateTempFolder() + "hz-default.atr";
    ASSERT_TRUE(s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes")(path.c_str()));
    EXPECT_EQ(ReadBytes(path), AtrFile({}));
    EXPECT_EQ(ReadBytes(path).size(), 39u);
    auto matches = s_plugin->Bind<FN_IsAtrFileMatchingWithPLCDll>("IsAtrFileMatchingWithPLCDll");
    EXPECT_TRUE(matches(path.c_str()));
    EXPECT_FALSE(matches(WriteAtr("hz-cypress.atr", {20, 10, 0}).c_str()));
}

TEST_F(HazelTest, ReadsPairsAndRefusesDamagedFiles)
{
    auto count = s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped");
    EXPECT_EQ(count(WriteAtr("hz1.atr", AtrFile({Pair(1, {10, 0, 0, 1}, {1, 3, 0, 5, 255})}))
                        .c_str()),
              1);
    Bytes cut = AtrFile({Pair(1, {10, 0, 0, 1}, {1, 3, 0, 5, 255})});
    cut.pop_back();
    Bytes foreign = AtrFile({});
    foreign[1] = 10;
    for (const Bytes& bad : {cut, foreign, Bytes(38, 0)}) {
        ScriptedPrompter prompter;
        EXPECT_EQ(count(WriteAtr("hz-bad.atr", bad).c_str()), 1);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kCannotOpen});
    }
}

TEST_F(HazelTest, AddressesShareTheSrtpGrammar)
{
    const std::string atr =
        WriteAtr("hz-plcs.atr", AtrFile({Pair(1, {10, 0, 0, 1}, {1, 3, 0, 5, 255})}));
    ScriptedPrompter prompter;
    ValidateResult r = ValidateAsHost(m_validate, "1-%r17/3", DISCRETE, atr.c_str(), 5);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, (Bytes{1, 9, 0, 17, 3}));
    EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, true), "1-%R17/3");
    EXPECT_TRUE(ValidateAsHost(m_validate, "%S32", DISCRETE, atr.c_str(), 5).ok);
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_FALSE(ValidateAsHost(m_validate, "2-%R1", UNSIGNED_INT_16, atr.c_str(), 5).ok);
    EXPECT_FALSE(ValidateAsHost(m_validate, "%R1", DISCRETE, atr.c_str(), 5).ok);
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{kInvalidUnit, kTypeMismatch}));
    const Bytes a = {1, 3, 0, 5, 255}, none = {255, 0, 0, 1, 255};
    EXPECT_EQ(s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings")(a.data(),
                                                                             none.data()),
              -1);
}

// ---- Dialogs -------------------------------------------------------------------------------

TEST_F(HazelTest, AddingAPairWritesItsRecord)
{
    const std::string path = PrivateTempFolder() + "hz-add.atr";
    std::remove(path.c_str());
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Drivers GE SRTP RED ");
        EXPECT_EQ(Child<QLabel>(dialog, "1000")->text(), "A");
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "1");
        {
            // Help opens the help window at the page of the dialog (topic 495664).
            ScriptedPrompter help;
            Click(dialog, "57670");
            EXPECT_EQ(help.Count(), 0u);
            EXPECT_EQ(TakeShownHelpPage(), "Ethernet Drivers GE SRTP RED settings");
        }
        Click(dialog, "1009");
        QDialog* details = Details(dialog);
        ASSERT_NE(details, nullptr);
        auto* ids = Child<QComboBox>(details, "1005");
        EXPECT_EQ(ids->count(), 1);
        EXPECT_EQ(ids->currentText(), "1");
        EXPECT_EQ(Child<QLineEdit>(details, "1003")->text(), "255.255.255.255");
        EXPECT_FALSE(Child<QLineEdit>(details, "1003")->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(details, "1016")->text(), "18245");
        Child<QLineEdit>(details, "1002")->setText("10.0.0.1");
        Child<QLineEdit>(details, "1004")->setText("10.0.0.2");
        Child<QLineEdit>(details, "20000")->setText("%m5");
        Child<QLineEdit>(details, "20002")->setText("7");
        ScriptedPrompter prompter;
        Click(details, "12000");
        auto* list = Child<QTableWidget>(dialog, "1008");
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, 3)->text(), "10.0.0.2");
        EXPECT_EQ(list->item(0, 4)->text(), "%m5");
        // The one pair fills the list: the dialog says so and closes, rather than turn to
        // the pair where the next entry would overwrite it. "Add / Edit" without a selection
        // then says the list is full and edits the pair.
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{
                      "PLC added. The PLC list is now full: it holds the maximum of 1 PLC."});
        EXPECT_FALSE(details->isVisible());
        DeleteClosedWindows();
        prompter.Clear();
        list->clearSelection();
        Click(dialog, "1009");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Maximum PLCs reached"});
        details = Details(dialog);
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->windowTitle(), "Edit PLC Details");
        EXPECT_EQ(Child<QComboBox>(details, "1005")->currentText(), "1");
        Click(dialog, "1");
    });
    Bytes pair = Pair(1, {10, 0, 0, 1}, {1, 3, 0, 5, 255}, {10, 0, 0, 2});
    pair[20] = 7;
    EXPECT_EQ(ReadBytes(path), AtrFile({pair}));

    // Read back, the primary bit shows as rebuilt text; OK writes the same bytes.
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->item(0, 4)->text(), "%M05");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile({pair}));
}

TEST_F(HazelTest, PrimaryBitAndScanTimeAreChecked)
{
    const std::string path = PrivateTempFolder() + "hz-bits.atr";
    std::remove(path.c_str());
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(1);
    const struct {
        const char* bit;
        const char* scanTime;
        std::vector<std::string> messages;
    } cases[] = {
        {"%R5", "1", {kTypeMismatch}},     // a register needs its bit
        {"1-%M12", "1", {kInvalidAddress}}, // no PLC id in a primary bit
        {"%X1", "1", {"Error T02_2:  Invalid Address Type."}},
        {"%R5/x", "1", {"Error T02_4:  Invalid Bit Number."}}, // no conversion message
        {"%M12", "0", {"Please enter an integer between 1 and 255."}},
        {"%M12", "256", {"Please enter an integer between 1 and 255."}},
    };
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "1");
        Click(dialog, "1009");
        QDialog* details = Details(dialog);
        ASSERT_NE(details, nullptr);
        Child<QLineEdit>(details, "1002")->setText("10.0.0.1");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.bit);
            ScriptedPrompter prompter;
            Child<QLineEdit>(details, "20000")->setText(c.bit);
            Child<QLineEdit>(details, "20002")->setText(c.scanTime);
            Click(details, "12000");
            EXPECT_EQ(prompter.Texts(), c.messages);
            EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->rowCount(), 0);
        }
        ScriptedPrompter prompter;
        Child<QLineEdit>(details, "20000")->setText("%R5/3");
        Child<QLineEdit>(details, "20002")->setText("255");
        Click(details, "12000");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{
                      "PLC added. The PLC list is now full: it holds the maximum of 1 PLC."});
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->rowCount(), 1);
        Click(dialog, "2");
    });
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// An address that is not four numbers 0-255 is refused with the caption of its field, and no
// pair is added (all zeros stays allowed).
TEST_F(HazelTest, UnfinishedAddressesAreRefusedByTheirField) {
    const std::string path = PrivateTempFolder() + "hz-bad-ip.atr";
    std::remove(path.c_str());
    const std::string kBad = ": please enter four numbers from 0 to 255, separated by dots.";
    const struct {
        const char* first;
        const char* second;
        std::string message;
    } cases[] = {
        {"10.0.0", "10.0.0.2", "PLC1 1st IP Address" + kBad},
        {"10..0.1", "10.0.0.2", "PLC1 1st IP Address" + kBad},
        {"10.0.0.1", "", "PLC2 1st IP Address" + kBad},
        {"10.0.0.1", "300.0.0.2", "PLC2 1st IP Address" + kBad},
    };
    Launch(path, [&](QDialog* dialog) {
        Click(dialog, "1009");
        QDialog* details = Details(dialog);
        ASSERT_NE(details, nullptr);
        Child<QLineEdit>(details, "20000")->setText("%M12");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.first) + " " + c.second);
            ScriptedPrompter prompter;
            Child<QLineEdit>(details, "1002")->setText(c.first);
            Child<QLineEdit>(details, "1004")->setText(c.second);
            Click(details, "12000");
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->rowCount(), 0);
            EXPECT_TRUE(details->isVisible());
        }
        Click(dialog, "2");
    });
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HazelTest, OkWithAnEmptyListWritesAFileWithoutPairs)
{
    const std::string path = PrivateTempFolder() + "hz-empty-ok.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        Child<QLineEdit>(dialog, "1005")->setText("12");
        Click(dialog, "1");
    });
    Bytes expected = AtrFile({});
    expected[36] = 12;
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(HazelTest, DefaultPairRecordReadsWithoutPrimaryBitText)
{
    // A pair as the defaults leave it: %I with number 0 does not rebuild.
    const Bytes defaults = {0, 1, 0, 0, 0, 0, 0x47, 0x45, 255, 255, 255, 255, 0,
                            0, 0, 0, 255, 255, 255, 255, 1, 0, 0, 0, 0, 0};
    const std::string path = WriteAtr("hz-defpair.atr", AtrFile({defaults}));
    Launch(path, [&](QDialog* dialog) {
        auto* list = Child<QTableWidget>(dialog, "1008");
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, 4)->text(), "");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile({defaults}));
}

} // namespace
