#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

const std::string kNodeRange = "Invalid Address: Node address is out of range!";
const std::string kNodeText = "Invalid Address: Node address is not a valid value!";
const std::string kCommand = "Invalid Address: Memory type is not valid!";
const std::string kValueNotAllowed =
    "Invalid Address: Memory address not allowed for this memory type!";
const std::string kDelimiter = "Invalid Address: Memory address must be enclosed in parentheses!";
const std::string kNotNumber = "Invalid Address: Memory address is not a valid number!";
const std::string kRange = "Invalid Address: Memory address is out of range.";
const std::string kTagType = "Invalid Tag Type: The address is valid, but it cannot be assigned "
                             "to the specified tag datatype. ";

Bytes DefaultFile() {
    Bytes b = {48, 1, 0};
    b.resize(32, 0);
    b.insert(b.end(), {11, 0, 3, 1, 0, 0, 0, 30, 0, 0x31, 0});
    return b;
}

class SpruceTest : public PluginFixture<SpruceTest> {
public:
    static constexpr const char* kPluginName = "Spruce";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

TEST_F(SpruceTest, IdentityDetailsAndExports) {
    EXPECT_STREQ(s_plugin->Name(), "All Motion EZStepper  - Rev A");
    PLC_DETAILS d{};
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.driverName, "Spruce");
    EXPECT_STREQ(d.helpFile, "");
    EXPECT_EQ(d.mfgCode, 48);
    EXPECT_EQ(d.modelCode, 1);
    EXPECT_EQ(d.helpContextId, 475152u);
    EXPECT_EQ(d.helpContextId2, 475157u);
    EXPECT_EQ(d.addressSize, 4u);
    EXPECT_EQ(d.reserved1, 3u);
    EXPECT_EQ(d.discreteValueSize, 2u);
    EXPECT_EQ(d.flag2, 0);
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(SpruceTest, AcceptedCommandsRebuildToTheirText) {
    struct Case {
        const char* text;
        int dataType;
        Bytes bytes;
        int ioKind;
        const char* rebuilt;
    } cases[] = {
        {"A", SIGNED_INT_32, {255, 0, 255, 255}, 0, "A"},
        {"1-R", DISCRETE, {0x31, 9, 255, 255}, 0, "1-R"},
        {"1-A", SIGNED_INT_32, {0x31, 0, 255, 255}, 0, "1-A"},
        {"_-b(19200)", DISCRETE, {'_', 33, 1, 255}, 0, "_-b(19200)"},
        {"b(38400)", DISCRETE, {255, 33, 2, 255}, 0, "b(38400)"},
        {"2-j(16)", DISCRETE, {0x32, 26, 3, 255}, 0, "2-j(16)"},
        {"j(256)", DISCRETE, {255, 26, 7, 255}, 0, "j(256)"},
        {"N", SIGNED_INT_16, {255, 11, 255, 255}, 0, "N"},
        {"N(3)", DISCRETE, {255, 11, 3, 255}, 0, "N(3)"},
        {"e", UNSIGNED_INT_16, {255, 31, 255, 255}, 0, "e"},
        {"e(5)", DISCRETE, {255, 31, 5, 255}, 0, "e(5)"},
        {"an", UNSIGNED_INT_16, {255, 32, 255, 255}, 0, "an"},
        {"an(15)", DISCRETE, {255, 32, 15, 255}, 0, "an(15)"},
        {"?(9)", DISCRETE, {255, 42, 9, 255}, 0, "?(9)"},
        {"?(10)", UNSIGNED_INT_16, {255, 41, 10, 255}, 1, "?(10)"},
        {"?aa(4)", SIGNED_INT_32, {255, 19, 4, 255}, 1, "?aa(4)"},
        {"ar(7391)", DISCRETE, {255, 34, 0, 255}, 0, "ar(7391)"},
        {"H(12)", DISCRETE, {255, 7, 12, 255}, 0, "H(12)"},
        {"ST(50)", ASCII_STRING, {255, 47, 50, 255}, 0, "ST(50)"},
        {"Q", UNSIGNED_INT_16, {255, 44, 255, 255}, 1, "Q"},
    };
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 4);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.dataType == DISCRETE ? 1 : 0);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.dataType == DISCRETE), c.rebuilt);
    }
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(SpruceTest, RefusedAddressesGiveTheirMessages) {
    struct Case {
        const char* text;
        int dataType;
        std::string message;
    } cases[] = {
        {"", SIGNED_INT_32, "Invalid Address: Address not specified or is empty!"},
        {"0-A", SIGNED_INT_32, kNodeRange},
        {"12-A", SIGNED_INT_32, kNodeText},
        {"A(-1)", SIGNED_INT_32, kNodeText},
        {"-A", SIGNED_INT_32, kCommand},
        {"a", SIGNED_INT_32, kCommand}, // commands are case-sensitive
        {"A(5)", SIGNED_INT_32, kValueNotAllowed},
        {"N(3", DISCRETE, kDelimiter},
        {"N(x)", DISCRETE, kNotNumber},
        {"?", UNSIGNED_INT_16, kNotNumber}, // the command needs a value
        {"?(1)", UNSIGNED_INT_16, kRange},
        {"?(3)", UNSIGNED_INT_16, kRange},
        {"j(12)", DISCRETE, kRange},
        {"b(4800)", DISCRETE, kRange},
        {"H(5)", DISCRETE, kRange},
        {"l(101)", DISCRETE, kRange},
        {"N(3)", SIGNED_INT_16, kTagType},
        {"ST(50)", UNSIGNED_INT_16, kTagType},
        {"A", SIGNED_INT_16, kTagType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 4).ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, nullptr, 4).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
    ScriptedPrompter prompter;
    bool ok = true;
    EXPECT_EQ(RebuildAsHost(m_rebuild, {255, 39, 255, 255}, false, &ok), "");
    EXPECT_FALSE(ok);

    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes withNode = {0x31, 0, 255, 255}, noNode = {255, 0, 255, 255};
    EXPECT_EQ(compare(withNode.data(), noNode.data()), -1);
    EXPECT_EQ(compare(noNode.data(), withNode.data()), 1);
    EXPECT_EQ(compare(noNode.data(), noNode.data()), 0);
}

