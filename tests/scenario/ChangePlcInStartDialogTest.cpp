// PLC 1 of an existing Dogwood project changed to Willow in the start dialog. OK asks P01
// (the two families cannot exchange tags). Yes: the project opens with Willow, the tags whose
// addresses Willow refuses become internal, the log window lists them, and the project's
// attributes file and tag file are Willow's, also in the packed file after File > Save
// Project. No: the dialog stays open; the user picks Dogwood again and the project opens as
// it was.
#include "AppGlobals.h"
#include "TestSupport.h"
#include "ModelMessages.h"
#include "AppServices.h"
#include "CommandAction.h"
#include "CommandIds.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "StartDialog.h"
#include "JourneyKit.h"
#include "Ledger.h"
#include "MainFrame.h"
#include "PlcDetailsList.h"
#include "PlchostStrings.h"
#include "PluginLibrary.h"
#include "ProgramParts.h"
#include "ProjectSeed.h"
#include "ScriptedPrompter.h"
#include "SettingsKeys.h"
#include "StringTable.h"
#include "TagLogDialog.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using namespace journey;

namespace {

// Whether the plug-in `file` takes the attributes file `path` as its own.
bool AttrFileOf(const char* file, const std::string& path) {
    HMODULE module = nullptr;
    PLC_DETAILS details{};
    if (!ReportModelResult(PlcDetailsList::LoadPlcByName(PluginName(file), &module, &details)))
        return false;
    auto matches =
        BindExport<PFN_IsAtrFileMatchingWithPLCDll>(module, "IsAtrFileMatchingWithPLCDll");
    const bool mine = fs::exists(path) && matches && matches(path.c_str());
    FreePluginLibrary(module);
    return mine;
}

// The PLC 1 that the project's tag file names.
std::string TagFilePlc(const std::string& project) {
    PlcDetailsList names;
    std::string name;
    if (ReportModelResult(names.LoadFromProject(project)))
        names.GetPlcName(name, 1);
    return name;
}

// The user's pick of maker and model in the start dialog's PLC picker: the picker selects
// both, then reports the pick.
void PickPlc(StartDialog* d, const std::string& plcName) {
    ASSERT_TRUE(d->m_pPlc1Picker->SelectPlcByName(plcName)) << plcName;
    QComboBox* models = d->m_pPlc1Picker->m_models;
    emit models->activated(models->currentIndex());
    EXPECT_EQ(d->m_strPlc1Selected, plcName);
}

} // namespace

class ChangePlcInStartDialog : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Answers, ChangePlcInStartDialog, ::testing::Values(IDYES, IDNO),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == IDYES ? "Yes" : "No";
                         });

