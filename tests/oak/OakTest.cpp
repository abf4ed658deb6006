#include "FileUtil.h"
#include "PlcListDialogs.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using Texts = std::vector<std::string>;

const char* const kStation = "Error T02_1:  Invalid Station Number.";
const char* const kType = "Error T02_2:  Invalid Address Type.";
const char* const kAddress = "Error T02_3:  Invalid Address.";
const char* const kBit = "Error T02_4:  Invalid Bit Number.";
const char* const kNeedsFlag = "This address type should specify a flag";
const char* const kNoFlag = "This address type should NOT specify a flag";
const char* const kIndexLimit = "Index number has reached a maximum limit of 255.  \n"
                                "Unable to add Input / Output type addresses";

// The default attributes file, byte by byte.
Bytes DefaultFile() {
    Bytes b = {1, 1, 0};
    b.resize(32, 0);
    b.insert(b.end(), {24, 0, 1, 8, 31, 4, 30, 0, 'V', 'i', 's', 't', 'r', 'e', 'l'});
    b.resize(56, 0);
    return b;
}

std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    const std::string path = PrivateTempFolder() + name;
    EXPECT_TRUE(WriteFileAtomic(path, bytes));
    return path;
}

// The map-string files in the private temporary folder.
std::set<std::string> MapStringFiles() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PrivateTempFolder()))
        if (entry.path().filename().string().rfind("tbx", 0) == 0)
            names.insert(entry.path().string());
    return names;
}

class OakTest : public PluginFixture<OakTest> {
public:
    static constexpr const char* kPluginName = "Oak";

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        m_compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
        m_tables = s_plugin->Bind<FN_SetApplicationAndPanelType>("SetApplicationAndPanelType");
        ASSERT_TRUE(m_compare && m_tables);
    }
    void TearDown() override { m_tables(-1, -1); }

    ValidateResult Validate(const std::string& text, int dataType) {
        return ValidateAsHost(m_validate, text.c_str(), dataType, nullptr, 7);
    }

    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        LaunchAndDrive(m_launch, path, drive);
    }

    PFN_CompareMapStringsBytes m_compare = nullptr;
    PFN_SetApplicationAndPanelType m_tables = nullptr;
};

TEST_F(OakTest, IdentityAndExports) {
    ExpectDetails(*s_plugin,
                  {.plcName = "Allen-Bradley SLC 500/MicroLogix DH-485/AIC- Rev J",
                   .driverName = "Oak",
                   .mfgCode = 1,
                   .modelCode = 1,
                   .protocolCode = 0,
                   .manufacturer = "Allen-Bradley",
                   .model = "SLC 500/MicroLogix",
                   .nameSuffix = "DH-485/AIC",
                   .helpFile = "Sumac.hlp",
                   .helpContextId = 331877,
                   .helpContextId2 = 331872,
                   .addressSize = 7,
                   .reserved1 = 6,
                   .reserved2 = 4,
                   .discreteValueSize = 2,
                   .reserved3 = 1,
                   .flag1 = 1,
                   .flag2 = 1,
                   .flag3 = 1});
    EXPECT_EQ(std::string(s_plugin->Name()).size(), 50u);
    const std::set<std::string> exports = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType",
                                           "SetApplicationAndPanelType"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), exports);

    auto setType = s_plugin->Bind<FN_SetApplicationType>("SetApplicationType");
    PLC_DETAILS d{};
    setType(3);
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.helpFile, "Sumac_X.hlp");
    setType(0);
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.helpFile, "Sumac.hlp");
    EXPECT_EQ(m_tables(9, 7), 7);

    ScriptedPrompter prompter;
    EXPECT_FALSE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(1));
    EXPECT_EQ(prompter.Texts(), Texts{"Unable to load Oak_Res.dll"});
}

struct AcceptCase {
    const char* text;
    int dataType;
    Bytes bytes;
    int ioKind;
    const char* rebuilt;
};

