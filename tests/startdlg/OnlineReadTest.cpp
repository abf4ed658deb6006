// The ON-LINE button of the start dialog against the simulated marquee: the marquee's program
// is read into the temporary project "ONLINE" and the project fields are locked.

#include "StartDialog.h"
#include "TagDatabase.h"
#include "ModelMessages.h"

#include "ProjectCommFixture.h"

#include "ShellStrings.h"
#include "StringTable.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QPushButton>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Records(MessageList& list) {
    std::vector<std::string> records;
    for (int i = 0; i < list.GetCount(); ++i)
        records.push_back(list.GetAt(i).BuildRecord(false, ProjectTags()));
    return records;
}

class OnlineStartTest : public ProjectCommTest {
protected:
    void SetUp() override {
        ProjectCommTest::SetUp();
        m_oldTemp = g_strTempFolder;
        m_oldFolder = g_strProjectFolder;
        g_strTempFolder = m_root + "tmp/";
        g_strProjectFolder = m_root;
        fs::create_directories(g_strTempFolder);
        theApp.SetSettingsFile(m_root + "settings.conf");
        m_savedQuit = StartDialog::QuitHook();
        StartDialog::QuitHook() = [] {};
        theApp.SetSingleFileMode(true);
    }
    void TearDown() override {
        StartDialog::QuitHook() = m_savedQuit;
        theApp.SelectedPlcs().RemoveAllPlcs();
        theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
        theApp.SetSingleFileMode(true);
        g_strTempFolder = m_oldTemp;
        g_strProjectFolder = m_oldFolder;
        ProjectCommTest::TearDown();
    }

    // The sample project on the marquee, then forgotten here.
    void PutSampleOnTheMarquee(bool protectedProject) {
        BuildSampleProject();
        if (protectedProject) {
            ProjectAttributes attributes;
            ASSERT_TRUE(ReportModelResult(attributes.ReadFile(g_strProjectPath)));
            attributes.m_bProtected = 1;
            ASSERT_TRUE(ReportModelResult(attributes.WriteFile(g_strProjectPath)));
        }
        m_messages = Records(project.messages);
        WriteSampleProject();
        DeleteAllTags(ProjectTags());
        project.messages.RemoveAll();
        project.powerUpMessages.RemoveAll();
        m_prompter.Clear();
    }

    std::string Online(const char* ext) const { return g_strTempFolder + "ONLINE" + ext; }

    std::vector<std::string> m_messages;
    std::string m_oldTemp, m_oldFolder;
    std::function<void()> m_savedQuit;
};

} // namespace

TEST_F(OnlineStartTest, ReadsTheMarqueesProgramAndLocksTheChoice) {
    PutSampleOnTheMarquee(false);
    StartDialog dlg(theApp.Project(), linkSettings);
    ASSERT_EQ(dlg.m_nMode, PROJECT_MODE_OFFLINE);
    m_prompter.Answer(IDYES);
    dlg.OnOnLine();
    ASSERT_EQ(m_prompter.Texts(),
              std::vector<std::string>{LoadFormattedString(
                  IDS_CHANGE_MODE_ASK, LoadResString(IDS_MODE_OFFLINE),
                  LoadResString(IDS_MODE_ONLINE))});
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_ONLINE);
    EXPECT_EQ(theApp.ProjectMode(), PROJECT_MODE_ONLINE);
    EXPECT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_EXISTING);
    EXPECT_EQ(dlg.m_strChosenPath, Online(".grq"));
    // The read-back files are now the plain project ONLINE.
    for (const char* ext : {".grq", ".atr", ".ats", ".mtd", ".mad", ".mmd", ".mpo", ".$tr"})
        EXPECT_TRUE(fs::exists(Online(ext))) << ext;
    for (const char* ext : {".$mq", ".$ap", ".$lr", ".$md"})
        EXPECT_FALSE(fs::exists(Online(ext))) << ext;
    EXPECT_EQ(Records(project.messages), m_messages);
    EXPECT_EQ(dlg.m_strPlc1Name, m_plcs->GetPlc(1)->GetPlcName());
    EXPECT_EQ(dlg.m_strPlc2Name, m_plcs->GetPlc(2)->GetPlcName());
    // The choice is locked.
    for (QWidget* w : std::initializer_list<QWidget*>{
             dlg.m_projectCombo, dlg.m_browse, dlg.m_clear, dlg.m_mapBrowse,
             dlg.m_pPlc1Picker->m_models, dlg.m_pPlc1Picker->m_manufacturers})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(dlg.m_ok->isEnabled());

    // ON-LINE again only says so.
    m_prompter.Clear();
    dlg.OnOnLine();
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{LoadResString(IDS_ALREADY_IN_MODE)});

    dlg.OnOkButton();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    StartDialogResult r;
    dlg.FillResult(r);
    EXPECT_EQ(r.m_nMode, PROJECT_MODE_ONLINE);
    EXPECT_EQ(r.m_nProjectState, PROJECT_CHOICE_EXISTING);
    EXPECT_EQ(r.m_strChosenPath, Online(".grq"));
    EXPECT_TRUE(theApp.SingleFilePath().empty());

    // The application opens the read project for ON-LINE work.
    m_prompter.Clear();
    ASSERT_TRUE(theApp.OpenStartChoice(r));
    EXPECT_TRUE(g_bProjectOpen);
    EXPECT_EQ(g_strProjectPath, Online(".grq"));
    EXPECT_EQ(Records(theApp.Project().Messages()), m_messages);
    m_prompter.Answer(IDNO); // no copy of the ON-LINE project
    theApp.CloseProject();
}

