#include "AppGlobals.h"
#include "TagDatabase.h"
#include "MessageList.h"
#include "FileUtil.h"
#include "MessageTestSupport.h"
#include "ModelMessages.h"
#include "ScriptedPrompter.h"
#include "Vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>

using msgtest::AddTag;
using msgtest::Bytes;
using msgtest::Context;

namespace {

std::vector<int> Numbers(MessageList& list)
{
    std::vector<int> v;
    for (int i = 0; i < list.GetCount(); ++i) {
        v.push_back(list.GetAt(i).number);
        EXPECT_EQ(list.NumberAt(i), v.back()) << "at " << i;
    }
    return v;
}

Message Numbered(uint16_t n)
{
    Message m;
    m.number = n;
    return m;
}

TEST(MessageList, OrderedInsertionBothDirections)
{
    MessageList list;
    for (uint16_t n : {5, 9, 7, 1})
        ASSERT_TRUE(list.Add(Numbered(n)));
    EXPECT_EQ(Numbers(list), (std::vector<int>{1, 5, 7, 9}));
    EXPECT_FALSE(list.Add(Numbered(7)));
    EXPECT_EQ(list.GetHighestNumber(), 9);

    list.Sort(ProjectTags(), SORT_NUMBER);  // same key again: descending
    EXPECT_FALSE(list.IsAscending());
    EXPECT_EQ(Numbers(list), (std::vector<int>{9, 7, 5, 1}));
    ASSERT_TRUE(list.Add(Numbered(6)));
    EXPECT_EQ(list.GetCachedIndex(), 2);
    EXPECT_EQ(Numbers(list), (std::vector<int>{9, 7, 6, 5, 1}));
}

TEST(MessageList, OtherSortKeysAppendAndToggle)
{
    MessageList list;
    const char* texts[] = {"b", "c", "a"};
    for (uint16_t n = 1; n <= 3; ++n) {
        Message m = Numbered(n);
        m.activeLine.SetText(texts[n - 1]);
        list.Add(m);
    }
    list.Sort(ProjectTags(), SORT_ACTIVE_TEXT);
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(Numbers(list), (std::vector<int>{3, 1, 2}));
    list.Sort(ProjectTags(), SORT_ACTIVE_TEXT);
    EXPECT_EQ(Numbers(list), (std::vector<int>{2, 1, 3}));
    list.Add(Numbered(0));
    EXPECT_EQ(Numbers(list), (std::vector<int>{2, 1, 3, 0}));

    MessageList copy(list);
    EXPECT_EQ(copy.GetSortKey(), SORT_ACTIVE_TEXT);
    EXPECT_TRUE(copy.IsAscending());
    EXPECT_EQ(Numbers(copy), Numbers(list));
}

// Sorting again keeps the key and the direction, and gives the order that sorting by the key
// twice gives, whether or not the records were read in that order.
TEST(MessageList, ResortKeepsKeyAndDirection)
{
    MessageList source;
    const std::pair<uint16_t, const char*> messages[] = {
        {8, "a"}, {1, "b"}, {9, "c"}, {4, "d"}, {6, "e"}};
    for (const auto& [n, text] : messages) {
        Message m = Numbered(n);
        m.activeLine.SetText(text);
        ASSERT_TRUE(source.Add(m));
    }
    std::string byNumber, byText;
    ASSERT_TRUE(source.WriteAll(&byNumber, Context(false, 0)));
    source.Sort(ProjectTags(), SORT_ACTIVE_TEXT);
    ASSERT_TRUE(source.WriteAll(&byText, Context(false, 0)));
    const struct {
        const char* name;
        int key;
        int sorts;  // sorts by the key before the read: the direction the list is in
        const std::string& file;
        std::vector<int> expected;
    } cases[] = {
        {"file by number, number key", SORT_NUMBER, 0, byNumber, {1, 4, 6, 8, 9}},
        {"file by text, number key", SORT_NUMBER, 0, byText, {1, 4, 6, 8, 9}},
        {"file by text, numbers descending", SORT_NUMBER, 1, byText, {9, 8, 6, 4, 1}},
        {"file by number, numbers descending", SORT_NUMBER, 1, byNumber, {9, 8, 6, 4, 1}},
        {"file by number, text key", SORT_ACTIVE_TEXT, 1, byNumber, {8, 1, 9, 4, 6}},
        {"file by number, text descending", SORT_ACTIVE_TEXT, 2, byNumber, {6, 4, 9, 1, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageList list, twice;
        for (MessageList* l : {&list, &twice}) {
            ASSERT_TRUE(l->Add(Numbered(1)));
            ASSERT_TRUE(l->Add(Numbered(2)));
            for (int k = 0; k < c.sorts; ++k)
                l->Sort(ProjectTags(), c.key);
            l->RemoveAll();
            ASSERT_TRUE(l->ReadAll(c.file));
        }
        const bool ascending = list.IsAscending();
        twice.Sort(ProjectTags(), c.key);
        twice.Sort(ProjectTags(), c.key);
        list.Resort(ProjectTags());
        EXPECT_EQ(list.GetSortKey(), c.key);
        EXPECT_EQ(list.IsAscending(), ascending);
        EXPECT_EQ(Numbers(list), c.expected);
        EXPECT_EQ(Numbers(twice), c.expected);
        // A message added afterwards goes where the order puts it.
        ASSERT_TRUE(list.Add(Numbered(5)));
        ASSERT_TRUE(twice.Add(Numbered(5)));
        EXPECT_EQ(Numbers(list), Numbers(twice));
    }
}

// Records read in any order end where adding them one by one puts them: by number in the
// list's direction under the number key, in file order under another key. A duplicate number
// is dropped, and a damaged tail keeps the records before it, in that order too.
TEST(MessageList, RecordsReadInAnyOrderTakeTheirPlace)
{
    const auto record = [](uint16_t n) {
        MessageList one;
        Message m = Numbered(n);
        m.activeLine.SetText("text " + std::to_string(n % 7));
        EXPECT_TRUE(one.Add(m));
        std::string bytes;
        EXPECT_TRUE(one.WriteAll(&bytes, Context(false, 0)));
        return bytes;
    };
    std::vector<uint16_t> up, down, shuffled;
    for (uint16_t n = 1; n <= 40; ++n) {
        up.push_back(n);
        down.insert(down.begin(), n);
        shuffled.push_back(uint16_t(n * 17 % 41));
    }
    const struct {
        const char* name;
        std::vector<uint16_t> numbers;
    } files[] = {{"ascending", up},
                 {"descending", down},
                 {"shuffled", shuffled},
                 {"duplicates", {5, 3, 5, 1, 3, 9}}};
    const struct {
        const char* name;
        int key;
        int sorts;
    } lists[] = {{"number key", SORT_NUMBER, 0},
                 {"numbers descending", SORT_NUMBER, 1},
                 {"text key", SORT_ACTIVE_TEXT, 1}};
    const std::string cut = record(99).substr(0, 5);
    for (const auto& f : files)
        for (const auto& l : lists)
            for (bool damaged : {false, true}) {
                SCOPED_TRACE(std::string(f.name) + ", " + l.name + (damaged ? ", damaged" : ""));
                std::string bytes;
                for (uint16_t n : f.numbers)
                    bytes += record(n);
                if (damaged)
                    bytes += cut;
                MessageList read, added;
                for (MessageList* list : {&read, &added}) {
                    ASSERT_TRUE(list->Add(Numbered(1)));
                    ASSERT_TRUE(list->Add(Numbered(2)));
                    for (int k = 0; k < l.sorts; ++k)
                        list->Sort(ProjectTags(), l.key);
                    list->RemoveAll();
                }
                EXPECT_EQ(read.ReadAll(bytes), !damaged);
                for (uint16_t n : f.numbers)
                    added.Add(Numbered(n));
                EXPECT_EQ(Numbers(read), Numbers(added));
                // The list knows its order: a message added afterwards goes to its place.
                ASSERT_TRUE(read.Add(Numbered(20)) == added.Add(Numbered(20)));
                EXPECT_EQ(Numbers(read), Numbers(added));
            }
}

TEST(MessageList, CopiesInAndOut)
{
    MessageList list;
    Message m = Numbered(4);
    list.Add(m);
    m.activeLine.SetText("changed");
    EXPECT_EQ(list.GetByNumber(4).activeLine.GetText(), "");
    EXPECT_TRUE(list.Replace(m));
    EXPECT_EQ(list.GetByNumber(4).activeLine.GetText(), "changed");
    EXPECT_FALSE(list.Replace(Numbered(5)));
    EXPECT_EQ(list.GetAt(10).number, 1);  // a default message
    EXPECT_TRUE(list.RemoveByNumber(4));
    EXPECT_FALSE(list.Find(4));
    EXPECT_TRUE(list.Add(Numbered(4)));
}

TEST(MessageList, NeverHoldsMoreThan65000)
{
    MessageList list;
    for (int n = 1; n <= 65000; ++n)
        ASSERT_TRUE(list.Add(Numbered(static_cast<uint16_t>(n))));
    EXPECT_FALSE(list.Add(Numbered(65001)));
    EXPECT_EQ(list.GetCount(), 65000);
}

TEST(MessageList, NumberTextOutsideTheRangeIsRefused)
{
    struct Case {
        const char* text;
        int context;
        bool ok;
        int number;
    } cases[] = {{"1", 0, true, 1},       {"65000", 0, true, 65000}, {"65001", 0, false, 9},
                 {"65537", 0, false, 9},  {"0", 0, false, 9},        {"-3", 0, false, 9},
                 {"500", 1, true, 500},   {"501", 1, false, 9},      {"abc", 0, false, 9},
                 {"12abc", 0, false, 9},  {"1.5", 0, false, 9},      {"", 0, false, 9},
                 {" 12 ", 0, true, 12},   {"4294967297", 0, false, 9}};
    for (const Case& c : cases) {
        Message m = Numbered(9);
        g_MessageSettingError.clear();
        EXPECT_EQ(m.SetNumberFromText(c.text, c.context), c.ok) << c.text;
        EXPECT_EQ(m.number, c.number) << c.text;
        EXPECT_EQ(g_MessageSettingError.empty(), c.ok) << c.text;
    }
}

TEST(MessageList, MessageTextSetters)
{
    Message m;
    EXPECT_TRUE(m.SetTypeFromText("  power-up message "));
    EXPECT_EQ(m.type, 3u);
    EXPECT_FALSE(m.SetTypeFromText("POWERUP"));
    m.SetLogFromText("");
    EXPECT_EQ(m.log, 1);
    m.print = 1;
    m.SetPrintFromText("");
    EXPECT_EQ(m.print, 0);
    m.slaveUnit = 17;
    EXPECT_FALSE(m.SetUnitNumberText("4096"));
    EXPECT_EQ(m.slaveUnit, 17);
    EXPECT_EQ(g_MessageSettingError,
              "ERR_MSG_PROP_05: Invalid Unit Number.\nUnit Number must be between 0 and 4095.");
    EXPECT_FALSE(m.SetUnitNumberText("65537"));
    EXPECT_TRUE(m.SetUnitNumberText("4095"));
    EXPECT_EQ(m.slaveUnit, 4095);
}

TEST(MessageList, TriggerFromText)
{
    ResetTagServiceGlobals();
    AddTag(3, "Pump", DISCRETE);
    AddTag(4, "Level", UNSIGNED_INT_16);
    Message m;
    EXPECT_FALSE(m.SetTriggerFromText(ProjectTags(), "nothing", "EQUAL", "1", "2"));
    EXPECT_EQ(m.triggerTag, 0u);
    EXPECT_TRUE(m.SetTriggerFromText(ProjectTags(), "pump", "off", "", ""));
    EXPECT_EQ(m.triggerTag, 3u);
    EXPECT_EQ(m.discreteValue, 0);
    EXPECT_TRUE(m.SetTriggerFromText(ProjectTags(), "LEVEL", "greater than", "258", "0"));
    EXPECT_EQ(m.condition, static_cast<uint32_t>(COND_GREATER_THAN));
    EXPECT_EQ(m.lowValue[0], 2);
    EXPECT_EQ(m.lowValue[1], 1);
    EXPECT_TRUE(m.SetTriggerFromText(ProjectTags(), "Level", "sideways", "", ""));
    EXPECT_EQ(m.condition, static_cast<uint32_t>(COND_OUT_OF_RANGE));
    EXPECT_EQ(m.GetTriggerTagName(ProjectTags()), "Level");
    EXPECT_EQ(m.GetTriggerTagTypeName(ProjectTags()), "UNSIGNED_INT_16");
    ResetTagServiceGlobals();
}

TEST(MessageList, ConditionTextOfABadCode)
{
    ScriptedPrompter prompter;
    Message m;
    m.condition = 5;
    ModelResult report;
    EXPECT_EQ(m.GetConditionText(&report), "Less Than");
    m.condition = 6;
    EXPECT_EQ(m.GetConditionText(&report), "");
    ShowModelMessages(report);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Invalid argument type.");
}

// A list of varied messages: every line setting, items of every kind.
MessageList VariedList(bool powerUp)
{
    MessageList list;
    const std::string items[] = {
        Bytes({0x1B, 4, 5, 3, 0}),
        Bytes({0x1B, 10, 5, 3, 0, 'O', 'n', 0, 'O', 'f', 0}),
        Bytes({0x1B, 8, 6, 0x93, 0, 4, 5, 1, 2}),
        Bytes({0x1B, 4, 7, 0x1B, 0x32}),
        Bytes({0x1B, 3, 8, 2}),
        Bytes({0x1B, 3, 9, 3}),
        Bytes({0x1B, 6, 10, 'p', 'r', 'n', 0}),
        Bytes({0x1B, 6, 11, 's', 'l', 'v', 0}),
        Bytes({0x1B, 2, 10}),
    };
    for (int n = 1; n <= 40; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(powerUp ? n : n * 7);
        m.type = powerUp ? 3 : static_cast<uint32_t>(n % 3);
        m.log = n % 2;
        m.print = (n / 2) % 2;
        m.sendToSlave = (n / 3) % 2;
        m.slaveGroup = static_cast<uint16_t>(n % 16);
        m.slaveUnit = static_cast<uint16_t>(n * 97 % 4096);
        m.matchFrameLine = (n / 4) % 2;
        m.triggerTag = static_cast<uint32_t>(n % 5);
        m.discreteValue = n % 2;
        m.condition = static_cast<uint32_t>(n % 6);
        m.lowValue[0] = static_cast<uint8_t>(n);
        m.highValue[0] = static_cast<uint8_t>(n + 1);
        m.allowInactive = n % 3 != 0;
        m.marqueeGroupId = static_cast<uint32_t>(n);
        for (MessageLine* line : {&m.activeLine, &m.inactiveLine}) {
            line->clearDisplay = n % 2;
            line->centerMessage = (n / 2) % 2;
            line->blinks = n % 5 == 0;
            line->enableScrolling = n % 4 == 1;
            line->scrollLeft = n % 8 < 4;
            line->scrollLine = static_cast<uint16_t>(n % 4 + 1);
            line->scrollTopLine = 2;
            line->scrollBottomLine = 3;
            // Only a scrolling line carries its rate in its attribute bytes.
            line->scrollRate = line->enableScrolling ? static_cast<uint16_t>(n % 99 + 1) : 1;
            line->scrollRepeats = n % 2;
            line->includesFrameInfo = n % 3 != 1;
            line->frameUpperRow = static_cast<uint16_t>(n % 3 + 1);
            line->frameLowerRow = static_cast<uint16_t>(n % 4 + 4);
            line->lineSendToSlave = n % 7 == 0;
            line->lineSlaveGroup = 5;
            line->lineSlaveUnit = 300;
            line->lowFlags[n % 4] = n % 6 == 0;
            line->SetText("L" + std::to_string(n) + Bytes({0x93, 0x93, 0xFF, 0xC1}) +
                          items[n % 9] + Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '3'}) + items[(n + 4) % 9] +
                          Bytes({0xFF}));
        }
        list.Add(m);
    }
    return list;
}

TEST(MessageFiles, RoundTripIsByteIdenticalForBothFamilies)
{
    for (bool powerUp : {false, true}) {
        for (bool newModel : {false, true}) {
            const MessageList list = VariedList(powerUp);
            const MessageRecordContext ctx = Context(newModel, 5);
            std::string first;
            ASSERT_TRUE(list.WriteAll(&first, ctx));
            MessageList read;
            ASSERT_TRUE(read.ReadAll(first));
            EXPECT_EQ(read.GetCount(), list.GetCount());
            std::string second;
            ASSERT_TRUE(read.WriteAll(&second, ctx));
            EXPECT_EQ(second, first) << powerUp << newModel;

            // The wire form reads back to the same messages.
            MessageList wired;
            std::string wire;
            MessageList source(list);
            for (int i = 0; i < source.GetCount(); ++i)
                wire += source.GetAt(i).BuildRecord(true, ctx);
            ASSERT_TRUE(wired.ReadAll(wire));
            std::string third;
            wired.WriteAll(&third, ctx);
            EXPECT_EQ(third, first);
        }
    }
}

TEST(MessageFiles, SaveAndLoadThroughTheProjectFiles)
{
    ScriptedPrompter prompter;
    const std::string project = PrivateTempFolder() + "proj.lcm";
    const MessageList list = VariedList(false);
    const MessageRecordContext ctx = Context(true, 5);
    ASSERT_TRUE(ReportModelResult(list.Save(project, false, ctx)));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(PrivateTempFolder() + "proj.mad", bytes));
    MessageList read;
    ASSERT_TRUE(ReportModelResult(read.Load(project, false)));
    EXPECT_EQ(read.GetCount(), 40);
    EXPECT_EQ(prompter.Count(), 0u);

