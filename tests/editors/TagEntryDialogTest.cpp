#include "EditorsFixture.h"

#include "AddNewTagDlg.h"
#include "FakePlcServices.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "TagEntryDialog.h"

#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>

namespace {

const char* const kInvalidDogwood = "Error T02_3:  Invalid Address.";

class TagEntryTest : public RealPlcTest {
protected:
    // A new tag as the combo resolution hands it to the dialog.
    static Tag NewTag(const std::string& name, uint8_t dataType = UNSIGNED_INT_16) {
        Tag tag;
        tag.name = name;
        tag.dataType = dataType;
        tag.charCount = 2;
        return tag;
    }
    static TAG_ENTRY_REQUEST Request(int kindChoice, uint32_t addressType = kTriggerAddressType) {
        TAG_ENTRY_REQUEST r;
        r.addressType = addressType;
        r.kindChoice = kindChoice;
        return r;
    }
    TagDatabase m_tags{ProjectTags()};
};

struct ApplyCase {
    const char* what;
    int kindChoice;
    const char* address;
    uint8_t dataType;
    bool withTokens;
    uint32_t addressType;
    int result;
    uint32_t kind; // on success
    const char* addressAfter;
    Bytes bytes;
    uint8_t ioType;
    std::vector<std::string> messages;
};

TEST_F(TagEntryTest, ApplyAddressResultsThroughDogwoodAndWillow) {
    ASSERT_TRUE(Select(20, 8, 44, 1));
    const ApplyCase cases[] = {
        {"PLC 1 address",
         0,
         " 40001 ",
         UNSIGNED_INT_16,
         false,
         72,
         TAG_ADDRESS_PLC,
         TAG_KIND_PLC1,
         "40001",
         {255, 3, 0, 1, 255},
         TAG_IO_READ_WRITE,
         {}},
        {"read-only area for an object that reads",
         0,
         "30001",
         UNSIGNED_INT_16,
         false,
         72,
         TAG_ADDRESS_PLC,
         TAG_KIND_PLC1,
         "30001",
         {255, 2, 0, 1, 255},
         TAG_IO_READ_ONLY,
         {}},
        {"PLC 2 address",
         1,
         "3-150",
         UNSIGNED_INT_32,
         false,
         72,
         TAG_ADDRESS_PLC,
         TAG_KIND_PLC2,
         "3-150",
         {},
         TAG_IO_READ_ONLY,
         {}},
        {"empty PLC address is internal",
         0,
         "  ",
         UNSIGNED_INT_16,
         false,
         72,
         TAG_ADDRESS_NONE,
         TAG_KIND_INTERNAL,
         "",
         {},
         TAG_IO_READ_WRITE,
         {}},
        {"not an address",
         0,
         "0",
         UNSIGNED_INT_16,
         false,
         72,
         TAG_ADDRESS_INVALID,
         0,
         "",
         {},
         0,
         {kInvalidDogwood}},
        {"expression without tokens",
         3,
         "",
         UNSIGNED_INT_16,
         false,
         72,
         TAG_ADDRESS_NO_EXPRESSION,
         0,
         "",
         {},
         0,
         {}},
        {"string expression",
         3,
         "",
         ASCII_STRING,
         true,
         72,
         TAG_ADDRESS_STRING_EXPRESSION,
         0,
         "",
         {},
         0,
         {}},
        {"expression of a reading object is read-only",
         3,
         "",
         SIGNED_INT_32,
         true,
         72,
         TAG_ADDRESS_NONE,
         TAG_KIND_EXPRESSION,
         "",
         {},
         TAG_IO_READ_ONLY,
         {}},
        {"expression of a writing object is write-only",
         3,
         "",
         SIGNED_INT_32,
         true,
         2,
         TAG_ADDRESS_NONE,
         TAG_KIND_EXPRESSION,
         "",
         {},
         TAG_IO_WRITE_ONLY,
         {}},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        Tag tag = NewTag("T", c.dataType);
        tag.ioType = 9;
        if (c.withTokens)
            tag.tokens.resize(1);
        TagEntryDialog dialog;
        const int result = dialog.ApplyAddress(m_tags, tag, Request(c.kindChoice, c.addressType),
                                               c.address, c.dataType, 2, true);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(m_prompter.Texts(), c.messages);
        if (result == TAG_ADDRESS_PLC || result == TAG_ADDRESS_NONE) {
            EXPECT_EQ(tag.kind, c.kind);
            EXPECT_EQ(tag.address, c.addressAfter);
            if (!c.bytes.empty()) {
                EXPECT_EQ(tag.addressBytes, c.bytes);
            }
            EXPECT_EQ(tag.ioType, c.ioType);
        } else {
            EXPECT_EQ(tag.ioType, 9) << "a refused check leaves the tag";
        }
    }
}

TEST_F(TagEntryTest, OkRefusalsInTheirOrder) {
    ASSERT_TRUE(Select(20, 8));
    struct OkCase {
        const char* what;
        int kindChoice;
        uint8_t dataType;
        int chars;
        bool initial;
        const char* initialText;
        const char* address;
        std::string message;
    };
    const OkCase cases[] = {
        {"odd character count", 2, ASCII_STRING, 3, false, "", "",
         "Error T06:  Number of Characters must be even and valid range is 2 to 40."},
        {"string value longer than its characters", 2, ASCII_STRING, 2, true, "ABC", "",
         "Initial Value is not valid with selected datatype."},
        {"number out of range", 2, UNSIGNED_INT_16, 2, true, "70000", "",
         "Initial Value is not valid with selected datatype."},
        {"expression without one", 3, UNSIGNED_INT_16, 2, false, "", "",
         "You must define expression."},
        {"invalid address", 0, UNSIGNED_INT_16, 2, false, "", "0", kInvalidDogwood},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        TagEntryDialog dialog;
        dialog.Prepare(m_tags, NewTag("T", c.dataType), Request(c.kindChoice, 86));
        auto* type = Child<QComboBox>(&dialog, "m_DataType");
        type->setCurrentIndex(
            type->findText(QString::fromStdString(GetDataTypeCodeName(c.dataType))));
        Child<QSpinBox>(&dialog, "m_NumOfChars")->setValue(c.chars);
        Child<QCheckBox>(&dialog, "m_HasInitialValue")->setChecked(c.initial);
        Child<QLineEdit>(&dialog, "m_InitialValue")->setText(c.initialText);
        Child<QLineEdit>(&dialog, "m_Address")->setText(c.address);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{c.message});
    }
}

