#include "MessageTagLinks.h"
#include "TagFixtures.h"
#include "TagRules.h"

#include <functional>

namespace {

using TagServicesTest = TagTest;

class FakeCombo : public ITagCombo {
public:
    explicit FakeCombo(std::string text) : text(std::move(text)) {}
    std::string GetComboText() const override { return text; }
    void SetFocus() override { ++focused; }
    void Fill(const ComboFill& f) override { fill = f; ++fills; }
    std::string text;
    int focused = 0;
    int fills = 0;
    ComboFill fill;
};

// Stands in for the Tag Entry dialog: records the calls and answers as scripted.
class FakeEntryDialog : public ITagEntryDialog {
public:
    bool Run(CTagDialogUtilities&, CTagList& tag, const TAG_ENTRY_REQUEST& request) override
    {
        ++runs;
        lastRequest = request;
        shownAddress = tag.address;
        if (onRun)
            onRun(tag);
        return ok;
    }
    int ApplyAddress(CTagDialogUtilities&, CTagList& tag, const TAG_ENTRY_REQUEST& request,
                     const std::string& address, uint32_t dataType, uint32_t, bool showMessages) override
    {
        applied.push_back({request.kindChoice, address, showMessages});
        const int result = request.kindChoice == 0 ? result1 : result2;
        if (result == TAG_ADDRESS_PLC) {
            tag.kind = request.kindChoice == 0 ? TAG_KIND_PLC1 : TAG_KIND_PLC2;
            tag.address = address;
            tag.dataType = static_cast<uint8_t>(dataType);
            const uint8_t bytes[2] = {static_cast<uint8_t>(request.kindChoice + 1), 0x55};
            tag.SetAddressBytes(2, bytes);
        }
        return result;
    }
    struct Applied {
        int kindChoice;
        std::string address;
        bool showMessages;
    };
    bool ok = true;
    int runs = 0;
    TAG_ENTRY_REQUEST lastRequest;
    std::string shownAddress;
    std::function<void(CTagList&)> onRun;
    int result1 = TAG_ADDRESS_INVALID;
    int result2 = TAG_ADDRESS_INVALID;
    std::vector<Applied> applied;
};

class FakePlcs : public ITagPlcInfo {
public:
    int GetAddressSize(int plc) const override { return IsPlcSelected(plc) ? 2 : -1; }
    bool IsPlcSelected(int plc) const override { return plc == 1 || (plc == 2 && two); }
    bool IsThinkNDoPlc(int plc) const override { return plc == 1 && thinkNDo1; }
    bool two = false;
    bool thinkNDo1 = false;
};

TEST_F(TagServicesTest, WorkingCopyIsPrivateUntilCommitted)
{
    Add(g_TagDatabase, 1, "Level");
    CTagDialogUtilities tags;
    tags.LoadWorkingCopy();
    tags.FindTagByIndex(1, true)->name = "Changed";
    EXPECT_EQ(g_TagDatabase[0]->name, "Level");
    tags.CommitWorkingCopy();
    EXPECT_EQ(g_TagDatabase[0]->name, "Changed");
}

TEST_F(TagServicesTest, Lookups)
{
    Add(g_TagDatabase, 3, "Level", TAG_KIND_INTERNAL, SIGNED_INT_16, TAG_IO_READ_ONLY);
    Add(g_TagDatabase, 7, " Pump ");
    CTagDialogUtilities tags;
    EXPECT_EQ(tags.FindTagByIndex(3, false)->name, "Level");
    EXPECT_EQ(tags.FindTagByIndex(4, false), nullptr);
    EXPECT_EQ(tags.FindTagByName("LEVEL", false)->index, 3u);
    EXPECT_EQ(tags.FindTagByName("Pump", false), nullptr);  // no trimming
    CTagList out;
    EXPECT_TRUE(tags.GetTagByName("pump  ", &out, false));
    EXPECT_EQ(out.index, 7u);
    EXPECT_FALSE(tags.GetTagByName("Valve", &out, false));
    EXPECT_EQ(tags.GetTagDataType(3, 1, false), uint32_t(SIGNED_INT_16));
    EXPECT_EQ(tags.GetTagDataType(9, 24, false), uint32_t(ASCII_STRING));
    EXPECT_EQ(tags.GetTagIOType(3, 1, false), uint32_t(TAG_IO_READ_ONLY));
    EXPECT_EQ(tags.GetTagIOType(9, 2, false), uint32_t(TAG_IO_READ_WRITE));
    EXPECT_EQ(tags.FindTagByIndex(3, true), nullptr);  // the working copy is empty

    tags.LoadWorkingCopy();
    EXPECT_EQ(tags.GetTagIndexFromCombo(FakeCombo(" level ")), 3u);
    EXPECT_EQ(tags.GetTagIndexFromCombo(FakeCombo("")), 0u);
    EXPECT_EQ(tags.GetTagIndexFromCombo(FakeCombo("Valve")), 0u);
}

// A message row's tag name is found the same way with and without the import's name table:
// trimmed, without regard to case (accented letters too), the first of two equal names; the
// table follows a database that grew under it and never answers with a renamed tag.
TEST_F(TagServicesTest, MessageTagNamesWithAndWithoutTheImportTable)
{
    Add(g_TagDatabase, 3, "Level", TAG_KIND_INTERNAL, SIGNED_INT_16);
    Add(g_TagDatabase, 7, " Pump ");
    Add(g_TagDatabase, 8, "\xC4ra");  // A-umlaut
    Add(g_TagDatabase, 9, "LEVEL");
    const std::pair<const char*, uint32_t> cases[] = {
        {"Level", 3}, {"level", 3}, {" LEVEL\t", 3}, {"pump", 7}, {"PUMP  ", 7},
        {"\xE4RA", 8}, {"Valve", 0}, {"", 0}, {"Pum", 0},
    };
    auto lookup = [](const std::string& name) {
        MessageTagFacts facts;
        return LookupMessageTagByName(name, &facts) ? facts.index : 0u;
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(lookup(name), index) << name;
    {
        const MessageTagNameTable table;
        for (const auto& [name, index] : cases)
            EXPECT_EQ(lookup(name), index) << name << " through the table";
        MessageTagFacts facts;
        ASSERT_TRUE(LookupMessageTagByName("level", &facts));
        EXPECT_EQ(facts.name, "Level");
        EXPECT_EQ(facts.dataType, SIGNED_INT_16);

        g_TagDatabase[0]->name = "Gauge";  // renamed under the table
        EXPECT_EQ(lookup("level"), 9u);
        Add(g_TagDatabase, 12, "Valve");  // the database grows under the table
        EXPECT_EQ(lookup("valve"), 12u);
        EXPECT_EQ(lookup("gauge"), 3u) << "the table is made again for the grown database";
    }
    EXPECT_EQ(lookup("valve"), 12u);
}

TEST_F(TagServicesTest, CountsAndHighestIndex)
{
    CTagDialogUtilities tags;
    EXPECT_EQ(tags.GetHighestTagIndex(false), 0u);
    Add(g_TagDatabase, 4, "A", TAG_KIND_PLC1);
    Add(g_TagDatabase, 12, "B", TAG_KIND_PLC2);
    Add(g_TagDatabase, 2, "C", TAG_KIND_INTERNAL);
    Add(g_TagDatabase, 5, "D", TAG_KIND_EXPRESSION);
    Add(g_TagDatabase, 6, "E", 9);  // an unknown kind counts as expression
    uint32_t plc1 = 77, plc2 = 77, internal = 77, expression = 77, highest = 77;
    tags.CountTags(false, &plc1, &plc2, &internal, &expression, &highest);
    EXPECT_EQ(plc1, 1u);
    EXPECT_EQ(plc2, 1u);
    EXPECT_EQ(internal, 1u);
    EXPECT_EQ(expression, 2u);
    EXPECT_EQ(highest, 12u);
    EXPECT_EQ(tags.GetHighestTagIndex(false), 12u);
    EXPECT_EQ(prompter.Count(), 0u);

    Add(g_TagDatabase, 30001, "F");
    EXPECT_EQ(tags.GetHighestTagIndex(false), 30001u);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T11: Tag index limit reached; unable to create a new tag.");
    EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
}

TEST_F(TagServicesTest, InitialValueBytesLimitIs65530)
{
    CTagDialogUtilities tags;
    // 2 + 1000 entries of 7 bytes (UNSIGNED_INT_32 + 3) = 7002.
    for (uint32_t i = 1; i <= 1000; ++i) {
        CTagList* t = Add(g_TagDatabase, i, "T" + std::to_string(i), TAG_KIND_INTERNAL, UNSIGNED_INT_32);
        t->hasInitialValue = 1;
    }
    Add(g_TagDatabase, 1001, "NoValue");  // no initial value: no bytes
    EXPECT_TRUE(tags.CanAddInitialValueBytes(65530 - 7002, false));
    EXPECT_FALSE(tags.CanAddInitialValueBytes(65530 - 7002 + 1, false));
    EXPECT_TRUE(tags.CanAddInitialValueBytes(65528, true));  // empty working copy
    EXPECT_FALSE(tags.CanAddInitialValueBytes(0xFFFFFFFFu, true));
}

TEST_F(TagServicesTest, UseCounting)
{
    CTagDialogUtilities tags;
    CTagList* level = Add(g_TagDatabase, 3, "Level");
    uint32_t index = 3;
    tags.AddTagUse(&index, 72, false);
    EXPECT_EQ(level->useCount, 1u);
    EXPECT_EQ(level->usageCategory, 0u);  // AddTagUse does not set the category

    tags.AddTagUseForObject(&index, 72, false, false);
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
    tags.AddTagUse(&none, 72, false);
    tags.AddTagUseForObject(&none, 72, false, false);
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(g_TagDatabase.size(), 1u);
    EXPECT_EQ(prompter.Count(), 0u);

    // Address type 11 without the create flag drops the reference.
    uint32_t dropped = 3;
    tags.AddTagUseForObject(&dropped, 11, false, false);
    EXPECT_EQ(dropped, 0u);
    EXPECT_EQ(level->useCount, 0u);
}

TEST_F(TagServicesTest, UsesOfMissingTagsCreateInternalTags)
{
    CTagDialogUtilities tags;
    Add(g_TagDatabase, 41, "Top");

    uint32_t missing = 7;
    tags.AddTagUse(&missing, 24, false);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T12: Tag expected but not found.\nCreating it as an internal tag.");
    const CTagList* created = tags.FindTagByIndex(7, false);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name, "UNKNOWN TAG 7");
    EXPECT_EQ(created->kind, uint32_t(TAG_KIND_INTERNAL));
    EXPECT_EQ(created->dataType, ASCII_STRING);
    EXPECT_EQ(created->charCount, 2u);
    EXPECT_EQ(created->useCount, 1u);
    EXPECT_EQ(created->usageCategory, 5u);

    uint32_t dangling = 8;
    tags.AddTagUseForObject(&dangling, 1, false, false);
    EXPECT_EQ(prompter.Last().text,
              "Error T09: Tag index not found. \nCreating  tag with default name and making it as internal.");
    EXPECT_EQ(tags.FindTagByIndex(8, false)->name, "UNKNOWN TAG 8");
    EXPECT_EQ(tags.FindTagByIndex(8, false)->dataType, DISCRETE);

    uint32_t empty = 0;
    tags.AddTagUseForObject(&empty, 72, true, false);
    EXPECT_EQ(empty, 42u);
    EXPECT_EQ(tags.FindTagByIndex(42, false)->name, "CREATED TAG 42");
}

TEST_F(TagServicesTest, ExpressionUseCountsItsDestination)
{
    CTagDialogUtilities tags;
    CTagList* target = Add(g_TagDatabase, 2, "Target");
    CTagList* expr = Add(g_TagDatabase, 5, "Expr", TAG_KIND_EXPRESSION);
    expr->destinationIndex = 2;
    expr->noDestination = 0;
    uint32_t index = 5;
    tags.AddTagUseForObject(&index, 76, false, false);
    EXPECT_EQ(expr->useCount, 1u);
    EXPECT_EQ(target->useCount, 1u);

    // Expression tags that nothing uses still hold their operands after a load.
    CTagList* idle = Add(g_TagDatabase, 6, "Idle", TAG_KIND_EXPRESSION);
    idle->destinationIndex = 2;
    tags.CountExpressionTagUses(false);
    EXPECT_EQ(target->useCount, 2u);  // only from the unused expression
}

TEST_F(TagServicesTest, DefaultTagNamesSkipTakenNamesWithoutRegardToCase)
{
    CTagDialogUtilities tags;
    Add(g_TagDatabase, 41, "created tag 42");
    Add(g_TagDatabase, 40, "Created Tag 42-A");
    EXPECT_EQ(tags.CreateDefaultTag(0, 72, false), 42u);
    EXPECT_EQ(tags.FindTagByIndex(42, false)->name, "CREATED TAG 42-B");
}

TEST_F(TagServicesTest, DefaultTagNamesRunThroughTwoLetterSuffixes)
{
    CTagDialogUtilities tags;
    Add(g_TagDatabase, 100, "x");
    Add(g_TagDatabase, 1, "UNKNOWN TAG 7");
    for (char c = 'A'; c <= 'Z'; ++c)
        Add(g_TagDatabase, 1, std::string("UNKNOWN TAG 7-") + c);
    EXPECT_EQ(tags.CreateDefaultTag(7, 1, false), 7u);
    EXPECT_EQ(g_TagDatabase.back()->name, "UNKNOWN TAG 7-AA");

    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            Add(g_TagDatabase, 1, std::string("UNKNOWN TAG 7-") + a + b);
    const size_t before = g_TagDatabase.size();
    prompter.Clear();
    EXPECT_EQ(tags.CreateDefaultTag(7, 1, false), 0u);  // every candidate taken: refused
    EXPECT_EQ(g_TagDatabase.size(), before);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T19: Unable to add Tag. Maximum tag index limit reached.");
}

TEST_F(TagServicesTest, DefaultTagAtTheIndexLimit)
{
    CTagDialogUtilities tags;
    Add(g_TagDatabase, 30000, "Last");
    EXPECT_EQ(tags.CreateDefaultTag(5, 1, false), 0u);
    EXPECT_EQ(g_TagDatabase.size(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error T19: Unable to add Tag. Maximum tag index limit reached.");
    EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
}

TEST_F(TagServicesTest, UseTagFromComboMovesTheUse)
{
    Add(g_TagDatabase, 1, "Old")->useCount = 1;
    Add(g_TagDatabase, 2, "Level");
    CTagDialogUtilities tags;
    tags.LoadWorkingCopy();
    EXPECT_EQ(tags.UseTagFromCombo(FakeCombo(" level "), 72, 1), 2u);
    EXPECT_EQ(tags.FindTagByIndex(1, true)->useCount, 0u);
    EXPECT_EQ(tags.FindTagByIndex(2, true)->useCount, 1u);
    EXPECT_EQ(tags.FindTagByIndex(2, true)->usageCategory, 6u);
    EXPECT_EQ(tags.UseTagFromCombo(FakeCombo(""), 72, 2), 0u);
    EXPECT_EQ(tags.FindTagByIndex(2, true)->useCount, 1u);  // empty text changes nothing
    EXPECT_EQ(tags.UseTagFromCombo(FakeCombo("Valve"), 72, 2), 0u);
    EXPECT_EQ(tags.FindTagByIndex(2, true)->useCount, 0u);
}

TEST_F(TagServicesTest, TagDescriptions)
{
    CTagList* plc = Add(g_TagDatabase, 1, "Motor", TAG_KIND_PLC1, UNSIGNED_INT_16, TAG_IO_READ_ONLY);
    plc->address = "N7:0";
    Add(g_TagDatabase, 2, "Flag", TAG_KIND_INTERNAL, DISCRETE, TAG_IO_WRITE_ONLY);
    CTagList* expr = Add(g_TagDatabase, 3, "Expr", TAG_KIND_EXPRESSION, SIGNED_INT_32);
    expr->expressionText = "A && B & C";
    CTagDialogUtilities tags;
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
    Add(g_TagDatabase, 1, "Flag", TAG_KIND_INTERNAL, DISCRETE);
    Add(g_TagDatabase, 2, "LEVEL2", TAG_KIND_PLC1, UNSIGNED_INT_16);
    Add(g_TagDatabase, 3, "LEVEL", TAG_KIND_INTERNAL, UNSIGNED_INT_16);
    Add(g_TagDatabase, 4, "Text", TAG_KIND_INTERNAL, ASCII_STRING);
    Add(g_TagDatabase, 5, "Out", TAG_KIND_INTERNAL, UNSIGNED_INT_16, TAG_IO_WRITE_ONLY);
    CTagDialogUtilities tags;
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

// GetOrCreateTagFromControl, results 0 to 4.
class TagControlTest : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        Add(g_TagDatabase, 1, "Old")->useCount = 1;
        Add(g_TagDatabase, 2, "Level", TAG_KIND_INTERNAL, UNSIGNED_INT_16);
        Add(g_TagDatabase, 3, "Words", TAG_KIND_INTERNAL, ASCII_STRING);
        Add(g_TagDatabase, 4, "Sensor", TAG_KIND_PLC1, UNSIGNED_INT_16, TAG_IO_READ_ONLY);
        tags.LoadWorkingCopy();
    }
    CTagList* Tag(uint32_t i) { return tags.FindTagByIndex(i, true); }

    CTagDialogUtilities tags;
    FakeEntryDialog dialog;
    uint32_t index = 1;
};

TEST_F(TagControlTest, EmptyTextClearsTheReference)
{
    FakeCombo combo("   ");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(combo, &index, 72, dialog, false, false), 4);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(Tag(1)->useCount, 0u);
}

TEST_F(TagControlTest, ExistingTagFoundWithoutRegardToCase)
{
    FakeCombo combo("  level ");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(combo, &index, 72, dialog, false, false), 1);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(Tag(1)->useCount, 0u);
    EXPECT_EQ(Tag(2)->useCount, 1u);
    EXPECT_EQ(Tag(2)->usageCategory, 6u);
    EXPECT_EQ(tags.WorkingCopy().size(), 4u);  // no second "LEVEL"
    EXPECT_EQ(dialog.runs, 0);
}

