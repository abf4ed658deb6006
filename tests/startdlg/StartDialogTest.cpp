// The start dialog offscreen: modes and their questions, project names and working copies,
// the PLC picker, map files, and OK, Exit and close.

#include "HelpProbe.h"
#include "ModelMessages.h"
#include "StartDialog.h"

#include "ShellFixture.h"

#include "AppServices.h"
#include "CommSelectionDlg.h"
#include "CommStrings.h"
#include "Ledger.h"
#include "LinkSettings.h"
#include "ProjectAttributes.h"
#include "ResizableDialog.h"
#include "SettingsKeys.h"
#include "ShellServices.h"
#include "PlchostStrings.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Text(unsigned id) { return LoadResString(id); }

class StartDialogTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_savedQuit = StartDialog::QuitHook();
        StartDialog::QuitHook() = [this] { ++m_quits; };
        theApp.SetSingleFileMode(true);
    }
    void TearDown() override {
        StartDialog::QuitHook() = m_savedQuit;
        ShellTest::TearDown();
    }

    // A packed project `name` in the project folder, made, saved and closed.
    void MakeProject(const std::string& name) {
        ASSERT_TRUE(Open(m_root + name));
        ScriptedPrompter quiet;
        quiet.Answer(IDNO);
        ASSERT_TRUE(theApp.CloseProject());
        ASSERT_TRUE(fs::exists(m_root + name));
        // Opening it made it the remembered project; the tests choose that themselves.
        theApp.OpenSettings()->remove(SettingsKeys::kLastProject);
    }

    static void TypeName(StartDialog& dlg, const char* name) {
        dlg.m_projectCombo->setEditText(name);
        dlg.OnProjectNameEdited();
    }

    // The files of the temporary folder.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(g_strTempFolder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    int m_quits = 0;
    std::function<void()> m_savedQuit;
    LinkSettings linkSettings; // the link settings the dialogs are handed
};

} // namespace

TEST_F(StartDialogTest, OpensOffLineAndListsTheProjectsOfTheFolder) {
    MakeProject("Beta.lcm");
    MakeProject("alpha.lcm");
    std::ofstream(m_root + "Plain.GRQ") << "x"; // the extension in any letter case
    std::ofstream(m_root + "notes.txt") << "x";
    std::ofstream(m_root + "old.lcm.bak") << "x";
    StartDialog dlg(theApp.Project(), linkSettings);
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_OFFLINE);
    EXPECT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_NONE);
    EXPECT_EQ(dlg.ActionLineText(), Text(IDS_START_SELECTED_ACTION) + " " + Text(IDS_MODE_OFFLINE));
    QStringList items;
    for (int i = 0; i < dlg.m_projectCombo->count(); ++i)
        items << dlg.m_projectCombo->itemText(i);
    EXPECT_EQ(items, (QStringList{"alpha.lcm", "Beta.lcm", "Plain.GRQ"}));
    EXPECT_EQ(dlg.m_location->text().toStdString(), m_root);
    EXPECT_FALSE(dlg.m_pPlc1Picker->m_models->isEnabled());
}

// Clear is enabled only while the dialog holds something to clear: not in the empty dialog,
// with a typed name or a remembered project, and no more once it has cleared.
TEST_F(StartDialogTest, ClearNeedsSomethingToClear) {
    MakeProject("Demo.lcm");
    ScriptedPrompter prompts;
    {
        StartDialog dlg(theApp.Project(), linkSettings);
        QPushButton* clear = dlg.findChild<QPushButton*>("1065");
        ASSERT_NE(clear, nullptr);
        EXPECT_FALSE(clear->isEnabled()) << "the empty dialog";
        TypeName(dlg, "plant");
        EXPECT_TRUE(clear->isEnabled()) << "a typed name";
        TypeName(dlg, "  ");
        EXPECT_FALSE(clear->isEnabled()) << "the name taken away again";
        TypeName(dlg, "plant");
        dlg.OnOkButton();
        ASSERT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_NEW);
        EXPECT_TRUE(clear->isEnabled()) << "a new project and its PLC";
        dlg.OnClear();
        EXPECT_FALSE(clear->isEnabled()) << "cleared";
        dlg.OnOffLine();
        EXPECT_FALSE(clear->isEnabled()) << "OFF-LINE again, still empty";
    }
    theApp.OpenSettings()->setValue(SettingsKeys::kLastProject, "Demo");
    StartDialog remembered(theApp.Project(), linkSettings);
    EXPECT_TRUE(remembered.findChild<QPushButton*>("1065")->isEnabled())
        << "the remembered project";
}

