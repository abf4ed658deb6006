// One folder, "Документы/Projet été 漢字", and every road by which a path of it meets Qt: the
// folder a window lists or a file dialog opens in, the file it answers, and the text the user
// reads (a box, a title, a printed page, a message).

#include "ShellFixture.h"

#include "AppGlobals.h"
#include "Codepage.h"
#include "DownloadProgressDlg.h"
#include "ExchangeFileDialog.h"
#include "FileErrors.h"
#include "FirmwareUpgradeDlg.h"
#include "PrintLayout.h"
#include "StartDialog.h"
#include "RecordingSurface.h"
#include "SelectPLC.h"
#include "TagLogDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

const std::string kFolder = "Документы/Projet été 漢字/";
const std::string kProject = "Usine 漢字.lcm";

// What a road showed: the folder it listed or opened in, the file it answered with (both as
// the file system's bytes) and the text the user read.
struct Seen {
    std::string folder;
    std::string file;
    QString shown;
};

// Answers the file dialog that opens while it lives: notes the folder it opened in, then
// picks `pick` (a file name in that folder) or cancels when `pick` is empty. A dialog that is
// not ready for the answer yet gets it again at the next tick.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(QString pick) : m_pick(std::move(pick)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            if (m_folder.empty())
                m_folder = PathFromQString(dialog->directory().absolutePath()) + "/";
            if (m_pick.isEmpty()) {
                dialog->reject();
                return;
            }
            // The name box, as a user types into it: selecting a file leaves the box as it is
            // while it has the focus.
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(m_pick);
            else
                dialog->selectFile(m_pick);
            static_cast<QDialog*>(dialog)->accept();
        });
        m_timer.start(10);
    }
    const std::string& Folder() const { return m_folder; }

private:
    QString m_pick;
    QTimer m_timer;
    std::string m_folder;
};

// The log window with its file question reachable.
struct LogWindow : TagLogDialog {
    using TagLogDialog::AskFileName;
    using TagLogDialog::TagLogDialog;
};

class NonLatinPathsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_folder = m_root + kFolder;
        fs::create_directories(m_folder);
        g_strProjectFolder = m_folder;
        m_savedQuit = StartDialog::QuitHook();
        StartDialog::QuitHook() = [] {};
        theApp.SetSingleFileMode(true);
    }
    void TearDown() override {
        StartDialog::QuitHook() = m_savedQuit;
        ShellTest::TearDown();
    }

    std::string m_folder;
    std::function<void()> m_savedQuit;
};

struct Road {
    const char* name;
    bool project;           // the road needs the project open
    std::string file;       // the file it must answer with, in the folder ("" none)
    bool listsFolder;       // it must list or open in the folder
    bool showsPath;         // the text shown must hold the folder's name as it is
    std::function<Seen(const std::string& folder)> take;
};

