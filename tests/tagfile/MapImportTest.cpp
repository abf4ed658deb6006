#include "TagFileFixture.h"

#include "FakePlcServices.h"
#include "ModelMessages.h"
#include "TagFile.h"

namespace {

const std::string kCrLf = "\r\n";

std::string Join(std::initializer_list<std::string> lines, const std::string& end = kCrLf) {
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

} // namespace

class MapImportTest : public RealPlcTest {
protected:
    void SetUp() override {
        RealPlcTest::SetUp();
        SetTagPlcInfo(&m_fake);
        SetTagAddressService(&m_fake);
        // Addresses starting "DT" suit no data type.
        m_fake.accept = [](const std::string& text, int pass) {
            return !(pass == 1 && text.rfind("DT", 0) == 0);
        };
    }

    std::string MapFile(const std::string& text) {
        const std::string path = m_root + "plant.map";
        WriteBytes(path, Bytes(text.begin(), text.end()));
        return path;
    }

    FakePlcServices m_fake;
};

struct HeaderCase {
    const char* what;
    std::string text;
    bool ok;
    const char* message; // %s: the path
};

TEST_F(MapImportTest, ChecksTheHeader) {
    const char* m26 = "Error M26: Invalid Think and Do map file.";
    const char* t16 =
        "Error T16: No map data found in tag database file named %s.\n Unable to read MapData.";
    const HeaderCase cases[] = {
        {"V1.0, CR LF", "RTID MAP V1.0\r\nnames\r\nA,X1,1,B,C\r\n", true, nullptr},
        {"V6.0, LF", "RTID MAP V6.0\nnames\nA,X1,1,B,C,D,E,F,G\n", true, nullptr},
        {"V6.1", "RTID MAP V6.1\r\nnames\r\nA,X1,1,B,C,D,E,F,G", true, nullptr},
        {"V6.2", "RTID MAP V6.2\r\nnames\r\nA,X1,1,B,C,D,E,F,G\r\n", true, nullptr},
        {"V6.3", "RTID MAP V6.3\r\nnames\r\nA,X1,1,B,C,D,E,F,G\r\n", true, nullptr},
        {"lower case", "rtid map v6.2\r\nnames\r\n", false, m26},
        {"unknown version", "RTID MAP V7.0\r\nnames\r\n", false, m26},
        {"trailing blank", "RTID MAP V1.0 \r\nnames\r\n", false, m26},
        {"empty file", "", false, m26},
        {"header only", "RTID MAP V1.0\r\n", false, t16},
        {"header without line end", "RTID MAP V6.3", false, t16},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteAllTags(ProjectTags());
        m_prompter.Clear();
        const std::string path = MapFile(c.text);
        std::string report = "old";
        EXPECT_EQ(ReportModelResult(TagFile(ProjectTags()).ImportMapFile(path, 1, &report)).Ok(), c.ok);
        EXPECT_EQ(report, "");
        EXPECT_EQ(ProjectTags().size(), c.ok ? 1u : 0u);
        std::vector<std::string> expected;
        if (c.message) {
            std::string m = c.message;
            if (m.find("%s") != std::string::npos)
                m.replace(m.find("%s"), 2, path);
            expected.push_back(m);
        }
        EXPECT_EQ(m_prompter.Texts(), expected);
    }
    m_prompter.Clear();
    std::string report;
    EXPECT_FALSE(ReportModelResult(TagFile(ProjectTags()).ImportMapFile(m_root + "missing.map", 1, &report)));
    EXPECT_FALSE(ReportModelResult(TagFile(ProjectTags()).ImportMapFile("", 1, &report)));
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Error T10:  Unable to open tag database file (*.ptd)."});
}

TEST_F(MapImportTest, AddsTheTagsAndReportsWhatItLeftOut) {
    Add(TAG_KIND_INTERNAL, 10, "Tank1");
    const std::string path = MapFile(Join({
        "RTID MAP V1.0",
        "never,a,1,tag,line",
        "tank1,X1,1,a,b",
        "pump, X2,22,c,d ",
        "flow,DT,5,e,f",
        "valve,X3,3,g,h",
        "short,X4,1",
        "Pump,X5,4,i,j",
    }));
    std::string report;
    ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).ImportMapFile(path, 1, &report)));
    const std::string expected =
        "Reading From MapFile...\r\n\r\n"
        "1 ) Tag with TagName FLOW and Address DT,5,E,F  -- Error E05: Unable to convert "
        "Address.\r\nReason: DataType Mismatch.\r\n.Made as Internal Tag.\r\n\r\n"
        "2 )   -- Unable to Read\r\nReason: Tag with TagName and Address VALVE,X3,3,G,H Error "
        "E06: does not contain supported Type Id's.\r\nSupported TypeId's are 1-input  2- flag "
        "4-output  5-counter  7-number  19 -float  22 -string\r\n\r\n"
        "3 )   -- Unable to Read\r\nReason: Tag with TagName and Address SHORT,X4,1 does not "
        "contain expected number of seperators.\r\n\r\n"
        "Reading done.\r\n\r\n" +
        std::string(68, '=') +
        "\r\n\r\n"
        "Adding Tags to TagDataBase...\r\n\r\n"
        "1 ) Tag with TagName TANK1 and Address X1,1,A,B  -- Unable to add to TagData Base.\r\n"
        "Reason: Tag is already there in existing TagData Base.\r\n\r\n"
        "2 ) Tag with TagName PUMP and Address X5,4,I,J  -- Unable to add to TagData Base.\r\n"
        "Reason: Tag is already there in existing TagData Base.\r\n\r\n"
        "Adding Tags to TagDataBase Over.\r\n\r\n";
    EXPECT_EQ(report, expected);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Tank1", "PUMP", "FLOW"}));
    const Tag& pump = *ProjectTags()[1];
    EXPECT_EQ(pump.index, 11u);
    EXPECT_EQ(pump.kind, TAG_KIND_PLC1);
    EXPECT_EQ(pump.dataType, ASCII_STRING);
    EXPECT_EQ(pump.charCount, 40u);
    EXPECT_EQ(pump.address, "X2,22,C,D");
    EXPECT_EQ(pump.addressBytes, (Bytes{'X', '2'}));
    const Tag& flow = *ProjectTags()[2];
    EXPECT_EQ(flow.index, 12u);
    EXPECT_EQ(flow.kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(flow.dataType, SIGNED_INT_16);
    EXPECT_EQ(flow.address, "");
    // Every check was silent, and the second line never became a tag.
    EXPECT_EQ(m_prompter.Count(), 0u);
    for (const std::string& call : m_fake.calls)
        EXPECT_EQ(call.find("NEVER"), std::string::npos) << call;
}

