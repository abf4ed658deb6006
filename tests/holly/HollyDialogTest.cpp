#include "FileUtil.h"
#include "HollyFiles.h"
#include "PlcListTestSupport.h"
#include "PluginSession.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QTableWidget* List(QDialog* dialog) {
    return Child<QTableWidget>(dialog, "17003");
}

// Selects exactly these rows of the PLC list.
class HollyDialogTest : public PluginFixture<HollyDialogTest> {
public:
    static constexpr const char* kPluginName = "Holly";

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        m_setPip = s_plugin->Bind<FN_SetPipPanel>("SetPipPanel");
        m_setPip(0);
    }
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
    // Runs the PLC details dialog that `button` opens.
    static void Details(QDialog* dialog, const char* button,
                        const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { Click(dialog, button); }, drive);
    }
    static void AddPlc(QDialog* dialog, const char* ip) {
        Details(dialog, "17004", [&](QDialog* details) {
            Child<QLineEdit>(details, "17020")->setText(ip);
            Click(details, "1");
        });
    }

    PFN_SetPipPanel m_setPip = nullptr;
};

TEST_F(HollyDialogTest, NewFileAddPlcsAndOkWritesTheFile) {
    const std::string path = PrivateTempFolder() + "new.atr";
    ::unlink(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        // The missing file was written with the defaults before the dialog opened.
        EXPECT_EQ(ReadBytes(path), HollyFile({}));
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Drivers Corbit TCP/IP");
        EXPECT_EQ(Child<QLabel>(dialog, "17016")->text(), "e");
        EXPECT_EQ(Child<QLineEdit>(dialog, "17011")->text(), "30");
        EXPECT_EQ(Child<QLineEdit>(dialog, "17012")->text(), "0");
        EXPECT_EQ(Child<QLabel>(dialog, "17008")->text(), "64");
        EXPECT_TRUE(Child<QPushButton>(dialog, "17004")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(dialog, "17028")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(dialog, "17005")->isEnabled());

        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"The number of PLCs must be between 1 and 64!"});
        EXPECT_TRUE(dialog->isVisible());
        prompter.Clear();

        Details(dialog, "17004", [&](QDialog* details) {
            EXPECT_EQ(details->windowTitle(), "Add new PLC details");
            EXPECT_EQ(ComboItems(Child<QComboBox>(details, "17019")), NumberTexts({}, 1, 64));
            EXPECT_EQ(Child<QLabel>(details, "17027")->text(), "49999");
            // A zero address or a missing field is refused and the dialog stays.
            for (const char* ip : {"0.0.0.0", "192.168.1", ""}) {
                Child<QLineEdit>(details, "17020")->setText(ip);
                Click(details, "1");
                EXPECT_TRUE(details->isVisible()) << ip;
            }
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>(3, "Invalid IP Address!"));
            Child<QLineEdit>(details, "17020")->setText("192.168.1.10");
            Click(details, "1");
        });
        AddPlc(dialog, "10.0.0.2");
        EXPECT_EQ(ListColumn(List(dialog), 0), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(ListColumn(List(dialog), 1),
                  (std::vector<std::string>{"192.168.1.10", "10.0.0.2"}));
        EXPECT_EQ(Child<QLabel>(dialog, "17009")->text(), "2");

        prompter.Clear();
        struct Bad {
            const char* timeout;
            const char* poll;
            const char* message;
        };
        const Bad bad[] = {{"0", "0", "Timeout value is invalid!"},
                           {"256", "0", "Timeout value is invalid!"},
                           {"", "0", "Timeout value is invalid!"},
                           {"10", "256", "PollTime value is invalid!"}};
        for (const Bad& b : bad) {
            Child<QLineEdit>(dialog, "17011")->setText(b.timeout);
            Child<QLineEdit>(dialog, "17012")->setText(b.poll);
            Click(dialog, "1");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(prompter.Last().text, b.message);
            EXPECT_EQ(ReadBytes(path), HollyFile({}));
        }
        Child<QLineEdit>(dialog, "17011")->setText("255");
        Child<QLineEdit>(dialog, "17012")->setText("7");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path),
              HollyFile({{1, {192, 168, 1, 10}, 49999}, {2, {10, 0, 0, 2}, 49999}}, 255, 7));
}