TEST_F(TagControlTest, ExistingTagThatDoesNotSuit)
{
    FakeCombo words("WORDS");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(words, &index, 72, dialog, false, false), 0);
    EXPECT_EQ(prompter.Last().text, "Error T02:  Tag category does not match.");
    FakeCombo sensor("Sensor");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(sensor, &index, 26, dialog, false, false), 0);
    EXPECT_EQ(prompter.Last().text, "Error T04:  Tag IO Type does not match Object type.");
    EXPECT_EQ(sensor.focused, 1);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(Tag(1)->useCount, 1u);
}

TEST_F(TagControlTest, NameTooLong)
{
    FakeCombo combo(std::string(41, 'X'));
    EXPECT_EQ(tags.GetOrCreateTagFromControl(combo, &index, 72, dialog, false, false), 2);
    EXPECT_EQ(prompter.Last().text, "Tag name exceeds maximum 40 character limit.");
    EXPECT_EQ(combo.focused, 1);
    FakeCombo forty(std::string(40, 'X'));
    EXPECT_EQ(tags.GetOrCreateTagFromControl(forty, &index, 72, dialog, false, false), 3);
}

TEST_F(TagControlTest, EditingAnExistingTagThroughTheDialog)
{
    dialog.onRun = [](CTagList& t) {
        t.dataType = SIGNED_INT_16;
        t.hasInitialValue = 1;
        t.name = "Ignored";
    };
    FakeCombo combo("LEVEL");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(combo, &index, 76, dialog, true, false), 1);
    EXPECT_TRUE(dialog.lastRequest.editMode);
    EXPECT_EQ(Tag(2)->dataType, SIGNED_INT_16);
    EXPECT_EQ(Tag(2)->hasInitialValue, 1);
    EXPECT_EQ(Tag(2)->name, "Level");
    EXPECT_EQ(Tag(2)->noDestination, 0);  // slot 76 may write through the tag
    EXPECT_EQ(index, 2u);

    dialog.ok = false;
    FakeCombo again("Level");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(again, &index, 76, dialog, true, false), 2);
    EXPECT_EQ(again.focused, 1);
}

