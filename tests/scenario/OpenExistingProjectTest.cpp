// A user's existing project, opened from the start dialog in each of its two forms (packed,
// ".lcm"; kept as separate files, ".grq"), its message edited through the message sheet,
// saved with File > Save Project, closed with File > Close Project and opened again with
// File > Open Project: the edit is there. The separate files are packed into a ".lcm" beside
// them on the first opening, and the originals go into the backup archive. A project saved
// while its list was sorted by a text column opens again with its messages in number order.
// A project that another copy of the program has open opens read-only and is never saved over.
#include "AppGlobals.h"
#include "TestSupport.h"
#include "CommandAction.h"
#include "CommandIds.h"
#include "FileUtil.h"
#include "Codepage.h"
#include "LumicadeApp.h"
#include "StartDialog.h"
#include "JourneyKit.h"
#include "Ledger.h"
#include "LineTextEncoder.h"
#include "MainFrame.h"
#include "MessageTextEdit.h"
#include "ProgramParts.h"
#include "ProjectSeed.h"
#include "ProjectLock.h"
#include "LockHolderProcess.h"
#include "ScriptedPrompter.h"
#include "SettingsKeys.h"
#include "StringTable.h"
#include "ShellStrings.h"
#include "Message.h"
#include "MessageSheet.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace journey;

namespace {

// A fresh folder `name` of the journey, with an empty "projects/" folder and the settings
// file of the run; its path, with '/'.
std::string FreshJourneyFolder(const std::string& name) {
    const std::string root = PrivateTempFolder() + name + "/";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root + "projects/");
    theApp.SetSettingsFile(root + "settings.conf");
    return root;
}

// The line's bytes for green 2-inch characters.
std::string GreenLine(const std::string& text) {
    std::vector<LineTextPiece> pieces;
    for (char c : text)
        pieces.push_back({LineTextPiece::Char, uint8_t(c), {}, CHAR_SIZE_2IN, LED_GREEN, false});
    return EncodeLineText(pieces);
}

// The start dialog: the user picks `name` from the project list and presses OK.
void OpenFromStartDialog(ModalScript& script, const char* name) {
    script.When<StartDialog>(std::string("start dialog for ") + name, [name](StartDialog* d) {
        EXPECT_EQ(d->m_nMode, PROJECT_MODE_OFFLINE);
        Pick(d->m_projectCombo, name);
        EXPECT_EQ(d->m_nProjectState, PROJECT_CHOICE_EXISTING);
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
        if (d->isVisible()) {
            ADD_FAILURE() << "the start dialog stayed open";
            d->OnExit();
        }
    });
}

// The message sheet on message 1 of the main list: `typed` at the end of its text; Add stores
// it, Cancel closes the sheet.
void TypeAtTheEndOfMessageOne(MainFrame* frame, const char* typed) {
    auto* list = Child<QAbstractItemView>(frame, "1000");
    ASSERT_NE(list, nullptr);
    const QModelIndex first = list->model()->index(0, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    frame->UpdateCommandUI();
    Click(frame, "1001");
    auto* sheet = dynamic_cast<MessageSheet*>(TopLevel("MessageSheet"));
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    auto* tabs = Child<QTabWidget>(sheet, "m_Tabs");
    tabs->setCurrentIndex(1);
    auto* editor = Child<MessageTextEdit>(tabs->widget(1), "m_Editor");
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, typed);
    Click(sheet, "IDOK");
    Click(sheet, "IDCANCEL");
    ASSERT_TRUE(QTest::qWaitFor([] { return TopLevel("MessageSheet") == nullptr; }, 5000));
}

// The active line of message 1 of a packed project.
std::string PackedFirstLine(const std::string& lcm, const std::string& folder) {
    fs::create_directories(folder);
    const std::string project = folder + "p.lcm";
    EXPECT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(lcm, project));
    MessageList list;
    EXPECT_TRUE(list.Load(project, false).Messages().empty());
    return list.GetCount() > 0 ? list.GetAt(0).activeLine.GetText() : std::string();
}

// A click on the list's column header, as a user sorts by that column.
void ClickHeader(QTableView* list, int column) {
    QHeaderView* header = list->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// The message numbers of the list's rows, top down.
std::vector<int> RowNumbers(const QTableView* list) {
    std::vector<int> numbers;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        numbers.push_back(list->model()->index(row, 0).data().toInt());
    return numbers;
}

} // namespace