TEST_F(OnlineStartTest, ProtectedProgramOrFailedReadEndInNoAction) {
    PutSampleOnTheMarquee(true);
    StartDialog dlg(theApp.Project(), linkSettings);
    dlg.OnClear(); // no action: ON-LINE asks nothing
    dlg.OnOnLine();
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{LoadResString(IDS_DOWNLOADED_PROTECTED)});
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
    EXPECT_EQ(theApp.ProjectMode(), PROJECT_MODE_NONE);
    EXPECT_TRUE(dlg.m_strChosenPath.empty());

    // A marquee that does not answer: the read fails with its own message, no action.
    sim.Stop();
    m_prompter.Clear();
    dlg.OnOnLine();
    EXPECT_GE(m_prompter.Count(), 1u);
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
    EXPECT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_NONE);
}

// Every failed ON-LINE read tells the step it failed at, after that step's own message; a
// reply that is no whole message record is one of them.
TEST_F(OnlineStartTest, AFailedReadTellsItsStep) {
    PutSampleOnTheMarquee(false);
    const std::string badLength =
        "Error C32: Incorrect Communication Packet  (Incorrect message length).";
    const std::string failedAt = "Error C56: Error reading project from Marquee.\nThe step that "
                                 "failed: ";
    struct Case {
        const char* what;
        int code;
        std::vector<uint8_t> reply;
        std::vector<std::string> texts;
    } cases[] = {
        {"a message that is no record", 49, {1, 2, 3, 4, 5, 6, 7},
         {badLength, failedAt + "Reading Messages"}},
        {"a message list that is no list", 53, {7}, {badLength, failedAt + "Reading Messages"}},
        {"a tag image that is cut", 98, {1, 0, 0},
         {"Error C23:  Unable to read tags from the Marquee.", failedAt + "Reading tag database"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartDialog dlg(theApp.Project(), linkSettings);
        dlg.OnClear();
        sim.InjectFault(1, marqueesim::SimFault::Reply(c.code, c.reply));
        m_prompter.Clear();
        dlg.OnOnLine();
        EXPECT_EQ(m_prompter.Texts(), c.texts);
        EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_NONE);
        EXPECT_TRUE(dlg.m_strChosenPath.empty());
    }
}

// A marquee given a program without tags holds no tag database; its answer to the tag read
// is an image of no record, and the program is taken ON-LINE with no tag. (Its messages are
// gone too: the sample's messages name tags.)
TEST_F(OnlineStartTest, AProgramWithoutTagsGoesOnline) {
    PutSampleOnTheMarquee(false);
    sim.WithState([](marqueesim::MarqueeState& s) {
        s.images.erase("tag database");
        s.images.erase("tag initial values");
        s.messages.clear();
    });
    StartDialog dlg(theApp.Project(), linkSettings);
    dlg.OnClear();
    dlg.OnOnLine();
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{});
    EXPECT_EQ(dlg.m_nMode, PROJECT_MODE_ONLINE);
    EXPECT_EQ(dlg.m_strChosenPath, Online(".grq"));
    EXPECT_TRUE(ProjectTags().empty());
}
