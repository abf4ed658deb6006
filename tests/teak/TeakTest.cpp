#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const std::string kAreaType = "Invalid Address Type!";
const std::string kAddress = "Invalid Address!";
const std::string kBit = "Invalid Bit Number!";
const std::string kDataType =
    "Address type does not match Tag data type, or the address is invalid!";
const std::string kMember = "Invalid Field Member!";

Bytes DefaultFile() {
    Bytes b = {31, 7, 0};
    b.resize(32, 0);
    b.insert(b.end(), {12, 0, 5, 1, 0, 0, 30, 0, 0, 0, 0});
    return b;
}

class TeakTest : public PluginFixture<TeakTest> {
public:
    static constexpr const char* kPluginName = "Teak";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
    std::string Create(const std::string& path) {
        auto create = s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
            "CreateAtrFileWithDefaultAttributes");
        EXPECT_TRUE(create(path.c_str()));
        return path;
    }
};

// Right after loading, the global set holds its defaults: an instance of its own, whatever
// the other tests of this process did to the suite's.
TEST_F(TeakTest, DefaultsRightAfterLoading) {
    const auto fresh = LoadedPlugin::FreshInstance(kPluginName);
    ASSERT_TRUE(fresh->Loaded()) << dlerror();
    const std::string path = PrivateTempFolder() + "first.atr";
    ASSERT_TRUE(fresh->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes")(path.c_str()));
    EXPECT_EQ(ReadBytes(path), DefaultFile());
}

TEST_F(TeakTest, IdentityDetailsAndExports) {
    EXPECT_STREQ(s_plugin->Name(), "Automation Direct DoMore Serial  - Rev a");
    PLC_DETAILS d{};
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.driverName, "Teak");
    EXPECT_EQ(d.mfgCode, 31);
    EXPECT_EQ(d.modelCode, 7);
    EXPECT_EQ(d.helpContextId, 495701u);
    EXPECT_EQ(d.helpContextId2, 495696u);
    EXPECT_EQ(d.addressSize, 4u);
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(TeakTest, AcceptedAddressesRebuildAsTheTableSpellsThem) {
    struct Case {
        const char* text;
        int dataType;
        Bytes bytes;
        const char* rebuilt;
    } cases[] = {
        {"V2000", UNSIGNED_INT_16, {10, 0x07, 0xD0, 255}, "V2000"},
        {"V100/5", DISCRETE, {10, 0, 100, 5}, "V100/5"},
        {"V100.5", UNSIGNED_INT_16, {10, 0, 100, 255}, "V100"},
        {"D10/31", DISCRETE, {12, 0, 10, 31}, "D10/31"},
        {"x17", DISCRETE, {5, 0, 17, 255}, "X17"},
        {"DLV777", BCD_INT_16, {23, 0x01, 0xFF, 255}, "DLV777"},
        {"DLV777/15", DISCRETE, {23, 0x01, 0xFF, 15}, "DLV777/15"},
        {"T5.acc", SIGNED_INT_32, {14, 0, 5, 0}, "T5.Acc"},
        {"CT3.Done", DISCRETE, {15, 0, 3, 1}, "CT3.Done"},
        {"SDT0.DayOfWeek", UNSIGNED_INT_16, {4, 0, 0, 7}, "SDT0.DayOfWeek"},
        {"UDT31.day", UNSIGNED_INT_16, {18, 0, 31, 8}, "UDT31.Day"},
        {"lastmsg2", ASCII_STRING, {28, 0, 2, 255}, "LastMSG2"},
        {"C65535", DISCRETE, {9, 0xFF, 0xFF, 255}, "C65535"},
        {"R4095", FLOATING_PT_32, {13, 0x0F, 0xFF, 255}, "R4095"},
    };
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 4);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, 0);
        EXPECT_EQ(r.bitFlag, 0);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.dataType == DISCRETE), c.rebuilt);
    }
    EXPECT_EQ(prompter.Count(), 0u);

    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes a = {10, 0, 5, 255}, b = {10, 0, 2, 255};
    EXPECT_EQ(compare(a.data(), b.data()), 3);
    EXPECT_EQ(compare(b.data(), a.data()), -3);
    EXPECT_EQ(compare(a.data(), a.data()), 0);
}