    MessageList none;
    EXPECT_FALSE(ReportModelResult(none.Load(PrivateTempFolder() + "absent.lcm", true)));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error M02:  Unable to open Message database  file.");
}

// The trigger tags a loaded list gives without making its messages are those of the messages
// themselves: for both families and both record forms, a power-up record gives none, and a
// replaced message gives its own.
TEST(MessageFiles, TriggerTagsOfALoadedListAreThoseOfItsMessages)
{
    ScriptedPrompter prompter;
    const std::string project = PrivateTempFolder() + "triggers.lcm";
    for (bool powerUp : {false, true})
        for (bool newModel : {false, true}) {
            SCOPED_TRACE(std::string(powerUp ? "power-up" : "messages") +
                         (newModel ? ", new model" : ", old model"));
            MessageList list = VariedList(powerUp);
            for (int i = 0; i < list.GetCount(); ++i) {
                Message m = list.GetAt(i);
                m.triggerTag = static_cast<uint32_t>(i * 0x0451 % 0x10000);  // both bytes
                if (i % 7 == 3 && !powerUp)
                    m.type = MSG_TYPE_POWER_UP;  // a power-up record among the messages
                ASSERT_TRUE(list.Replace(m));
            }
            ASSERT_TRUE(ReportModelResult(list.Save(project, powerUp, Context(newModel, 5))));
            MessageList read;
            ASSERT_TRUE(ReportModelResult(read.Load(project, powerUp)));
            Message replaced = read.GetAt(5);
            replaced.triggerTag = 0xBEEF;
            ASSERT_TRUE(read.Replace(replaced));
            std::vector<uint32_t> given, made;
            EXPECT_FALSE(read.AnyTriggerTag([&](uint32_t tag) {
                given.push_back(tag);
                return false;
            }));
            for (int i = 0; i < read.GetCount(); ++i)
                made.push_back(read.GetAt(i).triggerTag);
            EXPECT_EQ(given, made);
            EXPECT_EQ(given[5], 0xBEEFu);
            EXPECT_TRUE(read.AnyTriggerTag([](uint32_t tag) { return tag == 0xBEEF; }));
        }
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST(MessageFiles, DuplicateNumbersAreDropped)
{
    Message a = Numbered(3);
    a.activeLine.SetText("first");
    Message b = Numbered(3);
    b.activeLine.SetText("second");
    const MessageRecordContext ctx = Context(false, 0);
    const std::string bytes = a.BuildRecord(false, ctx) + b.BuildRecord(false, ctx);
    MessageList list;
    ASSERT_TRUE(list.ReadAll(bytes));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).activeLine.GetText(), "first");
}