std::vector<Road> Roads() {
    return {
        {"start dialog: the project list and the location box", false, kProject, true, true,
         [](const std::string& folder) {
             LinkSettings link;
             StartDialog dlg(theApp.Project(), link);
             Seen seen;
             seen.folder = PathFromQString(dlg.m_location->text());
             for (int i = 0; i < dlg.m_projectCombo->count(); ++i)
                 if (dlg.m_projectCombo->itemText(i).endsWith(".lcm"))
                     seen.file = folder + PathFromQString(dlg.m_projectCombo->itemText(i));
             // Choosing it from the list makes it the project to open.
             dlg.m_projectCombo->setCurrentIndex(dlg.m_projectCombo->findText(
                 QString::fromUtf8(kProject.c_str())));
             dlg.OnProjectComboCloseUp();
             EXPECT_EQ(dlg.m_strChosenPath, folder + kProject);
             seen.shown = dlg.m_location->text();
             return seen;
         }},
        {"main window title", true, "", false, true,
         [](const std::string&) { return Seen{{}, {}, ToQString(theApp.WindowTitle())}; }},
        {"export and import file dialogs open in the project's folder", true, "", true, false,
         [](const std::string&) {
             Seen seen;
             ScopedExchangeFileHook hook([&seen](const EXCHANGE_FILE_REQUEST& r) {
                 seen.folder = PathFromQString(r.folder) + "/";
                 return QString();
             });
             AskExchangeFileName(nullptr, {});
             return seen;
         }},
        {"log window: Save opens in the project's folder and writes the file", true,
         "journal 漢字.txt", true, false,
         [](const std::string& folder) {
             LogWindow log("a line");
             FileDialogAnswer answer("journal 漢字.txt");
             const QString chosen = log.AskFileName();
             EXPECT_TRUE(log.SaveTo(PathFromQString(chosen)));
             std::string written;
             EXPECT_TRUE(ReadWholeFile(folder + "journal 漢字.txt", written));
             return Seen{answer.Folder(), PathFromQString(chosen), {}};
         }},
        {"a file error names the path as it is", false, "", false, true,
         [](const std::string& folder) {
             ScriptedPrompter prompts;
             ReportFileError(folder + "absent/x.lcm", ENOENT);
             return Seen{{}, {}, prompts.Count() ? ToQString(prompts.Last().text) : QString()};
         }},
        {"Select PLC: the map file dialog and its box", false, "plan 漢字.map", true, false,
         [](const std::string& folder) {
             std::ofstream(folder + "plan 漢字.map") << "x";
             FileDialogAnswer answer("plan 漢字.map");
             const std::string file = BrowseMapFile(nullptr);
             return Seen{answer.Folder(), file, {}};
         }},
        {"firmware upgrade: the file dialog and the path box", false, "exec 漢字.hex", true, true,
         [](const std::string& folder) {
             std::ofstream(folder + "exec 漢字.hex") << ":00000001FF\n";
             const std::string saved = g_strFirmwareFolder;
             g_strFirmwareFolder = folder;
             LinkSettings link;
             FirmwareUpgradeDialog dlg(link);
             dlg.OnInitDialog();
             FileDialogAnswer answer("exec 漢字.hex");
             dlg.OnBrowse();
             g_strFirmwareFolder = saved;
             return Seen{answer.Folder(), dlg.m_strPath, dlg.m_pathEdit->text()};
         }},
        {"read from marquee: Browse saves into the folder chosen", false, "Lu 漢字.grq", true, false,
         [](const std::string& folder) {
             LinkSettings link;
             DownloadProgressDlg dlg(link);
             dlg.m_strFolder = folder;
             FileDialogAnswer answer("Lu 漢字.grq");
             dlg.OnBrowse();
             return Seen{answer.Folder(), dlg.m_strFolder + PathFromQString(dlg.m_name->text()),
                         {}};
         }},
        {"printed report: page header and Project Name", true, "", false, true,
         [](const std::string& folder) {
             RecordingDevice device(827, 1169);
             PrintLayout engine(theApp.Project(), RecordOn(&device));
             EXPECT_TRUE(engine.BeginDocument());
             engine.PrintMessages(true, 0, 0);
             engine.EndDocument();
             const QString path = QString::fromUtf8((folder + kProject).c_str());
             EXPECT_FALSE(device.pages.empty());
             if (device.pages.empty())
                 return Seen{};
             // The engine draws a text in runs of one script each: the page's texts are read
             // in the order they were drawn.
             QString page;
             for (const DrawnText& t : device.pages[0].texts)
                 page += t.text;
             EXPECT_TRUE(page.contains("Project Name:  " + path)) << "the Project Name line";
             EXPECT_EQ(page.count(path), 2) << "the page header and the Project Name line";
             return Seen{{}, {}, page};
         }},
    };
}

} // namespace