TEST_F(OakTest, AcceptedAddressesAndTheirBytes) {
    const AcceptCase cases[] = {
        {"N7:0", SIGNED_INT_16, {255, 7, 0, 7, 0, 0, 255}, 0, "N7:0"},
        {"3-B3:0/5", DISCRETE, {3, 3, 0, 3, 0, 0, 5}, 0, "3-B3:0/5"},
        {"31-N7:0", UNSIGNED_INT_16, {31, 7, 0, 7, 0, 0, 255}, 0, "31-N7:0"},
        {"T4:1.DN", DISCRETE, {255, 4, 0, 4, 0, 1, 13}, 1, "T4:1.DN"},
        {"t4:1.acc", SIGNED_INT_16, {255, 4, 0, 4, 0, 1, 1}, 0, "T4:1.ACC"},
        {"C5:2.PRE", UNSIGNED_INT_16, {255, 5, 0, 5, 0, 2, 0}, 0, "C5:2.PRE"},
        {"R6:0.POS", SIGNED_INT_16, {255, 6, 0, 6, 0, 0, 1}, 0, "R6:0.POS"},
        {"N255:255/15", DISCRETE, {255, 7, 0, 255, 0, 255, 15}, 0, "N255:255/15"},
        {"B3/37", DISCRETE, {255, 3, 0, 3, 0, 2, 5}, 0, "B3:2/5"},
        {"F8:2", FLOATING_PT_32, {255, 8, 0, 8, 0, 2, 255}, 0, "F8:2"},
        {"S:3", SIGNED_INT_16, {255, 2, 0, 2, 0, 3, 255}, 1, "S:3"},
        {"S2:3", SIGNED_INT_16, {255, 2, 0, 2, 0, 3, 255}, 1, "S:3"},
        // A status file other than the default is written back with its number, so that
        // the text reads back to the same bytes.
        {"S1:4", BCD_INT_16, {255, 2, 0, 1, 0, 4, 255}, 1, "S1:4"},
        {"S0:2", SIGNED_INT_32, {255, 2, 0, 0, 0, 2, 255}, 1, "S0:2"},
    };
    for (const AcceptCase& c : cases) {
        ScriptedPrompter prompter;
        const ValidateResult r = Validate(c.text, c.dataType);
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.bytes, c.bytes) << c.text;
        EXPECT_EQ(r.ioKind, c.ioKind) << c.text;
        EXPECT_EQ(r.bitFlag, c.dataType == DISCRETE ? 1 : 0) << c.text;
        EXPECT_EQ(RebuildAsHost(m_rebuild, c.bytes, c.dataType == DISCRETE), c.rebuilt) << c.text;
        EXPECT_EQ(Validate(c.rebuilt, c.dataType).bytes, c.bytes) << c.text;
        EXPECT_EQ(prompter.Count(), 0u) << c.text;
    }
}

struct RefuseCase {
    const char* text;
    int dataType;
    Texts messages;
};

TEST_F(OakTest, RefusedAddressesReportTheirCode) {
    const RefuseCase cases[] = {
        {"32-N7:0", SIGNED_INT_16, {kStation}},
        {"123-N7:0", SIGNED_INT_16, {kStation}},
        {"-N7:0", SIGNED_INT_16, {"The number is an empty string", kStation}},
        {"x-N7:0", SIGNED_INT_16, {"The number is not an unsigned value.", kStation}},
        {"X7:0", SIGNED_INT_16, {kType}},
        {"ST9:0", ASCII_STRING, {kType}}, // basic table
        {"L9:0", SIGNED_INT_32, {kType}},
        {"N7:256", SIGNED_INT_16, {kAddress}},
        {"N8:0", SIGNED_INT_16, {kAddress}},
        {"N:0", SIGNED_INT_16, {kAddress}},
        {"O:31", UNSIGNED_INT_16, {kAddress}},
        {"N7:0", DISCRETE, {kAddress}},
        {"F8:0", SIGNED_INT_16, {kAddress}},
        {"O:0/32", DISCRETE, {kBit}},
        {"N7:0/16", DISCRETE, {kBit}},
        {"N7:0/3", SIGNED_INT_16, {kBit}},
        {"N7:0.ACC", SIGNED_INT_16, {kNoFlag, kAddress}},
        {"T4:1", SIGNED_INT_16, {kNeedsFlag, kAddress}},
        {"T4:1.XX", SIGNED_INT_16, {kAddress}},
    };
    for (const RefuseCase& c : cases) {
        ScriptedPrompter prompter;
        EXPECT_FALSE(Validate(c.text, c.dataType).ok) << c.text;
        EXPECT_EQ(prompter.Texts(), c.messages) << c.text;
        // The grammar's own messages carry the error icon, as the code's does.
        for (const auto& p : prompter.Prompts())
            EXPECT_EQ(p.type & MB_ICONMASK, unsigned(MB_ICONSTOP)) << c.text;
    }
    // Without messages the code is still reported, the grammar's own texts are not.
    ScriptedPrompter prompter;
    EXPECT_FALSE(ValidateAsHost(m_validateQuiet, "N7:0.ACC", SIGNED_INT_16, nullptr, 7).ok);
    EXPECT_FALSE(ValidateAsHost(m_validateQuiet, "-N7:0", SIGNED_INT_16, nullptr, 7).ok);
    EXPECT_EQ(prompter.Texts(), (Texts{kAddress, kStation}));
    // Afterwards messages are on again.
    prompter.Clear();
    EXPECT_FALSE(Validate("N7:0.ACC", SIGNED_INT_16).ok);
    EXPECT_EQ(prompter.Texts(), (Texts{kNoFlag, kAddress}));
}