TEST(MessageFiles, DamagedFilesFailCleanlyAndKeepWhatWasRead)
{
    const MessageList list = VariedList(false);
    std::string bytes;
    list.WriteAll(&bytes, Context(false, 5));
    const Message first = MessageList(list).GetAt(0);
    const size_t firstLength = first.BuildRecord(false, Context(false, 5)).size();

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut_in_second_record", bytes.substr(0, firstLength + 10)},
        {"cut_in_length", bytes.substr(0, firstLength + 2)},
        {"length_past_end", [&] {
             std::string b = bytes.substr(0, firstLength + 30);
             return b;
         }()},
        {"zero_length", bytes.substr(0, firstLength) + Bytes({0, 0, 0, 1})},
        {"huge_length", bytes.substr(0, firstLength) + Bytes({0xFF, 0xFF, 0xFF, 1, 2, 3})},
    };
    for (const Case& c : cases) {
        MessageList read;
        EXPECT_FALSE(read.ReadAll(c.bytes)) << c.name;
        ASSERT_EQ(read.GetCount(), 1) << c.name;
        EXPECT_EQ(read.GetAt(0).number, first.number) << c.name;
    }

    ScriptedPrompter prompter;
    const std::string project = PrivateTempFolder() + "damaged.lcm";
    ASSERT_TRUE(WriteFileAtomic(PrivateTempFolder() + "damaged.mmd", cases[0].bytes));
    MessageList read;
    EXPECT_FALSE(ReportModelResult(read.Load(project, true)));
    EXPECT_EQ(read.GetCount(), 1);
    EXPECT_EQ(prompter.Count(), 1u);
}

