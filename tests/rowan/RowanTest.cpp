#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* const kInvalidAddress = "Error T02_3: Invalid Address";
const char* const kTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";

Bytes DefaultFile() {
    Bytes b = {32, 2, 0};
    b.resize(32, 0);
    b.insert(b.end(), {11, 0, 3, 1, 0, 0, 30, 0, 0, 0, 0});
    return b;
}

class RowanTest : public PluginFixture<RowanTest> {
public:
    static constexpr const char* kPluginName = "Rowan";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

TEST_F(RowanTest, IdentityDetailsAndExports) {
    EXPECT_STREQ(s_plugin->Name(), "Keyence CV 5000 - Rev A");
    EXPECT_EQ(std::string(s_plugin->Name()).size(), 23u);
    PLC_DETAILS d{};
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.driverName, "Rowan");
    EXPECT_STREQ(d.helpFile, "Rowan.hlp");
    EXPECT_EQ(d.mfgCode, 32);
    EXPECT_EQ(d.modelCode, 2);
    EXPECT_EQ(d.helpContextId, 483349u);
    EXPECT_EQ(d.helpContextId2, 483344u);
    EXPECT_EQ(d.addressSize, 2u);
    EXPECT_EQ(d.reserved1, 3u);
    EXPECT_EQ(d.reserved2, 1u);
    EXPECT_EQ(d.discreteValueSize, 2u);
    EXPECT_EQ(d.flag1 + d.flag2 + d.flag3, 3);
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(RowanTest, TheOneAddressInAnyCaseForIntegerTags) {
    ScriptedPrompter prompter;
    for (const char* text : {"pr", "Pr", "PR"})
        for (int type : {SIGNED_INT_16, SIGNED_INT_32, UNSIGNED_INT_16, UNSIGNED_INT_32}) {
            const ValidateResult r = ValidateAsHost(m_validate, text, type, nullptr, 2);
            ASSERT_TRUE(r.ok) << text;
            EXPECT_EQ(r.bytes, (Bytes{0x50, 0x52}));
            EXPECT_EQ(r.ioKind, 0);
            EXPECT_EQ(r.bitFlag, 0);
            EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, false), "PR");
        }
    EXPECT_EQ(prompter.Count(), 0u);

    struct Case {
        const char* text;
        int dataType;
        const char* message;
    } refused[] = {
        {"PR", DISCRETE, kTypeMismatch},         {"PR", FLOATING_PT_32, kTypeMismatch},
        {"PR", ASCII_STRING, kTypeMismatch},     {"PR1", UNSIGNED_INT_16, kInvalidAddress},
        {"P", UNSIGNED_INT_16, kInvalidAddress}, {"", UNSIGNED_INT_16, kInvalidAddress},
    };
    for (const Case& c : refused) {
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 2).ok) << c.text;
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message}) << c.text;
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, nullptr, 2).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }

    prompter.Clear();
    bool ok = true;
    EXPECT_EQ(RebuildAsHost(m_rebuild, {0x50, 0x58}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kInvalidAddress});

    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes upper = {'P', 'R'}, lower = {'p', 'r'};
    EXPECT_EQ(compare(upper.data(), lower.data()), 0);
}

TEST_F(RowanTest, DefaultFileAndDialog) {
    const std::string path = PrivateTempFolder() + "rowan.atr";
    auto create =
        s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), DefaultFile());
    {
        ScriptedPrompter prompter;
        EXPECT_FALSE(create(""));
        EXPECT_EQ(
            prompter.Texts(),
            std::vector<std::string>{"Error M03_7: Unable to save PLC attributes file (*.atr)."});
    }

    // A missing file: the dialog shows the defaults, every setting disabled; OK writes them.
    const std::string fresh = PrivateTempFolder() + "fresh.atr";
    std::remove(fresh.c_str());
    Launch(fresh, [&](QDialog* dialog) {
        EXPECT_FALSE(std::filesystem::exists(fresh));
        EXPECT_EQ(Child<QLabel>(dialog, "6002")->text(), "A");
        const std::pair<const char*, const char*> shown[] = {
            {"6000", "9600"}, {"1009", "8"},  {"6001", "One"},    {"3007", "None"},
            {"6003", "No"},   {"6004", "No"}, {"5003", "RS 232"},
        };
        for (const auto& [id, text] : shown) {
            EXPECT_EQ(Child<QComboBox>(dialog, id)->currentText(), text) << id;
            EXPECT_FALSE(Child<QComboBox>(dialog, id)->isEnabled()) << id;
        }
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(fresh), DefaultFile());

    // A baud byte of 38400 or 1200 shows "38400"; OK stores 38400. Bytes 38 and 39 are
    // written anew.
    for (uint8_t baud : {uint8_t(5), uint8_t(0)}) {
        Bytes file = DefaultFile();
        file[34] = baud;
        file[38] = 7;
        file[39] = 9;
        ASSERT_TRUE(WriteFileAtomic(path, file));
        Launch(path, [&](QDialog* dialog) {
            EXPECT_EQ(Child<QComboBox>(dialog, "6000")->currentText(), "38400");
            Click(dialog, "1");
        });
        Bytes expected = DefaultFile();
        expected[34] = 5;
        EXPECT_EQ(ReadBytes(path), expected);
    }

    // A foreign file is replaced by the defaults before the dialog opens; Cancel keeps it.
    ASSERT_TRUE(WriteFileAtomic(path, std::string("\x14\x08", 2)));
    Launch(path, [&](QDialog* dialog) { Click(dialog, "2"); });
    EXPECT_EQ(ReadBytes(path), DefaultFile());
}

} // namespace
