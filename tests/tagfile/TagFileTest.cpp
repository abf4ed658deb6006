#include "TagFileFixture.h"

#include "ExpressionCompile.h"
#include "ExpressionText.h"
#include "TagFile.h"
#include "TagSort.h"

#include <sys/stat.h>

namespace {

const char* const kOpenFailed = "Error T10:  Unable to open tag database file (*.ptd).";

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// An expression tag whose export text names tags of ProjectTags().
Tag* AddExpression(uint32_t index, const std::string& name, const std::string& text,
                        uint32_t destination = 0) {
    auto tag = std::make_unique<Tag>();
    tag->kind = TAG_KIND_EXPRESSION;
    tag->index = index;
    tag->name = name;
    tag->dataType = SIGNED_INT_32;
    std::string error;
    EXPECT_EQ(ParseExpressionText(tag->tokens, text, error), PARSE_TEXT_DONE) << error;
    EXPECT_EQ(tag->ResolveExpressionNames(ProjectTags(), ProjectTags()), "");
    TokensToExpressionText(tag->tokens, tag->expressionText);
    tag->noDestination = destination ? 0 : 1;
    tag->destinationIndex = destination;
    ProjectTags().push_back(std::move(tag));
    return ProjectTags().back().get();
}

Tag* Find(const std::string& name) {
    for (const auto& tag : ProjectTags())
        if (tag->name == name)
            return tag.get();
    return nullptr;
}

} // namespace

class TagFileTest : public RealPlcTest {};

TEST_F(TagFileTest, WritesTheHeadAndRecordsInKindOrder) {
    ASSERT_TRUE(Select(20, 8));
    AddPlc(TAG_KIND_PLC1, 5, "PUMP", UNSIGNED_INT_16, "40001");
    Add(TAG_KIND_INTERNAL, 2, "B");
    Tag* a = Add(TAG_KIND_INTERNAL, 3, "A");
    a->usageCategory = 2;
    a->useCount = 1;
    a->hasInitialValue = 1;
    a->retentive = 1;
    a->initialValue = {0x34, 0x12, 0, 0};
    g_TagFileVersion = 0;

    TagDatabase tags{ProjectTags()};
    ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveTagDatabase(Path(PFK_MTD))));
    const Bytes expected = Concat({
        {20, 8, 2, 0, 0, 5, 0, 2, 0, 1, 0, 5, 0, 0, 0, 0, 0},
        {2, 0, 1, 0, 0, 0, 3, 3, 0, 0, 5, 2},
        Text("A"),
        {1, 1, 0x34, 0x12},
        {0, 0, 0, 0, 0, 0, 3, 2, 0, 0, 5, 2},
        Text("B"),
        {0},
        {0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 5, 2, 0xFF, 3, 0, 1, 0xFF},
        Text("PUMP"),
        {0},
    });
    EXPECT_EQ(ReadBytes(Path(PFK_MTD)), expected);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "PUMP"}));
    EXPECT_EQ(g_TagFileVersion, 2);
    EXPECT_EQ(m_prompter.Count(), 0u);
}

struct PlcSetup {
    const char* what;
    uint8_t codes[4];
};