// A list as everything outside sees it: each message's record and texts by index and by
// number, the messages AnyOf shows, the file image and the highest number.
std::string Observed(MessageList& list, const MessageRecordContext& ctx)
{
    std::string seen;
    for (int i = 0; i < list.GetCount(); ++i) {
        const Message m = list.GetAt(i);
        seen += m.BuildRecord(false, ctx) + m.activeLine.GetText() + m.inactiveLine.GetText();
        seen += list.GetByNumber(m.number).BuildRecord(false, ctx);
    }
    list.AnyOf([&seen, &ctx](const Message& m) {
        seen += m.BuildRecord(true, ctx);
        return false;
    });
    std::string file;
    list.WriteAll(&file, ctx);
    return seen + "|" + file + "|" + std::to_string(list.GetHighestNumber());
}

// A loaded list holds its messages as the records of the file until they change; whatever is
// done to it, it acts as the same messages read one by one.
TEST(MessageFiles, LoadedListActsAsTheMessagesItRead)
{
    ScriptedPrompter prompter;
    const MessageRecordContext ctx = Context(true, 5);
    const std::string project = PrivateTempFolder() + "acts.lcm";
    ASSERT_TRUE(ReportModelResult(VariedList(false).Save(project, false, ctx)));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(PrivateTempFolder() + "acts.mad", bytes));
    MessageList read;
    ASSERT_TRUE(read.ReadAll(bytes));
    MessageList loaded;
    ASSERT_TRUE(ReportModelResult(loaded.Load(project, false)));
    std::string again;
    ASSERT_TRUE(loaded.WriteAll(&again, ctx));
    EXPECT_EQ(again, bytes);

    Message changed = read.GetByNumber(14);
    changed.activeLine.SetText("changed");
    changed.triggerTag = 4;
    Message added = Numbered(3);
    added.inactiveLine.SetText("added");
    const std::function<void(MessageList&)> steps[] = {
        [](MessageList&) {},
        [&](MessageList& l) { EXPECT_TRUE(l.Replace(changed)); },
        [](MessageList& l) {
            EXPECT_TRUE(l.RemoveByNumber(21));
            EXPECT_TRUE(l.RemoveAt(0));
        },
        [&](MessageList& l) {
            EXPECT_TRUE(l.Add(added));
            EXPECT_FALSE(l.Add(Numbered(28)));
        },
        [](MessageList& l) { l.Sort(ProjectTags(), SORT_ACTIVE_TEXT); },
        [](MessageList& l) {
            l.Sort(ProjectTags(), SORT_INACTIVE_TEXT);
            l.Sort(ProjectTags(), SORT_INACTIVE_TEXT);
        },
        [](MessageList& l) {
            l.Sort(ProjectTags(), SORT_NUMBER);
            l.Sort(ProjectTags(), SORT_NUMBER);
        },
        [](MessageList& l) { EXPECT_TRUE(l.Add(Numbered(2))); },
    };
    for (size_t step = 0; step < std::size(steps); ++step) {
        steps[step](read);
        steps[step](loaded);
        EXPECT_EQ(Observed(loaded, ctx), Observed(read, ctx)) << "after step " << step;
    }

    // Copies keep their messages when the list they were copied from reads another file or
    // is emptied.
    MessageList copy(loaded);
    MessageList assigned;
    assigned = loaded;
    ASSERT_TRUE(WriteFileAtomic(PrivateTempFolder() + "acts.mad", ""));
    ASSERT_TRUE(ReportModelResult(loaded.Load(project, false)));
    EXPECT_EQ(loaded.GetCount(), 0);
    EXPECT_EQ(Observed(copy, ctx), Observed(read, ctx));
    copy.RemoveAll();
    EXPECT_EQ(Observed(assigned, ctx), Observed(read, ctx));
    EXPECT_EQ(prompter.Count(), 0u);
}

