#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const char* const kBadArea = "Error T02_2: Invalid Address Type";
const char* const kBadAddress = "Error T02_3: Invalid Address";
const char* const kBadBit = "Error T02_4: Invalid Bit Number";
const char* const kMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.  ";
const char* const kBoundary = "Invalid Address (Address is on the boundary.  32 bit addresses "
                              "cannot be defined for this address value).";

Bytes YewFile(uint8_t wiring) {
    Bytes b = {20, 6, 0};
    b.resize(32, 0);
    b.insert(b.end(), {11, 0, 5, 1, 0, 0, 30, 0, wiring, 0, 0});
    return b;
}

class YewTest : public PluginFixture<YewTest> {
public:
    static constexpr const char* kPluginName = "Yew";

protected:
    ValidateResult Validate(const char* text, int dataType, bool quiet = false) {
        return ValidateAsHost(quiet ? m_validateQuiet : m_validate, text, dataType, nullptr, 4);
    }
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive,
                bool expected = true) {
        DriveModal([&] { EXPECT_EQ(m_launch(path.c_str()) != 0, expected); }, drive);
    }
};

TEST_F(YewTest, IdentityDetailsAndExports) {
    ExpectDetails(*s_plugin, {.plcName = "QRL Corbit - Rev d",
                              .driverName = "Yew",
                              .mfgCode = 20,
                              .modelCode = 6,
                              .protocolCode = 0,
                              .manufacturer = "QRL",
                              .model = "Corbit",
                              .nameSuffix = "",
                              .helpFile = "Orvenko_Corbit.hlp",
                              .helpContextId = 348197,
                              .helpContextId2 = 348192,
                              .addressSize = 4,
                              .reserved1 = 3,
                              .reserved2 = 1,
                              .discreteValueSize = 2,
                              .reserved3 = 0,
                              .flag1 = 1,
                              .flag2 = 1,
                              .flag3 = 1});
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetDistributedCorbit",
                                            "IsWithinLimit"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(YewTest, AddressesWithoutPlcIdInFourBytes) {
    struct Case {
        const char* text;
        int dataType;
        Bytes bytes;
        int ioKind;
        int bitFlag;
        const char* rebuilt;
    };
    const Case cases[] = {
        {"R100", UNSIGNED_INT_16, {5, 0, 99, 255}, 0, 0, "R100"},
        {"R100/3", DISCRETE, {5, 0, 99, 3}, 0, 1, "R100/3"},
        {"r8192", UNSIGNED_INT_16, {5, 0x1F, 0xFF, 255}, 0, 0, "R8192"},
        {"I128", DISCRETE, {0, 0, 127, 255}, 1, 0, "I128"},
        {"#R4", UNSIGNED_INT_16, {18, 0, 3, 255}, 0, 0, "#R4"},
        {"IR2", FLOATING_PT_32, {3, 0, 1, 255}, 1, 0, "IR2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = Validate(c.text, c.dataType);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.bitFlag);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.dataType == DISCRETE), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
    }

    struct Bad {
        const char* text;
        int dataType;
        const char* message;
    };
    const Bad bad[] = {
        {"3-R100", UNSIGNED_INT_16, kBadArea}, // a '-' is nothing special here
        {"", UNSIGNED_INT_16, kBadAddress},    {"R8193", UNSIGNED_INT_16, kBadAddress},
        {"R8192", UNSIGNED_INT_32, kBoundary}, {"R5/16", DISCRETE, kBadBit},
        {"R5/255", DISCRETE, kBadBit},         {"R5", DISCRETE, kMismatch},
        {"XR1", SIGNED_INT_16, kMismatch},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(Validate(b.text, b.dataType).ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{b.message});
    }
}

TEST_F(YewTest, RebuildRefusesUnknownBytesWithItsMessage) {
    struct Case {
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {{9, 0, 0, 255}, kBadArea},
        {{5, 0x20, 0x00, 255}, kBadAddress},
        {{17, 0, 4, 255}, kBadAddress},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        bool ok = true;
        EXPECT_EQ(RebuildAsHost(m_rebuild, c.bytes, false, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        prompter.Clear();
        auto quiet = s_plugin->Bind<FN_ReBuildAddress>("ReBuildAddressWithOutMsg");
        EXPECT_EQ(RebuildAsHost(quiet, c.bytes, false, &ok), "");
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(YewTest, CompareAndLimits) {
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes ordered[] = {{2, 0, 0, 255}, {5, 0, 4, 3}, {5, 0, 4, 255}, {5, 1, 0, 255}};
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_EQ(compare(ordered[i].data(), ordered[i + 1].data()), -1) << i;
        EXPECT_EQ(compare(ordered[i + 1].data(), ordered[i].data()), 1) << i;
    }
    EXPECT_EQ(compare(ordered[0].data(), ordered[0].data()), 0);

    auto within = s_plugin->Bind<FN_IsWithinLimit>("IsWithinLimit");
    const Bytes r8190 = {5, 0x1F, 0xFD, 255};
    EXPECT_TRUE(within(r8190.data(), 2));
    EXPECT_FALSE(within(r8190.data(), 3));
    const Bytes noArea = {9, 0, 0, 255};
    EXPECT_FALSE(within(noArea.data(), 0));
    const Bytes pastEnd = {5, 0x20, 0x00, 255};
    EXPECT_FALSE(within(pastEnd.data(), 0));
    EXPECT_FALSE(within(r8190.data(), 0x7FFFFFFF));
}

TEST_F(YewTest, AttributesFileAndWiringDialog) {
    const std::string path = PrivateTempFolder() + "yew.atr";
    ::unlink(path.c_str());
    auto create =
        s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), YewFile(0));
    EXPECT_FALSE(create(""));

    // A file with RS 422 opens with it selected; Cancel leaves the file untouched.
    Bytes rs422 = YewFile(1);
    ASSERT_TRUE(WriteFileAtomic(path, rs422));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "QRL Corbit ");
        EXPECT_EQ(Child<QLabel>(dialog, "5008")->text(), "d");
        auto* transmit = Child<QComboBox>(dialog, "5003");
        EXPECT_EQ(transmit->count(), 2);
        EXPECT_EQ(transmit->currentText(), "RS 422");
        transmit->setCurrentIndex(0);
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), rs422);

    // The wiring read outlives the dialog: a default file for another path carries it.
    const std::string other = PrivateTempFolder() + "yew2.ats";
    ASSERT_TRUE(create(other.c_str()));
    EXPECT_EQ(ReadBytes(other), rs422);

    // OK rewrites the whole file, also bytes that were damaged.
    Bytes damaged = rs422;
    damaged[38] = 99;
    ASSERT_TRUE(WriteFileAtomic(path, damaged));
    Launch(path, [&](QDialog* dialog) {
        Child<QComboBox>(dialog, "5003")->setCurrentIndex(0);
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), YewFile(0));

    // RS485 selects no item; OK keeps it.
    ASSERT_TRUE(WriteFileAtomic(path, YewFile(2)));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "5003")->currentIndex(), -1);
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), YewFile(2));

    // Another plug-in's file, or none, is replaced by a default file even when cancelled.
    ASSERT_TRUE(WriteFileAtomic(path, std::string("\x14\x0b", 2)));
    Launch(path, [&](QDialog* dialog) { Click(dialog, "2"); });
    EXPECT_EQ(ReadBytes(path), YewFile(2));
    ::unlink(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        Child<QComboBox>(dialog, "5003")->setCurrentIndex(0);
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), YewFile(0));
}

