#include "AppGlobals.h"
#include "ModelMessages.h"
#include "ProjectAttributes.h"
#include "ScriptedPrompter.h"
#include "TagDatabase.h"
#include "Tag.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class DeviceTypeScope {
public:
    explicit DeviceTypeScope(uint8_t type) : m_saved(g_byDeviceType) { g_byDeviceType = type; }
    ~DeviceTypeScope() { g_byDeviceType = m_saved; }

private:
    uint8_t m_saved;
};

// Attributes that differ from the defaults in every field.
ProjectAttributes Custom()
{
    ProjectAttributes a;
    a.m_bProtected = 1;
    a.m_wLowBatteryTag = 0x0102;
    a.m_wPlc1ErrorFlagsTag = 0x0203;
    a.m_wPlc1ErrorCodeTag = 0x0304;
    a.m_wPlc2ErrorFlagsTag = 0x0405;
    a.m_wPlc2ErrorCodeTag = 0x0506;
    a.m_wWatchDogTag = 0x0607;
    a.m_wYearTag = 11;
    a.m_wMonthTag = 12;
    a.m_wDayTag = 13;
    a.m_wHourTag = 14;
    a.m_wMinuteTag = 15;
    a.m_wSecondsTag = 16;
    a.m_byClockSource = 0;
    a.m_wIncrementClockTag = 0x1234;
    a.m_wDecrementClockTag = 0x2345;
    a.m_byPriorityDisplayTime = 7;
    a.m_byPriorityListSize = 20;
    a.m_byNormalDisplayTime = 8;
    a.m_byNormalListSize = 21;
    a.m_wClearAlarmHistoryTag = 30000;
    a.m_byPrinterBaud = 5;
    a.m_byPrinterParity = 2;
    a.m_byPrinterDataBits = 0;
    a.m_byPrinterStopBits = 1;
    a.m_byPrinterRequireCts = 0;
    a.m_byPrinterControlRts = 0;
    a.m_byPrinterRs485 = 1;
    a.m_byFormatRevision = 1;
    a.m_byComputerPort = 3;
    a.m_byPlc1Port = 2;
    a.m_byPlc2Port = 4;
    a.m_byPrinterPort = 1;
    a.m_bySlavePort = 0;
    a.m_byStatusGroup = 3;
    a.m_wStatusUnit = 17;
    a.m_bIncludeFrameInfo = 0;
    a.m_byTopStick = 2;
    a.m_byBottomStick = 8;
    a.m_byBlinkOnTime = 9;
    a.m_byBlinkOffTime = 10;
    a.m_byPowerUpInterval = 200;
    a.m_wMessageInterval = 0x0164;
    a.m_wStatusMarqueeId = 0xBEEF;
    return a;
}

std::string Hex(const std::string& b)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
        s += ' ';
    }
    return s;
}

std::string Image(const std::vector<unsigned>& bytes)
{
    std::string s;
    for (unsigned v : bytes)
        s.push_back(static_cast<char>(v));
    return s;
}

} // namespace

TEST(ProjectAttributes, OlderModelGoldenRecord)
{
    DeviceTypeScope device(14);
    ProjectAttributes a = Custom();
    std::string file;
    ASSERT_TRUE(a.Write(file));
    const std::string expected = Image({
        64,   0,    1,    1,    0x02, 0x01, 0x03, 0x02, 0x04, 0x03, 0x05, 0x04, 0x06, 0x05, 0x07, 0x06,
        11,   0,    12,   0,    13,   0,    14,   0,    15,   0,    16,   0,    0,    0x34, 0x12, 0x45,
        0x23, 7,    20,   8,    21,   0x30, 0x75, 5,    2,    0,    1,    0,    0,    1,    2,    3,
        2,    4,    1,    0,    0x30, 0x11, 0,    2,    8,    9,    10,   200,  0x64, 0x01, 0,    0,
    });
    EXPECT_EQ(Hex(file), Hex(expected));
    EXPECT_EQ(a.m_byFormatRevision, 2) << "the object takes the current format";
}

TEST(ProjectAttributes, NewerModelGoldenRecordForcesFixedValues)
{
    DeviceTypeScope device(208);
    ProjectAttributes a = Custom();
    std::string file;
    ASSERT_TRUE(a.Write(file));
    const std::string expected = Image({
        66,   0,    2,    1,    0,    0,    0x03, 0x02, 0x04, 0x03, 0x05, 0x04, 0x06, 0x05, 0x07, 0x06,
        11,   0,    12,   0,    13,   0,    14,   0,    15,   0,    16,   0,    1,    0,    0,    0,
        0,    7,    20,   8,    21,   0x30, 0x75, 3,    0,    1,    0,    1,    1,    0,    2,    1,
        4,    0,    0,    2,    0,    0,    0,    2,    8,    9,    10,   200,  0x64, 0x01, 0xEF, 0xBE,
        0,    0,
    });
    EXPECT_EQ(Hex(file), Hex(expected));
}