// Linking the tags of a loaded list makes a tag for each message without a trigger tag, and
// the message keeps the new tag's index: linking again makes no more tags.
TEST(MessageFiles, LinkingTheTagsOfALoadedListKeepsTheMadeTriggerTags)
{
    ResetTagServiceGlobals();
    ScriptedPrompter prompter;
    const std::string project = PrivateTempFolder() + "link.lcm";
    MessageList list;
    for (uint16_t n = 1; n <= 3; ++n) {
        Message m = Numbered(n);
        m.triggerTag = 0;
        list.Add(m);
    }
    ASSERT_TRUE(ReportModelResult(list.Save(project, false, Context(false, 0))));
    MessageList loaded;
    ASSERT_TRUE(ReportModelResult(loaded.Load(project, false)));
    ShowModelMessages(loaded.AddAllTagUses(ProjectTags()));
    const size_t tags = ProjectTags().size();
    EXPECT_EQ(tags, 3u);
    for (int i = 0; i < loaded.GetCount(); ++i)
        EXPECT_NE(loaded.GetAt(i).triggerTag, 0u) << i;
    ShowModelMessages(loaded.AddAllTagUses(ProjectTags()));
    EXPECT_EQ(ProjectTags().size(), tags);
    ResetTagServiceGlobals();
}

