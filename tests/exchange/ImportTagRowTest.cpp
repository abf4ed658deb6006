// The row check of the tag imports: every branch with its exact log entry and what the tag
// database holds afterwards.
#include "TagImportJob.h"
#include "TagExchangeFixture.h"

#include <algorithm>
#include <functional>

namespace {

using Row = std::vector<std::string>;
const std::string kLong(41, 'N');

// The entry layout: first line, reason line, the consequence line, an empty line.
std::string Entry(const std::string& name, const std::string& middle, const std::string& text,
                  const std::string& outcome, const std::string& reason,
                  const std::string& consequence = "") {
    std::string e = "Tag with TagName " + name + " " + middle + " " + text + "  -- " + outcome +
                    "\r\nReason: " + reason + "\r\n";
    if (!consequence.empty())
        e += ". " + consequence + "\r\n";
    return e + "\r\n";
}
const std::string kE05 = "Error E05: Unable to convert Address.";
const std::string kAdd = "Unable to add to TagData Base.";
const std::string kInternal = "Made as Internal Tag.";
const std::string kRestored = "Restored the old one.";

struct RowCase {
    const char* what;
    int selected;                        // PLCs selected
    std::function<void()> setup;         // tags already in the database
    Row row;
    bool sameNameAndType;
    std::string entry;
    std::function<void(TagImportJob&)> check;
};

class ImportTagRowTest : public TagExchangeTest {};

TEST_F(ImportTagRowTest, EveryBranch) {
    const auto level = [] {
        Tag* t = Add(TAG_KIND_PLC1, 5, "LEVEL", UNSIGNED_INT_16, "A5");
        t->hasInitialValue = 1;
        t->initialValue[0] = 9;
    };
    const auto expectTag = [](const char* name, uint32_t kind, uint8_t type, const char* address,
                              uint32_t index) {
        return [=](TagImportJob&) {
            Tag* t = Find(name);
            ASSERT_NE(t, nullptr) << name;
            EXPECT_EQ(t->kind, kind) << name;
            EXPECT_EQ(t->dataType, type) << name;
            EXPECT_EQ(t->address, address) << name;
            EXPECT_EQ(t->index, index) << name;
        };
    };
    const auto nothingNew = [](size_t count) {
        return [=](TagImportJob& d) {
            EXPECT_EQ(ProjectTags().size(), count);
            EXPECT_TRUE(d.m_lstHeldBack.empty());
        };
    };
    const auto levelUnchanged = [](TagImportJob&) {
        Tag* t = Find("LEVEL");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->address, "A5");
        EXPECT_EQ(t->kind, TAG_KIND_PLC1);
        EXPECT_EQ(t->addressBytes, (std::vector<uint8_t>{1, 5}));
        EXPECT_EQ(t->initialValue[0], 9);
    };

