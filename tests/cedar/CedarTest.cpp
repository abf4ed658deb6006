#include "CedarFiles.h"
#include "BirchFiles.h"
#include "PlcListDialogs.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace cedar;

using Texts = std::vector<std::string>;

const char* const kInvalidPlcId = "Error T02_9: Invalid PLC ID";
const char* const kCannotOpen = "Error M02_5:  Unable to open PLC attributes file (*.atr).";
const char* const kNameLength = "Invlaid Structure Member:\nMember name length is out of range.";

class CedarTest : public PluginFixture<CedarTest> {
public:
    static constexpr const char* kPluginName = "Cedar";

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        m_compare = s_plugin->Bind<FN_CompareMapStringsText>("CompareMapStrings");
        m_form = s_plugin->Bind<FN_FormConfigAttributes>("FormConfigAttributes");
        m_resetMaps = s_plugin->Bind<FN_ResetConfigAttributes>("ResetConfigAttributes");
        m_resetIndexes = s_plugin->Bind<FN_ResetReBuildIndexes>("ResetReBuildIndexes");
        m_count = s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped");
        ASSERT_TRUE(m_compare && m_form && m_resetMaps && m_resetIndexes && m_count);
    }

    // Makes the file the plug-in's current set.
    std::string Use(const std::string& name, const Bytes& file) {
        const std::string path = WriteTemp(name, file);
        EXPECT_EQ(m_count(path.c_str()), static_cast<int>(file[51]));
        return path;
    }

    Bytes Form(const std::string& text, int dataType, const std::string& atr, int valueSize,
               bool* ok = nullptr) {
        Bytes bytes(5, 0xEE);
        const bool result =
            m_form(text.c_str(), dataType, atr.c_str(), bytes.data(), valueSize) != 0;
        if (ok)
            *ok = result;
        else
            EXPECT_TRUE(result) << text;
        return bytes;
    }

    std::string AttrString() {
        char buffer[4096];
        s_plugin->Bind<FN_GetAttrString>("GetAttrString")(buffer, sizeof buffer);
        return buffer;
    }

    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        LaunchAndDrive(m_launch, path, drive);
    }

    PFN_CompareMapStringsText m_compare = nullptr;
    PFN_FormConfigAttributes m_form = nullptr;
    PFN_ResetConfigAttributes m_resetMaps = nullptr;
    PFN_ResetReBuildIndexes m_resetIndexes = nullptr;
    PFN_GetNoOfPlcsMapped m_count = nullptr;
};

TEST_F(CedarTest, IdentityAndExports) {
    // flag1, the reserved fields and the discrete value size are not written.
    ExpectDetails(*s_plugin, {.plcName = "Allen-Bradley Micro800 CIP Serial - Rev A",
                              .driverName = "Cedar",
                              .mfgCode = 1,
                              .modelCode = 13,
                              .protocolCode = 0,
                              .manufacturer = "Allen-Bradley",
                              .model = "Micro800 CIP Serial",
                              .nameSuffix = "",
                              .helpFile = "",
                              .helpContextId = 30008,
                              .helpContextId2 = 30008,
                              .addressSize = 5,
                              .reserved1 = 0,
                              .reserved2 = 0,
                              .discreteValueSize = 0,
                              .reserved3 = 0,
                              .flag1 = 1, // as the program's record held it
                              .flag2 = 0,
                              .flag3 = 1});

    const std::set<std::string> exports = {PLC_COMMON_EXPORT_NAMES, "SetPipPanel",
                                           "IsPipPLCFileAvailable", "GetNoOfPlcsMapped",
                                           "FormConfigAttributes",  "ResetConfigAttributes",
                                           "ResetReBuildIndexes",   "GetAttrString",
                                           "GetControlLogixPLCIDs"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), exports);
    ScriptedPrompter prompter;
    EXPECT_TRUE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(1));
    EXPECT_TRUE(s_plugin->Bind<FN_IsPipPLCFileAvailable>("IsPipPLCFileAvailable")());
    EXPECT_EQ(prompter.Count(), 0u);

    // No id is ever handed out, whatever the list holds.
    Use("c-ids.atr", CedarFile({{1, 7}}));
    unsigned ids[4] = {9, 9, 9, 9};
    int count = 5;
    EXPECT_FALSE(
        s_plugin->Bind<FN_GetControlLogixPLCIDs>("GetControlLogixPLCIDs")(ids, 4, &count));
    EXPECT_EQ(count, 0);
    EXPECT_NE(AttrString().find("\r\n01-007-Micro800 CIP Serial\r\n"), std::string::npos)
        << AttrString();
    EXPECT_EQ(AttrString().rfind("PLC DETAILS FOR\r\nAllen-Bradley Micro800 CIP Serial - Rev A\r\n"
                                 "\r\nId-   PLC Address  -Name\r\n",
                                 0),
              0u);
}