// Linking the tags of messages kept as their records gives what linking the same messages made
// in memory gives: the same uses, the same tags made for absent triggers and embedded items,
// the same messages told, and the same trigger indexes kept by the messages.
TEST(MessageFiles, LinkingRecordsGivesWhatLinkingTheMessagesGives)
{
    for (bool powerUp : {false, true}) {
        SCOPED_TRACE(powerUp ? "power-up messages" : "messages");
        const std::string project = PrivateTempFolder() + "link-records.lcm";
        MessageList saved = VariedList(powerUp);
        // Messages whose lines hold no ESC (their records' only reference is the trigger),
        // with triggers that are there and that are not.
        for (uint16_t n = 1; n <= 4; ++n) {
            Message m = Numbered(static_cast<uint16_t>(powerUp ? 40 + n : 300 + n));
            m.type = powerUp ? MSG_TYPE_POWER_UP : MSG_TYPE_EVENT;
            m.triggerTag = std::array<uint32_t, 4>{1, 2, 3, 9}[n - 1];
            m.activeLine.SetText("Plain " + std::to_string(n));
            m.inactiveLine.SetText("Inactive");
            saved.Add(m);
        }
        ASSERT_TRUE(ReportModelResult(saved.Save(project, powerUp, Context(false, 0))));
        struct Linked {
            std::vector<std::tuple<uint32_t, std::string, uint32_t, uint32_t>> tags;
            std::vector<uint32_t> triggers;
            std::vector<std::string> told;
        };
        auto link = [&](bool fromRecords) {
            ResetTagServiceGlobals();
            // Tags 1 and 3 are there; the other indexes the messages name are not.
            msgtest::AddTag(1, "ONE", SIGNED_INT_16);
            msgtest::AddTag(3, "THREE", DISCRETE);
            MessageList records;
            EXPECT_TRUE(ReportModelResult(records.Load(project, powerUp)));
            MessageList made;
            for (int i = 0; i < records.GetCount(); ++i)
                made.Add(records.GetAt(i));
            MessageList& list = fromRecords ? records : made;
            ScriptedPrompter prompter;
            ShowModelMessages(list.AddAllTagUses(ProjectTags()));
            Linked linked;
            for (const auto& tag : ProjectTags())
                linked.tags.emplace_back(tag->index, tag->name, tag->kind, tag->useCount);
            for (int i = 0; i < list.GetCount(); ++i)
                linked.triggers.push_back(list.GetAt(i).triggerTag);
            linked.told = prompter.Texts();
            return linked;
        };
        const Linked made = link(false);
        const Linked fromRecords = link(true);
        EXPECT_GT(made.tags.size(), 2u);
        EXPECT_EQ(fromRecords.tags, made.tags);
        EXPECT_EQ(fromRecords.triggers, made.triggers);
        EXPECT_EQ(fromRecords.told, made.told);
    }
    ResetTagServiceGlobals();
}

// Records of varied messages of both lists in file and wire form, each followed by its
// damaged forms: cut at every length, and each byte after the length set to 0x00, 0x1B
// and 0xFF.
std::vector<std::string> RecordsAndDamagedForms()
{
    std::vector<std::string> records;
    for (bool powerUp : {false, true}) {
        MessageList list = VariedList(powerUp);
        for (int i = 0; i < list.GetCount(); i += 3)
            for (bool wire : {false, true})
                records.push_back(list.GetAt(i).BuildRecord(wire, Context(i % 2 == 0, i % 9)));
    }
    // A line without frame info that starts with an item whose count byte is 'F'.
    Message m = Numbered(5);
    m.activeLine.includesFrameInfo = 0;
    m.activeLine.SetText(Bytes({0x1B, 'F', 5, 3, 0}) + std::string(32, 'a') + '\0' +
                         std::string(32, 'b') + '\0' + "after");
    records.push_back(m.BuildRecord(false, Context(false, 0)));
    // Lines without an ESC (narrow blanks and line ends only), in file and wire form: the wire
    // form writes the blanks as a run that starts with an ESC.
    Message plain = Numbered(6);
    plain.triggerTag = 4;
    plain.activeLine.SetText("Plain" + Bytes({0x93, 0x93, 0x93, 0xFF}) + "text");
    plain.inactiveLine.SetText("Inactive");
    for (bool wire : {false, true})
        records.push_back(plain.BuildRecord(wire, Context(true, 5)));
    std::vector<std::string> variants;
    for (const std::string& record : records) {
        for (size_t n = 0; n <= record.size(); ++n)
            variants.push_back(record.substr(0, n));
        for (size_t i = 3; i < record.size(); ++i) {
            for (int b : {0x00, 0x1B, 0xFF}) {
                std::string v = record;
                v[i] = static_cast<char>(b);
                variants.push_back(v);
            }
        }
    }
    return variants;
}

