// ON-LINE editing as a user walks it: a new project of two messages is written to a simulated
// marquee with File > Transfer to Marquee; File > Open Project > "Edit Program ON-LINE" reads
// it back from the marquee; then an edited message is stored, a message deleted and a tag
// added through the Tag Database dialog, and the marquee holds each change at once.
#include "ProgramJourney.h"

#include "ScriptedPrompter.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <gtest/gtest.h>

using namespace journey;

TEST(OnlineJourney, AProgramReadFromTheMarqueeIsEditedOnLine) {
    Program p;
    ScriptedPrompter prompter;
    ModalScript script;
    NewOfflineProject(script, "Plant", "Dogwood");
    StartProgram(p, "online-journey");
    ASSERT_FALSE(HasFatalFailure());
    WaitForProject(script);
    ASSERT_FALSE(HasFatalFailure());

    // Two messages: ALPHA (its trigger tag RUN defined on the way) and BRAVO.
    const struct {
        const char* text;
        bool newTag;
    } messages[] = {{"ALPHA", true}, {"BRAVO", false}};
    for (const auto& m : messages) {
        MessageSheet* sheet = NewMessageSheet(p, script, prompter, "RUN", m.newTag);
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(TextEditor(sheet), m.text);
        Click(sheet, "IDOK");
        CloseSheet(sheet);
    }
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 2)
        << ::testing::PrintToString(prompter.Texts());

    // File > Save Project, then File > Transfer to Marquee.
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());
    InstallDriver(1);
    ASSERT_EQ(TransferToMarquee(p, script), "Operation complete - project written to the Marquee.");
    const PlcDetails* dogwood = theApp.SelectedPlcs().GetPlc(1);
    {
        const marqueesim::MarqueeState s = p.sim.State();
        EXPECT_EQ(s.info[marqueesim::INFO_PLC1_MAKER], dogwood->GetMfgCode());
        EXPECT_EQ(s.info[marqueesim::INFO_PLC1_MODEL], dogwood->GetModelCode());
        EXPECT_EQ(s.messages.size(), 2u);
    }

    // File > Open Project > "Edit Program ON-LINE": the read, then OK.
    std::string titleWhileChoosing;
    script.When<StartDialog>("start dialog: Edit Program ON-LINE", [&](StartDialog* d) {
        prompter.Answer(IDYES); // leave OFF-LINE for ON-LINE
        Click(d, "1173");
        EXPECT_EQ(d->m_nMode, PROJECT_MODE_ONLINE)
            << ::testing::PrintToString(prompter.Texts());
        titleWhileChoosing = p.frame->windowTitle().toStdString();
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
    });
    prompter.Clear();
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_OPEN_PROJECT)->trigger();
    WaitForProject(script);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(titleWhileChoosing.find("[ONLINE]"), std::string::npos) << titleWhileChoosing;
    EXPECT_NE(p.frame->windowTitle().toStdString().find(" - [ONLINE]"), std::string::npos);
    ASSERT_EQ(theApp.ProjectMode(), PROJECT_MODE_ONLINE);
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 2)
        << ::testing::PrintToString(prompter.Texts());
    EXPECT_EQ(theApp.Project().Messages().GetAt(0).activeLine.GetText(), "ALPHA\xFF");
    ASSERT_NE(TagNamed("RUN"), nullptr);

    // Message 1 edited to CHARLIE: Apply stores it on the marquee.
    MessageListView* list = Messages(p);
    MessageSheet* sheet = MessageSheetOfRow(p, 0);
    ASSERT_NE(sheet, nullptr);
    MessageTextEdit* editor = TextEditor(sheet);
    DeleteAllText(editor);
    QTest::keyClicks(editor, "CHARLIE");
    prompter.Clear();
    Click(sheet, "IDOK");
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    CloseSheet(sheet);
    const Message edited = theApp.Project().Messages().GetAt(0);
    EXPECT_EQ(edited.activeLine.GetText(), "CHARLIE\xFF");
    EXPECT_EQ(p.sim.State().messages.at(1), RecordOf(edited));

    // Message 2 deleted with the Delete key: gone from the marquee too.
    ClickRow(list, 1);
    ASSERT_EQ(list->NumberAt(1), 2);
    prompter.Clear();
    prompter.Answer(IDYES);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Do you want to delete selected message(s)?"});
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 1);
    EXPECT_EQ(p.sim.State().messages.count(2), 0u);
    EXPECT_EQ(p.sim.State().messages.count(1), 1u);

    // Setup > Tag Database: Add/Edit, an internal tag SPEED, Apply, Close, OK.
    RunTagDatabase(p, script, [](TagDatabaseDialog* d) {
        TagDetailsEntryDlg* details = NewTagWindow(d);
        ASSERT_NE(details, nullptr);
        Child<QLineEdit>(details, "m_TagName")->setText("SPEED");
        ChooseRadio(Child<QRadioButton>(details, "m_InternalTag"));
        Pick(Child<QComboBox>(details, "m_DataType"), "UNSIGNED_INT_16");
        Click(details, "m_ApplyChanges");
        Click(details, "IDCANCEL");
    });
    ASSERT_NE(TagNamed("SPEED"), nullptr) << ::testing::PrintToString(prompter.Texts());
    const std::vector<uint8_t> tags = MarqueeTagImage();
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(p.sim.State().images.at("tag database"), tags);

    // File > Exit; No to keeping a copy of the ON-LINE project.
    prompter.Clear();
    ExitProgram(p, prompter);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{LoadResString(IDS_SAVE_ONLINE_AS_COPY)});
}

// A project without tags (and without messages) written to the marquee is taken ON-LINE: the
// marquee holds no tag database, answers its read with an image of no record, and the
// ON-LINE project has no tag.
TEST(OnlineJourney, AProjectWithoutTagsIsTakenOnLine) {
    Program p;
    ScriptedPrompter prompter;
    ModalScript script;
    NewOfflineProject(script, "Bare", "Dogwood");
    StartProgram(p, "online-no-tags-journey");
    ASSERT_FALSE(HasFatalFailure());
    WaitForProject(script);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ProjectTags().empty());

    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());
    InstallDriver(1);
    ASSERT_EQ(TransferToMarquee(p, script), "Operation complete - project written to the Marquee.");
    ASSERT_EQ(p.sim.State().images.count("tag database"), 0u);

    OpenOnline(p, script, prompter);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(theApp.ProjectMode(), PROJECT_MODE_ONLINE)
        << ::testing::PrintToString(prompter.Texts());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{LoadFormattedString(
                                    IDS_CHANGE_MODE_ASK, LoadResString(IDS_MODE_OFFLINE),
                                    LoadResString(IDS_MODE_ONLINE))});
    EXPECT_TRUE(ProjectTags().empty());
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 0);

    prompter.Clear();
    ExitProgram(p, prompter);
}
