#include "EditorsFixture.h"

#include "ComboAdapters.h"
#include "TagControl.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

// A window with two tag combos (a discrete and a numeric object) and a plain edit to move
// the focus to.
class TagControlTest : public RealPlcTest {
protected:
    void SetUp() override {
        RealPlcTest::SetUp();
        AddTagTo(m_tags.WorkingCopy(), 1, "PUMP1", UNSIGNED_INT_16);
        AddTagTo(m_tags.WorkingCopy(), 2, "PUMP", UNSIGNED_INT_16);
        AddTagTo(m_tags.WorkingCopy(), 3, "ALARM", DISCRETE);
        AddTagTo(m_tags.WorkingCopy(), 4, "OUTONLY", UNSIGNED_INT_16, TAG_KIND_INTERNAL,
                 TAG_IO_WRITE_ONLY);
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_trigger = new QComboBox(m_window.get());
        m_trigger->setObjectName("trigger");
        m_value = new QComboBox(m_window.get());
        m_other = new QLineEdit(m_window.get());
        layout->addWidget(m_trigger);
        layout->addWidget(m_value);
        layout->addWidget(m_other);
        ASSERT_TRUE(m_control.Init(m_window.get(), 2, &m_tags, nullptr));
        m_control.SetEntry(0, &m_triggerIndex, kTriggerAddressType, m_trigger, "Message Tag");
        m_control.SetEntry(1, &m_valueIndex, kEmbeddedNumericType, m_value, "Embed Tag");
        m_control.SetEntryDialog(&m_dialog);
        m_control.FillAll();
    }