// Checking a record without reading its lines (as a loading list does) takes and refuses
// exactly the bytes that reading it does, with the same length and number, and tells whether
// the lines read hold an ESC (a record whose lines hold none has no tag reference but its
// trigger).
TEST(MessageFiles, CheckingARecordAgreesWithReadingIt)
{
    const std::vector<std::string> variants = RecordsAndDamagedForms();
    const auto escapes = [](const std::string& text) { return text.find('\x1B') != text.npos; };
    size_t plain = 0, escaping = 0;
    for (size_t k = 0; k < variants.size(); ++k) {
        Message read, checked;
        const size_t length = read.ReadRecord(variants[k]);
        bool linesEscape = false;
        ASSERT_EQ(checked.MeasureRecord(variants[k], &linesEscape), length) << k;
        if (length != 0) {
            EXPECT_EQ(checked.number, read.number) << k;
            const bool expected = escapes(read.activeLine.text) || escapes(read.inactiveLine.text);
            EXPECT_EQ(linesEscape, expected) << k;
            ++(expected ? escaping : plain);
            if (!linesEscape) {
                MessageTagReferences none;
                none.triggerTag = Message::RecordTriggerTag(variants[k]);
                EXPECT_TRUE(read.TagReferences() == none) << k;
            }
        }
    }
    EXPECT_GT(plain, 2u);
    EXPECT_GT(escaping, 100u);
}

// The tag references read from a record without making the message are those of the message
// read from it; a record that reading refuses (cut, damaged) gives none, and the reader keeps
// within the bytes it is given (each form is read from a buffer of exactly its size).
TEST(MessageFiles, TagReferencesOfARecordAreThoseOfItsMessage)
{
    const std::vector<std::string> variants = RecordsAndDamagedForms();
    size_t whole = 0;
    std::vector<uint32_t> embedded;
    Message scratch;  // one scratch for all, as a list uses it
    for (size_t k = 0; k < variants.size(); ++k) {
        const std::unique_ptr<char[]> exact(new char[variants[k].size()]);
        std::copy(variants[k].begin(), variants[k].end(), exact.get());
        const std::string_view bytes(exact.get(), variants[k].size());
        Message read;
        const size_t length = read.ReadRecord(bytes);
        MessageTagReferences references;
        references.triggerTag = 99;  // overwritten whatever the record
        ASSERT_EQ(scratch.ReadTagReferences(bytes, &references), length) << k;
        if (length == 0) {
            EXPECT_TRUE(references == MessageTagReferences()) << k;
            continue;
        }
        ++whole;
        EXPECT_TRUE(references == read.TagReferences()) << k;
        for (const EmbeddedTagList& line : references.lines)
            embedded.insert(embedded.end(), line.indices, line.indices + line.count);
    }
    // The forms read whole include the records themselves, whose lines hold the tags of
    // DISCRETE and numeric items (3 and 0x93).
    EXPECT_GT(whole, 100u);
    for (uint32_t index : {3u, 0x93u})
        EXPECT_NE(std::find(embedded.begin(), embedded.end(), index), embedded.end()) << index;
}

// A damaged file loads as reading its bytes does: the messages before the damage, with the
// file error, in place of those the list had.
TEST(MessageFiles, DamagedFileLoadsTheMessagesBeforeTheDamage)
{
    const MessageRecordContext ctx = Context(false, 5);
    std::string bytes;
    VariedList(false).WriteAll(&bytes, ctx);
    const std::string project = PrivateTempFolder() + "cut.lcm";
    for (size_t cut = 0; cut < bytes.size(); cut += 41) {
        for (const std::string& tail : {std::string(), Bytes({0xFF, 0xFF, 0xFF, 1, 2})}) {
            const std::string damaged = bytes.substr(0, cut) + tail;
            MessageList read;
            const bool whole = read.ReadAll(damaged);
            ASSERT_TRUE(WriteFileAtomic(PrivateTempFolder() + "cut.mad", damaged));
            MessageList loaded;
            loaded.Add(Numbered(9));
            ScriptedPrompter prompter;
            EXPECT_EQ(ReportModelResult(loaded.Load(project, false)).Ok(), whole) << cut;
            ASSERT_EQ(prompter.Count(), whole ? 0u : 1u) << cut;
            if (!whole) {
                EXPECT_EQ(prompter.Last().text,
                          "Error M02:  Unable to open Message database  file.");
            }
            EXPECT_EQ(Observed(loaded, ctx), Observed(read, ctx)) << cut;
        }
    }
}

class CountingProgress : public MessageWriteProgress {
public:
    void Begin(const std::string& text, int count) override { begin = text; total = count; }
    void Step(const std::string& text) override { last = text; ++steps; }
    void End() override { ended = true; }
    std::string begin, last;
    int total = 0, steps = 0;
    bool ended = false;
};

TEST(MessageFiles, WriteReportsProgress)
{
    const MessageList list = VariedList(true);
    CountingProgress progress;
    std::string out;
    ASSERT_TRUE(list.WriteAll(&out, Context(false, 0), &progress));
    EXPECT_EQ(progress.begin, "Writing message(s) to file.");
    EXPECT_EQ(progress.total, 40);
    EXPECT_EQ(progress.steps, 40);
    EXPECT_EQ(progress.last, "Writing message(s) [40/40]...");
    EXPECT_TRUE(progress.ended);
}

// A window that shows one step in ten: the writer makes the texts of those steps only, and
// the bytes are those of a write without progress.
class SparseProgress : public CountingProgress {
public:
    bool ShowsNextStep() const override { return (steps + 1) % 10 == 0; }
    void Step(const std::string& text) override {
        CountingProgress::Step(text);
        if (!text.empty())
            texts.push_back(text);
    }
    std::vector<std::string> texts;
};