// The start dialog hands its link panel its working mode: with two ports the user chooses one
// there before going ON-LINE.
TEST_F(StartDialogTest, PortBoxOfTwoPortsCanBeChosen) {
    const uint8_t type = g_byDeviceType;
    g_byDeviceType = 209;
    linkSettings.mode = COMM_MODE_SERIAL;
    SetSerialPortEnumerationForTests(
        [] { return std::vector<std::string>{"/dev/ttyS7", "/dev/ttyUSB3"}; });
    {
        StartDialog dlg(theApp.Project(), linkSettings);
        auto* box = dlg.m_pCommPanel->m_comPort;
        EXPECT_GE(box->count(), 2);
        EXPECT_TRUE(box->isEnabled());
    }
    SetSerialPortEnumerationForTests({});
    g_byDeviceType = type;
}

// Two USB serial adapters listed by their stable names leave the dialog as wide as it is with
// short port names: its buttons stay on a screen 1280 px wide.
TEST_F(StartDialogTest, LongPortNamesDoNotWidenTheDialog) {
    const uint8_t type = g_byDeviceType;
    g_byDeviceType = 209;
    linkSettings.mode = COMM_MODE_SERIAL;
    const std::vector<std::string> lists[] = {
        {"/dev/ttyS0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
         "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0"}};
    int widths[2] = {0, 0};
    for (int i : {0, 1}) {
        const std::vector<std::string> names = lists[i];
        SetSerialPortEnumerationForTests([names] { return names; });
        linkSettings.comPort = names.back();
        StartDialog dlg(theApp.Project(), linkSettings);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        widths[i] = dlg.width();
        EXPECT_EQ(dlg.m_pCommPanel->m_comPort->currentText().toStdString(), names.back());
        dlg.hide();
    }
    SetSerialPortEnumerationForTests({});
    g_byDeviceType = type;
    EXPECT_EQ(widths[1], widths[0]);
    EXPECT_LE(widths[1], 1016);
}

TEST_F(StartDialogTest, RememberedProjectIsAcceptedAtOnceAndOkOpensIt) {
    MakeProject("Demo.lcm");
    {
        auto settings = theApp.OpenSettings();
        settings->setValue(SettingsKeys::kLastProject, "dem");
    }
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_EXISTING);
    EXPECT_EQ(dlg.m_strChosenPath, m_root + "Demo.lcm");
    EXPECT_EQ(theApp.SingleFilePath(), m_root + "Demo.lcm");
    // The working copy is in the temporary folder under the name, the time stamp and ".lcm".
    EXPECT_EQ(dlg.m_strWorkFolder, g_strTempFolder);
    EXPECT_EQ(dlg.m_strWorkName, "Demo" + dlg.m_strTimeStamp + ".lcm");
    EXPECT_EQ(dlg.m_strTimeStamp.size(), 6u);
    EXPECT_TRUE(fs::exists(dlg.m_strWorkPath));
    EXPECT_TRUE(fs::exists(GetProjectFilePath(dlg.m_strWorkPath, PFK_ATR_WORK)));
    EXPECT_EQ(dlg.m_strPlc1Name, PlcName("Dogwood"));
    EXPECT_EQ(dlg.m_pPlc1Picker->GetSelectedPlcName(), PlcName("Dogwood"));

    dlg.OnOkButton();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.Count(), 0u);
    StartDialogResult r;
    dlg.FillResult(r);
    EXPECT_EQ(r.m_nMode, PROJECT_MODE_OFFLINE);
    EXPECT_EQ(r.m_strChosenPath, dlg.m_strWorkPath);
    ASSERT_TRUE(theApp.OpenStartChoice(r));
    EXPECT_TRUE(g_bProjectOpen);
    EXPECT_EQ(g_strProjectPath, dlg.m_strWorkPath);
}