TEST_F(TagControlTest, NewTagThroughTheDialog)
{
    dialog.onRun = [](CTagList& t) {
        t.kind = TAG_KIND_INTERNAL;
        t.dataType = ASCII_STRING;
        t.charCount = 8;
    };
    FakeCombo combo("valve");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(combo, &index, 26, dialog, false, false), 3);
    EXPECT_FALSE(dialog.lastRequest.editMode);
    EXPECT_EQ(dialog.lastRequest.kindChoice, 0);
    EXPECT_EQ(index, 5u);
    const CTagList* made = Tag(5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "VALVE");
    EXPECT_EQ(made->charCount, 8u);
    EXPECT_EQ(made->useCount, 1u);
    EXPECT_EQ(made->usageCategory, 7u);
    EXPECT_EQ(made->noDestination, 0);
    EXPECT_EQ(Tag(1)->useCount, 0u);
    EXPECT_EQ(combo.fills, 1);
    EXPECT_EQ(combo.fill.entries[combo.fill.selected].text, "VALVE");

    dialog.ok = false;
    FakeCombo cancelled("Other");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(cancelled, &index, 26, dialog, false, true), 2);
    EXPECT_EQ(dialog.lastRequest.kindChoice, 2);  // internal only
    EXPECT_EQ(index, 5u);
}