TEST_F(TagFileTest, SaveLoadSaveKeepsEveryByte) {
    const PlcSetup setups[] = {{"one PLC", {20, 8, 0, 0}}, {"two PLCs", {20, 8, 44, 1}}};
    for (const PlcSetup& setup : setups) {
        SCOPED_TRACE(setup.what);
        DeleteAllTags(ProjectTags());
        ASSERT_TRUE(Select(setup.codes[0], setup.codes[1], setup.codes[2], setup.codes[3]));
        const bool twoPlcs = setup.codes[3] != 0;

        uint32_t index = 1;
        // Every data type as an internal tag, every other one with an initial value.
        for (uint8_t type = DISCRETE; type <= ASCII_STRING; ++type) {
            Tag* tag = Add(TAG_KIND_INTERNAL, index++, "I" + std::to_string(type), type);
            tag->ioType = type % 3;
            tag->usageCategory = type;
            tag->useCount = 1000u * type;
            if (type % 2 == 0) {
                tag->hasInitialValue = 1;
                tag->retentive = type % 4 == 0;
                tag->initialValue = {uint8_t(type), 0x80, 0x7F, 0x01};
            }
        }
        Tag* text = Add(TAG_KIND_INTERNAL, index++, "MSG", ASCII_STRING);
        text->charCount = 6;
        text->hasInitialValue = 1;
        text->initialText = "AB";
        AddPlc(TAG_KIND_PLC1, index++, "COIL", DISCRETE, "1");
        AddPlc(TAG_KIND_PLC1, index++, "BIT", DISCRETE, "2-30001/15");
        AddPlc(TAG_KIND_PLC1, index++, "PUMP", UNSIGNED_INT_16, "40001")->hasInitialValue = 1;
        AddPlc(TAG_KIND_PLC1, index++, "FLOW", FLOATING_PT_32, "465535");
        AddPlc(TAG_KIND_PLC1, index++, "COUNT", SIGNED_INT_32, "1-39999");
        if (twoPlcs) {
            AddPlc(TAG_KIND_PLC2, index++, "SPEED", SIGNED_INT_32, "12");
            AddPlc(TAG_KIND_PLC2, index++, "LIMIT", UNSIGNED_INT_32, "3-150");
        }
        const uint32_t pump = Find("PUMP")->index;
        AddExpression(index++, "SUM", "[[PUMP]] + 5 * [[FLOW]]");
        AddExpression(index++, "SET", "IF [[I5]] > 2 THEN 100000 ELSE -1 ENDIF", pump);

        TagDatabase tags{ProjectTags()};
        ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveTagDatabase(Path(PFK_MTD))));
        const Bytes first = ReadBytes(Path(PFK_MTD));
        const Bytes stringValue = Concat({Text("MSG"), {1, 0, 'A', 'B', 0, 0, 0, 0}});
        EXPECT_NE(std::search(first.begin(), first.end(), stringValue.begin(), stringValue.end()),
                  first.end());

        DeleteAllTags(ProjectTags());
        ASSERT_TRUE(LoadTagsShown(Path(PFK_MTD), false));
        EXPECT_EQ(ProjectTags().size(), twoPlcs ? 23u : 21u);
        EXPECT_EQ(Find("MSG")->initialText, "AB");
        EXPECT_EQ(Find("PUMP")->address, "400001");
        EXPECT_EQ(Find("BIT")->address, "2-30001/15");
        EXPECT_EQ(Find("SUM")->noDestination, 1);
        EXPECT_EQ(Find("SET")->noDestination, 0);
        EXPECT_EQ(Find("SET")->destinationIndex, pump);
        EXPECT_EQ(Find("SET")->destinationName, "PUMP");
        EXPECT_EQ(Find("SET")->tokens.front().code, TOK_IF);
        EXPECT_EQ(Find("I4")->initialValue, (std::array<uint8_t, 4>{4, 0, 0, 0}));
        EXPECT_EQ(Find("I3")->hasInitialValue, 0);
        if (twoPlcs) {
            EXPECT_EQ(Find("LIMIT")->kind, TAG_KIND_PLC2);
        }

        const std::string again = m_root + "again.mtd";
        ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveTagDatabase(again)));
        EXPECT_EQ(ReadBytes(again), first);
        EXPECT_EQ(m_prompter.Count(), 0u) << m_prompter.Texts().front();
    }
}

TEST_F(TagFileTest, DiscreteValueSizeComesFromThePlc) {
    ASSERT_TRUE(Select(20, 8, 44, 1));
    Add(TAG_KIND_INTERNAL, 1, "I", DISCRETE);
    Tag* plc2 = Add(TAG_KIND_PLC2, 2, "P", DISCRETE);
    plc2->addressBytes = {3, 7};
    ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveTagDatabase(Path(PFK_MTD))));
    const Bytes file = ReadBytes(Path(PFK_MTD));
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(file[17 + 11], 1); // internal DISCRETE
    EXPECT_EQ(file[32 + 11], 2); // Willow's DISCRETE value size
    EXPECT_EQ(file[14], 2);      // Willow's address size
}

// ---- Older versions and the read-back image -------------------------------------------------

Bytes VersionOneFile() {
    return Concat({
        {20, 8, 1, 44, 1, 7, 0, 1, 0, 1, 0, 5, 1, 0, 2},
        {0, 0, 0, 0, 0, 0, 3, 1, 0, 0, 5, 2, 0xAA, 0xBB, 0xCC, 0xDD},
        Text("TEMP"),
        {1, 1, 2, 1},
        {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 5, 2, 0xAA, 0xBB, 0xCC, 0xDD, 0xFF, 3, 0, 1, 0xFF},
        Text("PUMP"),
        {0},
        {0, 0, 0, 0, 0, 0, 2, 7, 0, 0, 3, 4, 0, 0, 0, 0, 3, 150},
        Text("DRIVE"),
        {0},
    });
}