TEST_P(ChangePlcInStartDialog, DogwoodToWillow) {
    const bool yes = GetParam() == IDYES;
    const std::string root = PrivateTempFolder() + "change-plc/";
    const std::string projects = root + "projects/";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(projects);
    theApp.SetSettingsFile(root + "settings.conf");

    // The user's Dogwood project: a coil RUN and a holding register LEVEL of its PLC 1, and
    // the internal tag COUNT that triggers message 1.
    SeedProject(projects + "Plant.lcm",
                {{"RUN", TAG_KIND_PLC1, DISCRETE, {1, 0, 0, 5, 255}},
                 {"LEVEL", TAG_KIND_PLC1, UNSIGNED_INT_16, {1, 3, 0, 12, 255}},
                 {"COUNT", TAG_KIND_INTERNAL, UNSIGNED_INT_16, {}}},
                3, "");
    theApp.OpenSettings()->setValue(SettingsKeys::kProjectFolder, QString::fromStdString(projects));
    const std::string packed = FileText(projects + "Plant.lcm");
    const std::string dogwood = PluginName("Dogwood");
    const std::string willow = PluginName("Willow");
    ASSERT_FALSE(dogwood.empty());
    ASSERT_FALSE(willow.empty());

    ScriptedPrompter prompter;
    prompter.Answer(GetParam());
    ModalScript script;
    std::string log;
    script.When<StartDialog>("start dialog", [&](StartDialog* d) {
        Pick(d->m_projectCombo, "Plant.lcm");
        ASSERT_EQ(d->m_nProjectState, PROJECT_CHOICE_EXISTING);
        EXPECT_EQ(d->m_strPlc1Name, dogwood);
        PickPlc(d, willow);
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{LoadFormattedString(
                                        IDS_PLC_NOT_COMPATIBLE_P01, dogwood, willow)});
        if (yes) {
            EXPECT_FALSE(d->isVisible());
            return;
        }
        // No: nothing has changed, and the dialog waits for the user.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->m_nMode, PROJECT_MODE_OFFLINE);
        EXPECT_TRUE(AttrFileOf("Dogwood", GetProjectFilePath(d->m_strWorkPath, PFK_ATR)));
        EXPECT_EQ(FileText(projects + "Plant.lcm"), packed);
        PickPlc(d, dogwood);
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    if (yes) {
        // The conversion's log: the two Dogwood addresses Willow refuses, in the tag list's
        // order.
        script.When<TagLogDialog>("tag conversion log", [&](TagLogDialog* d) {
            log = Child<QPlainTextEdit>(d, "m_strLog")->toPlainText().toStdString();
            log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
            Click(d, "1");
        });
    }

    // The program starts as main() starts it; a click ends the splash window.
    MainFrame* frame = StartLikeMain();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_bProjectOpen != 0; }, 20000))
        << "waiting for: " << script.Next() << "; messages: "
        << ::testing::PrintToString(prompter.Texts());
    EXPECT_TRUE(script.Done()) << script.Next();
    EXPECT_EQ(prompter.Count(), 1u) << ::testing::PrintToString(prompter.Texts());

    std::string plc1;
    theApp.SelectedPlcs().GetPlcName(plc1, 1);
    EXPECT_EQ(plc1, yes ? willow : dogwood);
    ASSERT_NE(SeededTag("RUN"), nullptr);
    ASSERT_NE(SeededTag("LEVEL"), nullptr);
    ASSERT_NE(SeededTag("COUNT"), nullptr);
    EXPECT_EQ(SeededTag("COUNT")->kind, TAG_KIND_INTERNAL);
    const std::string attr = GetProjectFilePath(g_strProjectPath, PFK_ATR);
    if (yes) {
        for (const char* name : {"RUN", "LEVEL"}) {
            EXPECT_EQ(SeededTag(name)->kind, TAG_KIND_INTERNAL) << name;
            EXPECT_EQ(SeededTag(name)->address, "") << name;
        }
        const std::string reason =
            LoadFormattedString(IDS_CONVERT_REASON) + ": " +
            LoadFormattedString(IDS_CONVERT_REASON_INVALID_E04) + ".  " +
            LoadFormattedString(IDS_CONVERT_MADE_INTERNAL);
        const std::string entries =
            "1 ) RUN  with address 1-00005  -- " + LoadFormattedString(IDS_CONVERT_UNABLE_E05) +
            "\n" + reason + "\n\n2 ) LEVEL  with address 1-400012  -- " +
            LoadFormattedString(IDS_CONVERT_UNABLE_E05) + "\n" + reason + "\n";
        EXPECT_EQ(log.rfind(LoadFormattedString(IDS_CONVERT_HEADER, dogwood, willow), 0), 0u)
            << log;
        EXPECT_NE(log.find(entries), std::string::npos) << log;
        EXPECT_TRUE(AttrFileOf("Willow", attr));
        EXPECT_EQ(TagFilePlc(g_strProjectPath), willow);
        EXPECT_TRUE(theApp.Project().Changes().TagsModified());
    } else {
        EXPECT_EQ(SeededTag("RUN")->kind, TAG_KIND_PLC1);
        EXPECT_EQ(SeededTag("RUN")->address, "1-00005");
        EXPECT_EQ(SeededTag("LEVEL")->kind, TAG_KIND_PLC1);
        EXPECT_EQ(SeededTag("LEVEL")->address, "1-400012");
        EXPECT_TRUE(AttrFileOf("Dogwood", attr));
        EXPECT_EQ(TagFilePlc(g_strProjectPath), dogwood);
        EXPECT_FALSE(theApp.Project().Changes().TagsModified());
        EXPECT_EQ(FileText(projects + "Plant.lcm"), packed);
    }

    // File > Save Project: the packed file holds what is open.
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());
    const std::string unpacked = root + "check/Plant.grq";
    fs::create_directories(root + "check");
    ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(projects + "Plant.lcm", unpacked));
    EXPECT_TRUE(AttrFileOf(yes ? "Willow" : "Dogwood", GetProjectFilePath(unpacked, PFK_ATR)));
    EXPECT_EQ(TagFilePlc(unpacked), yes ? willow : dogwood);

    // File > Exit: nothing is left to save, so the program ends without a question.
    prompter.Clear();
    EXPECT_EQ(RunProgramLoop(frame, ID_APP_EXIT), 0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    theApp.ExitInstance();
    delete frame;
}
