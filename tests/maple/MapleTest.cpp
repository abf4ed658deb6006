#include "FileUtil.h"
#include "HelpProbe.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

#include <cstdio>

namespace {

const char* const kInvalidAddress = "Error T02_3:  Invalid Address.";
const char* const kInvalidBit = "Error T02_4:  Invalid Bit Number.";
const char* const kCannotOpen = "Error M02_5:  Unable to open PLC attributes file (*.atr).";

// A file with baud, model, character order and rack records (rack number + 5 bytes).
Bytes AtrFile(const std::vector<Bytes>& racks, uint8_t baud = 0, uint8_t model = 0,
              int charOrder = 0)
{
    Bytes b = {1, 3, 0};
    b.resize(32, 0);
    b.insert(b.end(), {static_cast<uint8_t>(6 * racks.size() + 4), 0, baud, model,
                       static_cast<uint8_t>(racks.size())});
    if (charOrder >= 0)
        b.push_back(static_cast<uint8_t>(charOrder));
    for (const Bytes& r : racks)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

class MapleTest : public PluginFixture<MapleTest> {
public:
    static constexpr const char* kPluginName = "Maple";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive)
    {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

// Runs "Define" on a rack row and drives the rack details dialog it opens.
void DefineRack(QDialog* dialog, int rack, const std::function<void(QDialog*)>& drive)
{
    auto* list = Child<QTableWidget>(dialog, "1002");
    list->selectRow(rack);
    emit list->cellClicked(rack, 0);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* details = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(details, dialog);
        driven = true;
        drive(details);
        if (details->isVisible())
            details->reject();
    });
    Click(dialog, "1003");
    EXPECT_TRUE(driven);
}

TEST_F(MapleTest, IdentityAndExports)
{
    EXPECT_STREQ(s_plugin->Name(), "Allen-Bradley  Remote I/O - Rev i");
    EXPECT_EQ(std::string(s_plugin->Name()).size(), 33u);
    PLC_DETAILS d{};
    auto details = s_plugin->Bind<FN_PlcDetails>("PlcDetails");
    details(&d);
    EXPECT_STREQ(d.driverName, "Maple");
    EXPECT_EQ(d.mfgCode, 1);
    EXPECT_EQ(d.modelCode, 3);
    EXPECT_STREQ(d.manufacturer, "Allen-Bradley");
    EXPECT_STREQ(d.nameSuffix, "Remote I/O");
    EXPECT_STREQ(d.helpFile, "Sumac.hlp");
    EXPECT_EQ(d.helpContextId, 331845u);
    EXPECT_EQ(d.helpContextId2, 331840u);
    EXPECT_EQ(d.addressSize, 6u);
    EXPECT_EQ(d.reserved1, 5u);
    EXPECT_EQ(d.reserved2, 2u);
    EXPECT_EQ(d.discreteValueSize, 2u);
    EXPECT_EQ(d.reserved3, 1u);
    EXPECT_EQ(d.flag1, 1);
    EXPECT_EQ(d.flag2, 0);
    EXPECT_EQ(d.flag3, 1);
    auto setType = s_plugin->Bind<FN_SetApplicationType>("SetApplicationType");
    setType(2);
    details(&d);
    EXPECT_STREQ(d.helpFile, "Sumac_X.hlp");
    setType(0);
    details(&d);
    EXPECT_STREQ(d.helpFile, "Sumac.hlp");
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

// ---- Addresses -----------------------------------------------------------------------------

struct AddressCase {
    const char* text;
    int dataType;
    Bytes bytes;
    int ioKind;
    const char* rebuilt;
};

TEST_F(MapleTest, ValidatesAndRebuildsAddresses)
{
    const AddressCase cases[] = {
        {"O:012", UNSIGNED_INT_16, {0, 1, 2, 0, 0, 255}, 1, "O:012"},
        {"i:12", UNSIGNED_INT_16, {1, 1, 2, 0, 0, 255}, 0, "I:012"},
        {"O:012/07", DISCRETE, {0, 1, 2, 0, 0, 7}, 1, "O:012/07"},
        {"I:377/17", DISCRETE, {1, 31, 7, 0, 0, 15}, 0, "I:377/17"},
        {"BTR0121-10", SIGNED_INT_16, {2, 1, 2, 1, 10, 255}, 0, "BTR0121-10"},
        {"BTW121-5", SIGNED_INT_16, {3, 1, 2, 1, 5, 255}, 0, "BTW0121-5"},
        {"btw3771-63/15", DISCRETE, {3, 31, 7, 1, 63, 15}, 0, "BTW3771-63/15"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 6);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.dataType == DISCRETE ? 1 : 0);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.dataType == DISCRETE), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(MapleTest, RejectsAddressesWithTheirMessages)
{
    const struct {
        const char* text;
        int dataType;
        std::vector<std::string> messages;
    } cases[] = {
        {"O:012/07", UNSIGNED_INT_16, {kInvalidBit}},
        {"O:012", DISCRETE, {kInvalidAddress}},
        {"BTR0122-5", SIGNED_INT_16, {kInvalidAddress}},
        {"BTR0121-64", SIGNED_INT_16, {kInvalidAddress}},
        {"BTR0121", SIGNED_INT_16, {kInvalidAddress}},
        {"O:012-5", SIGNED_INT_16, {kInvalidAddress}},
        {"O012", SIGNED_INT_16, {kInvalidAddress}},
        {"O:0123", SIGNED_INT_16, {kInvalidAddress}},
        {"O:402", SIGNED_INT_16, {kInvalidAddress}},
        {"X:012", SIGNED_INT_16, {kInvalidAddress}},
        {"O:012/123", DISCRETE, {kInvalidBit}},
        {"O:082", SIGNED_INT_16, {"The number is not an octal value.", kInvalidAddress}},
        {"O:012/08", DISCRETE, {"The number is not an octal value.", kInvalidBit}},
        {"BTR0121-", SIGNED_INT_16, {"The number is an empty string", kInvalidAddress}},
        // Bits beyond the group's 16-bit word.
        {"O:012/20", DISCRETE, {kInvalidBit}},
        {"BTR0121-1/16", DISCRETE, {kInvalidBit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 6).ok);
        EXPECT_EQ(prompter.Texts(), c.messages);
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, nullptr, 6).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(MapleTest, RebuildRefusesDamagedRecordsAndOrders)
{
    for (const Bytes& bad : {Bytes{4, 0, 0, 0, 0, 255}, Bytes{0, 32, 0, 0, 0, 255},
                             Bytes{2, 0, 0, 2, 0, 255}, Bytes{0, 0, 0, 0, 0, 16}}) {
        ScriptedPrompter prompter;
        bool ok = true;
        EXPECT_EQ(RebuildAsHost(m_rebuild, bad, false, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kInvalidAddress});
    }
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes o = {0, 1, 2, 0, 0, 255}, i = {1, 0, 0, 0, 0, 255}, bit = {0, 1, 2, 0, 0, 3};
    EXPECT_EQ(compare(o.data(), i.data()), -1);
    EXPECT_EQ(compare(i.data(), o.data()), 1);
    EXPECT_EQ(compare(bit.data(), o.data()), -1);
    EXPECT_EQ(compare(o.data(), o.data()), 0);
}

// ---- Attributes file and dialogs ---------------------------------------------------------------

TEST_F(MapleTest, FreshFileShowsDefaultsAndDefiningARackWritesIt)
{
    const std::string path = PrivateTempFolder() + "maple-add.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), AtrFile({}));
        EXPECT_EQ(ReadBytes(path).size(), 38u);
        EXPECT_EQ(dialog->windowTitle(), "Allen-Bradley Remote I/O");
        EXPECT_EQ(Child<QLabel>(dialog, "1050")->text(), "i");
        EXPECT_EQ(Child<QComboBox>(dialog, "1000")->currentText(), "57.6");
        EXPECT_EQ(Child<QComboBox>(dialog, "1001")->currentText(), "PLC3_5");
        EXPECT_TRUE(Child<QRadioButton>(dialog, "1035")->isChecked());
        auto* list = Child<QTableWidget>(dialog, "1002");
        ASSERT_EQ(list->rowCount(), 32);
        EXPECT_EQ(list->item(31, 0)->text(), "37");
        EXPECT_EQ(list->item(7, 1)->text(), "Undefined");
        {
            // Help opens the help window at the page of the dialog (topic 331840).
            ScriptedPrompter help;
            Click(dialog, "57670");
            EXPECT_EQ(help.Count(), 0u);
            EXPECT_EQ(TakeShownHelpPage(), "Allen-Bradley Remote I/O settings");
        }

        // "Define" and "Delete" before any row was clicked do nothing.
        Click(dialog, "1004");
        Click(dialog, "1003");

        DefineRack(dialog, 7, [&](QDialog* details) {
            EXPECT_EQ(details->windowTitle(), "Rack Number 07");
            QWidget* pane = details->findChild<QWidget*>("1006");
            ASSERT_NE(pane, nullptr);
            // A screen reader tells each of the 36 boxes apart: the four "Active" ones too.
            std::set<QString> names;
            for (const QCheckBox* box : pane->findChildren<QCheckBox*>())
                names.insert(box->accessibleName().isEmpty() ? box->text() : box->accessibleName());
            EXPECT_EQ(names.size(), 36u);
            EXPECT_EQ(Child<QCheckBox>(pane, "1032")->accessibleName(), "Active, Groups 4 and 5");
            Child<QCheckBox>(pane, "1031")->setChecked(true); // quarter 0 active
            Child<QCheckBox>(pane, "1015")->setChecked(true); // group 0, module 0, BTR
            Click(details, "1");
        });
        EXPECT_EQ(list->item(7, 1)->text(), "Defined");
        // Cancel in the rack dialog leaves the rack as it was.
        DefineRack(dialog, 7, [&](QDialog* details) {
            QWidget* pane = details->findChild<QWidget*>("1006");
            EXPECT_TRUE(Child<QCheckBox>(pane, "1015")->isChecked());
            Child<QCheckBox>(pane, "1015")->setChecked(false);
            Click(details, "2");
        });
        EXPECT_EQ(list->item(7, 1)->text(), "Defined");
        Child<QComboBox>(dialog, "1000")->setCurrentIndex(2);
        Child<QRadioButton>(dialog, "1036")->setChecked(true);
        Click(dialog, "1");
    });
    const Bytes expected = AtrFile({{7, 0x03, 0x01, 0, 0, 0}}, 2, 0, 1);
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(expected.size(), 44u);
}

TEST_F(MapleTest, BothPanesMapTheSameBits)
{
    // Rack 037 with quarter 3 active and a write of group 7, module 1 (bit 4 + 2 + 1).
    const std::string path = PrivateTempFolder() + "maple-panes.atr";
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile({{31, 0xC0, 0, 0, 0, 0x80}})));
    Launch(path, [&](QDialog* dialog) {
        DefineRack(dialog, 31, [&](QDialog* details) {
            EXPECT_EQ(details->windowTitle(), "Rack Number 37");
            QWidget* shown = details->findChild<QWidget*>("1006");
            QWidget* other = details->findChild<QWidget*>("1005");
            EXPECT_TRUE(Child<QCheckBox>(shown, "1010")->isChecked());
            EXPECT_TRUE(Child<QCheckBox>(shown, "1048")->isChecked());
            Child<QCheckBox>(shown, "1023")->setChecked(true); // group 2, module 0, BTR
            // The other pane shows what this one committed.
            Click(details, "1053");
            EXPECT_TRUE(shown->isHidden());
            EXPECT_TRUE(Child<QCheckBox>(other, "1023")->isChecked());
            EXPECT_TRUE(Child<QCheckBox>(other, "1048")->isChecked());
            Child<QCheckBox>(other, "1010")->setChecked(false);
            Click(details, "1");
        });
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile({{31, 0, 0, 0x01, 0, 0x80}}));
}