Bytes VersionZeroFile() {
    Bytes head = {20, 8, 0, 2, 0, 1, 0, 1, 0, 5};
    head.resize(32, 0);
    return Concat({
        head,
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 5, 2, 0, 0, 0, 0},
        Text("TEMP"),
        {0, 0, 0, 0, 0, 0, 2, 0, 0, 5, 2, 0, 0, 0, 0, 0xFF, 3, 0, 1, 0xFF},
        Text("PUMP"),
    });
}

Bytes ReadBackImage() {
    TokenList tokens(3);
    tokens[0].code = TOK_TAG;
    tokens[0].value = 1;
    tokens[1].code = TOK_ADD;
    tokens[2].code = TOK_DEC16;
    SetConstantValue(tokens[2], 5);
    std::vector<uint8_t> code;
    EXPECT_TRUE(CompileTokens(tokens, true, 2, code));
    return Concat({
        {3, 0, 1, 0, 1, 0, 5, 0, 0, 0, 1, 0},
        {1, 0, 0, 5, 2},
        Text("LEVEL"),
        {2, 0, 1, 5, 2, 0xFF, 3, 0, 1, 0xFF},
        Text("PUMP"),
        {3, 0, 0, 5, 2},
        code,
        Text("CALC"),
    });
}

// A save of tags unchanged since their load may find the file it would write already there
// without encoding them: that holds exactly when the save would write the file's bytes. Every
// byte of a file of each kind of record, changed in turn, is told so both ways.
TEST_F(TagFileTest, AFileIsFoundToHoldItsTagsExactlyWhenASaveWritesItsBytes) {
    const PlcSetup setups[] = {{"one PLC", {20, 8, 0, 0}}, {"two PLCs", {20, 8, 44, 1}}};
    for (const PlcSetup& setup : setups) {
        SCOPED_TRACE(setup.what);
        DeleteAllTags(ProjectTags());
        ASSERT_TRUE(Select(setup.codes[0], setup.codes[1], setup.codes[2], setup.codes[3]));
        Tag* number = Add(TAG_KIND_INTERNAL, 1, "N", SIGNED_INT_16);
        number->hasInitialValue = 1;
        number->retentive = 1;
        number->initialValue = {0x34, 0x12, 0, 0};
        Tag* text = Add(TAG_KIND_INTERNAL, 2, "T", ASCII_STRING);
        text->charCount = 4;
        text->hasInitialValue = 1;
        text->initialText = "AB";
        Add(TAG_KIND_INTERNAL, 3, "F", DISCRETE);
        AddPlc(TAG_KIND_PLC1, 4, "COIL", DISCRETE, "1");
        AddPlc(TAG_KIND_PLC1, 5, "PUMP", UNSIGNED_INT_16, "40001");
        if (setup.codes[3] != 0)
            AddPlc(TAG_KIND_PLC2, 6, "SPEED", SIGNED_INT_32, "12");
        AddExpression(7, "SET", "[[N]] + 2", 5);
        const std::string path = Path(PFK_MTD);
        const std::string other = m_root + "other.mtd";
        ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveTagDatabase(path)));
        const Bytes saved = ReadBytes(path);

        // Whether the file at `path`, once loaded, is found to hold its tags, and whether a
        // save of them writes its bytes; nothing when the file is refused.
        struct Outcome {
            bool loaded = false, holds = false, savesSame = false;
        };
        auto outcome = [&](const Bytes& bytes) {
            Outcome o;
            WriteBytes(path, bytes);
            ModelResult report;
            TagFile file(ProjectTags());
            o.loaded = file.LoadTagDatabase(path, false, nullptr, report);
            report.SetAside();
            if (!o.loaded)
                return o;
            // The save sorts first; the finding is for the order the sort leaves.
            TagDatabase(ProjectTags()).SortTags(kSortKeyAddress, false, true).SetAside();
            o.holds = file.HoldsTagsAsRead(path);
            const ModelResult written = file.SaveTagDatabase(other);
            written.SetAside();
            o.savesSame = written.Ok() && ReadBytes(other) == bytes;
            return o;
        };
        const Outcome whole = outcome(saved);
        EXPECT_TRUE(whole.holds);
        EXPECT_TRUE(whole.savesSame);

        int holding = 0, notHolding = 0;
        for (size_t at = 0; at < saved.size(); ++at) {
            for (uint8_t value : {uint8_t(saved[at] ^ 0x01), uint8_t(saved[at] ^ 0x80), uint8_t(0)}) {
                if (value == saved[at])
                    continue;
                Bytes changed = saved;
                changed[at] = value;
                const Outcome o = outcome(changed);
                if (!o.loaded)
                    continue;
                EXPECT_EQ(o.holds, o.savesSame) << "byte " << at << " set to " << int(value);
                (o.holds ? holding : notHolding)++;
            }
        }
        // Both findings occur: a changed use count or name is still a file as a save writes
        // it; a changed kind byte or flag is not.
        EXPECT_GT(holding, 0);
        EXPECT_GT(notHolding, 0);

        // A file with a byte more at its end, or a file of the same bytes written again
        // after the load, is not found to hold the tags.
        Bytes longer = saved;
        longer.push_back(0);
        EXPECT_FALSE(outcome(longer).holds);
        ASSERT_TRUE(outcome(saved).holds);
        WriteBytes(path, saved);
        EXPECT_FALSE(TagFile(ProjectTags()).HoldsTagsAsRead(path));
    }
}