TEST_F(TagControlTest, IndexLimitKeepsTheOldReference)
{
    Add(tags.WorkingCopy(), 30000, "Top");
    FakeCombo combo("Fresh");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(combo, &index, 72, dialog, false, false), 2);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(Tag(1)->useCount, 1u);
    EXPECT_EQ(tags.FindTagByName("Fresh", true), nullptr);
}

TEST_F(TagControlTest, NameAsAddressWithOnePlc)
{
    FakePlcs plcs;
    SetTagPlcInfo(&plcs);
    g_bTagNameAsAddress = true;
    dialog.result1 = TAG_ADDRESS_PLC;
    FakeCombo combo("n7:0");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(combo, &index, 72, dialog, false, false), 3);
    EXPECT_EQ(dialog.runs, 0);
    ASSERT_EQ(dialog.applied.size(), 1u);
    EXPECT_EQ(dialog.applied[0].address, "N7:0");
    EXPECT_TRUE(dialog.applied[0].showMessages);
    EXPECT_EQ(Tag(index)->kind, uint32_t(TAG_KIND_PLC1));
    EXPECT_EQ(Tag(index)->addressBytes, (std::vector<uint8_t>{1, 0x55}));

    dialog.result1 = TAG_ADDRESS_WRONG_TYPE;
    FakeCombo bad("B3:0");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(bad, &index, 72, dialog, false, false), 2);
}

