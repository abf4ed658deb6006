#include "TagFixtures.h"
#include "TagFromControl.h"
#include "TagRules.h"

#include <functional>

namespace {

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
    bool Run(TagDatabase&, Tag& tag, const TAG_ENTRY_REQUEST& request) override
    {
        ++runs;
        lastRequest = request;
        shownAddress = tag.address;
        if (onRun)
            onRun(tag);
        return ok;
    }
    int ApplyAddress(TagDatabase&, Tag& tag, const TAG_ENTRY_REQUEST& request,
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
    std::function<void(Tag&)> onRun;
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

// GetOrCreateTagFromControl, results 0 to 4.
class TagFromControlTest : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        Add(ProjectTags(), 1, "Old")->useCount = 1;
        Add(ProjectTags(), 2, "Level", TAG_KIND_INTERNAL, UNSIGNED_INT_16);
        Add(ProjectTags(), 3, "Words", TAG_KIND_INTERNAL, ASCII_STRING);
        Add(ProjectTags(), 4, "Sensor", TAG_KIND_PLC1, UNSIGNED_INT_16, TAG_IO_READ_ONLY);
        tags.LoadWorkingCopy();
    }
    Tag* TestTag(uint32_t i) { return tags.FindTagByIndex(i, true); }

    TagDatabase tags{ProjectTags()};
    FakeEntryDialog dialog;
    uint32_t index = 1;
};

TEST_F(TagFromControlTest, EmptyTextClearsTheReference)
{
    FakeCombo combo("   ");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, combo, &index, 72, dialog, false, false), 4);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(TestTag(1)->useCount, 0u);
}

TEST_F(TagFromControlTest, ExistingTagFoundWithoutRegardToCase)
{
    FakeCombo combo("  level ");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, combo, &index, 72, dialog, false, false), 1);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(TestTag(1)->useCount, 0u);
    EXPECT_EQ(TestTag(2)->useCount, 1u);
    EXPECT_EQ(TestTag(2)->usageCategory, 6u);
    EXPECT_EQ(tags.WorkingCopy().size(), 4u);  // no second "LEVEL"
    EXPECT_EQ(dialog.runs, 0);
}

TEST_F(TagFromControlTest, ExistingTagThatDoesNotSuit)
{
    FakeCombo words("WORDS");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, words, &index, 72, dialog, false, false), 0);
    EXPECT_EQ(prompter.Last().text, "Error T02:  Tag category does not match.");
    FakeCombo sensor("Sensor");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, sensor, &index, 26, dialog, false, false), 0);
    EXPECT_EQ(prompter.Last().text, "Error T04:  Tag IO Type does not match Object type.");
    EXPECT_EQ(sensor.focused, 1);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(TestTag(1)->useCount, 1u);
}

TEST_F(TagFromControlTest, NameTooLong)
{
    FakeCombo combo(std::string(41, 'X'));
    EXPECT_EQ(GetOrCreateTagFromControl(tags, combo, &index, 72, dialog, false, false), 2);
    EXPECT_EQ(prompter.Last().text, "Tag name exceeds maximum 40 character limit.");
    EXPECT_EQ(combo.focused, 1);
    FakeCombo forty(std::string(40, 'X'));
    EXPECT_EQ(GetOrCreateTagFromControl(tags, forty, &index, 72, dialog, false, false), 3);
}

TEST_F(TagFromControlTest, EditingAnExistingTagThroughTheDialog)
{
    dialog.onRun = [](Tag& t) {
        t.dataType = SIGNED_INT_16;
        t.hasInitialValue = 1;
        t.name = "Ignored";
    };
    FakeCombo combo("LEVEL");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, combo, &index, 76, dialog, true, false), 1);
    EXPECT_TRUE(dialog.lastRequest.editMode);
    EXPECT_EQ(TestTag(2)->dataType, SIGNED_INT_16);
    EXPECT_EQ(TestTag(2)->hasInitialValue, 1);
    EXPECT_EQ(TestTag(2)->name, "Level");
    EXPECT_EQ(TestTag(2)->noDestination, 0);  // slot 76 may write through the tag
    EXPECT_EQ(index, 2u);

    dialog.ok = false;
    FakeCombo again("Level");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, again, &index, 76, dialog, true, false), 2);
    EXPECT_EQ(again.focused, 1);
}