TEST_F(TagFileTest, ReadsVersionOneFiles) {
    ASSERT_TRUE(Select(20, 8, 44, 1));
    WriteBytes(Path(PFK_MTD), VersionOneFile());
    ASSERT_TRUE(LoadProjectTagsShown());
    EXPECT_EQ(g_TagFileVersion, 1);
    ASSERT_EQ(Names(), (std::vector<std::string>{"TEMP", "PUMP", "DRIVE"}));
    EXPECT_EQ(ProjectTags()[0]->kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(ProjectTags()[0]->hasInitialValue, 1);
    EXPECT_EQ(ProjectTags()[0]->retentive, 1);
    EXPECT_EQ(ProjectTags()[0]->initialValue, (std::array<uint8_t, 4>{2, 1, 0, 0}));
    EXPECT_EQ(ProjectTags()[1]->address, "400001");
    EXPECT_EQ(ProjectTags()[2]->kind, TAG_KIND_PLC2);
    EXPECT_EQ(ProjectTags()[2]->address, "3-150");
    EXPECT_EQ(ProjectTags()[2]->index, 7u);
}

// The bound rebuild of a load is only for a plug-in that has the export: without it every
// PLC tag is still read, its address left empty, and each one reports the missing export.
TEST_F(TagFileTest, APluginWithoutTheRebuildExportReportsItForEachTag) {
    ASSERT_TRUE(Select(60, 1)); // a plug-in without address exports
    const int size = m_services.GetAddressSize(1);
    ASSERT_GT(size, 0);
    Bytes file = {60, 1, 2, 0, 0, 2, 0, 0, 0, 2, 0, uint8_t(size), 0, 0, 0, 0, 0};
    for (uint8_t index : {1, 2}) {
        file.insert(file.end(), {0, 0, 0, 0, 0, 0, 1, index, 0, 0, 2, 2});
        file.insert(file.end(), size_t(size), index);
        const Bytes name = Text("P" + std::to_string(index));
        file.insert(file.end(), name.begin(), name.end());
        file.push_back(0);
    }
    WriteBytes(Path(PFK_MTD), file);
    ASSERT_TRUE(LoadProjectTagsShown());
    ASSERT_EQ(Names(), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(ProjectTags()[0]->address, "");
    EXPECT_EQ(ProjectTags()[1]->addressBytes, Bytes(size_t(size), 2));
    const std::string upgrade = "Please upgrade to PLC Dll released with this version of software";
    EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{upgrade, upgrade}));
}

TEST_F(TagFileTest, ReadsVersionZeroFiles) {
    ASSERT_TRUE(Select(20, 8));
    WriteBytes(Path(PFK_MTD), VersionZeroFile());
    ASSERT_TRUE(LoadProjectTagsShown());
    EXPECT_EQ(g_TagFileVersion, 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"TEMP", "PUMP"}));
    EXPECT_EQ(ProjectTags()[0]->hasInitialValue, 0);
    EXPECT_EQ(ProjectTags()[1]->kind, TAG_KIND_PLC1);
    EXPECT_EQ(ProjectTags()[1]->address, "400001");
}