TEST_F(HollyDialogTest, IdListsOfferFreeIdsAndEditKeepsThePort) {
    const std::string path = PrivateTempFolder() + "edit.atr";
    ASSERT_TRUE(
        WriteFileAtomic(path, HollyFile({{1, {10, 0, 0, 1}, 49999}, {3, {10, 0, 0, 3}, 502}})));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ListColumn(List(dialog), 2), (std::vector<std::string>{"49999", "502"}));
        Details(dialog, "17004", [&](QDialog* details) {
            auto* ids = Child<QComboBox>(details, "17019");
            EXPECT_EQ(ComboItems(ids), NumberTexts({"2"}, 4, 64));
            EXPECT_EQ(ids->currentText(), "2");
            Click(details, "2");
        });
        EXPECT_EQ(List(dialog)->rowCount(), 2);

        SelectListRows(List(dialog), {1});
        EXPECT_FALSE(Child<QPushButton>(dialog, "17004")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(dialog, "17028")->isEnabled());
        Details(dialog, "17028", [&](QDialog* details) {
            EXPECT_EQ(details->windowTitle(), "Edit exisitng PLC details");
            auto* ids = Child<QComboBox>(details, "17019");
            EXPECT_EQ(ComboItems(ids), NumberTexts({}, 2, 64));
            EXPECT_EQ(ids->currentText(), "3");
            EXPECT_EQ(Child<QLineEdit>(details, "17020")->text(), "10.0.0.3");
            EXPECT_EQ(Child<QLabel>(details, "17027")->text(), "502");
            ids->setCurrentText("7");
            Child<QLineEdit>(details, "17020")->setText("10.0.0.7");
            Click(details, "1");
        });
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), HollyFile({{1, {10, 0, 0, 1}, 49999}, {7, {10, 0, 0, 7}, 502}}));
}

TEST_F(HollyDialogTest, DeleteKeepsTheOtherRowsInOrder) {
    const std::string path = PrivateTempFolder() + "delete.atr";
    ASSERT_TRUE(WriteFileAtomic(path, HollyFile({{1, {10, 0, 0, 1}, 49999},
                                                 {2, {10, 0, 0, 2}, 49999},
                                                 {3, {10, 0, 0, 3}, 49999},
                                                 {4, {10, 0, 0, 4}, 49999},
                                                 {5, {10, 0, 0, 5}, 49999}})));
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        SelectListRows(List(dialog), {1, 3});
        EXPECT_FALSE(Child<QPushButton>(dialog, "17028")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(dialog, "17005")->isEnabled());
        prompter.Answer(IDNO);
        Click(dialog, "17005");
        EXPECT_EQ(List(dialog)->rowCount(), 5);
        prompter.Answer(IDYES);
        Click(dialog, "17005");
        EXPECT_EQ(prompter.Last().text,
                  "You are about to delete 2 PLCs.\nAre you sure you want to continue? ");
        EXPECT_EQ(prompter.Last().type, unsigned(MB_YESNO | MB_ICONINFORMATION));
        EXPECT_EQ(ListColumn(List(dialog), 0), (std::vector<std::string>{"1", "3", "5"}));
        SelectListRows(List(dialog), {0});
        prompter.Answer(IDYES);
        Click(dialog, "17005");
        EXPECT_EQ(prompter.Last().text,
                  "You are about to delete 1 PLC.\nAre you sure you want to continue? ");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), HollyFile({{3, {10, 0, 0, 3}, 49999}, {5, {10, 0, 0, 5}, 49999}}));
}