    void Show() {
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    uint32_t Uses(uint32_t index) { return m_tags.FindTagByIndex(index, true)->useCount; }

    TagDatabase m_tags{ProjectTags()};
    ScriptedEntryDialog m_dialog;
    // The window goes after the control that watches its combos, as in a dialog.
    std::unique_ptr<QWidget> m_window;
    TagControl m_control;
    QComboBox* m_trigger = nullptr;
    QComboBox* m_value = nullptr;
    QLineEdit* m_other = nullptr;
    uint32_t m_triggerIndex = 0;
    uint32_t m_valueIndex = 0;
};

struct ResolveCase {
    const char* what;
    std::string text;
    bool dialogOk;
    int result;
    uint32_t indexAfter; // 0: the index the case started from stays or clears, see below
    int dialogRuns;
    std::vector<std::string> messages;
};

TEST_F(TagControlTest, ResolutionTable) {
    const ResolveCase cases[] = {
        {"existing tag, other case", "pump1", true, TAG_CONTROL_EXISTING, 1, 0, {}},
        {"exact name, not a prefix", "PUMP", true, TAG_CONTROL_EXISTING, 2, 0, {}},
        {"IO type does not suit",
         "OUTONLY",
         true,
         TAG_CONTROL_MISMATCH,
         3,
         0,
         {"Error T04:  Tag IO Type does not match Object type."}},
        {"breaks the expression texts",
         "A,B",
         true,
         TAG_CONTROL_UNCHANGED,
         3,
         0,
         {"Tag name cannot contain \"[[\", \"]]\", \",\" or control characters."}},
        {"control character",
         std::string("A\x01") + "B",
         true,
         TAG_CONTROL_UNCHANGED,
         3,
         0,
         {"Tag name cannot contain \"[[\", \"]]\", \",\" or control characters."}},
        {"DEL byte",
         std::string("A\x7F") + "B",
         true,
         TAG_CONTROL_UNCHANGED,
         3,
         0,
         {"Tag name cannot contain \"[[\", \"]]\", \",\" or control characters."}},
        {"tilde, the byte below DEL, is a new name", "A~B", false, TAG_CONTROL_UNCHANGED, 3, 1,
         {}},
        {"new name, dialog cancelled", "NEWTAG", false, TAG_CONTROL_UNCHANGED, 3, 1, {}},
        {"new name, dialog OK", "newtag", true, TAG_CONTROL_CREATED, 5, 1, {}},
        {"empty", "  ", true, TAG_CONTROL_CLEARED, 0, 0, {}},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        m_dialog.runs = 0;
        m_dialog.answer = [&c](Tag& tag, const TAG_ENTRY_REQUEST&) {
            tag.kind = TAG_KIND_INTERNAL;
            return c.dialogOk;
        };
        // Every case starts from the discrete trigger tag ALARM with one use.
        for (auto& tag : m_tags.WorkingCopy())
            tag->useCount = 0;
        m_tags.FindTagByIndex(3, true)->useCount = 1;
        m_triggerIndex = 3;
        m_trigger->setEditText(QString::fromLatin1(c.text.c_str()));
        EXPECT_EQ(m_control.ResolveCombo(0, false), c.result);
        EXPECT_EQ(m_triggerIndex, c.indexAfter);
        EXPECT_EQ(m_dialog.runs, c.dialogRuns);
        EXPECT_EQ(m_prompter.Texts(), c.messages);
        const bool moved = c.result == TAG_CONTROL_EXISTING || c.result == TAG_CONTROL_CREATED ||
                           c.result == TAG_CONTROL_CLEARED;
        EXPECT_EQ(Uses(3), moved ? 0u : 1u) << "the previous tag's use";
        if (c.indexAfter != 0 && c.indexAfter != 3) {
            EXPECT_EQ(Uses(c.indexAfter), 1u);
        }
        if (c.result == TAG_CONTROL_CREATED) {
            EXPECT_EQ(m_trigger->currentText(), "NEWTAG") << "refilled with the new tag selected";
        }
    }
    const Tag* created = m_tags.FindTagByName("NEWTAG", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->index, 5u);
}

TEST_F(TagControlTest, FillSelectsByIndexNeverByPrefix) {
    m_triggerIndex = 2;
    m_control.FillAll();
    EXPECT_EQ(m_trigger->currentText(), "PUMP");
    EXPECT_EQ(m_trigger->itemText(m_trigger->currentIndex()), "PUMP");
    EXPECT_EQ(m_trigger->findText("OUTONLY"), -1) << "write-only tags do not suit a trigger";
    EXPECT_EQ(m_value->findText("ALARM"), -1) << "discrete tags do not suit a numeric item";
    EXPECT_EQ(m_trigger->lineEdit()->maxLength(), 40);
    EXPECT_EQ(m_trigger->toolTip().toStdString(),
              "Address = <internal>; DataType = UNSIGNED_INT_16; IOType = R/W");
    m_triggerIndex = 0;
    m_control.FillAll();
    EXPECT_EQ(m_trigger->toolTip(), "No Tag");
    EXPECT_TRUE(m_trigger->currentText().isEmpty());
}

TEST_F(TagControlTest, TypingCompletesAndBackspaceStopsIt) {
    Show();
    m_trigger->setFocus();
    QTest::keyClicks(m_trigger, "AL");
    EXPECT_EQ(m_trigger->currentText(), "ALARM");
    EXPECT_EQ(m_trigger->lineEdit()->selectedText(), "ARM");
    QTest::keyClick(m_trigger, Qt::Key_Backspace);
    EXPECT_EQ(m_trigger->currentText(), "AL");
    QTest::keyClick(m_trigger, Qt::Key_Backspace);
    EXPECT_EQ(m_trigger->currentText(), "A");
    QTest::keyClicks(m_trigger, "l");
    EXPECT_EQ(m_trigger->currentText(), "ALARM") << "a character key completes again";

    // PUMP1 comes first in the list, but a name typed in full is not completed to another.
    m_trigger->lineEdit()->clear();
    QTest::keyClicks(m_trigger, "PUM");
    EXPECT_EQ(m_trigger->currentText(), "PUMP1");
    QTest::keyClicks(m_trigger, "P");
    EXPECT_EQ(m_trigger->currentText(), "PUMP");
    QTest::keyClick(m_trigger, Qt::Key_Tab);
    EXPECT_EQ(m_triggerIndex, 2u);
}

TEST_F(TagControlTest, LeavingAComboResolvesItOnce) {
    Show();
    m_dialog.answer = [](Tag&, const TAG_ENTRY_REQUEST&) { return false; };
    m_trigger->setFocus();
    QTest::keyClicks(m_trigger, "NOSUCH");
    EXPECT_EQ(m_control.PendingCombo(), 0);
    QTest::keyClick(m_trigger, Qt::Key_Tab);
    EXPECT_EQ(m_dialog.runs, 1);
    EXPECT_EQ(m_triggerIndex, 0u);
    EXPECT_TRUE(m_trigger->hasFocus()) << "a cancelled definition keeps the focus in the combo";

    // A message box or another program taking the focus checks nothing.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(m_trigger, &away);
    EXPECT_EQ(m_dialog.runs, 1);
    // The owner's OK checks the pending name again.
    EXPECT_EQ(m_control.ValidatePending(), 0);
    EXPECT_EQ(m_dialog.runs, 2);

    // Switched off (Escape, Cancel), leaving checks nothing.
    m_control.EnableValidation(false);
    m_other->setFocus();
    EXPECT_EQ(m_dialog.runs, 2);
    m_control.EnableValidation(true);

    // Clearing the text and leaving releases the tag.
    m_trigger->setFocus();
    m_triggerIndex = 3;
    m_tags.FindTagByIndex(3, true)->useCount = 1;
    m_trigger->lineEdit()->clear();
    QSignalSpy changed(&m_control, &TagControl::TagChanged);
    m_other->setFocus();
    EXPECT_EQ(m_triggerIndex, 0u);
    EXPECT_EQ(Uses(3), 0u);
    EXPECT_EQ(changed.count(), 1);
}

// A combo destroyed while it holds the focus and an unknown name (its window closing before
// the control that watches it) asks nothing and changes nothing: its end is not the user
// leaving it.
TEST_F(TagControlTest, AComboDestroyedFirstIsNotResolved) {
    Show();
    m_dialog.answer = [](Tag&, const TAG_ENTRY_REQUEST&) { return false; };
    m_trigger->setFocus();
    QTest::keyClicks(m_trigger, "NOSUCH");
    QSignalSpy changed(&m_control, &TagControl::TagChanged);
    m_window.reset();
    EXPECT_EQ(m_dialog.runs, 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_triggerIndex, 0u);
}

TEST_F(TagControlTest, PendingNewTagHoldsTheOwnerForOneStep) {
    m_trigger->setEditText("FRESH");
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(m_trigger, &in);
    ASSERT_EQ(m_control.PendingCombo(), 0);
    EXPECT_EQ(m_control.ValidatePending(), 0) << "the user sees the new tag first";
    EXPECT_NE(m_triggerIndex, 0u);
    EXPECT_EQ(m_control.ValidatePending(), 1) << "the second OK goes on";
}

TEST_F(TagControlTest, DefinedAndIoChecks) {
    m_triggerIndex = 3;
    m_valueIndex = 0;
    m_control.FillAll();
    Show();
    EXPECT_FALSE(m_control.CheckAllDefined());
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Define a valid tag for  EMBED TAG"});
    EXPECT_TRUE(m_value->hasFocus());

    m_prompter.Clear();
    m_valueIndex = 4; // write-only: not for a numeric item that reads
    EXPECT_FALSE(m_control.ValidateAll());
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{
                  "Error T07:  IO Type is not valid for Embed Tag. \n Unable to convert"});
    m_valueIndex = 1;
    EXPECT_TRUE(m_control.ValidateAll());
    EXPECT_TRUE(m_control.CheckAllDefined());
}