TEST_F(TeakTest, RefusedAddressesGiveTheirMessages) {
    struct Case {
        const char* text;
        int dataType;
        std::vector<std::string> messages;
    } cases[] = {
        {"", DISCRETE, {kAddress}},
        {"17", DISCRETE, {kAreaType}},
        {"QQ5", DISCRETE, {kAreaType}},
        {"V", UNSIGNED_INT_16, {kAddress}},
        {"V1x", UNSIGNED_INT_16, {kAddress}},
        {"C65536", DISCRETE, {kAddress}},
        {"DLV8", UNSIGNED_INT_16, {"The number is not an octal value.", kAddress}},
        {"D10/32", DISCRETE, {kBit}},
        {"V0/16", DISCRETE, {kBit}},
        {"X17/1", DISCRETE, {kBit}},
        {"V0/", DISCRETE, {kBit}},
        {"V100", DISCRETE, {kDataType}},
        {"V100/5", UNSIGNED_INT_16, {kDataType}},
        {"V100", UNSIGNED_INT_8, {kDataType}},
        {"T5.Done", SIGNED_INT_32, {kDataType}},
        {"T5", SIGNED_INT_32, {kMember}},
        {"T5.Foo", SIGNED_INT_32, {kMember}},
        {"T5.", SIGNED_INT_32, {kMember}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 4).ok);
        EXPECT_EQ(prompter.Texts(), c.messages);
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, nullptr, 4).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
    // Rebuilding bytes that name no area, a number out of range or a structure without
    // member fails with its message.
    const std::pair<Bytes, std::string> badBytes[] = {
        {{3, 0, 1, 255}, kAreaType},
        {{5, 0x08, 0x00, 255}, kAddress},
        {{14, 0, 5, 255}, kMember},
        {{10, 0, 5, 16}, kBit},
    };
    for (const auto& [bytes, message] : badBytes) {
        ScriptedPrompter prompter;
        bool ok = true;
        EXPECT_EQ(RebuildAsHost(m_rebuild, bytes, false, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{message});
    }
}

TEST_F(TeakTest, DialogEditsTheSharedSet) {
    const std::string path = PrivateTempFolder() + "teak.atr";
    Bytes file = DefaultFile();
    file[34] = 3;
    ASSERT_TRUE(WriteFileAtomic(path, file));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Automation Direct DoMore Serial");
        EXPECT_EQ(Child<QLabel>(dialog, "1014")->text(), "a");
        EXPECT_EQ(Child<QComboBox>(dialog, "1023")->currentText(), "9600");
        ScriptedPrompter prompter;
        Child<QLineEdit>(dialog, "1015")->setText("0");
        Click(dialog, "1");
        Child<QLineEdit>(dialog, "1015")->setText("10");
        Child<QLineEdit>(dialog, "1016")->setText("256");
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"Timeout value is invalid!",
                                                              "PollTime value is invalid!"}));
        EXPECT_TRUE(dialog->isVisible());
        Child<QLineEdit>(dialog, "1016")->setText("0");
        Child<QComboBox>(dialog, "1018")->setCurrentText("RS485");
        Click(dialog, "1");
    });
    Bytes expected = file;
    expected[38] = 10;
    expected[40] = 1;
    EXPECT_EQ(ReadBytes(path), expected);
    // The settings stay with the library: a file created now for another PLC carries them.
    EXPECT_EQ(ReadBytes(Create(PrivateTempFolder() + "other.ats")), expected);

    // A 40-byte file: wiring, RTS and CTS read as 0. Cancel writes nothing.
    Bytes shortFile = expected;
    shortFile.resize(40);
    ASSERT_TRUE(WriteFileAtomic(path, shortFile));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "1018")->currentText(), "RS232C");
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), shortFile);
}

// Require CTS holds "No" or "Yes" only: a typed text followed by Return (which also presses
// OK) must not become a third value in the file.
TEST_F(TeakTest, RequireCtsTakesOnlyItsTwoItems) {
    const std::string path = Create(PrivateTempFolder() + "cts.atr");
    Launch(path, [&](QDialog* dialog) {
        auto* cts = Child<QComboBox>(dialog, "1020");
        cts->setFocus();
        QTest::keyClicks(cts, "Maybe");
        QTest::keyClick(cts, Qt::Key_Return);
        EXPECT_EQ(cts->count(), 2);
        if (dialog->isVisible())
            Click(dialog, "1");
    });
    const Bytes file = ReadBytes(path);
    ASSERT_GT(file.size(), 42u);
    EXPECT_EQ(file[42], 0);
}

} // namespace