TEST_F(TagFileTest, ReadsTheReadBackImage) {
    const std::string image = m_root + "ONLINE.$ap";
    WriteBytes(image, ReadBackImage());
    g_TagFileVersion = 1;
    const uint8_t codes[4] = {20, 8, 0, 0};
    ASSERT_TRUE(LoadTagsShown(image, true, codes));
    EXPECT_EQ(g_TagFileVersion, 1);
    ASSERT_EQ(Names(), (std::vector<std::string>{"LEVEL", "PUMP", "CALC"}));
    EXPECT_EQ(ProjectTags()[1]->address, "400001");
    const Tag* calc = ProjectTags()[2].get();
    EXPECT_EQ(calc->kind, TAG_KIND_EXPRESSION);
    EXPECT_EQ(calc->noDestination, 0);
    EXPECT_EQ(calc->destinationIndex, 2u);
    EXPECT_EQ(calc->destinationName, "PUMP");
    ASSERT_EQ(calc->tokens.size(), 3u);
    EXPECT_EQ(calc->tokens[0].name, "LEVEL");
    EXPECT_EQ(calc->expressionText, "LEVEL+5");
    EXPECT_EQ(calc->useCount, 0u);
}

struct DamagedCase {
    const char* what;
    Bytes (*make)();
    bool image;
    uint8_t codes[4];
    size_t headSize; // bytes before the first record
};

// A cut in the head refuses the file and keeps the database; a cut in the records keeps the
// tags read before it (never mixed with the tags there were) and says the file was damaged.
TEST_F(TagFileTest, EveryCutShortFileKeepsTheTagsBeforeTheCut) {
    const DamagedCase cases[] = {
        {"version 1", VersionOneFile, false, {20, 8, 44, 1}, 15},
        {"version 0", VersionZeroFile, false, {20, 8, 0, 0}, 32},
        {"image", ReadBackImage, true, {20, 8, 0, 0}, 12},
    };
    const std::string path = m_root + "cut.mtd";
    for (const DamagedCase& c : cases) {
        const Bytes whole = c.make();
        ASSERT_TRUE(Select(c.codes[0], c.codes[1], c.codes[2], c.codes[3]));
        WriteBytes(path, whole);
        ASSERT_TRUE(LoadTagsShown(path, c.image, c.codes)) << c.what;
        const std::vector<std::string> all = Names();
        size_t previous = 0;
        bool keptSome = false;
        for (size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(std::string(c.what) + " cut at " + std::to_string(length));
            ASSERT_TRUE(Select(c.codes[0], c.codes[1], c.codes[2], c.codes[3]));
            DeleteAllTags(ProjectTags());
            Add(TAG_KIND_INTERNAL, 9, "KEPT");
            WriteBytes(path, Bytes(whole.begin(), whole.begin() + length));
            m_prompter.Clear();
            TagDatabase tags{ProjectTags()};
            const bool loaded = LoadTagsShown(path, c.image, c.codes);
            if (length < c.headSize) {
                EXPECT_FALSE(loaded);
                EXPECT_EQ(Names(), std::vector<std::string>{"KEPT"});
                EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{kOpenFailed});
                continue;
            }
            EXPECT_TRUE(loaded);
            const std::vector<std::string> got = Names();
            ASSERT_LT(got.size(), all.size());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin()));
            EXPECT_GE(got.size(), previous) << "a longer file never gives fewer tags";
            previous = got.size();
            keptSome = keptSome || !got.empty();
            EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{kOpenFailed});
        }
        EXPECT_TRUE(keptSome);
    }
}

TEST_F(TagFileTest, ImageThatPromisesMoreRecordsGivesTheTagsItHolds) {
    Bytes image = ReadBackImage();
    image[10] = 3; // expression count: two more than the image holds
    const std::string path = m_root + "ONLINE.$ap";
    WriteBytes(path, image);
    const uint8_t codes[4] = {20, 8, 0, 0};
    DeleteAllTags(ProjectTags());
    Add(TAG_KIND_INTERNAL, 9, "OLD");
    EXPECT_TRUE(LoadTagsShown(path, true, codes));
    EXPECT_EQ(Names(), (std::vector<std::string>{"LEVEL", "PUMP", "CALC"}));
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{kOpenFailed});
}