// As the dialog opens, with or without the last project chosen again, the focus is in the
// project's name and a name typed at once takes the place of the one shown: also where other
// windows were shown and closed before, and where the screen is too small for the dialog, whose
// fields then scroll above its buttons.
TEST_F(StartDialogTest, TheFocusIsInTheProjectNameAsTheDialogOpens) {
    MakeProject("Demo.lcm");
    const int screenHeight = QApplication::primaryScreen()->availableGeometry().height();
    for (const bool small : {false, true})
    for (const char* remembered : {"", "dem"}) {
        SCOPED_TRACE(std::string("remembered: ") + remembered);
        SCOPED_TRACE(small ? "a screen too small, after other windows" : "a fresh start");
        theApp.OpenSettings()->setValue(SettingsKeys::kLastProject, remembered);
        ScriptedPrompter prompts;
        if (small) {
            // Another window of the session, its focus on its OK.
            QDialog other;
            auto* ok = new QPushButton("OK", &other);
            other.show();
            ok->setFocus();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
            other.close();
        }
        StartDialog dlg(theApp.Project(), linkSettings);
        if (small) {
            // Taller than the screen, as on a small screen at a large scale: fitted to it as
            // the program fits every dialog.
            dlg.setMinimumHeight(screenHeight + 100);
            FitToScreen(&dlg);
            ASSERT_NE(dlg.findChild<QScrollArea*>("fittedFieldsScroll"), nullptr);
        }
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == dlg.m_projectCombo || focus == dlg.m_projectCombo->lineEdit())
            << focus->objectName().toStdString();
        QTest::keyClicks(focus, "Typed");
        EXPECT_EQ(dlg.m_projectCombo->currentText().toStdString(), "Typed");
        EXPECT_EQ(prompts.Count(), 0u);
    }
}

// The link choices are one choice among several, and are told to screen readers as such.
TEST_F(StartDialogTest, LinkChoicesAreRadioButtonsToScreenReadersToo) {
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    dlg.show();
    CommSelectionDlg* panel = dlg.m_pCommPanel;
    ASSERT_NE(panel, nullptr);
    const std::vector<QRadioButton*> radios{panel->m_radioSerial,    panel->m_radioEthernet,
                                            panel->m_radioWifi,      panel->m_radioModem,
                                            panel->m_radioLocalHost, panel->m_radioOptionCard};
    for (QRadioButton* radio : radios) {
        SCOPED_TRACE(radio->text().toStdString());
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(radio);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->role(), QAccessible::RadioButton);
    }
    // A click chooses the one clicked and no other.
    for (QRadioButton* radio : {panel->m_radioEthernet, panel->m_radioSerial}) {
        radio->click();
        for (QRadioButton* other : radios)
            EXPECT_EQ(other->isChecked(), other == radio) << other->text().toStdString();
    }
}

TEST_F(StartDialogTest, NewNameTakesTwoOksAndASecondNewNameAsks) {
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    TypeName(dlg, "  plant  ");
    dlg.OnOkButton();
    // Accepted, without the new-project question; the dialog stays open.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_NEW);
    EXPECT_EQ(dlg.m_strChosenPath, m_root + "plant.lcm");
    // The default PLC has the codes 3 and 1; without such a plug-in the first model of the
    // first maker is taken, and nothing is asked or told.
    EXPECT_EQ(prompts.Count(), 0u) << prompts.Texts().front();
    ASSERT_FALSE(dlg.m_strPlc1Name.empty());
    EXPECT_EQ(dlg.m_strPlc1Name, dlg.m_pPlc1Picker->GetSelectedPlcName());
    if (const PLC_DLL_LIST* standard = g_PluginRegistry.FindByCodes(3, 1)) {
        EXPECT_EQ(dlg.m_strPlc1Name, standard->plcName);
    } else {
        EXPECT_EQ(dlg.m_pPlc1Picker->m_manufacturers->currentIndex(), 0);
        EXPECT_EQ(dlg.m_pPlc1Picker->m_models->currentIndex(), 0);
    }

    // A second new name asks; No leaves the dialog with no action.
    prompts.Clear();
    prompts.Answer(IDNO);
    TypeName(dlg, "other");
    dlg.OnOkButton();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{Text(IDS_NEW_PROJECT_ASK)});
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
    EXPECT_TRUE(dlg.m_strChosenPath.empty());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(StartDialogTest, NewProjectReachesTheMainWindowOpen) {
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    TypeName(dlg, "plant");
    dlg.OnOkButton();
    dlg.OnOkButton();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    StartDialogResult r;
    dlg.FillResult(r);
    EXPECT_EQ(r.m_nProjectState, PROJECT_CHOICE_NEW);
    EXPECT_EQ(r.m_strChosenPath, dlg.m_strWorkPath);
    EXPECT_TRUE(fs::exists(GetProjectFilePath(r.m_strChosenPath, PFK_ATR)));
    ASSERT_TRUE(theApp.OpenStartChoice(r));
    EXPECT_TRUE(g_bProjectOpen);
    EXPECT_TRUE(fs::exists(m_root + "plant.lcm"));
}