    const RowCase cases[] = {
        {"empty name", 1, nullptr, {"  ", "DISCRETE"}, false, "Tag Name is Empty\r\n\r\n",
         nothingNew(0)},
        {"empty row", 1, nullptr, {}, false, "Tag Name is Empty\r\n\r\n", nothingNew(0)},
        {"name too long (address untrimmed)", 1, nullptr, {kLong, "DISCRETE", " A1 "}, false,
         Entry(kLong, "and Address", " A1 ", kAdd, "Tag name exceeds maximum 40 character limit."),
         nothingNew(0)},
        {"duplicate in any case", 1, level, {"Level", "UNSIGNED_INT_16", " A1 "}, false,
         Entry("LEVEL", "and Address", "A1", kAdd, "Tag is already there in existing Tag DataBase."),
         levelUnchanged},
        {"new PLC 1 tag, name upper-cased", 1, level, {" abc ", "signed 16 bit", "A1", "", "", "", "PLC"},
         false, "", expectTag("ABC", TAG_KIND_PLC1, SIGNED_INT_16, "A1", 6)},
        {"data type empty", 1, nullptr, {"T", " ", "A1"}, false,
         Entry("T", "and Address", "", kE05, "Given DataType is Empty", kInternal),
         expectTag("T", TAG_KIND_INTERNAL, DISCRETE, "", 1)},
        {"data type NOTHING", 1, nullptr, {"T", "NOTHING", "A1"}, false,
         Entry("T", "and Address", "", kE05, "Given Data Type is not found", kInternal),
         expectTag("T", TAG_KIND_INTERNAL, DISCRETE, "", 1)},
        {"internal row keeps its address", 1, nullptr, {"T", "DISCRETE", "Z9", "", "", "", "INTERNAL"},
         false, "", expectTag("T", TAG_KIND_INTERNAL, DISCRETE, "Z9", 1)},
        {"empty address", 1, nullptr, {"T", "DISCRETE", "", "", "", "", "PLC"}, false, "",
         expectTag("T", TAG_KIND_INTERNAL, DISCRETE, "", 1)},
        {"address refused", 1, nullptr, {"T", "DISCRETE", "Z9"}, false,
         Entry("T", "and Address", "Z9", kE05,
               "Error E04: Address is not valid or Unable to load Dll.", kInternal),
         expectTag("T", TAG_KIND_INTERNAL, DISCRETE, "", 1)},
        {"address of another data type", 1, nullptr, {"T", "DISCRETE", "W1"}, false,
         Entry("T", "and Address", "W1", kE05, "DataType Mismatch.", kInternal),
         expectTag("T", TAG_KIND_INTERNAL, DISCRETE, "", 1)},
        {"read-only address sets the IO type", 1, nullptr, {"T", "DISCRETE", "R1"}, false, "",
         [](TagImportJob&) {
             ASSERT_NE(Find("T"), nullptr);
             EXPECT_EQ(Find("T")->ioType, TAG_IO_READ_ONLY);
             EXPECT_EQ(Find("T")->addressBytes, (std::vector<uint8_t>{1, '1'}));
         }},
        {"PLC 2 row with one PLC is a PLC 1 tag", 1, nullptr, {"T", "DISCRETE", "A1", "", "", "", "plc2"},
         false, "", expectTag("T", TAG_KIND_PLC1, DISCRETE, "A1", 1)},
        {"PLC 2 row valid only for PLC 1", 2, nullptr, {"T", "DISCRETE", "A1", "", "", "", "2"},
         false, "", expectTag("T", TAG_KIND_PLC1, DISCRETE, "A1", 1)},
        {"PLC 2 row", 2, nullptr, {"T", "DISCRETE", "B1", "", "", "", "PLC2"}, false, "",
         expectTag("T", TAG_KIND_PLC2, DISCRETE, "B1", 1)},
        {"leading blank in the kind reads as PLC 1", 2, nullptr,
         {"T", "DISCRETE", "B1", "", "", "", " PLC2"}, false,
         Entry("T", "and Address", "B1", kE05,
               "Error E04: Address is not valid or Unable to load Dll.", kInternal),
         expectTag("T", TAG_KIND_INTERNAL, DISCRETE, "", 1)},
        {"no PLC selected keeps nothing, and says so", 0, nullptr, {"T", "DISCRETE", "A1"}, false,
         Entry("T", "and Address", "A1", kAdd, "No selected PLC takes this address."),
         nothingNew(0)},
        {"string expression", 1, nullptr, {"T", "ASCII_STRING", "1+2", "", "", "", "EXPRESSION"},
         false,
         Entry("T", "Expression", "1+2", "Unable to import",
               "Expression cannot be of ASCII data type", kInternal),
         expectTag("T", TAG_KIND_INTERNAL, ASCII_STRING, "", 1)},
        {"expression with a write tag is held back", 1, level,
         {"E", "UNSIGNED_INT_16", " [[LEVEL]]+1 ", "", "", "", "EXPRESSION", "[[ DEST ]]"}, false,
         "",
         [](TagImportJob& d) {
             EXPECT_EQ(ProjectTags().size(), 1u);
             ASSERT_EQ(d.m_lstHeldBack.size(), 1u);
             const Tag& e = *d.m_lstHeldBack[0];
             EXPECT_EQ(e.kind, TAG_KIND_EXPRESSION);
             EXPECT_EQ(e.expressionText, "[[LEVEL]]+1");
             EXPECT_EQ(e.address, "");
             EXPECT_EQ(e.destinationName, " DEST ");
             EXPECT_EQ(e.ioType, TAG_IO_WRITE_ONLY);
             EXPECT_EQ(e.noDestination, 0);
             EXPECT_EQ(e.index, 6u);
         }},
        {"expression without a write tag is read-only", 1, nullptr,
         {"E", "UNSIGNED_INT_16", "1+1", "", "", "", "EXPRESSION"}, false, "",
         [](TagImportJob& d) {
             ASSERT_EQ(d.m_lstHeldBack.size(), 1u);
             EXPECT_EQ(d.m_lstHeldBack[0]->ioType, TAG_IO_READ_ONLY);
             EXPECT_EQ(d.m_lstHeldBack[0]->noDestination, 1);
         }},
        {"write tag of brackets only", 1, nullptr,
         {"E", "UNSIGNED_INT_16", "1+1", "", "", "", "EXPRESSION", "[[]]"}, false,
         Entry("E", "Expression", "1+1", "Unable to import",
               "Error E07: Incorrect destination tag format", kInternal),
         expectTag("E", TAG_KIND_INTERNAL, UNSIGNED_INT_16, "", 1)},
        {"write tag without brackets", 1, nullptr,
         {"E", "UNSIGNED_INT_16", "1+1", "", "", "", "EXPRESSION", "DEST"}, false,
         Entry("E", "Expression", "1+1", "Unable to import",
               "Error E07: Incorrect destination tag format", kInternal),
         expectTag("E", TAG_KIND_INTERNAL, UNSIGNED_INT_16, "", 1)},
        {"empty expression", 1, nullptr, {"E", "UNSIGNED_INT_16", "", "", "", "", "EXPRESSION"},
         false, "", expectTag("E", TAG_KIND_INTERNAL, UNSIGNED_INT_16, "", 1)},
        {"highest index 29998", 1, [] { Add(TAG_KIND_INTERNAL, 29998, "HIGH"); },
         {"T", "DISCRETE"}, false, "", expectTag("T", TAG_KIND_INTERNAL, DISCRETE, "", 29999)},
        {"highest index 29999", 1, [] { Add(TAG_KIND_INTERNAL, 29999, "HIGH"); },
         {"T", "DISCRETE", " A1 "}, false,
         "T  with address A1  -- Unable to add to TagData Base.\r\nReason: Maximum limit "
         "reached.\r\n\r\n",
         nothingNew(1)},
        {"initial value and retentive flag", 1, nullptr,
         {"T", "UNSIGNED_INT_16", "", "", " 12 ", "yes", "INTERNAL"}, false, "",
         [](TagImportJob&) {
             ASSERT_NE(Find("T"), nullptr);
             EXPECT_EQ(Find("T")->hasInitialValue, 1);
             EXPECT_EQ(Find("T")->initialValue[0], 12);
             EXPECT_EQ(Find("T")->retentive, 1);
         }},
        // The update branch (same name and data type only).
        {"update: data type empty", 1, level, {"level", "", "A1"}, true,
         Entry("LEVEL", "and Address", "A1", kE05, "Given DataType is Empty", kRestored),
         levelUnchanged},
        {"update: data type unknown", 1, level, {"LEVEL", "WORD", "A1"}, true,
         Entry("LEVEL", "and Address", "A1", kE05, "Given Data Type is not found", kRestored),
         levelUnchanged},
        {"update: other data type", 1, level, {"LEVEL", "DISCRETE", "A1"}, true,
         "Tag with TagName LEVEL and Address A1  -- " + kE05 +
             "\r\nReason: Given DataType does not match with existing one.\r\n.Restored the old "
             "one.\r\n\r\n",
         levelUnchanged},
        {"update: empty address", 1, level, {"LEVEL", "Unsigned 16 bit", " ", "", "", ""}, true,
         "",
         [](TagImportJob&) {
             Tag* t = Find("LEVEL");
             EXPECT_EQ(t->address, "");
             EXPECT_EQ(t->kind, TAG_KIND_PLC1);
             EXPECT_EQ(t->addressBytes, (std::vector<uint8_t>{1, 5}));
             EXPECT_EQ(t->hasInitialValue, 0); // cleared by the empty value cells
         }},
        {"update: string expression", 1, level,
         {"LEVEL", "UNSIGNED_INT_16", "1", "", "", "", "EXPRESSION"}, true,
         Entry("LEVEL", "and expression", "1", kAdd,
               "Tag is already there in existing Tag DataBase."),
         levelUnchanged},
        {"update: new address", 2, level, {"LEVEL", "UNSIGNED_INT_16", "A7", "", "3", "YES"}, true,
         "",
         [](TagImportJob&) {
             Tag* t = Find("LEVEL");
             EXPECT_EQ(t->address, "A7");
             EXPECT_EQ(t->kind, TAG_KIND_PLC1);
             EXPECT_EQ(t->addressBytes, (std::vector<uint8_t>{1, '7'}));
             EXPECT_EQ(t->initialValue[0], 3);
             EXPECT_EQ(t->retentive, 1);
         }},
        {"update: address moves the tag to PLC 2", 2, level,
         {"LEVEL", "UNSIGNED_INT_16", "B7", "", "", "", "PLC2"}, true, "",
         [](TagImportJob&) {
             EXPECT_EQ(Find("LEVEL")->kind, TAG_KIND_PLC2);
             EXPECT_EQ(Find("LEVEL")->address, "B7");
         }},
        {"update: read-only address takes the IO type", 1, level,
         {"LEVEL", "UNSIGNED_INT_16", "R7"}, true, "",
         [](TagImportJob&) {
             EXPECT_EQ(Find("LEVEL")->address, "R7");
             EXPECT_EQ(Find("LEVEL")->ioType, TAG_IO_READ_ONLY);
             EXPECT_EQ(Find("LEVEL")->addressBytes, (std::vector<uint8_t>{1, '7'}));
         }},
        {"update: address refused", 1, level, {"LEVEL", "UNSIGNED_INT_16", "Z7"}, true,
         Entry("LEVEL", "and Address", "Z7", kE05,
               "Error E04: Address is not valid or Unable to load Dll.", kRestored),
         levelUnchanged},
        {"update: internal tag with an address", 1,
         [] { Add(TAG_KIND_INTERNAL, 5, "LEVEL", UNSIGNED_INT_16); },
         {"LEVEL", "UNSIGNED_INT_16", "A7", "", "", "", "INTERNAL"}, true,
         Entry("LEVEL", "and Address", "A7", kE05, "No selected PLC takes this address.",
               kRestored),
         [](TagImportJob&) { EXPECT_EQ(Find("LEVEL")->address, ""); }},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTagServiceGlobals();
        m_plcs.selected = c.selected;
        if (c.setup)
            c.setup();
        TagImportJob job(ProjectTags());
        EXPECT_EQ(job.ImportTagRow(c.row, c.sameNameAndType), c.entry);
        if (c.check)
            c.check(job);
    }
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(ImportTagRowTest, CharacterCountsOfStringTags) {
    const struct {
        const char* cell;
        uint32_t count;
    } cases[] = {{"", 2}, {"abc", 2}, {"3", 4}, {"41", 40}, {"-5", 2}, {" 12 ", 12}, {"7x", 8}};
    for (const auto& c : cases) {
        ResetTagServiceGlobals();
        TagImportJob job(ProjectTags());
        EXPECT_EQ(job.ImportTagRow({"S", "ASCII_STRING", "", c.cell, "", "", "INTERNAL"}, false),
                  "");
        ASSERT_NE(Find("S"), nullptr);
        EXPECT_EQ(Find("S")->charCount, c.count) << c.cell;
    }
}

TEST_F(ImportTagRowTest, HeldBackTagsKeepIndexesFreeAndTheirNames) {
    TagImportJob job(ProjectTags());
    EXPECT_EQ(job.ImportTagRow({"E1", "UNSIGNED_INT_16", "1+1", "", "", "", "EXPRESSION"}, false),
              "");
    EXPECT_EQ(job.ImportTagRow({"A", "UNSIGNED_INT_16", "", "", "", "", "INTERNAL"}, false), "");
    EXPECT_EQ(job.m_lstHeldBack[0]->index, 1u);
    EXPECT_EQ(Find("A")->index, 2u); // highest 0 + 1 + one held back
    // A second row of a held-back name is refused, so names stay unique.
    EXPECT_EQ(job.ImportTagRow({"e1", "UNSIGNED_INT_16", "2", "", "", "", "EXPRESSION"}, false),
              Entry("E1", "and expression", "2", kAdd,
                    "Tag is already there in the imported expressions."));
    EXPECT_EQ(job.m_lstHeldBack.size(), 1u);
}

} // namespace