TEST_F(HollyDialogTest, CancelRestoresTheSetAndLeavesTheFile) {
    const std::string path = PrivateTempFolder() + "cancel.atr";
    const Bytes original = HollyFile({{1, {10, 0, 0, 1}, 49999}}, 40, 2);
    ASSERT_TRUE(WriteFileAtomic(path, original));
    Launch(path, [&](QDialog* dialog) {
        AddPlc(dialog, "10.0.0.2");
        AddPlc(dialog, "10.0.0.3");
        EXPECT_EQ(List(dialog)->rowCount(), 3);
        // A failed OK has stored the time-out already; Cancel takes it back too.
        ScriptedPrompter prompter;
        Child<QLineEdit>(dialog, "17011")->setText("99");
        Child<QLineEdit>(dialog, "17012")->setText("300");
        Click(dialog, "1");
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), original);
    // The set is the file's again: PLC 2 is unknown.
    ScriptedPrompter prompter;
    EXPECT_FALSE(ValidateAsHost(m_validateQuiet, "2-R1", UNSIGNED_INT_16, path.c_str(), 5).ok);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "17011")->text(), "40");
        EXPECT_EQ(List(dialog)->rowCount(), 1);
        Click(dialog, "2");
    });
}

TEST_F(HollyDialogTest, ForeignFileIsReplacedAndSmallPanelLimitsThePlcs) {
    const std::string path = PrivateTempFolder() + "foreign.atr";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("\x14\x08\x00\x01", 4)));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), HollyFile({}));
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), HollyFile({}));

    // Five PLCs under the small panel's limit of 4: shown whole, OK refused.
    const Bytes five = HollyFile({{1, {10, 0, 0, 1}, 49999},
                                  {2, {10, 0, 0, 2}, 49999},
                                  {3, {10, 0, 0, 3}, 49999},
                                  {4, {10, 0, 0, 4}, 49999},
                                  {5, {10, 0, 0, 5}, 49999}});
    ASSERT_TRUE(WriteFileAtomic(path, five));
    m_setPip(1);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "17008")->text(), "4");
        EXPECT_EQ(List(dialog)->rowCount(), 5);
        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"The number of PLCs must be between 1 and 4!"});
        SelectListRows(List(dialog), {4});
        prompter.Answer(IDYES);
        Click(dialog, "17005");
        Click(dialog, "1");
    });
    m_setPip(0);
    Bytes four = HollyFile({{1, {10, 0, 0, 1}, 49999},
                            {2, {10, 0, 0, 2}, 49999},
                            {3, {10, 0, 0, 3}, 49999},
                            {4, {10, 0, 0, 4}, 49999}});
    EXPECT_EQ(ReadBytes(path), four);
}

TEST_F(HollyDialogTest, OkReportsAFileThatCannotBeWritten) {
    const std::string folder = PrivateTempFolder() + "gone/";
    const std::string path = folder + "x.atr";
    Launch(path, [&](QDialog* dialog) {
        AddPlc(dialog, "10.0.0.1");
        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_EQ(
            prompter.Texts(),
            std::vector<std::string>{"Error M03_7:  Unable to save PLC attributes file (*.atr)."});
        EXPECT_TRUE(dialog->isVisible());
        Click(dialog, "2");
    });
}

} // namespace

// The calls the program makes of the loaded plug-in in one session (see PluginSession.h).
TEST_F(HollyDialogTest, OneSessionAsTheProgramMakesIt) {
    PluginSessionFamily f;
    f.plugin = s_plugin;
    f.plc1Address = "R5";
    f.plc2Address = "2-R5";
    f.dataType = UNSIGNED_INT_16;
    f.addressSize = 5;
    f.onePlcFile = HollyFile({{1, {192, 168, 1, 10}, 49999}});
    f.addSecondPlc = [](QDialog* dialog) { AddPlc(dialog, "10.0.0.2"); };
    RunPluginSession(f);
}