TEST_F(CedarTest, AddressesNameThePlcByIdOne) {
    const std::string atr = Use("c-addr.atr", CedarFile({{1, 3}}));
    const std::string name77(77, 'n');
    struct Case {
        std::string text;
        int dataType;
        bool ok;
        Bytes bytes;
        Texts messages;
    } cases[] = {
        {"Speed", SIGNED_INT_16, true, {0, 0, 0, 0, 255}, {}},
        {"1>Speed", SIGNED_INT_16, true, {0, 0, 0, 0, 255}, {}},
        {"Status.5", DISCRETE, true, {0, 0, 0, 0, 5}, {}},
        {name77, SIGNED_INT_16, true, {0, 0, 0, 0, 255}, {}},
        // "1>" and the name would not fit the program's 80-byte address text.
        {name77 + "n", SIGNED_INT_16, false, {}, {"Error T02_3:  Invalid Address."}},
        {"2>Speed", SIGNED_INT_16, false, {}, {kInvalidPlcId}},
        {"x>Speed", SIGNED_INT_16, false, {}, {kInvalidPlcId}},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        const ValidateResult r = ValidateAsHost(m_validate, c.text.c_str(), c.dataType, atr.c_str(), 5);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.bytes, c.bytes) << c.text;
        EXPECT_EQ(prompter.Texts(), c.messages) << c.text;
    }
    // The grammar takes names of up to 192 characters (in a text longer than the program's).
    for (const std::string& text :
         {std::string(192, 'n'), std::string(193, 'n'), "Line." + std::string(193, 'm')}) {
        ScriptedPrompter prompter;
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        PLC_ADDRESS_INFO info{};
        EXPECT_FALSE(m_validate(&info, buffer.data(), static_cast<int>(buffer.size()),
                                SIGNED_INT_16, 0, 0, atr.c_str()));
        EXPECT_EQ(prompter.Texts(), Texts{text.size() == 192 ? "Error T02_3:  Invalid Address."
                                                             : kNameLength})
            << text.size();
    }
    // Without messages the same failure shows nothing.
    ScriptedPrompter prompter;
    EXPECT_FALSE(ValidateAsHost(m_validateQuiet, "2>Speed", SIGNED_INT_16, atr.c_str(), 5).ok);
    EXPECT_EQ(prompter.Count(), 0u);
    // A PLC of another type in the file validates nothing, silently.
    const std::string other = Use("c-type7.atr", CedarFile({{1, 3, 7}}));
    EXPECT_FALSE(ValidateAsHost(m_validate, "Speed", SIGNED_INT_16, other.c_str(), 5).ok);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(CedarTest, RegisterMapIsBuiltStoredAndRebuilt) {
    const std::string atr = Use("c-map.atr", CedarFile({{1, 3}}));
    m_resetMaps();
    // Paths of 6 and 8 bytes: each entry starts after the one before (4 + its path).
    EXPECT_EQ(Form("Tag", SIGNED_INT_16, atr, 2), (Bytes{4, 4, 0, 0, 255}));
    EXPECT_EQ(Form("1>Speed", SIGNED_INT_32, atr, 4), (Bytes{4, 14, 0, 0, 255}));
    EXPECT_EQ(Form("Status.3", DISCRETE, atr, 1), (Bytes{4, 26, 0, 0, 3}));
    bool ok = true;
    const Bytes untouched = Form("2>Tag", SIGNED_INT_16, atr, 2, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(untouched, Bytes(5, 0xEE));
    {
        // 512 elements do not fit the entry's count byte: refused, not wrapped.
        ScriptedPrompter prompter;
        EXPECT_EQ(Form("Arr[0]", SIGNED_INT_16, atr, 1024, &ok), Bytes(5, 0xEE));
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Count(), 1u);
    }

    const std::string saved = PrivateTempFolder() + "c-map-saved.atr";
    ASSERT_TRUE(s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes")(saved.c_str()));
    const std::vector<Bytes> map = {LogixEntry(1, 1, 3, Symbol("Tag")),
                                    LogixEntry(1, 1, 4, Symbol("Speed")),
                                    LogixEntry(1, 1, 0, Symbol("Status"))};
    const Bytes expected = CedarFile({{1, 3}}, map);
    EXPECT_EQ(ReadBytes(saved), expected);

    // Read back from another path: the entries come back in map order with the PLC's id.
    m_resetMaps();
    m_resetIndexes(saved.c_str());
    EXPECT_EQ(RebuildAsHost(m_rebuild, {4, 4, 0, 0, 255}, false), "1>Tag");
    EXPECT_EQ(RebuildAsHost(m_rebuild, {4, 14, 0, 0, 255}, false), "1>Speed");
    EXPECT_EQ(RebuildAsHost(m_rebuild, {4, 26, 0, 0, 3}, true), "1>Status.3");
    ScriptedPrompter prompter;
    EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 4, 0, 0, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter.Texts(), Texts{"Error T02_3:  Invalid Address."});

    // Order: by PLC, then the register entries.
    EXPECT_LT(m_compare("Alpha", "Beta", SIGNED_INT_16, SIGNED_INT_16, saved.c_str()), 0);
    EXPECT_EQ(m_compare("1>Alpha", "Alpha", SIGNED_INT_16, SIGNED_INT_16, saved.c_str()), 0);
    EXPECT_GT(m_compare("Beta", "Alpha", SIGNED_INT_16, SIGNED_INT_16, saved.c_str()), 0);
}