namespace {

// A held-back expression named by a later one keeps being named after both get their final
// indexes, even when a plain row between them moved those indexes.
TEST_F(ImportTagRowTest, HeldBackReferencesFollowTheFinalIndexes) {
    TagImportJob job(ProjectTags());
    for (const Row& row : {Row{"E1", "UNSIGNED_INT_16", "1+1", "", "", "", "EXPRESSION"},
                           Row{"A", "UNSIGNED_INT_16", "", "", "", "", "INTERNAL"},
                           Row{"E2", "UNSIGNED_INT_16", "[[E1]]+[[A]]", "", "", "", "EXPRESSION"}})
        EXPECT_EQ(job.ImportTagRow(row, false), "");
    uint32_t entry = 1;
    EXPECT_EQ(job.FinishTagImport(&entry), "");
    ASSERT_NE(Find("E1"), nullptr);
    ASSERT_NE(Find("E2"), nullptr);
    EXPECT_EQ(Find("E2")->tokens[0].value, int(Find("E1")->index));
    EXPECT_EQ(Find("E2")->tokens[2].value, int(Find("A")->index));
    EXPECT_EQ(Find("E2")->expressionText, "E1+A");
    EXPECT_EQ(Find("E1")->useCount, 1u);
    EXPECT_EQ(Find("A")->useCount, 1u);
}

} // namespace