class OpenExistingProject : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Forms, OpenExistingProject, ::testing::Values(".lcm", ".grq"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

TEST_P(OpenExistingProject, EditedMessageIsThereAfterSaveCloseAndReopen) {
    const bool separate = std::string(GetParam()) == ".grq";
    const std::string root = FreshJourneyFolder("open-existing");
    const std::string projects = root + "projects/";

    // The user's project: message 1 "LEVEL", triggered by the internal tag RUN.
    const std::vector<SeedTag> tags = {{"RUN", TAG_KIND_INTERNAL, DISCRETE, {}}};
    std::map<std::string, std::string> originals;
    if (separate) {
        fs::create_directories(root + "seed/");
        SeedProject(root + "seed/Plant.lcm", tags, 1, GreenLine("LEVEL"));
        ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(root + "seed/Plant.lcm",
                                                                    projects + "old.grq"));
        for (const auto& e : fs::directory_iterator(projects))
            originals[e.path().filename().string()] = FileText(e.path().string());
    } else {
        SeedProject(projects + "Plant.lcm", tags, 1, GreenLine("LEVEL"));
    }
    // The folder the user keeps projects in (closing the seeded project wrote settings).
    theApp.OpenSettings()->setValue(SettingsKeys::kProjectFolder, QString::fromStdString(projects));
    const char* chosen = separate ? "old.grq" : "Plant.lcm";
    const char* packed = separate ? "old.lcm" : "Plant.lcm";

    ScriptedPrompter prompter;
    ModalScript script;
    OpenFromStartDialog(script, chosen);

    // The program starts as main() starts it; a click ends the splash window.
    MainFrame* frame = StartLikeMain();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_bProjectOpen != 0; }, 20000))
        << "waiting for: " << script.Next() << "; messages: "
        << ::testing::PrintToString(prompter.Texts());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 1);
    EXPECT_EQ(theApp.Project().Messages().GetAt(0).activeLine.GetText(), GreenLine("LEVEL"));
    // The project is edited in its working copy in the temporary folder.
    EXPECT_EQ(fs::path(g_strProjectPath).parent_path(), fs::path(g_strTempFolder).parent_path());

    if (separate) {
        // Packed beside the originals, which went into the backup archive.
        EXPECT_TRUE(fs::exists(projects + "old.lcm"));
        for (const auto& [name, bytes] : originals)
            EXPECT_FALSE(fs::exists(projects + name)) << name;
        std::string archive;
        for (const auto& e : fs::directory_iterator(g_strTempFolder))
            if (e.path().filename().string().rfind("~old", 0) == 0)
                archive = FileText(e.path().string());
        ASSERT_FALSE(archive.empty()) << "no backup archive in " << g_strTempFolder;
        for (const auto& [name, bytes] : originals)
            EXPECT_NE(archive.find(name), std::string::npos) << name;
    }

    ASSERT_NO_FATAL_FAILURE(TypeAtTheEndOfMessageOne(frame, " HIGH"));
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 1);
    const std::string edited = theApp.Project().Messages().GetAt(0).activeLine.GetText();
    EXPECT_EQ(edited, GreenLine("LEVEL HIGH"));

    // File > Save Project, File > Close Project (nothing left to ask), File > Open Project.
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_CLOSE_PROJECT)->trigger();
    ASSERT_FALSE(g_bProjectOpen);
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 0);
    OpenFromStartDialog(script, packed);
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_OPEN_PROJECT)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_EQ(theApp.SingleFilePath(), projects + packed);
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 1);
    EXPECT_EQ(theApp.Project().Messages().GetAt(0).activeLine.GetText(), edited);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});

    // File > Exit: nothing is left to save, so the program ends without a question.
    EXPECT_EQ(RunProgramLoop(frame, ID_APP_EXIT), 0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    theApp.ExitInstance();
    delete frame;
}

// The messages sorted by their Active Text column are saved in that order. With the list sorted
// by number again (a sort is no change to save), the project is closed and opened from the
// start dialog: the file's records, in text order, come back whole and in number order, and
// nothing is asked or told.
TEST(OpenExistingProjectSorted, ListSavedInTextOrderOpensInNumberOrder) {
    const std::string root = FreshJourneyFolder("open-sorted");
    const std::string projects = root + "projects/";
    std::vector<std::string> lines;
    for (const char* text : {"ECHO", "CHARLIE", "ALPHA", "DELTA", "BRAVO"})
        lines.push_back(GreenLine(text));
    SeedProject(projects + "Plant.lcm", {{"RUN", TAG_KIND_INTERNAL, DISCRETE, {}}}, 1, lines);
    theApp.OpenSettings()->setValue(SettingsKeys::kProjectFolder, QString::fromStdString(projects));

    ScriptedPrompter prompter;
    ModalScript script;
    OpenFromStartDialog(script, "Plant.lcm");
    MainFrame* frame = StartLikeMain();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_bProjectOpen != 0; }, 20000))
        << "waiting for: " << script.Next() << "; messages: "
        << ::testing::PrintToString(prompter.Texts());
    auto* list = Child<QTableView>(frame, "1000");
    ASSERT_NE(list, nullptr);
    const std::vector<int> byNumber = {1, 2, 3, 4, 5};
    EXPECT_EQ(RowNumbers(list), byNumber);

    // Sorted by Active Text and saved: the message file holds the records in that order.
    ClickHeader(list, 2);
    const std::vector<int> byText = {3, 5, 2, 4, 1};
    EXPECT_EQ(RowNumbers(list), byText);
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());
    {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(GetProjectFilePath(g_strProjectPath, PFK_MAD), bytes));
        std::vector<int> order;
        Message record;
        for (size_t pos = 0, used = 1; pos < bytes.size() && used > 0; pos += used) {
            used = record.ReadRecord(std::string_view(bytes).substr(pos));
            ASSERT_GT(used, 0u) << "a damaged record at " << pos;
            order.push_back(record.number);
        }
        EXPECT_EQ(order, byText);
    }

    // Sorted by number again, closed and opened.
    ClickHeader(list, 0);
    EXPECT_EQ(RowNumbers(list), byNumber);
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_CLOSE_PROJECT)->trigger();
    ASSERT_FALSE(g_bProjectOpen);
    OpenFromStartDialog(script, "Plant.lcm");
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_OPEN_PROJECT)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_EQ(RowNumbers(list), byNumber);
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(theApp.Project().Messages().GetAt(i).activeLine.GetText(), lines[size_t(i)]) << i;
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});

    EXPECT_EQ(RunProgramLoop(frame, ID_APP_EXIT), 0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    theApp.ExitInstance();
    delete frame;
}

