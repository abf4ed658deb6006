#include "AppGlobals.h"
#include "AppServices.h"
#include "ShellServices.h"
#include "LumicadeApp.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "ProductVariants.h"
#include "ScriptedPrompter.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <set>

namespace {

// Keeps the device type of a test from leaking into the next.
class DeviceTypeScope {
public:
    explicit DeviceTypeScope(uint8_t type) : m_saved(g_byDeviceType) { g_byDeviceType = type; }
    ~DeviceTypeScope() { g_byDeviceType = m_saved; }

private:
    uint8_t m_saved;
};

struct FileKindCase {
    int kind;
    const char* expected;
};

TEST(ProjectFilePath, EveryKindReplacesTheExtension) {
    const FileKindCase cases[] = {
        {0, "/p/demo.atr"},  {1, "/p/demo.man"}, {2, "/p/demo.mtd"},  {3, "/p/demo.mmd"},
        {4, "/p/demo.mad"},  {5, "/p/demo.mpo"}, {6, "/p/demo.tmp"},  {7, "/p/demo.tmp1"},
        {8, "/p/demo.$tr"},  {9, "/p/demo.log"}, {11, "/p/demo.ats"}, {12, "/p/demo.$ts"},
        {13, "/p/demo.grp"},
    };
    ScriptedPrompter prompter;
    for (const FileKindCase& c : cases)
        EXPECT_EQ(GetProjectFilePath("/p/demo.lcm", c.kind), c.expected) << "kind " << c.kind;
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST(ProjectFilePath, MultiDotNamesAndDottedFolders) {
    EXPECT_EQ(GetProjectFilePath("/p/my.demo.v2.lcm", 2), "/p/my.demo.v2.mtd");
    EXPECT_EQ(GetProjectFilePath("/p.d/demo", 4), "/p.d/demo.mad");
}

// An unknown kind is a fault of the caller: the path comes back unchanged, and the services
// library, which shows no window, names the fault on the standard error.
TEST(ProjectFilePath, UnknownKindKeepsPathAndAsksNothing) {
    for (int kind : {10, -1, 14, 99}) {
        ScriptedPrompter prompter;
        EXPECT_EQ(GetProjectFilePath("/p/demo.lcm", kind), "/p/demo.lcm");
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST(Messages, FormatsStringTableTextThroughThePrompter) {
    ScriptedPrompter prompter;
    prompter.Answer(IDNO);
    EXPECT_EQ(ErrorMessageBox(IDS_RANGE_ASK, MB_YESNO | MB_ICONQUESTION, "Unit", 1, 4095), IDNO);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text,
              "Unit must be between 1 and 4095. \nContinue loading previous valid value ?");
    EXPECT_EQ(prompter.Last().type, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(LumicadeApp::ErrorMessageBox(IDS_NOT_VALID_PROJECT_FILE, MB_ICONERROR, ".lcm"),
              IDOK);
    EXPECT_EQ(prompter.Last().text, "Error M29: Not a valid project file (\".lcm\").");
}

TEST(Messages, MissingStringShowsFixedTextAndReturnsOk) {
    ScriptedPrompter prompter;
    prompter.Answer(IDCANCEL);
    EXPECT_EQ(ErrorMessageBox(999999, MB_OKCANCEL), IDOK);
    EXPECT_EQ(prompter.Last().text, "Unable to load error string from resources.");
}

TEST(Messages, StringTableIdsAreUnique) {
    std::set<unsigned> ids;
    for (const StringEntry* e = StringTableBegin(); e != StringTableEnd(); ++e)
        EXPECT_TRUE(ids.insert(e->id).second) << "string id " << e->id << " defined twice";
}

TEST(FormatString, MismatchesAreReportedAndNeverCrash) {
    std::vector<std::string> reports;
    FormatMismatchHandler previous =
        SetFormatMismatchHandler([&](const std::string& what) { reports.push_back(what); });
    EXPECT_EQ(FormatString("%s=%d", 5, "x"), "5=0");
    EXPECT_EQ(FormatString("%d and %d", 1), "1 and ");
    EXPECT_EQ(FormatString("%d", 1, 2), "1");
    SetFormatMismatchHandler(previous);
    EXPECT_EQ(reports.size(), 4u);
}

TEST(FormatString, PrintfConversions) {
    EXPECT_EQ(FormatString("%05d|%-3s|%X|%u|%c|%.2f|%%", 42, "a", 255u, -1, 'Z', 1.5),
              "00042|a  |FF|4294967295|Z|1.50|%");
    EXPECT_EQ(FormatString("%ld %lu", 7L, 8UL), "7 8");
}

TEST(StringToInt, BehavesAsTheCLibrary) {
    EXPECT_EQ(StringToInt(" 12abc"), 12);
    EXPECT_EQ(StringToInt("-1"), -1);
    EXPECT_EQ(StringToInt("abc"), 0);
    // Texts that the short way reads and texts that it leaves to the C library alike.
    const char* const texts[] = {"",           "0",          "+7",          "-0",
                                 "  \t\n\v\f\r42", "-",          "+-3",         "- 3",
                                 "123456789",  "-999999999", "1234567890",  "2147483647",
                                 "2147483648", "-2147483649", "99999999999", "0000000000012",
                                 "12 34",      "\xA0" "5",   "5\xA0",       "0x1F",
                                 "1e3",        "4.5"};
    for (const char* text : texts)
        EXPECT_EQ(StringToInt(text), std::atoi(text)) << '"' << text << '"';
    // A zero byte ends the text for both.
    EXPECT_EQ(StringToInt(std::string_view("12\0" "34", 5)), 12);
}

struct NumericCase {
    const char* name;
    const char* text;
    bool ask;
    int answer; // scripted answer, 0 for none
    bool accepted;
    unsigned valueAfter;
    const char* message;  // "" for none
    const char* restored; // nullptr: text not restored
};

TEST(NumericEdit, RangeAndEmptyChecks) {
    const char* range = "Unit must be between 1 and 4095.";
    const char* rangeAsk =
        "Unit must be between 1 and 4095. \nContinue loading previous valid value ?";
    const NumericCase cases[] = {
        {"empty_ask_yes", "", true, IDYES, false, 7,
         "This field cannot be empty. \nContinue loading previous valid value ?", "7"},
        {"empty_ask_no", "", true, IDNO, false, 7,
         "This field cannot be empty. \nContinue loading previous valid value ?", nullptr},
        {"empty_no_ask", "", false, 0, false, 7, "This field cannot be empty.", "7"},
        {"negative_is_above_range", "-1", false, 0, false, 7, range, "7"},
        {"zero_below_min", "0", false, 0, false, 7, range, "7"},
        {"lower_bound", "1", false, 0, true, 1, "", nullptr},
        {"upper_bound", "4095", false, 0, true, 4095, "", nullptr},
        {"upper_plus_one_ask_yes", "4096", true, IDYES, false, 7, rangeAsk, "7"},
        {"upper_plus_one_ask_no", "4096", true, IDNO, false, 7, rangeAsk, nullptr},
    };
    for (const NumericCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        if (c.answer)
            prompter.Answer(c.answer);
        unsigned value = 7;
        NumericEditResult r = ValidateNumericText(true, &value, c.text, 4095, 1, "Unit", c.ask);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(value, c.valueAfter);
        if (*c.message) {
            ASSERT_EQ(prompter.Count(), 1u);
            EXPECT_EQ(prompter.Last().text, c.message);
            EXPECT_TRUE(r.setFocus);
        } else {
            EXPECT_EQ(prompter.Count(), 0u);
        }
        EXPECT_EQ(r.restoreText, c.restored != nullptr);
        if (c.restored) {
            EXPECT_EQ(r.restoredText, c.restored);
        }
    }
}

TEST(NumericEdit, UncheckedAcceptsAnythingAndWidgetIsRestored) {
    unsigned value = 3;
    EXPECT_TRUE(ValidateNumericText(false, &value, "junk", 10, 1, "X", false).accepted);

    ScriptedPrompter prompter;
    QLineEdit edit;
    edit.setText("");
    EXPECT_FALSE(theApp.ValidateNumericEdit(true, &value, &edit, 10, 1, "X", false));
    EXPECT_EQ(edit.text(), "3");
    EXPECT_EQ(prompter.Last().text, "This field cannot be empty.");
}

TEST(DeviceTypes, PredicatesAndProductNames) {
    {
        DeviceTypeScope scope(208);
        EXPECT_TRUE(IsDeviceType208());
        EXPECT_TRUE(IsNewModelDevice());
        EXPECT_FALSE(IsDeviceType209Or210());
    }
    {
        DeviceTypeScope scope(14);
        EXPECT_TRUE(IsDeviceType14());
        EXPECT_FALSE(IsNewModelDevice());
        std::string name;
        GetProductNameForDevice(name, 0);
        EXPECT_EQ(name, "Glowrail");
    }
    {
        DeviceTypeScope scope(210);
        EXPECT_TRUE(IsDeviceType209Or210());
        EXPECT_TRUE(IsNewModelDevice());
    }
    EXPECT_FALSE(IsKnownDeviceType(15));
    EXPECT_TRUE(IsKnownDeviceType(14));
    EXPECT_TRUE(IsKnownDeviceType(210));
    EXPECT_FALSE(IsKnownDeviceType(211));
    std::string name = "x";
    GetProductNameForDevice(name, 210);
    EXPECT_EQ(name, "");
    GetProductNameForDevice(name, 15);
    EXPECT_EQ(name, "Skyvane Marquee");
    EXPECT_STREQ(theApp.ProductVariant()->productName, "Lumicade");
    EXPECT_EQ(theApp.ProductVariant()->deviceType, 209u);
}

TEST(CommMode, NamesAndComboEntries) {
    LinkSettings link;
    link.mode = COMM_MODE_ETHERNET_CARD;
    EXPECT_EQ(GetCommModeName(link), "Ethernet");
    link.mode = COMM_MODE_WIFI;
    EXPECT_EQ(GetCommModeName(link), "QRL WiFi");
    link.mode = COMM_MODE_SERIAL;
    EXPECT_EQ(GetCommModeName(link), link.comPort);

    auto none = ComPortComboEntries({}, 209);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].name, "COM1");
    auto old = ComPortComboEntries({"/dev/ttyS0"}, 14);
    ASSERT_EQ(old.size(), 4u);
    EXPECT_EQ(old[1].name, "Ethernet");
    EXPECT_EQ(old[1].commMode, COMM_MODE_ETHERNET_CARD);
    EXPECT_EQ(old[3].commMode, COMM_MODE_LANTRONIX);
    EXPECT_EQ(ComPortComboEntries({}, 15).back().name, "Lantronix");
}

TEST(TempFiles, MakeTempFileNameIsUniqueAndPrivate) {
    const std::string a = MakeTempFileName();
    const std::string b = MakeTempFileName();
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_NE(a.find("/VST"), std::string::npos);
}

TEST(Allocation, NullStopsTheCallerAndRequestsQuit) {
    int quitCode = -1;
    SetQuitRequestHandler([&](int code) { quitCode = code; });
    int x = 0;
    EXPECT_TRUE(CheckAllocation(&x));
    EXPECT_EQ(quitCode, -1);
    EXPECT_FALSE(CheckAllocation(nullptr));
    EXPECT_EQ(quitCode, 0);
    SetQuitRequestHandler(nullptr);
}

TEST(HelpFile, NamedAfterProgramOrDeviceType) {
    EXPECT_EQ(GetHelpFilePath("/opt/lc/lumicade.bin"), "/opt/lc/lumicade.hlp");
    DeviceTypeScope scope(208);
    EXPECT_EQ(GetHelpFilePath("/opt/lc/lumicade"), "/opt/lc/Stormline.hlp");
}

TEST(EmbeddedRecord, CopyTakesLengthBytePlusOne) {
    const uint8_t record[] = {0x1B, 4, 6, 1, 2, 0xEE};
    EXPECT_EQ(CopyEmbeddedRecord(record), (std::vector<uint8_t>{0x1B, 4, 6, 1, 2}));
    EXPECT_TRUE(CopyEmbeddedRecord(nullptr).empty());
}

} // namespace