TEST_F(TagControlTest, NameAsAddressWithTwoPlcs)
{
    FakePlcs plcs;
    plcs.two = true;
    SetTagPlcInfo(&plcs);
    g_bTagNameAsAddress = true;

    dialog.result1 = dialog.result2 = TAG_ADDRESS_PLC;
    prompter.Answer(IDNO);
    FakeCombo both("D100");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(both, &index, 72, dialog, false, false), 3);
    EXPECT_EQ(prompter.Last().type & (MB_TYPEMASK | MB_ICONMASK), unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_FALSE(dialog.applied[0].showMessages);
    EXPECT_EQ(Tag(index)->kind, uint32_t(TAG_KIND_PLC2));
    EXPECT_EQ(Tag(index)->addressBytes[0], 2);  // the bytes of the chosen PLC

    dialog.result2 = TAG_ADDRESS_IO_REFUSED;
    FakeCombo first("D101");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(first, &index, 72, dialog, false, false), 3);
    EXPECT_EQ(Tag(index)->kind, uint32_t(TAG_KIND_PLC1));

    dialog.result1 = TAG_ADDRESS_INVALID;
    FakeCombo neither("D102");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(neither, &index, 72, dialog, false, false), 2);
    EXPECT_EQ(prompter.Last().text, "Error T18: Address is not valid for either selected PLC.");
    EXPECT_EQ(neither.focused, 1);
}

TEST_F(TagControlTest, NameAsAddressWithTheDialogShowsTheNameAsAddress)
{
    FakePlcs plcs;
    plcs.thinkNDo1 = false;
    SetTagPlcInfo(&plcs);
    g_bTagNameAsAddress = true;
    FakeCombo combo("N7:5");
    EXPECT_EQ(tags.GetOrCreateTagFromControl(combo, &index, 72, dialog, true, false), 3);
    EXPECT_EQ(dialog.shownAddress, "N7:5");
    plcs.thinkNDo1 = true;
    FakeCombo other("N7:6");
    tags.GetOrCreateTagFromControl(other, &index, 72, dialog, true, false);
    EXPECT_EQ(dialog.shownAddress, "");
}

} // namespace