// The initial-value image is limited as in the other tag dialogs.
TEST_F(TagEntryTest, OkRefusesAnInitialValueWithoutRoom) {
    // 16,381 tags with a 2-byte value take 2 + 16381 * 5 = 81,907 bytes... keep it exact:
    // 13,105 entries of 5 bytes make 65,527 bytes with the 2-byte head; 5 more do not fit.
    for (uint32_t i = 1; i <= 13105; ++i) {
        Tag* tag = AddTagTo(m_tags.WorkingCopy(), i, "T" + std::to_string(i), UNSIGNED_INT_16);
        tag->hasInitialValue = 1;
    }
    TagEntryDialog dialog;
    dialog.Prepare(m_tags, NewTag("NEW"), Request(2, 86));
    Child<QCheckBox>(&dialog, "m_HasInitialValue")->setChecked(true);
    Child<QLineEdit>(&dialog, "m_InitialValue")->setText("5");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Cannot accomodate tag initial values."});

    // Editing a tag that already has its entry replaces it, so the same value fits.
    m_prompter.Clear();
    Tag edited = *m_tags.WorkingCopy().front();
    TAG_ENTRY_REQUEST edit = Request(2, 86);
    edit.editMode = true;
    TagEntryDialog editDialog;
    editDialog.Prepare(m_tags, edited, edit);
    Child<QLineEdit>(&editDialog, "m_InitialValue")->setText("7");
    editDialog.accept();
    EXPECT_EQ(editDialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompter.Texts().empty());
}