TEST_F(MapImportTest, NewTagsFollowTheHighestIndexWithoutAReport) {
    Add(TAG_KIND_INTERNAL, 41, "OLD");
    const std::string path = MapFile(Join({"RTID MAP V6.2", "x", "IN1,X1,1,a,b,c,d,e,f",
                                           "NUM,X2,7,a,b,c,d,e,f", "REAL,X3,19,a,b,c,d,e,f"}));
    std::string report = "old";
    ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).ImportMapFile(path, 1, &report)));
    EXPECT_EQ(report, "");
    ASSERT_EQ(ProjectTags().size(), 4u);
    EXPECT_EQ(ProjectTags()[1]->index, 42u);
    EXPECT_EQ(ProjectTags()[2]->dataType, SIGNED_INT_32);
    EXPECT_EQ(ProjectTags()[3]->index, 44u);
    EXPECT_EQ(ProjectTags()[3]->dataType, FLOATING_PT_32);
}

TEST_F(MapImportTest, StopsAddingAtTheIndexLimit) {
    Add(TAG_KIND_INTERNAL, 30000, "LAST");
    const std::string path = MapFile(Join({"RTID MAP V1.0", "x", "new,X1,1,a,b"}));
    std::string report;
    ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).ImportMapFile(path, 1, &report)));
    EXPECT_NE(report.find("1 ) NEW  and Address X1,1,A,B  -- Unable to add to TagData Base.\r\n"
                          "Reason: Maximum Limit reached.\r\n\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(ProjectTags().size(), 1u);
}

class RealMapImportTest : public RealPlcTest {};

TEST_F(RealMapImportTest, DogwoodRefusesMapAddressesQuietly) {
    ASSERT_TRUE(Select(20, 8));
    const std::string path = m_root + "plant.map";
    const std::string text = Join({"RTID MAP V1.0", "x", "tank,40001,1,a,b"});
    WriteBytes(path, Bytes(text.begin(), text.end()));
    std::string report;
    ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).ImportMapFile(path, 1, &report)));
    EXPECT_NE(report.find("1 ) Tag with TagName TANK and Address 40001,1,A,B  -- Error E05: "
                          "Unable to convert Address.\r\nReason: Error E04: Address is not valid "
                          "or Unable to load Dll.\r\n.Made as Internal Tag.\r\n\r\n"),
              std::string::npos)
        << report;
    ASSERT_EQ(ProjectTags().size(), 1u);
    EXPECT_EQ(ProjectTags()[0]->kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(m_prompter.Count(), 0u);
}