TEST_F(StartDialogTest, RefusedNamesKeepThePreviousChoice) {
    MakeProject("Demo.lcm");
    struct Case {
        const char* name;
        unsigned message;
    };
    const Case cases[] = {
        {"   ", IDS_PROJECT_NAME_EMPTY}, {".plant", IDS_INVALID_PROJECT_NAME},
        {"plant.", IDS_INVALID_PROJECT_NAME}, {"a<b", IDS_INVALID_PROJECT_NAME},
    };
    StartDialog dlg(theApp.Project(), linkSettings);
    TypeName(dlg, "Demo.lcm");
    dlg.OnOkButton();
    ASSERT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_EXISTING);
    for (const Case& c : cases) {
        ScriptedPrompter prompts;
        TypeName(dlg, c.name);
        dlg.OnOkButton();
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{Text(c.message)}) << c.name;
        EXPECT_EQ(dlg.m_strChosenPath, m_root + "Demo.lcm") << c.name;
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.name;
    }
}

TEST_F(StartDialogTest, NamesAreNormalized) {
    struct Case {
        const char* typed;
        const char* normalized;
        uint8_t singleFile;
    };
    const Case cases[] = {
        {"plant", "plant.lcm", 1},     {"plant.old", "plant.old.lcm", 1},
        {"Plant.LCM", "Plant.LCM", 1}, {"old.grq", "old.grq", 0},
        {"old.GRQ", "old.GRQ", 0},
    };
    StartDialog dlg(theApp.Project(), linkSettings);
    for (const Case& c : cases) {
        std::string name = c.typed;
        dlg.NormalizeProjectName(name);
        EXPECT_EQ(name, c.normalized) << c.typed;
        EXPECT_EQ(theApp.SingleFileMode(), c.singleFile) << c.typed;
    }
}

TEST_F(StartDialogTest, AcceptedProjectIsNotUnpackedOrAskedAgain) {
    MakeProject("Demo.lcm");
    int unpacks = 0;
    auto unpack = theApp.SingleFile().unpack;
    theApp.SingleFile().unpack = [&](const std::string& a, const std::string& b) {
        ++unpacks;
        return unpack(a, b);
    };
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    dlg.m_projectCombo->setCurrentIndex(0);
    dlg.OnProjectComboCloseUp();
    dlg.OnProjectComboCloseUp();
    EXPECT_EQ(unpacks, 1);
    // A refused OK (a damaged map file) and a second OK keep the same working copy.
    dlg.m_mapFile->setEnabled(true);
    dlg.m_mapFile->setText(QString::fromStdString(m_root + "missing.map"));
    dlg.OnOkButton();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{Text(IDS_START_MAP_FILE_OPEN_FAILED)});
    dlg.m_mapFile->clear();
    dlg.OnOkButton();
    EXPECT_EQ(unpacks, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strChosenPath, dlg.m_strWorkPath);
}