namespace {

// The checks after the last row: the parse step's entries come first, then those of the names
// check, then those of the syntax check, each in row order. A tag dropped for a missing name
// can no longer be named by the rows after it; a tag that fails the syntax check (or one of a
// later row) can, since every name is checked before any syntax.
TEST_F(ImportTagRowTest, TheChecksAfterTheLastRowLogStepByStep) {
    Add(TAG_KIND_INTERNAL, 1, "A", UNSIGNED_INT_16);
    TagImportJob job(ProjectTags());
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"TOOBIG", "[[A]]+99999999999"},  // fails to parse
        {"SYNBAD", "([[A]]+1))"},         // fails the syntax check
        {"NONAME", "[[GHOST]]+1"},        // names a tag that is nowhere
        {"USESNONAME", "[[NONAME]]+1"},   // names a tag dropped by the names check
        {"USESTOOBIG", "[[toobig]]+1"},   // names a tag that did not parse
        {"USESSYNBAD", "([[SYNBAD]]+1))"}, // its names are found; its syntax is not
        {"EARLY", "(([[LATEBAD]]+1)"},    // names a later row that fails the names check
        {"LATEBAD", "[[GHOST]]*2"},
        {"GOOD", "[[a]]+1"}};
    for (const auto& [name, text] : rows)
        ASSERT_EQ(job.ImportTagRow({name, "UNSIGNED_INT_16", text, "", "", "", "EXPRESSION"},
                                      false),
                  "")
            << name;
    uint32_t entry = 1;
    const std::string log = job.FinishTagImport(&entry);
    const auto first = [](const std::string& name, const std::string& text) {
        return "Tag with TagName " + name + " and expression " + text +
               "  -- Error E08: Unable to evaluate expression.\r\nReason: ";
    };
    const auto missing = [](const std::string& name) {
        return "The embedded tag " + name + " does not exist.\r\n";
    };
    EXPECT_EQ(log,
              first("TOOBIG", "[[A]]+99999999999") + "Error E02: Illegal Token: Token \" 99999999999 \" value exceeds max allowed value\r\n1  \r\n" +
                  "2  " + first("NONAME", "[[GHOST]]+1") + missing("GHOST") +
                  "3  " + first("USESNONAME", "[[NONAME]]+1") + missing("NONAME") +
                  "4  " + first("USESTOOBIG", "[[toobig]]+1") + missing("toobig") +
                  "5  " + first("LATEBAD", "[[GHOST]]*2") + missing("GHOST") +
                  "6  " + first("SYNBAD", "([[A]]+1))") + "Unbalanced parentheses.\r\n" +
                  "7  " + first("USESSYNBAD", "([[SYNBAD]]+1))") + "Unbalanced parentheses.\r\n" +
                  "8  " + first("EARLY", "(([[LATEBAD]]+1)") + "Unbalanced parentheses.\r\n");
    EXPECT_EQ(entry, 9u);
    EXPECT_TRUE(job.m_lstHeldBack.empty());
    ASSERT_EQ(ProjectTags().size(), 2u);
    ASSERT_NE(Find("GOOD"), nullptr);
    EXPECT_EQ(Find("GOOD")->tokens[0].value, 1);
    EXPECT_EQ(Find("GOOD")->expressionText, "A+1");
    EXPECT_EQ(Find("A")->useCount, 1u);
}

} // namespace