TEST_F(TagFileTest, RefusesFilesItCannotRead) {
    ASSERT_TRUE(Select(20, 8));
    Bytes unknownVersion = VersionOneFile();
    unknownVersion[2] = 3;
    Bytes badType = VersionZeroFile();
    badType[32 + 9] = 13;                           // data type of the first record
    const Bytes plc2WithoutPlc2 = VersionOneFile(); // PLC 2 is not selected
    // A file written under another PLC: its records would read with the wrong address size.
    Bytes otherPlc = VersionZeroFile();
    otherPlc[1] = 9;
    Bytes otherAddressSize = VersionZeroFile();
    otherAddressSize[9] = 4;
    // A head that names no PLC is read under the one selected.
    Bytes noPlcNamed = VersionZeroFile();
    noPlcNamed[0] = noPlcNamed[1] = 0;
    struct Case {
        const char* what;
        Bytes bytes;
        bool loaded;                      // the head was read
        std::vector<std::string> names;   // the tags before the damage
        bool told = true;                 // the tag file's message
    } cases[] = {
        {"unknown version", unknownVersion, false, {"OLD"}},
        {"bad data type", badType, true, {}},
        {"PLC 2 not selected", plc2WithoutPlc2, false, {"OLD"}},
        {"another PLC 1", otherPlc, false, {"OLD"}},
        {"another address size", otherAddressSize, false, {"OLD"}},
        {"no PLC named", noPlcNamed, true, {"TEMP", "PUMP"}, false},
    };
    for (const Case& c : cases) {
        DeleteAllTags(ProjectTags());
        Add(TAG_KIND_INTERNAL, 9, "OLD");
        WriteBytes(Path(PFK_MTD), c.bytes);
        m_prompter.Clear();
        EXPECT_EQ(LoadProjectTagsShown(), c.loaded) << c.what;
        EXPECT_EQ(Names(), c.names) << c.what;
        EXPECT_EQ(m_prompter.Texts(),
                  c.told ? std::vector<std::string>{kOpenFailed} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(ReadBytes(Path(PFK_MTD)), c.bytes) << c.what << ": the file is kept";
    }
    m_prompter.Clear();
    EXPECT_FALSE(LoadTagsShown(m_root + "missing.mtd", false));
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{kOpenFailed});
}

// ---- Failed saves leave the old file whole ---------------------------------------------------

// The PLC host over the test's PLCs, with a register map that refuses.
class RefusingRegisterMap : public PlcTagServices {
public:
    using PlcTagServices::PlcTagServices;
    int FormRegisterMap(int, const std::vector<PLC_REGISTER_ENTRY>& tags) override {
        seen = tags.size();
        return REGISTER_MAP_FAILED;
    }
    size_t seen = 0;
};

TEST_F(TagFileTest, FailedSavesKeepTheOldFile) {
    ASSERT_TRUE(Select(20, 8));
    const Bytes old = {'O', 'L', 'D'};
    AddPlc(TAG_KIND_PLC1, 1, "PUMP", UNSIGNED_INT_16, "40001");

    WriteBytes(Path(PFK_MTD), old);
    RefusingRegisterMap refusing(m_plcs);
    SetTagAddressService(&refusing);
    EXPECT_FALSE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
    EXPECT_EQ(refusing.seen, 1u);
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Error in forming Alder Attributes"});
    EXPECT_EQ(ReadBytes(Path(PFK_MTD)), old);
    SetTagAddressService(&m_services);

    m_prompter.Clear();
    Tag* broken = Add(TAG_KIND_EXPRESSION, 2, "BROKEN");
    broken->tokens.emplace_back(99);
    EXPECT_FALSE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Error E03: Unknown token found"});
    EXPECT_EQ(ReadBytes(Path(PFK_MTD)), old);

    // A tag file the user made read-only stays, and the message says why.
    m_prompter.Clear();
    DeleteAllTags(ProjectTags());
    AddPlc(TAG_KIND_PLC1, 1, "PUMP", UNSIGNED_INT_16, "40001");
    ASSERT_EQ(::chmod(Path(PFK_MTD).c_str(), 0444), 0);
    EXPECT_FALSE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{
                  "Unable to use the file " + Path(PFK_MTD) + ": Permission denied.",
                  "Error M01:  Unable to open the project file (*.prp)."}));
    EXPECT_EQ(ReadBytes(Path(PFK_MTD)), old);
    ASSERT_EQ(::chmod(Path(PFK_MTD).c_str(), 0644), 0);

    m_prompter.Clear();
    const std::string nowhere = m_root + "no/such/folder/Proj.mtd";
    EXPECT_FALSE(ReportModelResult(TagFile(ProjectTags()).SaveTagDatabase(nowhere)));
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{
                  "Unable to use the file " + nowhere + ": No such file or directory.",
                  kOpenFailed}));
}