// The texts and tag indexes a combo lists.
std::vector<std::pair<std::string, uint32_t>> Listed(const QComboBox* box) {
    std::vector<std::pair<std::string, uint32_t>> items;
    for (int k = 0; k < box->count(); ++k)
        items.emplace_back(box->itemText(k).toStdString(), box->itemData(k).toUInt());
    return items;
}

// The combos list the tags as they are at each fill: a change of the tags in what a combo
// shows is never hidden by the names kept from an earlier fill.
TEST_F(TagControlTest, FillShowsTheTagsAsTheyAreNow) {
    struct Case {
        const char* what;
        std::function<void(TagPtrList&)> change;
        std::vector<std::pair<std::string, uint32_t>> trigger;
    };
    const Case cases[] = {
        {"as set up", [](TagPtrList&) {},
         {{"PUMP1", 1}, {"PUMP", 2}, {"ALARM", 3}}},
        {"a tag added", [](TagPtrList& tags) { AddTagTo(tags, 5, "LEVEL", UNSIGNED_INT_16); },
         {{"PUMP1", 1}, {"PUMP", 2}, {"ALARM", 3}, {"LEVEL", 5}}},
        {"a tag renamed", [](TagPtrList& tags) { tags[0]->name = "FEED"; },
         {{"FEED", 1}, {"PUMP", 2}, {"ALARM", 3}, {"LEVEL", 5}}},
        {"a tag made write-only", [](TagPtrList& tags) { tags[1]->ioType = TAG_IO_WRITE_ONLY; },
         {{"FEED", 1}, {"ALARM", 3}, {"LEVEL", 5}}},
        {"a tag removed", [](TagPtrList& tags) { tags.erase(tags.begin() + 2); },
         {{"FEED", 1}, {"LEVEL", 5}}},
        {"a write-only tag made read/write",
         [](TagPtrList& tags) { tags[2]->ioType = TAG_IO_READ_WRITE; },
         {{"FEED", 1}, {"OUTONLY", 4}, {"LEVEL", 5}}},
    };
    m_triggerIndex = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(m_tags.WorkingCopy());
        m_trigger->setEditText("typed");
        m_control.FillAll();
        EXPECT_EQ(Listed(m_trigger), c.trigger);
        const bool listed = std::any_of(c.trigger.begin(), c.trigger.end(),
                                        [](const auto& item) { return item.second == 5; });
        EXPECT_EQ(m_trigger->currentText(), listed ? "LEVEL" : "");
        EXPECT_EQ(m_trigger->currentData().toUInt(), listed ? 5u : 0u);
    }
}