namespace {

// After the append, the expression tags the database held before the import have their names
// refreshed, and the appended ones count a use of every tag they name, those of earlier rows
// too; also when a tag joined the database between the last row and the checks.
TEST_F(ImportTagRowTest, TheAppendRefreshesOldExpressionsAndCountsUsesOfRowTags) {
    for (const bool joinedAfterRows : {false, true}) {
        SCOPED_TRACE(joinedAfterRows ? "a tag joined after the rows" : "rows only");
        DeleteAllTags(ProjectTags());
        Add(TAG_KIND_INTERNAL, 1, "A");
        Tag* old = Add(TAG_KIND_EXPRESSION, 2, "OLD");
        ExpressionToken named(TOK_TAG);
        named.value = 1;
        named.name = "STALE";
        old->tokens = {named};
        old->expressionText = "STALE";
        old->noDestination = 0;
        old->destinationIndex = 1;
        old->destinationName = "STALE";
        TagImportJob job(ProjectTags());
        EXPECT_EQ(job.ImportTagRow({"B", "UNSIGNED_INT_16", "", "", "", "", "INTERNAL"}, false),
                  "");
        EXPECT_EQ(job.ImportTagRow({"E", "UNSIGNED_INT_16", "[[OLD]]+[[B]]", "", "", "",
                                       "EXPRESSION", "[[A]]"},
                                      false),
                  "");
        if (joinedAfterRows)
            Add(TAG_KIND_INTERNAL, 50, "C");
        uint32_t entry = 1;
        EXPECT_EQ(job.FinishTagImport(&entry), "");
        ASSERT_NE(Find("E"), nullptr);
        const Tag& e = *Find("E");
        EXPECT_EQ(e.index, joinedAfterRows ? 51u : 4u);
        ASSERT_EQ(e.tokens.size(), 3u);
        EXPECT_EQ(e.tokens[0].value, 2);
        EXPECT_EQ(e.tokens[2].value, int(Find("B")->index));
        EXPECT_EQ(e.expressionText, "OLD+B");
        EXPECT_EQ(e.destinationIndex, 1u);
        EXPECT_EQ(old->tokens[0].name, "A");
        EXPECT_EQ(old->destinationName, "A");
        EXPECT_EQ(old->expressionText, "STALE"); // kept: only the names are refreshed
        EXPECT_EQ(Find("OLD")->useCount, 1u);
        EXPECT_EQ(Find("B")->useCount, 1u);
        EXPECT_EQ(Find("A")->useCount, 1u);
    }
}

} // namespace