TEST_F(StartDialogTest, WorkingNamesAreUniqueAndNeverTheUsersFile) {
    const std::string stamp = "101010";
    // A file of the working name already exists in the temporary folder.
    std::ofstream(g_strTempFolder + "Demo" + stamp + ".lcm") << "other run";
    EXPECT_EQ(UniqueWorkingName(g_strTempFolder, "Demo" + stamp, m_root + "Demo.lcm"),
              "Demo" + stamp + "_1.lcm");
    // The user's own project lies in the temporary folder under the working name.
    EXPECT_EQ(UniqueWorkingName(g_strTempFolder, "Plant", g_strTempFolder + "Plant.lcm"),
              "Plant_1.lcm");
    EXPECT_EQ(UniqueWorkingName(g_strTempFolder, "Plant", m_root + "Plant.lcm"), "Plant.lcm");

    // Two start dialogs of the same second open the same project side by side.
    MakeProject("Demo.lcm");
    StartDialog first(theApp.Project(), linkSettings);
    TypeName(first, "Demo");
    first.OnOkButton();
    StartDialog second(theApp.Project(), linkSettings);
    second.m_strTimeStamp = first.m_strTimeStamp;
    TypeName(second, "Demo");
    second.OnOkButton();
    EXPECT_NE(first.m_strWorkPath, second.m_strWorkPath);
    EXPECT_TRUE(fs::exists(first.m_strWorkPath));
    EXPECT_TRUE(fs::exists(second.m_strWorkPath));
}

TEST_F(StartDialogTest, ModeButtonsAskBeforeAChange) {
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    dlg.OnOffLine();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{Text(IDS_ALREADY_IN_MODE)});

    prompts.Clear();
    prompts.Answer(IDNO);
    bool read = false;
    dlg.readOnline = [&](const std::string&) { return read = true; };
    dlg.OnOnLine();
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, LoadFormattedString(IDS_CHANGE_MODE_ASK, Text(IDS_MODE_OFFLINE),
                                                       Text(IDS_MODE_ONLINE)));
    EXPECT_FALSE(read);
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_OFFLINE);

    // Clear (once there is something to clear) leaves no action; ON-LINE from there asks
    // nothing, and a failed read ends in no action again.
    EXPECT_FALSE(dlg.m_clear->isEnabled()) << "nothing is chosen yet";
    TypeName(dlg, "plant");
    EXPECT_TRUE(dlg.m_clear->isEnabled());
    dlg.OnClear();
    EXPECT_FALSE(dlg.m_clear->isEnabled()) << "nothing is left to clear";
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
    EXPECT_EQ(dlg.ActionLineText(), Text(IDS_START_SELECTED_ACTION) + " " + Text(IDS_MODE_NONE));
    EXPECT_EQ(theApp.ProjectMode(), PROJECT_MODE_NONE);
    prompts.Clear();
    dlg.readOnline = [&](const std::string&) { read = true; return false; };
    dlg.OnOnLine();
    EXPECT_TRUE(read);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadResString(IDS_READ_FAILED)});
    prompts.Clear();
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
    EXPECT_FALSE(dlg.m_clear->isEnabled());
    // OK in no action does nothing; OFF-LINE starts again without a question.
    dlg.OnOkButton();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.OnOffLine();
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_OFFLINE);
    EXPECT_FALSE(dlg.m_clear->isEnabled()) << "OFF-LINE again, still empty";
}

TEST_F(StartDialogTest, ExitSavesSettingsAndRemovesWorkingFilesCloseDoesNeither) {
    MakeProject("Demo.lcm");
    for (bool exitButton : {true, false}) {
        SCOPED_TRACE(exitButton ? "Exit" : "close");
        fs::remove(m_root + "settings.conf");
        m_quits = 0;
        theApp.SetSingleFileMode(true);
        StartDialog dlg(theApp.Project(), linkSettings);
        TypeName(dlg, "Demo");
        dlg.OnOkButton();
        const std::string work = dlg.m_strWorkPath;
        ASSERT_TRUE(fs::exists(work));
        dlg.show();
        if (exitButton)
            dlg.OnExit();
        else
            dlg.close();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
        EXPECT_EQ(m_quits, 1);
        EXPECT_EQ(fs::exists(work), !exitButton);
        EXPECT_EQ(fs::exists(m_root + "settings.conf"), exitButton);
        // The PLC working copies go either way.
        EXPECT_FALSE(fs::exists(GetProjectFilePath(dlg.m_strChosenPath, PFK_ATR_WORK)));
        StartDialogResult r;
        dlg.FillResult(r);
        EXPECT_EQ(r.m_nMode, PROJECT_MODE_NONE);
        if (!exitButton)
            theApp.SingleFile().removeWorkingFiles(work);
    }
}