TEST_F(TagFromControlTest, NewTagThroughTheDialog)
{
    dialog.onRun = [](Tag& t) {
        t.kind = TAG_KIND_INTERNAL;
        t.dataType = ASCII_STRING;
        t.charCount = 8;
    };
    FakeCombo combo("valve");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, combo, &index, 26, dialog, false, false), 3);
    EXPECT_FALSE(dialog.lastRequest.editMode);
    EXPECT_EQ(dialog.lastRequest.kindChoice, 0);
    EXPECT_EQ(index, 5u);
    const Tag* made = TestTag(5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "VALVE");
    EXPECT_EQ(made->charCount, 8u);
    EXPECT_EQ(made->useCount, 1u);
    EXPECT_EQ(made->usageCategory, 7u);
    EXPECT_EQ(made->noDestination, 0);
    EXPECT_EQ(TestTag(1)->useCount, 0u);
    EXPECT_EQ(combo.fills, 1);
    EXPECT_EQ(combo.fill.entries[combo.fill.selected].text, "VALVE");

    dialog.ok = false;
    FakeCombo cancelled("Other");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, cancelled, &index, 26, dialog, false, true), 2);
    EXPECT_EQ(dialog.lastRequest.kindChoice, 2);  // internal only
    EXPECT_EQ(index, 5u);
}

TEST_F(TagFromControlTest, IndexLimitKeepsTheOldReference)
{
    Add(tags.WorkingCopy(), 30000, "Top");
    FakeCombo combo("Fresh");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, combo, &index, 72, dialog, false, false), 2);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(TestTag(1)->useCount, 1u);
    EXPECT_EQ(tags.FindTagByName("Fresh", true), nullptr);
}

TEST_F(TagFromControlTest, NameAsAddressWithOnePlc)
{
    FakePlcs plcs;
    SetTagPlcInfo(&plcs);
    g_bTagNameAsAddress = true;
    dialog.result1 = TAG_ADDRESS_PLC;
    FakeCombo combo("n7:0");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, combo, &index, 72, dialog, false, false), 3);
    EXPECT_EQ(dialog.runs, 0);
    ASSERT_EQ(dialog.applied.size(), 1u);
    EXPECT_EQ(dialog.applied[0].address, "N7:0");
    EXPECT_TRUE(dialog.applied[0].showMessages);
    EXPECT_EQ(TestTag(index)->kind, uint32_t(TAG_KIND_PLC1));
    EXPECT_EQ(TestTag(index)->addressBytes, (std::vector<uint8_t>{1, 0x55}));

    dialog.result1 = TAG_ADDRESS_WRONG_TYPE;
    FakeCombo bad("B3:0");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, bad, &index, 72, dialog, false, false), 2);
}

TEST_F(TagFromControlTest, NameAsAddressWithTwoPlcs)
{
    FakePlcs plcs;
    plcs.two = true;
    SetTagPlcInfo(&plcs);
    g_bTagNameAsAddress = true;

    dialog.result1 = dialog.result2 = TAG_ADDRESS_PLC;
    prompter.Answer(IDNO);
    FakeCombo both("D100");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, both, &index, 72, dialog, false, false), 3);
    EXPECT_EQ(prompter.Last().type & (MB_TYPEMASK | MB_ICONMASK), unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_FALSE(dialog.applied[0].showMessages);
    EXPECT_EQ(TestTag(index)->kind, uint32_t(TAG_KIND_PLC2));
    EXPECT_EQ(TestTag(index)->addressBytes[0], 2);  // the bytes of the chosen PLC

    dialog.result2 = TAG_ADDRESS_IO_REFUSED;
    FakeCombo first("D101");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, first, &index, 72, dialog, false, false), 3);
    EXPECT_EQ(TestTag(index)->kind, uint32_t(TAG_KIND_PLC1));

    dialog.result1 = TAG_ADDRESS_INVALID;
    FakeCombo neither("D102");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, neither, &index, 72, dialog, false, false), 2);
    EXPECT_EQ(prompter.Last().text, "Error T18: Address is not valid for either selected PLC.");
    EXPECT_EQ(neither.focused, 1);
}

TEST_F(TagFromControlTest, NameAsAddressWithTheDialogShowsTheNameAsAddress)
{
    FakePlcs plcs;
    plcs.thinkNDo1 = false;
    SetTagPlcInfo(&plcs);
    g_bTagNameAsAddress = true;
    FakeCombo combo("N7:5");
    EXPECT_EQ(GetOrCreateTagFromControl(tags, combo, &index, 72, dialog, true, false), 3);
    EXPECT_EQ(dialog.shownAddress, "N7:5");
    plcs.thinkNDo1 = true;
    FakeCombo other("N7:6");
    GetOrCreateTagFromControl(tags, other, &index, 72, dialog, true, false);
    EXPECT_EQ(dialog.shownAddress, "");
}


} // namespace