// Two windows with tag databases of their own each list their own tags, however their fills
// alternate; and a combo filled from entries of its own afterwards holds just those.
TEST_F(TagControlTest, EachWindowListsItsOwnTags) {
    TagDatabase other{ProjectTags()};
    AddTagTo(other.WorkingCopy(), 7, "FLOW", UNSIGNED_INT_16);
    QWidget window;
    auto* combo = new QComboBox(&window);
    TagControl control;
    uint32_t index = 7;
    ASSERT_TRUE(control.Init(&window, 1, &other, nullptr));
    control.SetEntry(0, &index, kTriggerAddressType, combo, "Message Tag");
    for (int round = 0; round < 2; ++round) {
        control.FillAll();
        m_control.FillAll();
        EXPECT_EQ(Listed(combo), (std::vector<std::pair<std::string, uint32_t>>{{"FLOW", 7}}));
        EXPECT_EQ(combo->currentText(), "FLOW");
        EXPECT_EQ(Listed(m_trigger), (std::vector<std::pair<std::string, uint32_t>>{
                                         {"PUMP1", 1}, {"PUMP", 2}, {"ALARM", 3}}));
    }
    const auto value = Listed(m_value);
    ComboFill own;
    own.entries = {{"ONE", 11}, {"TWO", 12}};
    own.selected = 1;
    ApplyComboFill(m_trigger, own);
    EXPECT_EQ(Listed(m_trigger), (std::vector<std::pair<std::string, uint32_t>>{{"ONE", 11},
                                                                               {"TWO", 12}}));
    EXPECT_EQ(m_trigger->currentText(), "TWO");
    EXPECT_EQ(Listed(m_value), value) << "the other combo keeps its list";
    m_control.FillAll();
    EXPECT_EQ(Listed(m_trigger).size(), 3u);
}

TEST(TagControlInit, CountZeroLeavesItInert) {
    TagDatabase tags{ProjectTags()};
    TagControl control;
    EXPECT_FALSE(control.Init(nullptr, 0, &tags, nullptr));
    control.FillAll();
    EXPECT_EQ(control.ValidatePending(), 1);
    EXPECT_TRUE(control.CheckAllDefined());
    EXPECT_EQ(control.ResolveCombo(0, false), TAG_CONTROL_UNCHANGED);
}

} // namespace

namespace {

// With Tag Name As Address, a typed name that is an address of a selected PLC becomes a PLC
// tag through the Tag Entry dialog's address check and the real plug-ins.
TEST_F(TagControlTest, NameAsAddressThroughThePlugins) {
    ASSERT_TRUE(Select(20, 8, 44, 1));
    g_bTagNameAsAddress = true;
    g_DefaultTagDataType = UNSIGNED_INT_32; // new tags for the trigger take this type
    m_control.SetEntryDialog(nullptr);
    struct AddressCase {
        const char* typed;
        int answer;
        int result;
        uint32_t kind;
        std::vector<std::string> messages;
    };
    const AddressCase cases[] = {
        {"40001", 0, TAG_CONTROL_CREATED, TAG_KIND_PLC1, {}},
        {"3-150", 0, TAG_CONTROL_CREATED, TAG_KIND_PLC2, {}},
        {"NOWHERE",
         0,
         TAG_CONTROL_UNCHANGED,
         0,
         {"Error T18: Address is not valid for either selected PLC."}},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.typed);
        m_prompter.Clear();
        m_triggerIndex = 0;
        m_trigger->setEditText(c.typed);
        EXPECT_EQ(m_control.ResolveCombo(0, false), c.result);
        EXPECT_EQ(m_prompter.Texts(), c.messages);
        if (c.result != TAG_CONTROL_CREATED)
            continue;
        const Tag* tag = m_tags.FindTagByIndex(m_triggerIndex, true);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->name, c.typed);
        EXPECT_EQ(tag->kind, c.kind);
        EXPECT_EQ(tag->address, c.typed);
        EXPECT_FALSE(tag->addressBytes.empty());
    }
}

} // namespace
