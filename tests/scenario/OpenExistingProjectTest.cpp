// A user's existing project, opened from the start dialog in each of its two forms (packed,
// ".lcm"; kept as separate files, ".grq"), its message edited through the message sheet,
// saved with File > Save Project, closed with File > Close Project and opened again with
// File > Open Project: the edit is there. The separate files are packed into a ".lcm" beside
// them on the first opening, and the originals go into the backup archive. A project saved
// while its list was sorted by a text column opens again with its messages in number order.
#include "AppGlobals.h"
#include "CommandAction.h"
#include "CommandIds.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "StartDialog.h"
#include "JourneyKit.h"
#include "Ledger.h"
#include "LineTextEncoder.h"
#include "MainFrame.h"
#include "MessageTextEdit.h"
#include "ProgramParts.h"
#include "ProjectSeed.h"
#include "ScriptedPrompter.h"
#include "SettingsKeys.h"
#include "Message.h"
#include "MessageSheet.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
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

// The line's bytes for green 2-inch characters.
std::string GreenLine(const std::string& text) {
    std::vector<LineTextPiece> pieces;
    for (char c : text)
        pieces.push_back({LineTextPiece::Char, uint8_t(c), {}, CHAR_SIZE_2IN, LED_GREEN, false});
    return EncodeLineText(pieces);
}

std::string FileText(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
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
    const std::string root = PrivateTempFolder() + "open-existing/";
    const std::string projects = root + "projects/";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(projects);
    theApp.SetSettingsFile(root + "settings.conf");

    // The user's project: message 1 "LEVEL", triggered by the internal tag RUN.
    const std::vector<SeedTag> tags = {{"RUN", TAG_KIND_INTERNAL, DISCRETE, {}}};
    std::map<std::string, std::string> originals;
    if (separate) {
        fs::create_directories(root + "seed/");
        SeedProject(root + "seed/Plant.lcm", tags, 1, GreenLine("LEVEL"));
        ASSERT_TRUE(CLedger::CreateProjectFilesFromSingleFileFormat(root + "seed/Plant.lcm",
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
    CMainFrame* frame = StartLikeMain();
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

    // The message sheet on message 1: " HIGH" typed at the end of its text; Add stores it.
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
    QTest::keyClicks(editor, " HIGH");
    Click(sheet, "IDOK");
    Click(sheet, "IDCANCEL");
    ASSERT_TRUE(QTest::qWaitFor([] { return TopLevel("MessageSheet") == nullptr; }, 5000));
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
    EXPECT_EQ(theApp.m_strSingleFilePath, projects + packed);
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
    const std::string root = PrivateTempFolder() + "open-sorted/";
    const std::string projects = root + "projects/";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(projects);
    theApp.SetSettingsFile(root + "settings.conf");
    std::vector<std::string> lines;
    for (const char* text : {"ECHO", "CHARLIE", "ALPHA", "DELTA", "BRAVO"})
        lines.push_back(GreenLine(text));
    SeedProject(projects + "Plant.lcm", {{"RUN", TAG_KIND_INTERNAL, DISCRETE, {}}}, 1, lines);
    theApp.OpenSettings()->setValue(SettingsKeys::kProjectFolder, QString::fromStdString(projects));

    ScriptedPrompter prompter;
    ModalScript script;
    OpenFromStartDialog(script, "Plant.lcm");
    CMainFrame* frame = StartLikeMain();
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