TEST_F(CedarTest, AttributesFileLayout) {
    // A fresh set: 61 bytes.
    Bytes fresh = {1, 13, 0};
    fresh.resize(32, 0);
    fresh.insert(fresh.end(), {0x1D, 0x00, 0, 5, 0, 0, 1, 0, 0, 0, 1, 30, 0, 0, 1, 0x00, 0x0A,
                               0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(fresh.size(), 61u);
    EXPECT_EQ(CedarFile({}), fresh);

    // A non-default set with list format 1 is written back as it was read.
    const Bytes custom =
        CedarFile({{1, 7, 4, 45}}, {LogixEntry(1, 2, 3, Symbol("Arr"))},
                  Settings{2, 1, 1, 0, 2, 1, 1, 0, 99, 12, 200}, 1);
    const std::string path = Use("c-custom.atr", custom);
    EXPECT_EQ(WrittenSet(*s_plugin), custom);
    EXPECT_EQ(custom[32], 34 + 4 + 4 + 10); // one PLC; a map of one entry of 4 + 6 bytes

    // Short and damaged files are refused whole with the open message; the set stays.
    Bytes shortFile = custom;
    shortFile.resize(shortFile.size() - 3);
    Bytes damaged = CedarFile({{1, 7}, {2, 8}});
    damaged.resize(damaged.size() - 5);
    for (const Bytes& bad : {shortFile, damaged, Bytes{1, 13}}) {
        const std::string badPath = WriteTemp("c-bad.atr", bad);
        ScriptedPrompter prompter;
        EXPECT_EQ(m_count(badPath.c_str()), 1);
        EXPECT_EQ(prompter.Texts(), Texts{kCannotOpen});
        EXPECT_EQ(WrittenSet(*s_plugin), custom);
    }
    // A file without a map leaves none of the map loaded before.
    const Bytes noMap = CedarFile({{1, 9}});
    Use("c-nomap.atr", noMap);
    EXPECT_EQ(WrittenSet(*s_plugin), noMap);
    std::remove(path.c_str());
}

TEST_F(CedarTest, ALargeMapWritesTheLongLength) {
    const std::string atr = Use("c-long.atr", CedarFile({{1, 3}}));
    m_resetMaps();
    // Names of 76 characters make entries of 4 + 78 bytes: 800 of them pass 0xFFFD.
    const std::string base(73, 'a');
    for (int i = 0; i < 800; ++i)
        Form(base + std::to_string(100 + i), SIGNED_INT_16, atr, 2);
    const Bytes file = WrittenSet(*s_plugin);
    const size_t length = 19 + 15 + 4 + 4 + 800 * 82;
    ASSERT_GT(length, 0xFFFDu);
    ASSERT_EQ(file.size(), 32 + length + 4);
    EXPECT_EQ((Bytes{file[32], file[33], file[34], file[35], file[36], file[37]}),
              (Bytes{0, 0, uint8_t(length + 4), uint8_t((length + 4) >> 8),
                     uint8_t((length + 4) >> 16), 0}));
    // The same file reads back whole.
    const std::string copy = WriteTemp("c-long-copy.atr", file);
    EXPECT_EQ(m_count(copy.c_str()), 1);
    EXPECT_EQ(WrittenSet(*s_plugin), file);
    m_resetMaps();
}

// ---- Dialogs --------------------------------------------------------------------------------

TEST_F(CedarTest, DialogOnAFreshSetWritesWhatItShows) {
    const std::string fresh = PrivateTempFolder() + "c-fresh-source.atr";
    WriteTemp("c-fresh-source.atr", CedarFile({}));
    m_count(fresh.c_str());
    const std::string path = PrivateTempFolder() + "c-dialog-new.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Allen-Bradley Micro800 CIP Serial  Attributes");
        EXPECT_EQ(Child<QLabel>(dialog, "4001")->text(), "A");
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "1");
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "0");
        const std::pair<const char*, const char*> shown[] = {
            {"1023", "38400"}, {"1022", "None"}, {"1017", "One"}, {"1013", "8bit"},
            {"1018", "RS232C"}, {"1019", "No"},  {"1020", "No"},  {"1021", "CRC"}};
        for (auto [id, text] : shown)
            EXPECT_EQ(Child<QComboBox>(dialog, id)->currentText(), text) << id;
        EXPECT_FALSE(Child<QComboBox>(dialog, "1018")->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(dialog, "4016")->text(), "30");
        EXPECT_EQ(Child<QLineEdit>(dialog, "4017")->text(), "0");
        EXPECT_EQ(Child<QLineEdit>(dialog, "11001")->text(), "0");

        ScriptedPrompter prompter;
        Child<QComboBox>(dialog, "1023")->setCurrentIndex(3);
        Child<QComboBox>(dialog, "1021")->setCurrentIndex(0);
        Child<QLineEdit>(dialog, "11001")->setText("255");
        Click(dialog, "10");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(prompter.Texts(), Texts{"Please enter an integer between 0 and 254."});
        Child<QLineEdit>(dialog, "11001")->setText("254");
        Click(dialog, "10");
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(ReadBytes(path), CedarFile({}, {}, Settings{3, 0, 0, 1, 0, 0, 0, 0, 30, 0, 254}));
}