TEST_F(SpruceTest, AttributesFileAndDialog) {
    const std::string path = PrivateTempFolder() + "spruce.atr";
    auto create =
        s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), DefaultFile());
    EXPECT_FALSE(create(""));

    // Another plug-in's file becomes the defaults when the dialog opens.
    ASSERT_TRUE(WriteFileAtomic(path, std::string("\x14\x08", 2)));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), DefaultFile());
        EXPECT_EQ(Child<QLabel>(dialog, "1022")->text(), "A");
        EXPECT_FALSE(Child<QComboBox>(dialog, "1010")->isEnabled());
        EXPECT_EQ(Child<QComboBox>(dialog, "1010")->currentText(), "9600");
        EXPECT_EQ(Child<QComboBox>(dialog, "1029")->count(), 29);
        EXPECT_EQ(Child<QComboBox>(dialog, "1029")->currentText(), "1");
        ScriptedPrompter prompter;
        for (const char* timeout : {"0", "256"}) {
            Child<QLineEdit>(dialog, "1016")->setText(timeout);
            Click(dialog, "1021");
        }
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>(
                      2, "Invalid value for time out!\nTime out must be between 1 and 255."));
        Child<QLineEdit>(dialog, "1016")->setText("255");
        Child<QLineEdit>(dialog, "1018")->setText("256");
        Click(dialog, "1021");
        EXPECT_EQ(prompter.Last().text,
                  "Invalid value for poll time!\nPoll time must be between 0 and 255.");
        EXPECT_TRUE(dialog->isVisible());
        Child<QLineEdit>(dialog, "1018")->setText("0");
        Child<QComboBox>(dialog, "1029")->setCurrentText("_");
        Click(dialog, "1021");
    });
    Bytes expected = DefaultFile();
    expected[39] = 255;
    expected[41] = '_';
    EXPECT_EQ(ReadBytes(path), expected);

    // A short file is read with its missing settings as zero; Cancel writes nothing.
    Bytes shortFile = DefaultFile();
    shortFile.resize(40);
    ASSERT_TRUE(WriteFileAtomic(path, shortFile));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "1018")->text(), "0");
        EXPECT_EQ(Child<QComboBox>(dialog, "1029")->currentIndex(), -1);
        Click(dialog, "1020");
    });
    EXPECT_EQ(ReadBytes(path), shortFile);
}

} // namespace
