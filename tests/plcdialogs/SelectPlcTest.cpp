#include "AppGlobals.h"
#include "ModelMessages.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "PLCHelpDlg.h"
#include "PlcCommands.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "PlcTagServices.h"
#include "ScriptedPrompter.h"
#include "SelectPLC.h"
#include "SrcDesPlcMappingDlg.h"
#include "TagDatabase.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char kSettings[] = "Fixture Serial Settings - Rev A";  // 1/1, has a settings dialog
const char kLogix[] = "Fixture Logix Map - Rev A";           // 41/1, has a help text
const char kWillow[] = "Baldor Host_Comms2  - Rev B";         // 44/1

std::string Read(const std::string& path)
{
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : std::string("<missing>");
}

// A picker's manufacturer and model combos, found by their objectNames.
QComboBox* Manufacturers(PlcPicker* picker)
{
    return picker->findChild<QComboBox*>("2193");
}
QComboBox* Models(PlcPicker* picker)
{
    return picker->findChild<QComboBox*>("1981");
}

// Picks a plug-in in a picker as the user does: manufacturer, then model.
void Pick(PlcPicker* picker, const std::string& manufacturer, const char* name)
{
    QComboBox* makers = Manufacturers(picker);
    makers->setCurrentIndex(makers->findText(QString::fromStdString(manufacturer)));
    for (int i = 0; i < Models(picker)->count(); ++i) {
        std::string entry;
        g_PluginRegistry.GetPlcName(entry, Models(picker)->itemData(i).toInt());
        if (entry == name)
            Models(picker)->setCurrentIndex(i);
    }
    std::string picked;
    picker->GetSelectedPlcName(picked);
    ASSERT_EQ(picked, name);
}

// An open project whose PLC 1 is the settings fixture with settings of the user's own.
class SelectPlcTest : public ::testing::Test {
protected:
    SelectPlcTest() : m_folder("selectplc")
    {
        m_ok = m_folder.AddFixture("FixSettings") && m_folder.AddFixture("FixRegisterMap") &&
               m_folder.AddReal("Willow");
        g_PluginRegistry.ResetForTests();
        m_oldDevice = g_byDeviceType;
        g_byDeviceType = 209;
        m_oldProject = g_strProjectPath;
        g_strProjectPath = m_folder.Root() + "Proj.grq";
        InstallPlcTagServices();
        SetTagLogViewer([this](const std::string& log) { m_logs.push_back(log); });
        DeleteAllTags(ProjectTags());
        m_ok = m_ok && ReportModelResult(theApp.SelectedPlcs().LoadPlcs(1, 1, 0, 0)) &&
               WriteFileAtomic(Atr(), std::string("\x01\x01\x77", 3));
    }
    ~SelectPlcTest() override
    {
        ClosePlcHelpWindow();
        DeleteAllTags(ProjectTags());
        SetTagLogViewer({});
        theApp.SelectedPlcs().RemoveAllPlcs();
        g_strProjectPath = m_oldProject;
        g_PluginRegistry.ResetForTests();
        g_byDeviceType = m_oldDevice;
    }
    std::string Atr() const { return GetProjectFilePath(g_strProjectPath, PFK_ATR); }
    std::string Plc1Name() const
    {
        std::string name;
        theApp.SelectedPlcs().GetPlcName(name, 1);
        return name;
    }

    PluginFolder m_folder;
    bool m_ok = false;
    uint8_t m_oldDevice = 0;
    std::string m_oldProject;
    std::vector<std::string> m_logs;
};