TEST_F(TagEntryTest, OkDefinesTheTagAndTakesItsDataTypeAsDefault) {
    ASSERT_TRUE(Select(20, 8));
    TagEntryDialog dialog;
    dialog.Prepare(m_tags, NewTag("LEVEL"), Request(0));
    EXPECT_EQ(Child<QLineEdit>(&dialog, "m_TagName")->text(), "LEVEL");
    EXPECT_FALSE(Child<QRadioButton>(&dialog, "m_Plc2Tag")->isVisibleTo(&dialog));
    auto* type = Child<QComboBox>(&dialog, "m_DataType");
    type->setCurrentIndex(type->findText("SIGNED_INT_32"));
    Child<QLineEdit>(&dialog, "m_Address")->setText("40010");
    Child<QCheckBox>(&dialog, "m_HasInitialValue")->setChecked(true);
    Child<QLineEdit>(&dialog, "m_InitialValue")->setText("-5");
    Child<QCheckBox>(&dialog, "m_Retentive")->setChecked(true);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const Tag& tag = dialog.EditedTag();
    EXPECT_EQ(tag.kind, TAG_KIND_PLC1);
    EXPECT_EQ(tag.address, "40010");
    EXPECT_FALSE(tag.addressBytes.empty());
    EXPECT_EQ(tag.dataType, SIGNED_INT_32);
    EXPECT_EQ(tag.hasInitialValue, 1);
    EXPECT_EQ(tag.retentive, 1);
    EXPECT_EQ(tag.initialValue, (std::array<uint8_t, 4>{0xFB, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(g_DefaultTagDataType, SIGNED_INT_32);
    EXPECT_EQ(g_DefaultNumericTagDataType, SIGNED_INT_32);

    // The PLC 1 choice with an empty address defines an internal tag.
    TagEntryDialog second;
    second.Prepare(m_tags, NewTag("FLAG"), Request(0));
    second.accept();
    ASSERT_EQ(second.result(), QDialog::Accepted);
    EXPECT_EQ(second.EditedTag().kind, TAG_KIND_INTERNAL);
}

TEST_F(TagEntryTest, ControlsFollowTheModeAndUses) {
    ASSERT_TRUE(Select(20, 8));
    // A tag used by two objects keeps its data type.
    Tag shared = NewTag("SHARED", SIGNED_INT_16);
    shared.useCount = 2;
    shared.index = 4;
    TAG_ENTRY_REQUEST edit = Request(2);
    edit.editMode = true;
    TagEntryDialog editDialog;
    editDialog.Prepare(m_tags, shared, edit);
    EXPECT_FALSE(Child<QComboBox>(&editDialog, "m_DataType")->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(&editDialog, "m_Expression")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(&editDialog, "m_DataType")->currentText(), "SIGNED_INT_16");

    // Internal only: no kind can be chosen and there is no address.
    TAG_ENTRY_REQUEST internal = Request(2);
    internal.internalOnly = true;
    Tag fresh = NewTag("INNER");
    fresh.address = "40001";
    TagEntryDialog internalDialog;
    internalDialog.Prepare(m_tags, fresh, internal);
    for (const char* name : {"m_PlcTag", "m_InternalTag", "m_Expression"})
        EXPECT_FALSE(Child<QRadioButton>(&internalDialog, name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QLineEdit>(&internalDialog, "m_Address")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(&internalDialog, "m_Address")->text().isEmpty());
}

class AddNewTagTest : public RealPlcTest {
protected:
    // Fills the dialog and presses Add; true when it closed.
    bool Add(AddNewTagDlg& dialog, const char* name, const char* type, const char* address,
             bool internal = false, int chars = 2, const char* initial = nullptr) {
        Child<QLineEdit>(&dialog, "m_TagName")->setText(name);
        auto* combo = Child<QComboBox>(&dialog, "m_DataType");
        combo->setCurrentIndex(combo->findText(type));
        Child<QLineEdit>(&dialog, "m_Address")->setText(address);
        if (internal)
            Child<QRadioButton>(&dialog, "m_InternalTag")->click();
        Child<QSpinBox>(&dialog, "m_NumOfChars")->setValue(chars);
        if (initial) {
            Child<QCheckBox>(&dialog, "m_HasInitialValue")->setChecked(true);
            Child<QLineEdit>(&dialog, "m_InitialValue")->setText(initial);
        }
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    }
    TagDatabase m_tags{ProjectTags()};
};

TEST_F(AddNewTagTest, RefusalsKeepTheDialogOpen) {
    ASSERT_TRUE(Select(20, 8));
    AddTagTo(m_tags.WorkingCopy(), 3, "Pump", UNSIGNED_INT_16);
    struct RefuseCase {
        const char* what;
        const char* name;
        const char* type;
        const char* address;
        int chars;
        const char* initial;
        std::string message;
    };
    const RefuseCase cases[] = {
        {"empty name", "  ", "UNSIGNED_INT_16", "", 2, nullptr,
         "Error T03:  Tag name cannot be empty."},
        {"name in another case", "pump", "UNSIGNED_INT_16", "", 2, nullptr,
         "Error T01:  Tag name already exists."},
        {"name that breaks expressions", "A]]B", "UNSIGNED_INT_16", "", 2, nullptr,
         "Tag name cannot contain \"[[\", \"]]\", \",\" or control characters."},
        {"invalid address", "NEW", "UNSIGNED_INT_16", "0", 2, nullptr, kInvalidDogwood},
        {"odd characters", "NEW", "ASCII_STRING", "", 5, nullptr,
         "Error T06:  Number of Characters must be even and valid range is 2 to 40."},
        {"three characters for two", "NEW", "ASCII_STRING", "", 2, "ABC",
         "Initial Value is not valid with selected datatype."},
    };
    for (const RefuseCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompter.Clear();
        AddNewTagDlg dialog;
        dialog.SetTarget(&m_tags);
        EXPECT_FALSE(Add(dialog, c.name, c.type, c.address, false, c.chars, c.initial));
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(m_tags.WorkingCopy().size(), 1u);
}

// A PLC that takes the address's form but not the chosen data type: the address check says so
// in its report, which the window tells, and the dialog stays open.
TEST_F(AddNewTagTest, TellsAnAddressOfTheWrongDataType) {
    ASSERT_TRUE(Select(20, 8));
    FakePlcServices formOnly;
    formOnly.accept = [](const std::string&, int pass) { return pass == 0; };
    SetTagAddressService(&formOnly);
    AddNewTagDlg dialog;
    dialog.SetTarget(&m_tags);
    const bool closed = Add(dialog, "FLOW", "UNSIGNED_INT_16", "40001");
    SetTagAddressService(&m_services);
    EXPECT_FALSE(closed);
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"40001 is  correct format for Fake Maker Fake PLC - Rev A\n"
                                       " Not correct Data type"});
    EXPECT_TRUE(m_tags.WorkingCopy().empty());
}

TEST_F(AddNewTagTest, AppendsACompleteTagWithoutAUse) {
    ASSERT_TRUE(Select(20, 8));
    AddTagTo(m_tags.WorkingCopy(), 7, "OLD", UNSIGNED_INT_16);
    AddNewTagDlg plc;
    plc.SetTarget(&m_tags);
    ASSERT_TRUE(Add(plc, " flow ", "UNSIGNED_INT_32", "40003", false, 2, "12"));
    const Tag& added = *m_tags.WorkingCopy().back();
    EXPECT_EQ(added.name, "FLOW");
    EXPECT_EQ(added.index, 8u);
    EXPECT_EQ(added.kind, TAG_KIND_PLC1);
    EXPECT_EQ(added.address, "40003");
    EXPECT_EQ(added.addressLength, static_cast<int32_t>(added.addressBytes.size()));
    EXPECT_EQ(added.useCount, 0u);
    EXPECT_EQ(added.hasInitialValue, 1);
    EXPECT_EQ(added.initialValue[0], 12);
    EXPECT_EQ(g_DefaultTagDataType, UNSIGNED_INT_32);

    // A PLC tag with an empty address is an internal tag; the Internal choice disables the
    // address edit.
    AddNewTagDlg empty;
    empty.SetTarget(&m_tags);
    ASSERT_TRUE(Add(empty, "SPARE", "DISCRETE", ""));
    EXPECT_EQ(m_tags.WorkingCopy().back()->kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(g_DefaultNumericTagDataType, UNSIGNED_INT_32) << "DISCRETE keeps the numeric default";

    AddNewTagDlg internal;
    internal.SetTarget(&m_tags);
    Child<QRadioButton>(&internal, "m_InternalTag")->click();
    EXPECT_FALSE(Child<QLineEdit>(&internal, "m_Address")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(&internal, "m_InternalTag")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(&internal, "m_PlcTag")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(&internal, "m_Plc2Tag")->isVisibleTo(&internal));
}

} // namespace

namespace {

// Define Expression... runs the installed expression editor; the uses follow the references.
TEST_F(TagEntryTest, ExpressionDefinedThroughTheEditorMovesUses) {
    AddTagTo(m_tags.WorkingCopy(), 5, "A", UNSIGNED_INT_16)->useCount = 1;
    AddTagTo(m_tags.WorkingCopy(), 6, "B", UNSIGNED_INT_16)->useCount = 1;
    int runs = 0;
    SetExpressionEditor([&runs](QWidget*, TagDatabase&, Tag& tag) {
        ++runs;
        ExpressionToken reference(TOK_TAG);
        reference.value = 6;
        reference.name = "B";
        tag.tokens = {reference};
        tag.expressionText = "B";
        return true;
    });
    Tag tag = NewTag("SUM", SIGNED_INT_32);
    ExpressionToken old(TOK_TAG);
    old.value = 5;
    old.name = "A";
    tag.tokens = {old};
    TagEntryDialog dialog;
    dialog.Prepare(m_tags, tag, Request(3));
    EXPECT_TRUE(Child<QPushButton>(&dialog, "m_DefineExpression")->isVisibleTo(&dialog));
    Click(&dialog, "m_DefineExpression");
    SetExpressionEditor(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_tags.FindTagByIndex(5, true)->useCount, 0u);
    EXPECT_EQ(m_tags.FindTagByIndex(6, true)->useCount, 2u);
    EXPECT_EQ(Child<QLineEdit>(&dialog, "m_Address")->text(), "B");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.EditedTag().kind, TAG_KIND_EXPRESSION);
    EXPECT_EQ(dialog.EditedTag().ioType, TAG_IO_READ_ONLY);
    EXPECT_EQ(dialog.EditedTag().noDestination, 1);
    EXPECT_EQ(dialog.EditedTag().expressionText, "B");
}

// A PLC whose plug-in offers an address editor: the dialog shows it in place of its own edit
// and takes the address from it.
TEST_F(TagEntryTest, PlugInAddressEditorTakesTheEditsPlace) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy_file(std::string(LUMICADE_PLUGIN_DIR) + "/Ginkgo.so", m_root + "PLC_DLLs/Ginkgo.so",
                  ec);
    g_PluginRegistry.ResetForTests();
    ASSERT_TRUE(Select(31, 8));
    PlcDetailsList* app = GetAppPlcSet();
    SetAppPlcSet(m_plcs);
    {
        Tag tag = NewTag("Level", SIGNED_INT_16);
        tag.kind = TAG_KIND_PLC1;
        tag.address = "5-S16-100";
        tag.SetAddressBytes(10, Bytes{5, 4, 0, 0, 100, 0, 0, 0, 0, 255}.data());
        TAG_ENTRY_REQUEST request = Request(0);
        request.editMode = true;
        TagEntryDialog dialog;
        dialog.Prepare(m_tags, tag, request);
        ASSERT_TRUE(dialog.AddressHost().HasEditor());
        QPointer<QWidget> editor = dialog.AddressHost().Editor();
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "m_Address")->isHidden());
        EXPECT_EQ(dialog.AddressHost().GetAddress(), "5-S16-100");
        ScriptedPrompter prompts;
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << ::testing::PrintToString(prompts.Texts());
        EXPECT_EQ(dialog.EditedTag().kind, TAG_KIND_PLC1);
        EXPECT_EQ(dialog.EditedTag().address, "5-S16-100");

        // An internal tag has no address: the editor goes, the own edit comes back.
        Child<QRadioButton>(&dialog, "m_InternalTag")->click();
        EXPECT_TRUE(editor.isNull());
        EXPECT_FALSE(Child<QLineEdit>(&dialog, "m_Address")->isHidden());
    }
    SetAppPlcSet(app);
}

} // namespace