TEST_F(StartDialogTest, F1OpensTheHelpAsTheHelpButtonDoes) {
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    dlg.show();
    // The link selection panel sits in its place below the mode buttons.
    ASSERT_NE(dlg.m_pCommPanel, nullptr);
    EXPECT_EQ(dlg.m_pCommPanel->parentWidget()->objectName(), "1071");
    EXPECT_EQ(g_pCommSelectionPanel, dlg.m_pCommPanel);
    EXPECT_TRUE(dlg.m_pCommPanel->isVisible());
    // Each request opens the help window at the dialog's own page, whichever control has the
    // focus.
    const std::string page = "Start dialog (Step 1: Project Information)";
    dlg.m_help->click();
    EXPECT_EQ(TakeShownHelpPage(), page);
    QTest::keyClick(dlg.m_projectCombo, Qt::Key_F1);
    EXPECT_EQ(TakeShownHelpPage(), page);
    QTest::keyClick(dlg.m_pCommPanel->m_radioEthernet, Qt::Key_F1);
    EXPECT_EQ(TakeShownHelpPage(), page);
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_TRUE(dlg.isVisible());
}

// Its only way out is Exit, which ends the program: Escape leaves it open wherever the focus
// is, the link panel's controls among them, and asks nothing.
TEST_F(StartDialogTest, EscapeDoesNothingEnterIsOk) {
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus ||
            w->focusProxy())
            continue;
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_OFFLINE);
    QTest::keyClick(dlg.m_projectCombo, Qt::Key_Return);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{Text(IDS_PROJECT_NAME_EMPTY)});
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(StartDialogTest, ProtectedProjectIsNeverAccepted) {
    MakeProject("Locked.lcm");
    // Protect it: the attributes record inside the packed file says so.
    const std::string unpacked = m_root + "x/Locked.lcm";
    fs::create_directories(m_root + "x");
    ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(m_root + "Locked.lcm", unpacked));
    ProjectAttributes attributes;
    ASSERT_TRUE(ReportModelResult(attributes.ReadFile(unpacked)));
    attributes.m_bProtected = 1;
    ASSERT_TRUE(ReportModelResult(attributes.WriteFile(unpacked)));
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(unpacked, m_root + "Locked.lcm"));

    int transfers = 0;
    theApp.SetTransferDialog([&] { ++transfers; });
    for (int answer : {IDNO, IDYES}) {
        ScriptedPrompter prompts;
        prompts.Answer(answer);
        StartDialog dlg(theApp.Project(), linkSettings);
        TypeName(dlg, "Locked");
        dlg.OnOkButton();
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{Text(IDS_PROTECTED_TRANSFER_ASK)});
        EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
        EXPECT_TRUE(dlg.m_strChosenPath.empty());
        EXPECT_EQ(transfers, answer == IDYES ? 1 : 0);
    }
    theApp.SetTransferDialog(nullptr);
    theApp.ReleaseProject();
}

TEST_F(StartDialogTest, ProjectWhosePlugInIsMissingIsRefused) {
    MakeProject("Demo.lcm");
    g_strPlcDllFolder = m_root + "noplugins/";
    fs::create_directories(g_strPlcDllFolder);
    // Only Willow is installed; the project names Dogwood.
    fs::copy_file(std::string(LUMICADE_PLUGIN_DIR) + "/Willow.so", g_strPlcDllFolder + "Willow.so");
    g_PluginRegistry.ResetForTests();
    ScriptedPrompter prompts;
    StartDialog dlg(theApp.Project(), linkSettings);
    TypeName(dlg, "Demo");
    dlg.OnOkButton();
    // The loader says which plug-in it did not find.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                   IDS_PLC_DLL_NOT_FOUND, 20, 8)});
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
    EXPECT_TRUE(dlg.m_strChosenPath.empty());
    EXPECT_FALSE(dlg.m_pPlc1Picker->m_models->isEnabled());
}