TEST_F(OakTest, FullTableAddsLongAndStringFiles) {
    m_tables(9, 0);
    EXPECT_EQ(Validate("L9:0", SIGNED_INT_32).bytes, (Bytes{255, 10, 0, 9, 0, 0, 255}));
    EXPECT_EQ(RebuildAsHost(m_rebuild, {255, 10, 0, 9, 0, 0, 255}, false), "L9:0");
    EXPECT_TRUE(Validate("L20:4", BCD_INT_32).ok);
    EXPECT_EQ(Validate("ST9:1", ASCII_STRING).bytes, (Bytes{255, 9, 0, 9, 0, 1, 255}));
    EXPECT_EQ(Validate("O:4", UNSIGNED_INT_16).ioKind, 0); // written in the full table
    for (const auto& [text, type] : {std::pair{"L9:0", SIGNED_INT_16}, {"L8:0", SIGNED_INT_32},
                                     {"L9:0/1", DISCRETE}, {"L9:0/1", SIGNED_INT_32}}) {
        ScriptedPrompter prompter;
        EXPECT_FALSE(Validate(text, type).ok) << text;
        EXPECT_EQ(prompter.Texts().back(), type == SIGNED_INT_32 && std::string(text) == "L9:0/1"
                                               ? kBit
                                               : kAddress)
            << text;
    }
    m_tables(1, 0);
    EXPECT_TRUE(Validate("L9:0", UNSIGNED_INT_32).ok);
    m_tables(0, 0);
    ScriptedPrompter prompter;
    EXPECT_FALSE(Validate("L9:0", SIGNED_INT_32).ok);
    EXPECT_EQ(prompter.Texts(), Texts{kType});
    EXPECT_EQ(Validate("O:4", UNSIGNED_INT_16).ioKind, 1);
    // A kind the chosen table lacks is not rebuilt.
    EXPECT_EQ(RebuildAsHost(m_rebuild, {255, 10, 0, 9, 0, 0, 255}, false), "");
}