// The distributed mode. Nothing switches it off: these tests have an instance of the plug-in
// of their own, so that the other tests meet the plug-in without it in any order.
class YewDistributedTest : public PluginFixture<YewDistributedTest> {
public:
    static constexpr const char* kPluginName = "Yew";

    static void SetUpTestSuite() { s_plugin = LoadedPlugin::FreshInstance(kPluginName).release(); }

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        s_plugin->Bind<FN_SetDistributedCorbit>("SetDistributedCorbit")();
    }
};

TEST_F(YewDistributedTest, StationsTakeTheBitByte) {
    struct Case {
        const char* text;
        int dataType;
        Bytes bytes;
        const char* rebuilt;
    };
    const Case cases[] = {
        {"3-R100", UNSIGNED_INT_16, {5, 0, 99, 3}, "3-R100"},
        {"R100", UNSIGNED_INT_16, {5, 0, 99, 255}, "R100"},
        {"254-I1", DISCRETE, {0, 0, 0, 254}, "254-I1"},
        {"0-O2", DISCRETE, {1, 0, 1, 0}, "0-O2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 4);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, false), c.rebuilt);
    }
    // A bit would overwrite the station (3-R100/5 would become station 5): refused, as is a
    // station that does not fit its byte.
    for (const char* text : {"x-R100", "3-R100/5", "R100/5", "255-R1", "300-R1", "-R1"}) {
        SCOPED_TRACE(text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, text, DISCRETE, nullptr, 4).ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kBadBit});
    }

    // Station first (none counts as 0), then area, number and the stored byte.
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes ordered[] = {
        {5, 0, 0, 255}, {5, 0, 1, 0}, {0, 0, 0, 1}, {18, 0, 0, 1}, {0, 0, 0, 2}};
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_EQ(compare(ordered[i].data(), ordered[i + 1].data()), -1) << i;
        EXPECT_EQ(compare(ordered[i + 1].data(), ordered[i].data()), 1) << i;
    }
}

} // namespace