TEST_F(MapleTest, ClearedAndDeletedRacksAreNotWritten)
{
    const std::string path = PrivateTempFolder() + "maple-clear.atr";
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile({{2, 3, 0, 0, 0, 0}, {5, 0, 0, 2, 0, 0}})));
    Launch(path, [&](QDialog* dialog) {
        auto* list = Child<QTableWidget>(dialog, "1002");
        DefineRack(dialog, 2, [&](QDialog* details) {
            Child<QCheckBox>(details->findChild<QWidget*>("1006"), "1031")->setChecked(false);
            Click(details, "1");
        });
        EXPECT_EQ(list->item(2, 1)->text(), "Undefined");
        list->selectRow(5);
        emit list->cellClicked(5, 0);
        Click(dialog, "1004");
        EXPECT_EQ(list->item(5, 1)->text(), "Undefined");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile({}));
}

TEST_F(MapleTest, ReadsOldFilesAndRefusesDamagedOnes)
{
    // Without the character-order byte the records start at byte 37.
    const std::string path = PrivateTempFolder() + "maple-old.atr";
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile({{7, 3, 1, 0, 0, 0}}, 1, 1, -1)));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "1001")->currentText(), "PLC2");
        EXPECT_EQ(Child<QTableWidget>(dialog, "1002")->item(7, 1)->text(), "Defined");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile({{7, 3, 1, 0, 0, 0}}, 1, 1, 0));

    Bytes cut = AtrFile({{7, 3, 1, 0, 0, 0}, {8, 3, 0, 0, 0, 0}});
    cut.resize(cut.size() - 8);
    Bytes farRack = AtrFile({{32, 3, 0, 0, 0, 0}});
    for (const Bytes& bad : {cut, farRack, Bytes{1, 3, 0}}) {
        ASSERT_TRUE(WriteFileAtomic(path, bad));
        ScriptedPrompter prompter;
        Launch(path, [&](QDialog* dialog) {
            EXPECT_EQ(Child<QTableWidget>(dialog, "1002")->rowCount(), 0);
            Click(dialog, "2");
        });
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kCannotOpen});
        EXPECT_EQ(ReadBytes(path), bad);
    }
}

} // namespace