// Two copies of the program on one project. Another copy (a process of its own) has the
// user's project open; the user opens it from the start dialog and is told so, opens it
// read-only, edits a message through the message sheet, and File > Save Project says that the
// project is not saved over. File > Copy Project As keeps the edit in another project; File >
// Close Project offers that copy once more and leaves the project as the other copy has it.
// Once the other copy has let go, File > Open Project opens the project as usual.
TEST(ProjectOpenElsewhere, OpensReadOnlyAndKeepsTheEditOnlyInACopy) {
    const std::string root = FreshJourneyFolder("open-elsewhere");
    const std::string projects = root + "projects/";
    const std::string lcm = projects + "Plant.lcm";
    SeedProject(lcm, {{"RUN", TAG_KIND_INTERNAL, DISCRETE, {}}}, 1, {GreenLine("LEVEL")});
    theApp.OpenSettings()->setValue(SettingsKeys::kProjectFolder, QString::fromStdString(projects));
    const std::string packed = FileText(lcm);

    LockHolderProcess otherCopy(ProjectLock::LockPath(lcm));
    ASSERT_TRUE(otherCopy.Holds());
    const std::string question =
        LoadFormattedString(IDS_PROJECT_OPEN_ELSEWHERE, PathToText(lcm), int(otherCopy.Pid()),
                            QSysInfo::machineHostName().toStdString());

    ScriptedPrompter prompter;
    prompter.Answer(IDYES); // open it read-only
    ModalScript script;
    OpenFromStartDialog(script, "Plant.lcm");
    MainFrame* frame = StartLikeMain();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_bProjectOpen != 0; }, 20000))
        << "waiting for: " << script.Next() << "; messages: "
        << ::testing::PrintToString(prompter.Texts());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{question});
    EXPECT_TRUE(frame->windowTitle().endsWith("[" + QString::fromStdString(lcm) + "] (Read-Only)"))
        << frame->windowTitle().toStdString();

    ASSERT_NO_FATAL_FAILURE(TypeAtTheEndOfMessageOne(frame, " HIGH"));
    const std::string edited = GreenLine("LEVEL HIGH");
    ASSERT_EQ(theApp.Project().Messages().GetAt(0).activeLine.GetText(), edited);

    // File > Save Project: told, and the project file stays as the other copy has it.
    prompter.Clear();
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_SAVE_PROJECT)->trigger();
    EXPECT_FALSE(theApp.LastSaveSucceeded());
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{LoadFormattedString(IDS_PROJECT_READ_ONLY_SAVE, PathToText(lcm))});
    EXPECT_EQ(FileText(lcm), packed);

    // File > Copy Project As: the edit goes into the copy.
    const std::string copy = projects + "Mine.lcm";
    theApp.SetSaveFileChooser([&](const std::string&) { return copy; });
    prompter.Clear();
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_COPY_PROJECT_AS)->trigger();
    theApp.SetSaveFileChooser(nullptr);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    EXPECT_EQ(PackedFirstLine(copy, root + "copy/"), edited);

    // File > Close Project offers the copy once more; No closes, the project is as it was.
    prompter.Clear();
    prompter.Answer(IDNO);
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_CLOSE_PROJECT)->trigger();
    ASSERT_FALSE(g_bProjectOpen);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{LoadResString(IDS_SAVE_ONLINE_AS_COPY)});
    EXPECT_EQ(FileText(lcm), packed);

    // The other copy closes the project; File > Open Project opens it as usual.
    otherCopy.Release();
    prompter.Clear();
    OpenFromStartDialog(script, "Plant.lcm");
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_OPEN_PROJECT)->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_FALSE(theApp.IsProjectReadOnly());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    EXPECT_EQ(PackedFirstLine(lcm, root + "again/"), GreenLine("LEVEL"));

    EXPECT_EQ(RunProgramLoop(frame, ID_APP_EXIT), 0);
    theApp.ExitInstance();
    delete frame;
}
