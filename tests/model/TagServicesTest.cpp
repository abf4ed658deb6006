#include "Message.h"
#include "MessageTagLinks.h"
#include "TagDatabase.h"
#include "TagFixtures.h"
#include "TagRules.h"
#include "TagSort.h"

#include <functional>
#include <sstream>

namespace {

using TagServicesTest = TagTest;

TEST_F(TagServicesTest, WorkingCopyIsPrivateUntilCommitted)
{
    Add(ProjectTags(), 1, "Level");
    TagDatabase tags{ProjectTags()};
    tags.LoadWorkingCopy();
    tags.FindTagByIndex(1, true)->name = "Changed";
    EXPECT_EQ(ProjectTags()[0]->name, "Level");
    tags.CommitWorkingCopy();
    EXPECT_EQ(ProjectTags()[0]->name, "Changed");
}

TEST_F(TagServicesTest, Lookups)
{
    Add(ProjectTags(), 3, "Level", TAG_KIND_INTERNAL, SIGNED_INT_16, TAG_IO_READ_ONLY);
    Add(ProjectTags(), 7, " Pump ");
    TagDatabase tags{ProjectTags()};
    EXPECT_EQ(tags.FindTagByIndex(3, false)->name, "Level");
    EXPECT_EQ(tags.FindTagByIndex(4, false), nullptr);
    EXPECT_EQ(tags.FindTagByName("LEVEL", false)->index, 3u);
    EXPECT_EQ(tags.FindTagByName("Pump", false), nullptr);  // no trimming
    Tag out;
    EXPECT_TRUE(tags.GetTagByName("pump  ", &out, false));
    EXPECT_EQ(out.index, 7u);
    EXPECT_FALSE(tags.GetTagByName("Valve", &out, false));
    EXPECT_EQ(tags.GetTagDataType(3, 1, false), uint32_t(SIGNED_INT_16));
    EXPECT_EQ(tags.GetTagDataType(9, 24, false), uint32_t(ASCII_STRING));
    EXPECT_EQ(tags.GetTagIOType(3, 1, false), uint32_t(TAG_IO_READ_ONLY));
    EXPECT_EQ(tags.GetTagIOType(9, 2, false), uint32_t(TAG_IO_READ_WRITE));
    EXPECT_EQ(tags.FindTagByIndex(3, true), nullptr);  // the working copy is empty

    tags.LoadWorkingCopy();
    EXPECT_EQ(tags.GetTagIndexFromCombo(std::string(" level ")), 3u);
    EXPECT_EQ(tags.GetTagIndexFromCombo(std::string("")), 0u);
    EXPECT_EQ(tags.GetTagIndexFromCombo(std::string("Valve")), 0u);
}

// A message row's tag name is found the same way with and without the import's name table:
// trimmed, without regard to case (accented letters too), the first of two equal names; the
// table follows a database that grew under it and never answers with a renamed tag.
TEST_F(TagServicesTest, MessageTagNamesWithAndWithoutTheImportTable)
{
    Add(ProjectTags(), 3, "Level", TAG_KIND_INTERNAL, SIGNED_INT_16);
    Add(ProjectTags(), 7, " Pump ");
    Add(ProjectTags(), 8, "\xC4ra");  // A-umlaut
    Add(ProjectTags(), 9, "LEVEL");
    const std::pair<const char*, uint32_t> cases[] = {
        {"Level", 3}, {"level", 3}, {" LEVEL\t", 3}, {"pump", 7}, {"PUMP  ", 7},
        {"\xE4RA", 8}, {"Valve", 0}, {"", 0}, {"Pum", 0},
    };
    auto lookup = [](const std::string& name) {
        MessageTagFacts facts;
        return LookupMessageTagByName(ProjectTags(), name, &facts) ? facts.index : 0u;
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(lookup(name), index) << name;
    {
        const MessageTagNameTable table(ProjectTags());
        for (const auto& [name, index] : cases)
            EXPECT_EQ(lookup(name), index) << name << " through the table";
        MessageTagFacts facts;
        ASSERT_TRUE(LookupMessageTagByName(ProjectTags(), "level", &facts));
        EXPECT_EQ(facts.name, "Level");
        EXPECT_EQ(facts.dataType, SIGNED_INT_16);

        ProjectTags()[0]->name = "Gauge";  // renamed under the table
        EXPECT_EQ(lookup("level"), 9u);
        Add(ProjectTags(), 12, "Valve");  // the database grows under the table
        EXPECT_EQ(lookup("valve"), 12u);
        EXPECT_EQ(lookup("gauge"), 3u) << "the table is made again for the grown database";
    }
    EXPECT_EQ(lookup("valve"), 12u);
}

// The message classes read the tags they are handed: two lists that give the same index and
// name to different tags each answer for themselves, also while a name table of the other
// list lives, and a use is counted in the list it was asked of.
TEST_F(TagServicesTest, MessageTagLinksReadTheListTheyAreHanded)
{
    TagPtrList first, second;
    Add(first, 5, "Level", TAG_KIND_INTERNAL, SIGNED_INT_16);
    Add(second, 5, "Pump", TAG_KIND_INTERNAL, DISCRETE);
    Add(second, 6, "Level", TAG_KIND_INTERNAL, FLOATING_PT_32);
    MessageTagFacts facts;
    ASSERT_TRUE(LookupMessageTag(first, 5, &facts));
    EXPECT_EQ(facts.name, "Level");
    ASSERT_TRUE(LookupMessageTag(second, 5, &facts));
    EXPECT_EQ(facts.name, "Pump");
    EXPECT_FALSE(LookupMessageTag(first, 6, &facts));
    EXPECT_EQ(MessageTagDataType(second, 6, ADDR_TYPE_MESSAGE_TRIGGER), FLOATING_PT_32);
    {
        const MessageTagNameTable table(first);
        ASSERT_TRUE(LookupMessageTagByName(second, "level", &facts));
        EXPECT_EQ(facts.index, 6u) << "the other list's table does not answer";
        ASSERT_TRUE(LookupMessageTagByName(first, "level", &facts));
        EXPECT_EQ(facts.index, 5u);
    }
    Message m;
    m.triggerTag = 5;
    EXPECT_EQ(m.GetTriggerTagName(first), "Level");
    EXPECT_EQ(m.GetTriggerTagName(second), "Pump");
    EXPECT_TRUE(m.AddTagUses(second).Messages().empty());
    EXPECT_EQ(second[0]->useCount, 1u);
    EXPECT_EQ(first[0]->useCount, 0u);
    EXPECT_TRUE(ProjectTags().empty()) << "nothing reaches the tests' own list";
    DeleteAllTags(first);
    DeleteAllTags(second);
}

TEST_F(TagServicesTest, CountsAndHighestIndex)
{
    TagDatabase tags{ProjectTags()};
    EXPECT_EQ(HighestShown(tags), 0u);
    Add(ProjectTags(), 4, "A", TAG_KIND_PLC1);
    Add(ProjectTags(), 12, "B", TAG_KIND_PLC2);
    Add(ProjectTags(), 2, "C", TAG_KIND_INTERNAL);
    Add(ProjectTags(), 5, "D", TAG_KIND_EXPRESSION);
    Add(ProjectTags(), 6, "E", 9);  // an unknown kind counts as expression
    uint32_t plc1 = 77, plc2 = 77, internal = 77, expression = 77, highest = 77;
    tags.CountTags(false, &plc1, &plc2, &internal, &expression, &highest);
    EXPECT_EQ(plc1, 1u);
    EXPECT_EQ(plc2, 1u);
    EXPECT_EQ(internal, 1u);
    EXPECT_EQ(expression, 2u);
    EXPECT_EQ(highest, 12u);
    EXPECT_EQ(HighestShown(tags), 12u);
    EXPECT_EQ(prompter.Count(), 0u);

    Add(ProjectTags(), 30001, "F");
    EXPECT_EQ(HighestShown(tags), 30001u);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T11: Tag index limit reached; unable to create a new tag.");
    EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
}

TEST_F(TagServicesTest, InitialValueBytesLimitIs65530)
{
    TagDatabase tags{ProjectTags()};
    // 2 + 1000 entries of 7 bytes (UNSIGNED_INT_32 + 3) = 7002.
    for (uint32_t i = 1; i <= 1000; ++i) {
        Tag* t = Add(ProjectTags(), i, "T" + std::to_string(i), TAG_KIND_INTERNAL, UNSIGNED_INT_32);
        t->hasInitialValue = 1;
    }
    Add(ProjectTags(), 1001, "NoValue");  // no initial value: no bytes
    EXPECT_TRUE(tags.CanAddInitialValueBytes(65530 - 7002, false));
    EXPECT_FALSE(tags.CanAddInitialValueBytes(65530 - 7002 + 1, false));
    EXPECT_TRUE(tags.CanAddInitialValueBytes(65528, true));  // empty working copy
    EXPECT_FALSE(tags.CanAddInitialValueBytes(0xFFFFFFFFu, true));
}

TEST_F(TagServicesTest, UseCounting)
{
    TagDatabase tags{ProjectTags()};
    Tag* level = Add(ProjectTags(), 3, "Level");
    uint32_t index = 3;
    ShowModelMessages(tags.AddTagUse(&index, 72, false));
    EXPECT_EQ(level->useCount, 1u);
    EXPECT_EQ(level->usageCategory, 0u);  // AddTagUse does not set the category

    ShowModelMessages(tags.AddTagUseForObject(&index, 72, false, false));
    EXPECT_EQ(level->useCount, 2u);
    EXPECT_EQ(level->usageCategory, 6u);

    EXPECT_EQ(tags.ReleaseTagUse(3, false), level);
    EXPECT_EQ(tags.ReleaseTagUse(3, false), level);
    EXPECT_EQ(level->usageCategory, 0u);
    EXPECT_EQ(tags.ReleaseTagUse(3, false), level);  // at 0 it stays 0
    EXPECT_EQ(level->useCount, 0u);
    EXPECT_EQ(tags.ReleaseTagUse(0, false), nullptr);
    EXPECT_EQ(tags.ReleaseTagUse(99, false), nullptr);

    uint32_t none = 0;
    ShowModelMessages(tags.AddTagUse(&none, 72, false));
    ShowModelMessages(tags.AddTagUseForObject(&none, 72, false, false));
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(ProjectTags().size(), 1u);
    EXPECT_EQ(prompter.Count(), 0u);

    // Address type 11 without the create flag drops the reference.
    uint32_t dropped = 3;
    ShowModelMessages(tags.AddTagUseForObject(&dropped, 11, false, false));
    EXPECT_EQ(dropped, 0u);
    EXPECT_EQ(level->useCount, 0u);
}

TEST_F(TagServicesTest, UsesOfMissingTagsCreateInternalTags)
{
    TagDatabase tags{ProjectTags()};
    Add(ProjectTags(), 41, "Top");

    uint32_t missing = 7;
    ShowModelMessages(tags.AddTagUse(&missing, 24, false));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T12: Tag expected but not found.\nCreating it as an internal tag.");
    const Tag* created = tags.FindTagByIndex(7, false);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name, "UNKNOWN TAG 7");
    EXPECT_EQ(created->kind, uint32_t(TAG_KIND_INTERNAL));
    EXPECT_EQ(created->dataType, ASCII_STRING);
    EXPECT_EQ(created->charCount, 2u);
    EXPECT_EQ(created->useCount, 1u);
    EXPECT_EQ(created->usageCategory, 5u);

    uint32_t dangling = 8;
    ShowModelMessages(tags.AddTagUseForObject(&dangling, 1, false, false));
    EXPECT_EQ(prompter.Last().text,
              "Error T09: Tag index not found. \nCreating  tag with default name and making it as internal.");
    EXPECT_EQ(tags.FindTagByIndex(8, false)->name, "UNKNOWN TAG 8");
    EXPECT_EQ(tags.FindTagByIndex(8, false)->dataType, DISCRETE);

    uint32_t empty = 0;
    ShowModelMessages(tags.AddTagUseForObject(&empty, 72, true, false));
    EXPECT_EQ(empty, 42u);
    EXPECT_EQ(tags.FindTagByIndex(42, false)->name, "CREATED TAG 42");
}

TEST_F(TagServicesTest, ExpressionUseCountsItsDestination)
{
    TagDatabase tags{ProjectTags()};
    Tag* target = Add(ProjectTags(), 2, "Target");
    Tag* expr = Add(ProjectTags(), 5, "Expr", TAG_KIND_EXPRESSION);
    expr->destinationIndex = 2;
    expr->noDestination = 0;
    uint32_t index = 5;
    ShowModelMessages(tags.AddTagUseForObject(&index, 76, false, false));
    EXPECT_EQ(expr->useCount, 1u);
    EXPECT_EQ(target->useCount, 1u);

    // Expression tags that nothing uses still hold their operands after a load.
    Tag* idle = Add(ProjectTags(), 6, "Idle", TAG_KIND_EXPRESSION);
    idle->destinationIndex = 2;
    tags.CountExpressionTagUses(false);
    EXPECT_EQ(target->useCount, 2u);  // only from the unused expression
}

// Uses counted at once through the counter's table are those counted one by one: the first
// of two tags of an index takes the uses, an index beyond the table's room is found, an index
// no tag has and address type 11 count nothing, an expression tag that an object uses counts
// its operands and destination, and the expression tags left unused count theirs (one named
// only by another unused expression is still counted as unused).
TEST_F(TagServicesTest, UsesCountedAtOnceAreThoseCountedOneByOne)
{
    using Use = std::pair<uint32_t, uint32_t>;  // index, address type
    struct Expected {
        const char* name;
        uint32_t uses;
        uint32_t category;
    };
    const struct {
        const char* name;
        std::vector<Use> uses;
        std::vector<Expected> expected;
    } cases[] = {
        {"objects",
         {{3, 72}, {3, 72}, {4, 24}, {70000, 1}, {9, 72}, {0, 72}, {3, 11}},
         {{"Level", 3, 6}, {"First", 1, 5}, {"Second", 0, 0}, {"Far", 2, 1}, {"Sum", 1, 0},
          {"Idle", 0, 0}, {"Target", 1, 0}}},
        {"an expression used by an object",
         {{5, 76}},
         {{"Level", 1, 0}, {"First", 0, 0}, {"Second", 0, 0}, {"Far", 1, 0}, {"Sum", 2, 6},
          {"Idle", 0, 0}, {"Target", 1, 0}}},
        {"nothing used", {}, {{"Level", 1, 0}, {"Far", 1, 0}, {"Sum", 1, 0}, {"Target", 1, 0}}},
    };
    const auto fill = [](TagPtrList& list) {
        Add(list, 3, "Level");
        Add(list, 4, "First");
        Add(list, 4, "Second");
        Add(list, 70000, "Far");
        // Before the expression it names: counting it first must not take that one's turn.
        Tag* idle = Add(list, 6, "Idle", TAG_KIND_EXPRESSION);
        idle->tokens.resize(1);
        idle->tokens[0].code = TOK_TAG;
        idle->tokens[0].value = 5;
        Tag* sum = Add(list, 5, "Sum", TAG_KIND_EXPRESSION);
        sum->tokens.resize(3);
        sum->tokens[0].code = TOK_TAG;
        sum->tokens[0].value = 3;
        sum->tokens[1].code = TOK_ADD;
        sum->tokens[2].code = TOK_TAG;
        sum->tokens[2].value = 70000;
        sum->destinationIndex = 2;
        sum->noDestination = 0;
        Add(list, 2, "Target");
        for (auto& tag : list) {
            tag->useCount = 7;  // counts of before: a count from no uses clears them
            tag->usageCategory = 9;
        }
    };
    const auto check = [](const TagPtrList& list, const std::vector<Expected>& expected) {
        for (const auto& tag : list) {
            Expected want{tag->name.c_str(), 0, 0};
            for (const Expected& e : expected)
                if (tag->name == e.name)
                    want = e;
            EXPECT_EQ(tag->useCount, want.uses) << tag->name;
            EXPECT_EQ(tag->usageCategory, want.category) << tag->name;
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("at once, on a working copy");
            fill(ProjectTags());
            TagDatabase tags{ProjectTags()};
            tags.LoadWorkingCopy();
            TagUseCounter counter(tags.WorkingCopy(), true);
            for (const Use& use : c.uses)
                counter.AddObjectUse(use.first, use.second);
            counter.AddUnusedExpressionUses();
            check(tags.WorkingCopy(), c.expected);
            DeleteAllTags(ProjectTags());
        }
        {
            SCOPED_TRACE("one by one, on the project's tags");
            fill(ProjectTags());
            TagDatabase tags{ProjectTags()};
            ClearTagUsage(ProjectTags());
            for (const Use& use : c.uses) {
                uint32_t index = use.first;
                if (index != 0 && tags.FindTagByIndex(index, false))
                    ShowModelMessages(tags.AddTagUseForObject(&index, use.second, false, false));
            }
            tags.CountExpressionTagUses(false);
            check(ProjectTags(), c.expected);
            DeleteAllTags(ProjectTags());
        }
    }
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(TagServicesTest, DefaultTagNamesSkipTakenNamesWithoutRegardToCase)
{
    TagDatabase tags{ProjectTags()};
    Add(ProjectTags(), 41, "created tag 42");
    Add(ProjectTags(), 40, "Created Tag 42-A");
    EXPECT_EQ(CreateDefaultTagShown(tags, 0, 72), 42u);
    EXPECT_EQ(tags.FindTagByIndex(42, false)->name, "CREATED TAG 42-B");
}

TEST_F(TagServicesTest, DefaultTagNamesRunThroughTwoLetterSuffixes)
{
    TagDatabase tags{ProjectTags()};
    Add(ProjectTags(), 100, "x");
    Add(ProjectTags(), 1, "UNKNOWN TAG 7");
    for (char c = 'A'; c <= 'Z'; ++c)
        Add(ProjectTags(), 1, std::string("UNKNOWN TAG 7-") + c);
    EXPECT_EQ(CreateDefaultTagShown(tags, 7, 1), 7u);
    EXPECT_EQ(ProjectTags().back()->name, "UNKNOWN TAG 7-AA");

    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            Add(ProjectTags(), 1, std::string("UNKNOWN TAG 7-") + a + b);
    const size_t before = ProjectTags().size();
    prompter.Clear();
    EXPECT_EQ(CreateDefaultTagShown(tags, 7, 1), 0u);  // every candidate taken: refused
    EXPECT_EQ(ProjectTags().size(), before);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T19: Unable to add Tag. Maximum tag index limit reached.");
}

TEST_F(TagServicesTest, DefaultTagAtTheIndexLimit)
{
    TagDatabase tags{ProjectTags()};
    Add(ProjectTags(), 30000, "Last");
    EXPECT_EQ(CreateDefaultTagShown(tags, 5, 1), 0u);
    EXPECT_EQ(ProjectTags().size(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T19: Unable to add Tag. Maximum tag index limit reached.");
    EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
}

TEST_F(TagServicesTest, UseTagFromComboMovesTheUse)
{
    Add(ProjectTags(), 1, "Old")->useCount = 1;
    Add(ProjectTags(), 2, "Level");
    TagDatabase tags{ProjectTags()};
    tags.LoadWorkingCopy();
    EXPECT_EQ(tags.UseTagFromCombo(std::string(" level "), 72, 1), 2u);
    EXPECT_EQ(tags.FindTagByIndex(1, true)->useCount, 0u);
    EXPECT_EQ(tags.FindTagByIndex(2, true)->useCount, 1u);
    EXPECT_EQ(tags.FindTagByIndex(2, true)->usageCategory, 6u);
    EXPECT_EQ(tags.UseTagFromCombo(std::string(""), 72, 2), 0u);
    EXPECT_EQ(tags.FindTagByIndex(2, true)->useCount, 1u);  // empty text changes nothing
    EXPECT_EQ(tags.UseTagFromCombo(std::string("Valve"), 72, 2), 0u);
    EXPECT_EQ(tags.FindTagByIndex(2, true)->useCount, 0u);
}

TEST_F(TagServicesTest, TagDescriptions)
{
    Tag* plc = Add(ProjectTags(), 1, "Motor", TAG_KIND_PLC1, UNSIGNED_INT_16, TAG_IO_READ_ONLY);
    plc->address = "N7:0";
    Add(ProjectTags(), 2, "Flag", TAG_KIND_INTERNAL, DISCRETE, TAG_IO_WRITE_ONLY);
    Tag* expr = Add(ProjectTags(), 3, "Expr", TAG_KIND_EXPRESSION, SIGNED_INT_32);
    expr->expressionText = "A && B & C";
    TagDatabase tags{ProjectTags()};
    EXPECT_EQ(tags.GetTagDescription(1, false),
              "Address = N7:0  ; DataType = UNSIGNED_INT_16; IOType = ROnly");
    EXPECT_EQ(tags.GetTagDescription(2, false),
              "Address = <internal>; DataType = DISCRETE; IOType = WOnly");
    EXPECT_EQ(tags.GetTagDescription(3, false),
              "Expression =[ A &&&& B && C ]; DataType = SIGNED_INT_32; IOType = R/W");
    EXPECT_EQ(tags.GetTagDescription(9, false), "No Tag");
    EXPECT_EQ(tags.GetTagDescription(0, false), "No Tag");
}

TEST_F(TagServicesTest, TagComboListsTagsThatSuitTheSlot)
{
    Add(ProjectTags(), 1, "Flag", TAG_KIND_INTERNAL, DISCRETE);
    Add(ProjectTags(), 2, "LEVEL2", TAG_KIND_PLC1, UNSIGNED_INT_16);
    Add(ProjectTags(), 3, "LEVEL", TAG_KIND_INTERNAL, UNSIGNED_INT_16);
    Add(ProjectTags(), 4, "Text", TAG_KIND_INTERNAL, ASCII_STRING);
    Add(ProjectTags(), 5, "Out", TAG_KIND_INTERNAL, UNSIGNED_INT_16, TAG_IO_WRITE_ONLY);
    TagDatabase tags{ProjectTags()};
    tags.LoadWorkingCopy();
    ComboFill c = tags.FillTagCombo(3, 72, false);
    ASSERT_EQ(c.entries.size(), 3u);
    EXPECT_EQ(c.entries[0].text, "Flag");
    EXPECT_EQ(c.entries[1].text, "LEVEL2");
    EXPECT_EQ(c.textLimit, 40);
    EXPECT_EQ(c.entries[c.selected].text, "LEVEL");  // the tag itself, not LEVEL2

    ComboFill internal = tags.FillTagCombo(2, 72, true);
    ASSERT_EQ(internal.entries.size(), 3u);  // internal tags and the selected PLC tag
    EXPECT_EQ(internal.entries[internal.selected].text, "LEVEL2");

    EXPECT_TRUE(tags.FillTagCombo(1, 57, false).entries.empty());  // no IO type allowed
    EXPECT_EQ(tags.FillTagCombo(0, 72, false).selected, -1);
}



// ---- The working copy made at the first change ----

constexpr uint32_t kCopyTestTags = 70; // above 64: the project's tags are found by a table

// Everything the reads of a tag database show of its working copy, as one text.
std::string ReadView(const TagDatabase& tags)
{
    std::ostringstream view;
    uint32_t plc1 = 0, plc2 = 0, internal = 0, expression = 0, highest = 0;
    tags.CountTags(true, &plc1, &plc2, &internal, &expression, &highest);
    ModelResult report;
    // The room left in the initial-value image, found by halving.
    uint32_t room = 0, refused = 65531;
    while (room + 1 < refused) {
        const uint32_t middle = (room + refused) / 2;
        (tags.CanAddInitialValueBytes(middle, true) ? room : refused) = middle;
    }
    view << plc1 << ' ' << plc2 << ' ' << internal << ' ' << expression << ' ' << highest << ' '
         << tags.GetHighestTagIndex(true, report) << " room " << room << '\n';
    for (const auto& tag : tags.ListToRead(true))
        view << tag->index << ':' << tag->name << '/' << tag->useCount << '/'
             << tag->usageCategory << '/' << int(tag->hasInitialValue) << ' ';
    view << '\n';
    for (uint32_t index = 0; index <= kCopyTestTags + 25; ++index) {
        const Tag* tag = tags.TagToRead(index, true);
        view << index << ' ' << (tag ? tag->name : "-") << ' '
             << tags.GetTagDescription(index, true) << ' ' << tags.GetTagDataType(index, 72, true)
             << ' ' << tags.GetTagIOType(index, 72, true);
        Tag named;
        if (tag && tags.GetTagByName(tag->name, &named, true))
            view << " named " << named.index;
        if (tag)
            if (const Tag* byName = tags.TagToReadByName(tag->name, true))
                view << " by name " << byName->index;
        view << '\n';
    }
    const ComboFill combo = tags.FillTagCombo(3, 72, false);
    for (const ComboEntry& entry : combo.entries)
        view << entry.text << '=' << entry.data << '/' << tags.GetTagIndexFromCombo(entry.text)
             << ' ';
    view << "selected " << combo.selected << '\n';
    return view.str();
}

// The view of `list` through a database whose working copy is a copy of it made at once.
std::string CopiedView(const TagPtrList& list)
{
    TagPtrList none;
    TagDatabase copied(none);
    CopyTagList(list, copied.WorkingCopy());
    return ReadView(copied);
}

struct CopyChange {
    const char* what;
    std::function<void(TagDatabase&)> change;
};

// A window's database reads the project's tags until something may change its working copy;
// from then on every read sees the copy with the change, the project's tags stay as they were
// until the commit, the commit stores exactly what the reads showed, and the copy is made
// again for a change after the commit.
TEST_F(TagServicesTest, WorkingCopyMadeAtTheFirstChange)
{
    const CopyChange cases[] = {
        {"nothing changed", [](TagDatabase&) {}},
        {"a use added",
         [](TagDatabase& t) {
             uint32_t index = 5;
             ShowModelMessages(t.AddTagUse(&index, 72, true));
         }},
        {"a use of an object added",
         [](TagDatabase& t) {
             uint32_t index = 6;
             ShowModelMessages(t.AddTagUseForObject(&index, 72, false, true));
         }},
        {"a use released", [](TagDatabase& t) { t.ReleaseTagUse(2, true); }},
        {"a use moved by a combo's text", [](TagDatabase& t) { t.UseTagFromCombo("t7", 72, 2); }},
        {"a tag renamed through a tag found by index",
         [](TagDatabase& t) { t.FindTagByIndex(3, true)->name = "RENAMED"; }},
        {"a data type changed through a tag found by name",
         [](TagDatabase& t) { t.FindTagByName("T4", true)->dataType = ASCII_STRING; }},
        {"a tag taken by an object",
         [](TagDatabase& t) {
             uint32_t index = 2;
             t.TakeTag(*t.FindTagByName("T8", true), &index, 72);
         }},
        {"a new tag from the Tag Entry dialog",
         [](TagDatabase& t) {
             Tag fields;
             fields.kind = TAG_KIND_INTERNAL;
             fields.dataType = DISCRETE;
             uint32_t index = 2;
             ModelResult report;
             t.AddNewTag("NEW", fields, &index, 72, report);
         }},
        {"a tag made for a missing index",
         [](TagDatabase& t) {
             ModelResult report;
             t.CreateDefaultTag(90, 72, true, report);
         }},
        {"expression uses counted", [](TagDatabase& t) { t.CountExpressionTagUses(true); }},
        {"a tag removed from the list",
         [](TagDatabase& t) { t.WorkingCopy().erase(t.WorkingCopy().begin() + 1); }},
        {"an initial value given through the list",
         [](TagDatabase& t) { t.GetList(true)[9]->hasInitialValue = 1; }},
        {"the list sorted",
         [](TagDatabase& t) { ShowModelMessages(t.SortTags(kSortKeyName, true, false)); }},
    };
    for (const CopyChange& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTagServiceGlobals();
        for (uint32_t i = 1; i <= kCopyTestTags; ++i) {
            Tag* tag = Add(ProjectTags(), i, "T" + std::to_string(i),
                           i % 10 == 0 ? TAG_KIND_EXPRESSION : TAG_KIND_INTERNAL,
                           i % 2 ? UNSIGNED_INT_16 : DISCRETE);
            tag->useCount = i % 3;
            tag->hasInitialValue = i <= 3;
            if (tag->kind == TAG_KIND_EXPRESSION) {
                ExpressionToken token;
                token.code = TOK_TAG;
                token.value = static_cast<int>(i - 1);
                tag->tokens.push_back(token);
                tag->destinationIndex = i - 2;
            }
        }
        const std::string before = CopiedView(ProjectTags());
        std::vector<const Tag*> objects;
        for (const auto& tag : ProjectTags())
            objects.push_back(tag.get());

        // The same change on a copy made at once, of a project of its own.
        TagPtrList otherProject;
        CopyTagList(ProjectTags(), otherProject);
        TagDatabase reference(otherProject);
        CopyTagList(otherProject, reference.WorkingCopy());
        c.change(reference);
        const std::string changed = ReadView(reference);
        if (&c != &cases[0]) {
            EXPECT_NE(changed, before) << "the case changes nothing that a read shows";
        }

        TagDatabase tags{ProjectTags()};
        tags.LoadWorkingCopy();
        EXPECT_EQ(ReadView(tags), before);
        c.change(tags);
        EXPECT_EQ(ReadView(tags), changed);
        EXPECT_EQ(CopiedView(ProjectTags()), before) << "the project's tags changed before the commit";

        tags.CommitWorkingCopy();
        EXPECT_EQ(CopiedView(ProjectTags()), changed);
        EXPECT_EQ(ReadView(tags), changed);
        if (&c == &cases[0]) {
            // Nothing was copied: the project keeps its very tags.
            ASSERT_EQ(ProjectTags().size(), objects.size());
            for (size_t i = 0; i < objects.size(); ++i)
                EXPECT_EQ(ProjectTags()[i].get(), objects[i]);
        }

        // After the commit the next change goes to a new copy again.
        tags.FindTagByIndex(1, true)->name = "AFTER";
        EXPECT_NE(ReadView(tags), changed);
        EXPECT_EQ(CopiedView(ProjectTags()), changed);
    }
}

// The embedded-data dialog edits a copy of its window's working copy, given back on OK: the
// window's reads show the dialog's changes only after that, and the project's tags never.
TEST_F(TagServicesTest, WorkingCopyOfAnotherWindow)
{
    for (const bool windowChanged : {false, true})
        for (const bool dialogChanged : {false, true})
            for (const bool accepted : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "window changed " << windowChanged
                                                  << ", dialog changed " << dialogChanged
                                                  << ", accepted " << accepted);
                ResetTagServiceGlobals();
                for (uint32_t i = 1; i <= kCopyTestTags; ++i)
                    Add(ProjectTags(), i, "T" + std::to_string(i));
                const std::string project = CopiedView(ProjectTags());
                TagDatabase window{ProjectTags()};
                window.LoadWorkingCopy();
                if (windowChanged)
                    window.FindTagByIndex(1, true)->name = "WINDOW";
                const std::string windowView = ReadView(window);
                std::string dialogView;
                {
                    TagDatabase dialog{ProjectTags()};
                    dialog.CopyWorkingCopyOf(window);
                    EXPECT_EQ(ReadView(dialog), windowView);
                    if (dialogChanged)
                        dialog.FindTagByIndex(2, true)->name = "DIALOG";
                    dialogView = ReadView(dialog);
                    EXPECT_EQ(ReadView(window), windowView);
                    if (accepted)
                        window.CopyWorkingCopyOf(dialog);
                }
                EXPECT_EQ(ReadView(window), accepted ? dialogView : windowView);
                EXPECT_EQ(CopiedView(ProjectTags()), project);
            }
}

} // namespace