TEST_F(NonLatinPathsTest, EveryRoadKeepsTheFolderTheFileAndTheTextShown) {
    // The project is made in the folder, as the start dialog makes a new one.
    ASSERT_TRUE(Open(m_folder + kProject));
    {
        ScriptedPrompter quiet;
        quiet.Answer(IDNO);
        ASSERT_TRUE(theApp.CloseProject());
    }
    ASSERT_TRUE(fs::exists(m_folder + kProject));
    const QString name = QString::fromUtf8("Projet été 漢字");
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        if (road.project && !g_bProjectOpen) {
            ASSERT_TRUE(Open(m_folder + kProject));
        }
        if (!road.project && g_bProjectOpen) {
            ScriptedPrompter quiet;
            quiet.Answer(IDNO);
            ASSERT_TRUE(theApp.CloseProject());
        }
        g_strProjectFolder = m_folder;
        const Seen seen = road.take(m_folder);
        if (road.listsFolder) {
            EXPECT_EQ(seen.folder, m_folder);
        }
        if (!road.file.empty()) {
            EXPECT_EQ(seen.file, m_folder + road.file);
        }
        if (road.showsPath) {
            EXPECT_TRUE(seen.shown.contains(name)) << seen.shown.toStdString();
            EXPECT_TRUE(seen.shown.contains(QString::fromUtf8("Документы")));
        }
    }
}

// The 8-bit form of a path in a message: plain in the code page when it fits, marked when it
// does not, and back to its own characters in Qt either way, around text of the code page.
TEST(PathText, PathsInMessagesComeBackAsTheyAre) {
    const struct {
        const char* path;
        bool fitsCodePage;
    } cases[] = {
        {"/home/user/Plant.lcm", true},
        {"/home/user/Projet été/Plant.lcm", true},
        {"/home/user/Документы/Projet été 漢字/Plant.lcm", false},
        {"/home/user/\xF0\x9F\x93\x81 folder/Plant.lcm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string text = "Caf\xE9 \x80 " + PathToText(c.path) + " \xE9t\xE9.";
        EXPECT_EQ(ToQString(text),
                  QString::fromUtf8("Café € ") + QString::fromUtf8(c.path) +
                      QString::fromUtf8(" été."));
        EXPECT_EQ(FromQString(ToQString(PathToText(c.path))) == PathToText(c.path),
                  c.fitsCodePage);
    }
    // Bytes that are no UTF-8 are shown with the replacement mark, never cut the message short.
    EXPECT_EQ(ToQString("[" + PathToText("/tmp/\xFF\xFE.lcm") + "]"),
              QString::fromUtf8("[/tmp/\xEF\xBF\xBD\xEF\xBF\xBD.lcm]"));
    EXPECT_EQ(PathFromQString(PathToQString("/tmp/Документы")), "/tmp/Документы");
}

// A project opened through a symbolic link (a project kept elsewhere, linked into the
// Documents folder) is saved into the file the link names: the link stays a link and the file
// gets the new bytes, and no temporary stays beside either.
TEST_F(NonLatinPathsTest, SavingAProjectThroughALinkKeepsTheLink) {
    const std::string real = m_folder + "réel/" + kProject;
    fs::create_directories(m_folder + "réel");
    ASSERT_TRUE(Open(real));
    {
        ScriptedPrompter quiet;
        quiet.Answer(IDNO);
        ASSERT_TRUE(theApp.CloseProject());
    }
    std::string before;
    ASSERT_TRUE(ReadWholeFile(real, before));
    const std::string link = m_folder + "lien 漢字.lcm";
    fs::create_symlink("réel/" + kProject, link);

    ASSERT_TRUE(Open(link));
    theApp.Project().Messages().Add(TestMessage(7));
    theApp.Project().Changes().SetMessagesModified();
    ASSERT_TRUE(theApp.SaveProject());
    {
        ScriptedPrompter quiet;
        quiet.Answer(IDNO);
        ASSERT_TRUE(theApp.CloseProject());
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link).string(), "réel/" + kProject);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(real, after));
    EXPECT_NE(after, before) << "the linked file has the new bytes";
    ASSERT_TRUE(Open(real));
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 1);
    for (const char* folder : {"", "réel/"})
        for (const auto& e : fs::directory_iterator(m_folder + folder))
            // The open project's own lock stands beside it; nothing else is left.
            EXPECT_FALSE(e.is_regular_file() && e.path().extension() != ".lock" &&
                         e.path().filename().string().find(".lcm.") != std::string::npos)
                << e.path();
}