TEST_F(OakTest, RebuildRefusesDamagedBytesSilently) {
    const Bytes bad[] = {
        {40, 7, 0, 7, 0, 0, 255},   // station 40
        {255, 11, 0, 7, 0, 0, 255}, // unknown kind
        {255, 7, 0, 8, 0, 0, 255},  // N8
        {255, 7, 0, 7, 1, 0, 255},  // element 256
        {255, 4, 0, 4, 0, 0, 7},    // no timer sub-element has bit 7
        {255, 7, 0, 7, 0, 0, 16},   // bit 16 of a word
    };
    for (const Bytes& bytes : bad) {
        ScriptedPrompter prompter;
        bool ok = true;
        EXPECT_EQ(RebuildAsHost(m_rebuild, bytes, false, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(OakTest, CompareOrdersStationKindFileElementBit) {
    auto cmp = [this](Bytes a, Bytes b) { return m_compare(a.data(), b.data()); };
    EXPECT_LT(cmp({3, 7, 0, 7, 0, 0, 255}, {255, 7, 0, 7, 0, 0, 255}), 0); // no station last
    EXPECT_LT(cmp({255, 3, 0, 9, 0, 0, 255}, {255, 7, 0, 7, 0, 0, 255}), 0);
    EXPECT_GT(cmp({255, 7, 0, 9, 0, 0, 255}, {255, 7, 0, 7, 0, 5, 255}), 0);
    EXPECT_LT(cmp({255, 7, 0, 7, 0, 1, 255}, {255, 7, 0, 7, 1, 0, 255}), 0);
    EXPECT_LT(cmp({255, 3, 0, 3, 0, 0, 1}, {255, 3, 0, 3, 0, 0, 2}), 0);
    // O and I: the index bytes do not count.
    EXPECT_EQ(cmp({255, 0, 0, 1, 0, 2, 255}, {255, 0, 0, 5, 0, 2, 255}), 0);
    EXPECT_EQ(cmp({255, 7, 0, 7, 0, 0, 255}, {255, 7, 0, 7, 0, 0, 255}), 0);
}

// ---- Attributes file and dialog -------------------------------------------------------------

TEST_F(OakTest, DefaultFileAndLaunchOnMissingOrForeignFiles) {
    const std::string path = PrivateTempFolder() + "o-default.atr";
    std::remove(path.c_str());
    auto create = s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes");
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), DefaultFile());
    {
        ScriptedPrompter prompter;
        EXPECT_FALSE(create(""));
        EXPECT_EQ(prompter.Texts(),
                  Texts{"Error M03_7:  Unable to save PLC attributes file (*.atr)."});
    }
    EXPECT_TRUE(s_plugin->Bind<FN_IsAtrFileMatchingWithPLCDll>("IsAtrFileMatchingWithPLCDll")(
        path.c_str()));

    for (const Bytes& before : {Bytes{}, Bytes{1, 13, 0, 0, 0}}) {
        const std::string target = PrivateTempFolder() + "o-launch.atr";
        std::remove(target.c_str());
        if (!before.empty())
            WriteTemp("o-launch.atr", before);
        Launch(target, [&](QDialog* dialog) {
            EXPECT_EQ(ReadBytes(target), DefaultFile());
            EXPECT_EQ(dialog->windowTitle(), "Allen-Bradley SLC500/MicroLogix DH-485/AIC");
            EXPECT_EQ(Child<QLabel>(dialog, "8013")->text(), "J");
            EXPECT_EQ(Child<QComboBox>(dialog, "8012")->currentText(), "19200");
            EXPECT_EQ(Child<QLineEdit>(dialog, "8007")->text(), "8");
            EXPECT_EQ(Child<QLineEdit>(dialog, "8008")->text(), "1");
            EXPECT_EQ(Child<QLineEdit>(dialog, "8009")->text(), "31");
            EXPECT_EQ(Child<QLineEdit>(dialog, "8010")->text(), "30");
            EXPECT_EQ(Child<QLineEdit>(dialog, "8011")->text(), "0");
            Click(dialog, "2");
        });
    }
}

TEST_F(OakTest, DialogWritesGoodValuesAndKeepsBadOnesOut) {
    // Only bytes 34 to 39 are read, from a file of any header.
    Bytes file(40, 0);
    file[34] = 2;
    file[35] = 9;
    file[36] = 20;
    file[37] = 3;
    file[38] = 50;
    file[39] = 7;
    file[0] = 1;
    file[1] = 1;
    const std::string path = WriteTemp("o-dialog.atr", file);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "8012")->currentText(), "9600");
        EXPECT_EQ(Child<QLineEdit>(dialog, "8008")->text(), "2");
        EXPECT_EQ(Child<QLineEdit>(dialog, "8011")->text(), "7");
        ScriptedPrompter prompter;
        // A station out of range is reported while it is typed.
        Child<QLineEdit>(dialog, "8008")->setText("32");
        EXPECT_EQ(prompter.Texts(), Texts{"Please enter an integer between 0 and 31."});
        Child<QLineEdit>(dialog, "8008")->setText("4");
        prompter.Clear();
        Child<QLineEdit>(dialog, "8010")->setText("0");
        Click(dialog, "1");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->focusWidget(), Child<QLineEdit>(dialog, "8010"));
        EXPECT_EQ(prompter.Texts(), Texts{"Please enter an integer between 1 and 255."});
        EXPECT_EQ(ReadBytes(path), file);
        Child<QLineEdit>(dialog, "8010")->setText("255");
        Child<QLineEdit>(dialog, "8007")->setText("31");
        Child<QComboBox>(dialog, "8012")->setCurrentText("38400");
        Click(dialog, "1");
        EXPECT_FALSE(dialog->isVisible());
    });
    Bytes expected = DefaultFile();
    expected[34] = 4;
    expected[35] = 31;
    expected[36] = 20;
    expected[37] = 5;
    expected[38] = 255;
    expected[39] = 7;
    EXPECT_EQ(ReadBytes(path), expected);

    // Cancel after changes leaves the file as it was.
    Launch(path, [&](QDialog* dialog) {
        Child<QLineEdit>(dialog, "8011")->setText("99");
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(OakTest, AFailedSaveKeepsTheDialogOpen) {
    const std::string path = PrivateTempFolder() + "no-such-folder/o.atr";
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "8007")->text(), "8");
        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(),
                  Texts{"Error M03_7:  Unable to save PLC attributes file (*.atr)."});
        EXPECT_TRUE(dialog->isVisible());
        Click(dialog, "2");
    });
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A library of its own for the I/O index: its map-string file starts empty and goes at unload.
TEST(OakIoIndex, IndexesAreSharedPerStationAndElementAndEndAt255) {
    const std::set<std::string> before = MapStringFiles();
    {
        LoadedPlugin oak("Oak");
        ASSERT_TRUE(oak.Loaded());
        auto validate = oak.Bind<FN_ValidatePlc>("ValidatePlc");
        auto rebuild = oak.Bind<FN_ReBuildAddress>("ReBuildAddress");
        auto check = [&](const char* text, int type) {
            return ValidateAsHost(validate, text, type, nullptr, 7);
        };
        EXPECT_EQ(check("O:2", UNSIGNED_INT_16).bytes, (Bytes{255, 0, 0, 0, 0, 2, 255}));
        EXPECT_EQ(check("I:2/1", DISCRETE).bytes, (Bytes{255, 1, 0, 0, 0, 2, 1}));
        EXPECT_EQ(check("O:2", UNSIGNED_INT_16).bytes, (Bytes{255, 0, 0, 0, 0, 2, 255}));
        EXPECT_EQ(check("3-I:2", UNSIGNED_INT_16).bytes, (Bytes{3, 1, 0, 1, 0, 2, 255}));
        EXPECT_EQ(check("O5:7", UNSIGNED_INT_16).bytes, (Bytes{255, 0, 0, 2, 0, 7, 255}));
        // The map-string file holds one record per station and element.
        std::set<std::string> now = MapStringFiles();
        std::vector<std::string> added;
        for (const std::string& name : now)
            if (!before.count(name))
                added.push_back(name);
        ASSERT_EQ(added.size(), 1u);
        const std::string indexFile = added.front();
        EXPECT_EQ(ReadBytes(indexFile), (Bytes{255, 0, 0, 0, 0, 2, 255, 3, 1, 0, 1, 0, 2, 255,
                                               255, 0, 0, 2, 0, 7, 255}));

        // A rebuilt address keeps its stored index and enters it when it is new.
        EXPECT_EQ(RebuildAsHost(rebuild, {255, 1, 0, 9, 0, 30, 4}, true), "I:30/4");
        EXPECT_EQ(check("O:30", UNSIGNED_INT_16).bytes, (Bytes{255, 0, 0, 9, 0, 30, 255}));
        EXPECT_EQ(check("O:29", UNSIGNED_INT_16).bytes, (Bytes{255, 0, 0, 10, 0, 29, 255}));

        // Indexes 11 to 255 go to further pairs (stations 4 and up are unused so far); the
        // next new pair is refused.
        int given = 11;
        for (int station = 4; station < 32 && given <= 255; ++station)
            for (int element = 0; element <= 30 && given <= 255; ++element) {
                const std::string text =
                    std::to_string(station) + "-O:" + std::to_string(element);
                const ValidateResult r = check(text.c_str(), UNSIGNED_INT_16);
                ASSERT_TRUE(r.ok) << text;
                EXPECT_EQ(r.bytes[3], given) << text;
                ++given;
            }
        ScriptedPrompter prompter;
        EXPECT_FALSE(check("31-I:30", UNSIGNED_INT_16).ok);
        EXPECT_EQ(prompter.Texts(), (Texts{kIndexLimit, kAddress}));
        // Known pairs still get their index.
        EXPECT_EQ(check("I:2", UNSIGNED_INT_16).bytes, (Bytes{255, 1, 0, 0, 0, 2, 255}));
        EXPECT_TRUE(std::filesystem::exists(indexFile));
    }
    EXPECT_EQ(MapStringFiles(), before);
}

} // namespace