TEST(ProjectAttributes, DefaultsFollowTheDeviceType)
{
    for (uint8_t type : {14, 15, 208, 209, 210}) {
        DeviceTypeScope device(type);
        ProjectAttributes a;
        const bool newer = type >= 208;
        EXPECT_EQ(a.m_byVersion, newer ? 2 : 1) << int(type);
        EXPECT_EQ(a.m_byClockSource, newer ? 1 : 0) << int(type);
        std::string file;
        a.Write(file);
        EXPECT_EQ(file.size(), newer ? 66u : 64u);
        EXPECT_EQ(Hex(file.substr(33, 4)), "05 63 05 63 ");
        EXPECT_EQ(Hex(file.substr(39, 13)), "03 00 01 00 01 01 00 02 01 04 00 00 02 ");
        EXPECT_EQ(Hex(file.substr(54, 8)), "01 01 04 05 05 0A F4 01 ");
    }
}

TEST(ProjectAttributes, RoundTripKeepsEveryField)
{
    DeviceTypeScope device(14);
    ProjectAttributes a = Custom();
    std::string file;
    a.Write(file);
    ProjectAttributes b;
    ASSERT_TRUE(b.Read(file));
    std::string again;
    b.Write(again);
    EXPECT_EQ(again, file);
    EXPECT_EQ(b.m_byStatusGroup, 3);
    EXPECT_EQ(b.m_wStatusUnit, 17);
    EXPECT_EQ(b.m_wStatusMarqueeId, 0) << "version 1 carries no status marquee id";
}

TEST(ProjectAttributes, VersionOneFileOnNewerModel)
{
    std::string file;
    {
        DeviceTypeScope device(14);
        ProjectAttributes old = Custom();
        old.Write(file);
    }
    DeviceTypeScope device(209);
    ProjectAttributes a;
    a.m_wStatusMarqueeId = 77;
    ASSERT_TRUE(a.Read(file));
    EXPECT_EQ(a.m_wStatusMarqueeId, 77) << "kept: the file has no such field";
    EXPECT_EQ(a.m_wYearTag, 11);
    EXPECT_EQ(a.m_byPrinterBaud, 3) << "fixed values replace the file's";
    EXPECT_EQ(a.m_byClockSource, 1);
    EXPECT_EQ(a.m_wLowBatteryTag, 0);
    EXPECT_EQ(a.m_wIncrementClockTag, 0);
    EXPECT_EQ(a.m_byComputerPort, 1);
    EXPECT_EQ(a.m_byStatusGroup, 0);
}

TEST(ProjectAttributes, FlagBytesAndOldFormat)
{
    DeviceTypeScope device(14);
    std::string file;
    ProjectAttributes().Write(file);
    file[3] = 5;
    file[54] = 2;
    file[46] = 1;
    ProjectAttributes a;
    ASSERT_TRUE(a.Read(file));
    EXPECT_EQ(a.m_bProtected, 1);
    EXPECT_EQ(a.m_bIncludeFrameInfo, 0);
    EXPECT_TRUE(a.IsOldFormat());
    file[46] = 0;
    a.Read(file);
    EXPECT_TRUE(a.IsOldFormat());
    a.Write(file);
    EXPECT_EQ(file[46], 2);
    EXPECT_FALSE(a.IsOldFormat());
}

TEST(ProjectAttributes, LongerFileReadsByStoredLength)
{
    std::string file;
    {
        DeviceTypeScope device(208);
        ProjectAttributes a = Custom();
        a.Write(file);
    }
    DeviceTypeScope device(14);
    ProjectAttributes a = Custom();
    a.Write(file);  // a former 66-byte record rewritten as 64 bytes
    ASSERT_EQ(file.size(), 66u) << "bytes beyond the record stay";
    ProjectAttributes b;
    ASSERT_TRUE(b.Read(file));
    EXPECT_EQ(b.m_wYearTag, 11);
    EXPECT_EQ(b.m_byVersion, 1);
}

struct DamagedCase {
    const char* what;
    std::string bytes;
};