TEST_F(CedarTest, PlcDetailsAddsTheOnePlcWithIdOne) {
    const std::string path = Use("c-details.atr", CedarFile({}));
    Launch(path, [&](QDialog* dialog) {
        Click(dialog, "1673");
        QDialog* details = PlcDetailsDialog(dialog);
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->windowTitle(), "Add PLC Details");
        auto* ids = Child<QComboBox>(details, "1005");
        EXPECT_EQ(ids->count(), 1);
        EXPECT_EQ(ids->currentText(), "1");
        EXPECT_EQ(Child<QComboBox>(details, "1001")->currentText(), "Micro800 CIP Serial");

        ScriptedPrompter prompter;
        Child<QLineEdit>(details, "11000")->setText("256");
        Click(details, "1682");
        Child<QLineEdit>(details, "11000")->setText("255");
        Child<QLineEdit>(details, "1004")->setText("256");
        Click(details, "1682");
        EXPECT_EQ(prompter.Texts(), (Texts{"Enter value between 0 and 255",
                                           "Enter value between 0 and 255"}));
        EXPECT_EQ(Child<QTableWidget>(dialog, "1000")->rowCount(), 0);
        prompter.Clear();
        Child<QLineEdit>(details, "1004")->setText("0");
        Click(details, "1682");
        // That add filled the list: the user is told so and the dialog closes, rather than
        // turning to the PLC just added, where the next entry would overwrite it.
        EXPECT_EQ(prompter.Texts(),
                  Texts{"PLC added. The PLC list is now full: it holds the maximum of 1 PLC."});
        EXPECT_FALSE(details->isVisible());
        auto* list = Child<QTableWidget>(dialog, "1000");
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, 0)->text(), "1");
        EXPECT_EQ(list->item(0, 2)->text(), "255");
        // Editing it is the user's choice of its row; keeping its own address is no conflict.
        DeleteClosedWindows();
        list->selectRow(0);
        Click(dialog, "1673");
        details = PlcDetailsDialog(dialog);
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(details->isVisible());
        EXPECT_EQ(details->windowTitle(), "Edit PLC Details");
        prompter.Clear();
        Child<QLineEdit>(details, "1004")->setText("40");
        Click(details, "1682");
        EXPECT_EQ(prompter.Count(), 0u);
        Click(details, "2");
        Click(dialog, "10");
    });
    EXPECT_EQ(ReadBytes(path), CedarFile({{1, 255, 4, 40}}));
}

TEST_F(CedarTest, DeleteRenumbersTheMapAndCancelUndoesIt) {
    const Bytes file = CedarFile({{1, 7}}, {LogixEntry(1, 1, 3, Symbol("Tag"))});
    const std::string path = Use("c-delete.atr", file);
    auto deleteOnly = [](QDialog* dialog, ScriptedPrompter& prompter) {
        prompter.Answer(IDYES);
        Child<QTableWidget>(dialog, "1000")->selectRow(0);
        Click(dialog, "7");
        EXPECT_EQ(prompter.Texts(), Texts{"Do You Want to Delete?"});
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "0");
    };
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        deleteOnly(dialog, prompter);
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), file);
    EXPECT_EQ(WrittenSet(*s_plugin), file);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        deleteOnly(dialog, prompter);
        Click(dialog, "10");
    });
    EXPECT_EQ(ReadBytes(path), CedarFile({}, {LogixEntry(0, 1, 3, Symbol("Tag"))}));
}

} // namespace