TEST_F(SelectPlcTest, CancelLeavesTheProjectAsItWas)
{
    ASSERT_TRUE(m_ok);
    const std::string before = Read(Atr());
    ScriptedPrompter prompts;
    RunSelectPlcCommand(theApp.Project(), [&](SelectPLC& dialog) {
        EXPECT_EQ(dialog.m_strPreviousPlc1, kSettings);
        dialog.EditPlcComSetup(1);  // the user's settings edited...
        EXPECT_EQ(Read(dialog.WorkingAttrFile(1)), std::string("\x01\x01\xED", 3));
        Pick(dialog.Picker(1), "Fixture Logix", kLogix);  // ...another plug-in picked
        EXPECT_EQ(Read(dialog.WorkingAttrFile(1)), std::string("\x29\x01\x5A", 3));
        dialog.EditPlcComSetup(1);
        return QDialog::Rejected;
    });
    EXPECT_EQ(Read(Atr()), before);
    EXPECT_EQ(Plc1Name(), kSettings);
    EXPECT_FALSE(fs::exists(GetProjectFilePath(g_strProjectPath, PFK_ATR_WORK)));
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(SelectPlcTest, BackToTheProjectsPlugInKeepsItsSettings)
{
    ASSERT_TRUE(m_ok);
    const std::string before = Read(Atr());
    ScriptedPrompter prompts;
    RunSelectPlcCommand(theApp.Project(), [&](SelectPLC& dialog) {
        Pick(dialog.Picker(1), "Fixture Logix", kLogix);
        Pick(dialog.Picker(1), "Fixture Serial", kSettings);
        dialog.accept();
        EXPECT_FALSE(dialog.m_bPlcChanged);
        return dialog.result();
    });
    EXPECT_EQ(Read(Atr()), before);
    EXPECT_EQ(Plc1Name(), kSettings);
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(SelectPlcTest, AcceptedChangeConvertsTheTags)
{
    ASSERT_TRUE(m_ok);
    auto tag = std::make_unique<Tag>();
    tag->index = 1;
    tag->name = "Speed";
    tag->kind = TAG_KIND_PLC1;
    tag->address = "N7:0";
    tag->dataType = SIGNED_INT_32;
    ProjectTags().push_back(std::move(tag));
    ScriptedPrompter prompts;
    prompts.Answers({IDNO, IDYES});
    RunSelectPlcCommand(theApp.Project(), [&](SelectPLC& dialog) {
        Pick(dialog.Picker(1), "Baldor", kWillow);
        dialog.accept();  // No to P01: the dialog stays
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.accept();  // Yes
        return dialog.result();
    });
    ASSERT_EQ(prompts.Count(), 2u);
    EXPECT_EQ(prompts.Prompts()[0].text.rfind("Error P01:  \" Fixture Serial Settings", 0), 0u);
    EXPECT_EQ(Plc1Name(), kWillow);
    // Willow's defaults are the project's attributes now, and its tag is internal.
    auto matches = BindExport<PFN_IsAtrFileMatchingWithPLCDll>(
        theApp.SelectedPlcs().GetPlc(1)->GetModule(), "IsAtrFileMatchingWithPLCDll");
    ASSERT_NE(matches, nullptr);
    EXPECT_TRUE(matches(Atr().c_str()));
    EXPECT_EQ(ProjectTags().front()->kind, TAG_KIND_INTERNAL);
    ASSERT_EQ(m_logs.size(), 1u);
    EXPECT_NE(m_logs[0].find("1 ) Speed  with address N7:0"), std::string::npos);
    EXPECT_TRUE(fs::exists(GetProjectFilePath(g_strProjectPath, PFK_MTD)));
    EXPECT_FALSE(fs::exists(GetProjectFilePath(g_strProjectPath, PFK_ATR_WORK)));
    EXPECT_TRUE(theApp.Project().Changes().TagsModified());
}

TEST_F(SelectPlcTest, HelpWindowShowsPlc1TextAndClosesWhenTheFamilyGoes)
{
    ASSERT_TRUE(m_ok);
    ScriptedPrompter prompts;
    // A plug-in without the export: an empty text.
    PLCHelpDlg* help = ShowPlcHelpWindow(nullptr);
    EXPECT_EQ(g_bPlcHelpShown, 1);
    EXPECT_TRUE(help->findChild<QPlainTextEdit*>("1066")->toPlainText().isEmpty());
    help->findChild<QPushButton*>("1065")->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PlcHelpWindow(), nullptr);
    EXPECT_EQ(g_bPlcHelpShown, 0);

    // Changed to the register-map family, the window shows its text.
    prompts.Answer(IDYES);
    RunSelectPlcCommand(theApp.Project(), [&](SelectPLC& dialog) {
        Pick(dialog.Picker(1), "Fixture Logix", kLogix);
        dialog.accept();
        return dialog.result();
    });
    ASSERT_EQ(Plc1Name(), kLogix);
    help = ShowPlcHelpWindow(nullptr);
    EXPECT_EQ(help->findChild<QPlainTextEdit*>("1066")->toPlainText().remove('\r'),
              "PLC 1: Line A\nPLC 2: Line B\n");
    // Away from that family, OK closes it and the menu's check mark goes.
    prompts.Answer(IDYES);
    RunSelectPlcCommand(theApp.Project(), [&](SelectPLC& dialog) {
        Pick(dialog.Picker(1), "Fixture Serial", kSettings);
        dialog.accept();
        return dialog.result();
    });
    EXPECT_EQ(PlcHelpWindow(), nullptr);
    EXPECT_EQ(g_bPlcHelpShown, 0);
}

TEST_F(SelectPlcTest, OnlineModeLeavesOnlyTheLabels)
{
    ASSERT_TRUE(m_ok);
    SelectPLC dialog(g_strProjectPath, PROJECT_MODE_ONLINE);
    ASSERT_TRUE(dialog.LoadCurrentPlcs(kSettings, ""));
    ASSERT_TRUE(dialog.OnInitDialog());
    PlcPicker* picker = dialog.Picker(1);
    EXPECT_FALSE(Manufacturers(picker)->isEnabled());
    EXPECT_FALSE(Models(picker)->isEnabled());
    EXPECT_FALSE(picker->findChild<QPushButton*>("1012")->isEnabled());
    EXPECT_TRUE(picker->findChild<QWidget*>("2196")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("1896")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QGroupBox*>("2195")->isHidden());
}

TEST(SrcDesPlcMappingDlg, OptionsOnOkAndCloseBox)
{
    {
        SrcDesPlcMappingDlg dialog(10);
        EXPECT_EQ(dialog.windowTitle(), "Tag Database Import from CSV");
        EXPECT_TRUE(dialog.findChild<QGroupBox*>("1924")->isHidden());
        EXPECT_TRUE(dialog.findChild<QGroupBox*>("1925")->isHidden());
        EXPECT_EQ(dialog.findChild<QPushButton*>("2"), nullptr) << "no Cancel button";
        dialog.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_byFirstRowIsHeader, 1);
        EXPECT_EQ(dialog.m_bySameNameAndTypeOnly, 0);
    }
    {
        SrcDesPlcMappingDlg dialog(10);
        dialog.findChild<QCheckBox*>("1161")->setChecked(false);
        dialog.findChild<QCheckBox*>("1883")->setChecked(true);
        dialog.reject();  // the close box
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_byFirstRowIsHeader, 1);
        EXPECT_EQ(dialog.m_bySameNameAndTypeOnly, 0);
    }
    SrcDesPlcMappingDlg dialog(10);
    dialog.findChild<QCheckBox*>("1161")->setChecked(false);
    dialog.findChild<QCheckBox*>("1883")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.m_byFirstRowIsHeader, 0);
    EXPECT_EQ(dialog.m_bySameNameAndTypeOnly, 1);
}

} // namespace
