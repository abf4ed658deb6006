#include "TagFileFixture.h"
#include "TagFile.h"

// The register maps of Alder and Birch, end to end: tags saved through the tag database file
// build the maps into the attributes file, and reading the file back rebuilds every address.

namespace {

void Word(Bytes& b, int value) {
    b.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>(value & 0xFF));
}

// An Alder attributes file with PLC ids 1 to 5 of the types Modbus, ControlLogix, PLC-5,
// SLC 5/05 and SRTP, and empty register maps.
Bytes AlderFiveTypes() {
    Bytes body = {0, 0, 8, 30, 0, 0, 0, 0, 6, 1, 0, 12, 0, 1};
    for (int i = 0; i < 12; ++i)
        Word(body, 0);
    body.push_back(1);
    Word(body, 9 + 10 * 5);
    body.insert(body.end(), {0x27, 0x11});
    Word(body, 5);
    Word(body, 1);
    for (int i = 0; i < 7; ++i)
        Word(body, 0);
    for (int id = 1; id <= 5; ++id) {
        for (int octet : {10, 0, 0, id})
            Word(body, octet);
        for (int w : {0, id, 300, id, 0, 0})
            Word(body, w);
    }
    for (uint8_t type : {2, 4, 6, 8})
        body.insert(body.end(), {type, 0, 1, 0, 1, 0, 0});
    Bytes file = {41, 1, 0};
    file.resize(32, 0);
    const size_t length = body.size() - 4;
    file.push_back(static_cast<uint8_t>(length));
    file.push_back(static_cast<uint8_t>(length >> 8));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The entry count of each register-map section of an Alder file (Modbus, ControlLogix,
// PCCC, SRTP).
std::vector<int> MapCounts(const Bytes& file) {
    std::vector<int> counts;
    if (file.size() < 79)
        return counts;
    size_t pos = 77 + 18 + 20 * size_t((file[77] << 8) | file[78]);
    while (pos + 7 <= file.size() && counts.size() < 4) {
        const size_t words = size_t((file[pos + 1] << 8) | file[pos + 2]);
        counts.push_back(words == 1 ? 0 : (file[pos + 5] << 8) | file[pos + 6]);
        pos += 5 + 2 * words;
    }
    return counts;
}

struct MapTag {
    const char* name;
    uint8_t dataType;
    const char* typed;
    const char* rebuilt;
};

// A Birch attributes file with PLC ids 1 to 4 of the types ControlLogix, SLC 5/05, PLC-5 and
// Micro800, and no register maps.
Bytes BirchFourTypes() {
    Bytes body = {30, 0, 1, 0, 50, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint8_t id = 1; id <= 4; ++id)
        body.insert(body.end(), {10, 0, 0, id, 0, id, 30, id, 0, 0});
    Bytes file = {20, 7, 0};
    file.resize(32, 0);
    file.push_back(static_cast<uint8_t>(body.size() + 2));
    file.push_back(0);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace

class RegisterMapTest : public RealPlcTest {
protected:
    // Saves the tags (checked as typed), reads the tag database back and expects each address
    // rebuilt; a second save writes the same files. Returns the attributes file of the save.
    Bytes SaveAndReadBack(const std::vector<MapTag>& tags) {
        uint32_t index = 1;
        for (const MapTag& t : tags) {
            Tag* tag = AddPlc(TAG_KIND_PLC1, index++, t.name, t.dataType, t.typed);
            if (t.dataType == ASCII_STRING)
                tag->charCount = 10;
        }
        Add(TAG_KIND_INTERNAL, index++, "LOCAL");
        EXPECT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
        EXPECT_EQ(m_prompter.Count(), 0u);
        const Bytes atr = ReadBytes(Path(PFK_ATR));
        const Bytes mtd = ReadBytes(Path(PFK_MTD));

        DeleteAllTags(ProjectTags());
        EXPECT_TRUE(LoadProjectTagsShown());
        EXPECT_EQ(ProjectTags().size(), tags.size() + 1);
        for (const MapTag& t : tags) {
            SCOPED_TRACE(t.name);
            const auto found = std::find_if(ProjectTags().begin(), ProjectTags().end(),
                                            [&](const auto& tag) { return tag->name == t.name; });
            if (found == ProjectTags().end())
                ADD_FAILURE() << "missing";
            else
                EXPECT_EQ((*found)->address, t.rebuilt);
        }
        EXPECT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
        EXPECT_EQ(ReadBytes(Path(PFK_ATR)), atr);
        EXPECT_EQ(ReadBytes(Path(PFK_MTD)), mtd);
        EXPECT_EQ(m_prompter.Count(), 0u);
        return atr;
    }
};

TEST_F(RegisterMapTest, AlderMapsAreSavedAndEveryAddressRebuilt) {
    ASSERT_TRUE(Select(41, 1));
    WriteBytes(Path(PFK_ATR), AlderFiveTypes());
    const Bytes atr = SaveAndReadBack({
        {"PUMP", UNSIGNED_INT_16, "40001", "1>1-400001"},
        {"FLOW", SIGNED_INT_32, "2-30001", "1>2-30001"},
        {"VALVE", DISCRETE, "1>40010/4", "1>1-400010/4"},
        {"SPEED", FLOATING_PT_32, "2>Line.Speed", "2>Line.Speed"},
        {"LABEL", ASCII_STRING, "2>Recipe.Name", "2>Recipe.Name"},
        {"COUNT", SIGNED_INT_16, "3>N7:10", "3>N7:10"},
        {"DONE", DISCRETE, "3>T4:0.DN", "3>T4:0.DN"},
        {"LAMP", DISCRETE, "4>B3/37", "4>B3:2/5"},
        {"LEVEL", UNSIGNED_INT_16, "5>%R100", "5>%R100"},
        {"INPUT", DISCRETE, "5>%I1", "5>%I01"},
    });
    // One map entry per tag of each protocol.
    EXPECT_EQ(MapCounts(atr), (std::vector<int>{3, 2, 3, 2}));
}

TEST_F(RegisterMapTest, BirchMapsAreSavedAndEveryAddressRebuilt) {
    ASSERT_TRUE(Select(20, 7));
    WriteBytes(Path(PFK_ATR), BirchFourTypes());
    const Bytes atr = SaveAndReadBack({
        {"SPEED", FLOATING_PT_32, "Line.Speed", "1>Line.Speed"},
        {"FLAG", DISCRETE, "1>Flags[70]", "1>Flags[70]"},
        {"TOTAL", SIGNED_INT_32, "Totals[2,300]", "1>Totals[2,300]"},
        {"COUNT", SIGNED_INT_16, "2>N7:10", "2>N7:10"},
        {"LAMP", DISCRETE, "3>B3/37", "3>B3:2/5"},
        {"DONE", DISCRETE, "3>T4:0.DN", "3>T4:0.DN"},
        {"MICRO", UNSIGNED_INT_16, "4>Counter", "4>Counter"},
    });
    ASSERT_GT(atr.size(), 36u);
    EXPECT_EQ(atr[36], 5); // the PLC list and four maps
}

TEST_F(RegisterMapTest, AnAlderAddressThatNoLongerChecksStopsTheSave) {
    ASSERT_TRUE(Select(41, 1));
    WriteBytes(Path(PFK_ATR), AlderFiveTypes());
    AddPlc(TAG_KIND_PLC1, 1, "PUMP", UNSIGNED_INT_16, "40001");
    Tag* gone = AddPlc(TAG_KIND_PLC1, 2, "GONE", UNSIGNED_INT_16, "40002");
    gone->address = "9>40002"; // its PLC left the list since the check
    const Bytes before = ReadBytes(Path(PFK_ATR));
    EXPECT_FALSE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
    // The sort by address checks it once, forming the maps once more.
    EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{"Error T02_9: Invalid PLC ID",
                                                            "Error T02_9: Invalid PLC ID",
                                                            "Error in forming Alder Attributes"}));
    EXPECT_EQ(ReadBytes(Path(PFK_ATR)), before);
    EXPECT_FALSE(std::filesystem::exists(Path(PFK_MTD)));
}