TEST(MessageFiles, WriteMakesOnlyTheStepTextsThatAreShown)
{
    const MessageList list = VariedList(true);
    SparseProgress progress;
    std::string out, plain;
    ASSERT_TRUE(list.WriteAll(&out, Context(false, 0), &progress));
    ASSERT_TRUE(list.WriteAll(&plain, Context(false, 0)));
    EXPECT_EQ(out, plain);
    EXPECT_EQ(progress.steps, 40);
    EXPECT_EQ(progress.texts,
              (std::vector<std::string>{"Writing message(s) [10/40]...", "Writing message(s) [20/40]...",
                                        "Writing message(s) [30/40]...", "Writing message(s) [40/40]..."}));
}

// Reading shows progress in per cent of the bytes, begun and ended once; an empty file, read at
// once, shows none (a progress window would flash up for nothing).
TEST(MessageFiles, ReadReportsProgressOnlyForAFileWithRecords)
{
    std::string bytes;
    ASSERT_TRUE(VariedList(true).WriteAll(&bytes, Context(false, 0)));
    ASSERT_FALSE(bytes.empty());
    const struct {
        const char* name;
        std::string bytes;
        bool shown;
    } cases[] = {{"records", bytes, true}, {"empty file", std::string(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingProgress progress;
        MessageList read;
        ASSERT_TRUE(read.ReadAll(c.bytes, &progress));
        EXPECT_EQ(progress.total, c.shown ? 100 : 0);
        EXPECT_EQ(progress.ended, c.shown);
        EXPECT_EQ(progress.steps > 0, c.shown);
    }
}

TEST(MessageFiles, CurrentContextFollowsTheDeviceType)
{
    ResetTagServiceGlobals();
    const uint8_t saved = g_byDeviceType;
    Message m;
    m.marqueeGroupId = 0x0304;
    g_byDeviceType = DEVICE_TYPE_GLOWRAIL;
    const std::string old = m.BuildRecord(false, ProjectTags());
    g_byDeviceType = DEVICE_TYPE_LUMICADE;
    const std::string fresh = m.BuildRecord(false, ProjectTags());
    g_byDeviceType = saved;
    EXPECT_EQ(old[5], 0);
    EXPECT_EQ(fresh[5], 1);
    EXPECT_EQ(fresh.size(), old.size() + 2);
}

} // namespace

// A save after another takes the records of the messages unchanged since from it, and writes
// again only those changed and those the context now writes otherwise (the device family, the
// trigger tag's data type): whatever happened in between, the file holds what writing every
// message of the list afresh gives. For lists made in memory and lists loaded from a file.
TEST(MessageFiles, ASaveAfterAnotherWritesWhatWritingEveryMessageAfreshGives)
{
    ScriptedPrompter prompter;
    const std::string project = PrivateTempFolder() + "resave.lcm";
    int tagTwoType = 5; // the data type of trigger tag 2; every other tag's is 5
    const auto context = [&tagTwoType](bool newModel) {
        MessageRecordContext c;
        c.newModel = newModel;
        c.triggerDataType = [&tagTwoType](uint32_t tag) { return tag == 2 ? tagTwoType : 5; };
        return c;
    };
    const struct {
        const char* name;
        std::function<void(MessageList&, bool& newModel)> edit;
    } cases[] = {
        {"nothing", [](MessageList&, bool&) {}},
        {"one message replaced",
         [](MessageList& list, bool&) {
             Message m = list.GetAt(3);
             m.activeLine.SetText("Changed");
             m.triggerTag = 2;
             list.Replace(m);
         }},
        {"one message removed, one added",
         [](MessageList& list, bool&) {
             Message m = list.GetAt(5);
             list.RemoveAt(5);
             m.number = 300;
             list.Add(m);
         }},
        {"sorted the other way round", [](MessageList& list, bool&) { list.Sort(ProjectTags(), 0); }},
        {"the other device family", [](MessageList&, bool& newModel) { newModel = !newModel; }},
        {"the trigger tag's data type", [&tagTwoType](MessageList&, bool&) { tagTwoType = 1; }},
    };
    for (const auto& c : cases) {
        for (const bool powerUp : {false, true}) {
            for (const bool loaded : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (powerUp ? ", power-up" : "") +
                             (loaded ? ", loaded" : ""));
                tagTwoType = 5;
                bool newModel = false;
                MessageList list = VariedList(powerUp);
                if (loaded) {
                    ASSERT_TRUE(ReportModelResult(list.Save(project, powerUp, context(newModel))));
                    ASSERT_TRUE(ReportModelResult(list.Load(project, powerUp)));
                }
                ASSERT_TRUE(ReportModelResult(list.Save(project, powerUp, context(newModel))));
                c.edit(list, newModel);
                ASSERT_TRUE(ReportModelResult(list.Save(project, powerUp, context(newModel))));
                std::string afresh;
                for (int i = 0; i < list.GetCount(); ++i)
                    list.GetAt(i).WriteRecord(&afresh, context(newModel));
                std::string saved;
                ASSERT_TRUE(ReadWholeFile(
                    PrivateTempFolder() + (powerUp ? "resave.mmd" : "resave.mad"), saved));
                EXPECT_EQ(saved, afresh);
                // A copy of the list saves the same.
                const MessageList copy(list);
                ASSERT_TRUE(ReportModelResult(copy.Save(project, powerUp, context(newModel))));
                ASSERT_TRUE(ReadWholeFile(
                    PrivateTempFolder() + (powerUp ? "resave.mmd" : "resave.mad"), saved));
                EXPECT_EQ(saved, afresh);
            }
        }
    }
    EXPECT_EQ(prompter.Count(), 0u);
}