TEST_F(StartDialogTest, AnotherPlcInThePickerGetsItsWorkingCopyInTheWorkingFolder) {
    MakeProject("Demo.lcm");
    StartDialog dlg(theApp.Project(), linkSettings);
    TypeName(dlg, "Demo");
    dlg.OnOkButton();
    ASSERT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_EXISTING);
    const std::string willow = PlcName("Willow");
    ASSERT_TRUE(dlg.m_pPlc1Picker->SelectPlcByName(willow));
    dlg.OnPlc1DriverChanged();
    EXPECT_EQ(dlg.m_strPlc1Selected, willow);
    std::string selected;
    theApp.SelectedPlcs().GetPlcName(selected, 1);
    EXPECT_EQ(selected, willow);
    EXPECT_TRUE(fs::exists(GetProjectFilePath(dlg.m_strWorkPath, PFK_ATR_WORK)));
    EXPECT_FALSE(fs::exists(GetProjectFilePath(m_root + "Demo.lcm", PFK_ATR_WORK)));
    // The same PLC again loads nothing.
    PlcDetails* before = theApp.SelectedPlcs().GetPlc(1);
    dlg.OnPlc1DriverChanged();
    EXPECT_EQ(theApp.SelectedPlcs().GetPlc(1), before);

    // OK asks whether the tags may move to the other PLC.
    ScriptedPrompter prompts;
    prompts.Answer(IDYES);
    dlg.OnOkButton();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                   IDS_PLC_NOT_COMPATIBLE_P01, PlcName("Dogwood"), willow)});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    StartDialogResult r;
    dlg.FillResult(r);
    EXPECT_EQ(r.m_strPlc1Name, PlcName("Dogwood"));
    EXPECT_EQ(r.m_strPlc1Selected, willow);
    EXPECT_TRUE(theApp.Project().Changes().TagsModified());
}

// With the longest PLC name chosen the dialog still fits a screen 1024 px wide (1280 px at
// scale 1.25), leaving room for the window's frame.
TEST_F(StartDialogTest, FitsASmallScreenWithTheLongestPlcName) {
    MakeProject("Demo.lcm");
    StartDialog dlg(theApp.Project(), linkSettings);
    TypeName(dlg, "Demo");
    dlg.OnOkButton();
    ASSERT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_EXISTING);
    std::string longest;
    for (const PLC_DLL_LIST& e : g_PluginRegistry.GetEntries())
        if (e.plcName.size() > longest.size())
            longest = e.plcName;
    ASSERT_TRUE(dlg.m_pPlc1Picker->SelectPlcByName(longest));
    dlg.OnPlc1DriverChanged();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_LE(dlg.width(), 1016) << longest;
    dlg.hide();
}

TEST_F(StartDialogTest, MapFileHeaders) {
    struct Case {
        const char* content; // nullptr: no such file
        unsigned message;    // 0: accepted
    };
    const Case cases[] = {
        {"RTID MAP V6.2\r\nline\r\n", 0},
        {"RTID MAP V1.0\n", 0},
        {"RTID MAP V6.3", 0},
        {"rtid map v6.2\r\n", IDS_START_MAP_FILE_INVALID},
        {"RTID MAP V6.4\r\n", IDS_START_MAP_FILE_INVALID},
        {"", IDS_START_MAP_FILE_INVALID},
        {nullptr, IDS_START_MAP_FILE_OPEN_FAILED},
    };
    StartDialog dlg(theApp.Project(), linkSettings);
    // A folder whose name the project's code page cannot hold.
    fs::create_directories(m_root + "Projet été 漢字");
    const std::string map = m_root + "Projet été 漢字/tags.map";
    for (const Case& c : cases) {
        fs::remove(map);
        if (c.content)
            std::ofstream(map, std::ios::binary) << c.content;
        dlg.m_mapFile->setEnabled(true);
        dlg.m_mapFile->setText(QString::fromStdString(map));
        ScriptedPrompter prompts;
        EXPECT_EQ(dlg.CheckMapFile(1), c.message == 0) << (c.content ? c.content : "missing");
        if (c.message)
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{Text(c.message)});
        else
            EXPECT_EQ(prompts.Count(), 0u);
    }
    // An empty edit passes; a disabled one (not a Think-n-Do PLC) empties the field.
    dlg.m_mapFile->clear();
    EXPECT_TRUE(dlg.CheckMapFile(1));
    dlg.m_mapFile->setText(QString::fromStdString(map));
    dlg.m_mapFile->setEnabled(false);
    dlg.m_strMapFile1 = map;
    EXPECT_TRUE(dlg.CheckMapFile(1));
    EXPECT_TRUE(dlg.m_strMapFile1.empty());
}