TEST(ProjectAttributes, ShortOrEmptyRecordsLeaveFieldsAlone)
{
    DeviceTypeScope device(208);
    std::string v2;
    Custom().Write(v2);
    std::string stored62 = v2;
    stored62[0] = 62;  // a version-2 record needs 64 bytes of fields
    std::string stored30 = v2;
    stored30[0] = 30;
    const DamagedCase cases[] = {
        {"empty file", ""},
        {"stored length 0", std::string(64, '\0')},
        {"one byte", std::string(1, '\x40')},
        {"file shorter than its stored length", v2.substr(0, 40)},
        {"stored length below the layout", stored30},
        {"version 2 without the marquee id", stored62},
    };
    for (const DamagedCase& c : cases) {
        ProjectAttributes a;
        a.m_wYearTag = 4242;
        EXPECT_FALSE(a.Read(c.bytes)) << c.what;
        EXPECT_EQ(a.m_wYearTag, 4242) << c.what;
    }
}

TEST(ProjectAttributes, FileOperations)
{
    DeviceTypeScope device(14);
    const std::string dir = FreshFolder("attributes");
    ScriptedPrompter prompter;

    ProjectAttributes a = Custom();
    EXPECT_FALSE(ReportModelResult(a.WriteFile(dir + "Missing.grq"))) << "never creates the file";
    EXPECT_FALSE(Exists(dir + "Missing.grq"));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Last().text.find(dir + "Missing.grq"), std::string::npos);

    WriteBytes(dir + "Plant.grq", "");
    ProjectAttributes fresh;
    EXPECT_TRUE(ReportModelResult(fresh.CheckFile(dir + "Plant.grq"))) << "an empty new project file passes";
    EXPECT_FALSE(ReportModelResult(fresh.ReadFile(dir + "Plant.grq")));
    ASSERT_TRUE(ReportModelResult(a.WriteFile(dir + "Plant.grq")));
    EXPECT_EQ(ReadBytes(dir + "Plant.grq").size(), 64u);
    ASSERT_TRUE(ReportModelResult(fresh.ReadFile(dir + "Plant.grq")));
    EXPECT_EQ(fresh.m_wClearAlarmHistoryTag, 30000);

    prompter.Clear();
    WriteBytes(dir + "Cut.grq", ReadBytes(dir + "Plant.grq").substr(0, 50));
    EXPECT_FALSE(ReportModelResult(fresh.ReadFile(dir + "Cut.grq")));
    EXPECT_FALSE(ReportModelResult(fresh.CheckFile(dir + "Cut.grq")));
    EXPECT_EQ(prompter.Count(), 2u);
    EXPECT_EQ(prompter.Last().text, "The file " + dir + "Cut.grq ends before the end of its record.");
    EXPECT_FALSE(ReportModelResult(fresh.ReadFile(dir + "Nothing.grq")));
}

TEST(ProjectAttributes, TagUsesCountEveryNamedTagOnce)
{
    DeviceTypeScope device(14);
    ResetTagServiceGlobals();
    for (uint32_t index : {11u, 12u, 0x0102u, 29000u}) {
        auto tag = std::make_unique<Tag>();
        tag->index = index;
        tag->name = "T" + std::to_string(index);
        tag->kind = TAG_KIND_INTERNAL;
        ProjectTags().push_back(std::move(tag));
    }
    ProjectAttributes a = Custom();
    a.m_wDayTag = 0;
    a.m_wHourTag = 0;
    a.m_wMinuteTag = 0;
    a.m_wSecondsTag = 0;
    a.m_wMonthTag = 12;
    a.m_wPlc1ErrorCodeTag = 0;
    a.m_wPlc1ErrorFlagsTag = 0;
    a.m_wPlc2ErrorCodeTag = 0;
    a.m_wPlc2ErrorFlagsTag = 0;
    a.m_wWatchDogTag = 0;
    a.m_wIncrementClockTag = 0;
    a.m_wDecrementClockTag = 0x0777;  // names no tag
    a.m_wClearAlarmHistoryTag = 29000;
    ScriptedPrompter prompter;
    ShowModelMessages(a.AddTagUses(ProjectTags()));

    TagDatabase tags{ProjectTags()};
    EXPECT_EQ(tags.FindTagByIndex(11, false)->useCount, 1u);  // year
    EXPECT_EQ(tags.FindTagByIndex(12, false)->useCount, 1u);  // month
    EXPECT_EQ(tags.FindTagByIndex(0x0102, false)->useCount, 1u);  // low battery
    EXPECT_EQ(tags.FindTagByIndex(29000, false)->useCount, 1u);  // clear alarm history
    // An index without a tag gets an internal tag of its own, with the T09 notice.
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T09: Tag index not found. \nCreating  tag with default "
                                    "name and making it as internal.");
    ASSERT_NE(tags.FindTagByIndex(0x0777, false), nullptr);
    EXPECT_EQ(tags.FindTagByIndex(0x0777, false)->kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(a.m_wDecrementClockTag, 0x0777);
    ResetTagServiceGlobals();
}