TEST_F(StartDialogTest, PlainProjectsByNameAndByBrowsing) {
    MakeProject("seed.lcm");
    ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(m_root + "seed.lcm",
                                                                m_root + "old.grq"));
    ScriptedPrompter prompts;
    {
        // An existing plain project is used where it is; it is stored packed after OK.
        StartDialog dlg(theApp.Project(), linkSettings);
        TypeName(dlg, "old.grq");
        dlg.OnOkButton();
        EXPECT_EQ(prompts.Count(), 0u) << prompts.Texts().front();
        EXPECT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_EXISTING);
        EXPECT_EQ(theApp.SingleFileMode(), 0);
        EXPECT_EQ(dlg.m_strChosenPath, m_root + "old.grq");
        EXPECT_EQ(theApp.SingleFilePath(), m_root + "old.lcm");
        EXPECT_TRUE(fs::exists(GetProjectFilePath(m_root + "old.grq", PFK_ATR_WORK)));
        dlg.OnOkButton();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_strChosenPath, m_root + "old.grq");
        EXPECT_EQ(theApp.SingleFileMode(), 1);
        // The working copy it is packed and unpacked into has its names in the temporary
        // folder.
        EXPECT_EQ(dlg.m_strWorkName, "old" + dlg.m_strTimeStamp + ".lcm");
        EXPECT_EQ(dlg.m_strWorkPath, g_strTempFolder + dlg.m_strWorkName);
    }
    {
        // A plain name that does not exist makes a new packed project.
        StartDialog dlg(theApp.Project(), linkSettings);
        TypeName(dlg, "new.grq");
        dlg.OnOkButton();
        EXPECT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_NEW);
        EXPECT_EQ(dlg.m_strChosenPath, m_root + "new.grq.lcm");
        EXPECT_EQ(theApp.SingleFileMode(), 1);
    }
    struct Browse {
        std::string file;
        std::string message; // "" accepted
    };
    const Browse cases[] = {
        {m_root + "notes.txt", LoadFormattedString(IDS_NOT_VALID_PROJECT_FILE, "*.lcm")},
        {m_root + "missing.grq", LoadFormattedString(IDS_CANT_CREATE_EXTENSION, ".grq")},
        {m_root + "old.grq", ""},
        {m_root + "seed.lcm", ""},
        {m_root + "Projet été 漢字/seed.lcm", ""}, // a folder the code page cannot hold
    };
    fs::create_directories(m_root + "Projet été 漢字");
    fs::copy_file(m_root + "seed.lcm", m_root + "Projet été 漢字/seed.lcm");
    for (const Browse& c : cases) {
        prompts.Clear();
        StartDialog dlg(theApp.Project(), linkSettings);
        dlg.chooseProjectFile = [&] { return QString::fromStdString(c.file); };
        dlg.OnBrowseProject();
        if (c.message.empty()) {
            EXPECT_EQ(prompts.Count(), 0u) << c.file;
            EXPECT_EQ(dlg.m_strChosenPath, c.file);
            EXPECT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_EXISTING) << c.file;
            EXPECT_EQ(dlg.m_location->text().toStdString(), c.file.substr(0, c.file.rfind('/') + 1));
        } else {
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{c.message}) << c.file;
            EXPECT_TRUE(dlg.m_strChosenPath.empty()) << c.file;
            EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_OFFLINE) << c.file;
        }
    }
}
