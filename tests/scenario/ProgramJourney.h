// The program started for a journey as a user has it: a folder of the journey's own holds the
// user's settings, the projects and the installation's marquee-side PLC drivers; the settings
// point the LocalHost link (Ethernet to 127.0.0.1 when another program holds the LocalHost
// port) at a simulated marquee the journey starts; the program starts as main() starts it and
// opens its start dialog when the splash window is clicked. Also the user's acts that several
// journeys share: a new OFF-LINE project, a message added through the message sheet, a tag
// added through the Tag Database dialog, File > Transfer to Marquee.
#pragma once

#include "JourneyKit.h"
#include "TagDatabase.h"

#include "AppGlobals.h"
#include "CommandIds.h"
#include "CommandSet.h"
#include "FileUtil.h"
#include "MessageListView.h"
#include "MainView.h"
#include "LumicadeApp.h"
#include "StartDialog.h"
#include "MainFrame.h"
#include "MessageTextEdit.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "ProgramParts.h"
#include "SettingsKeys.h"
#include "MessageSheet.h"
#include "TagDatabaseDialog.h"
#include "TagDetailsEntryDlg.h"
#include "TagPlcServices.h"
#include "UploadProgressDlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>

#include <filesystem>

namespace journey {

struct Program {
    std::string root; // the journey's folder
    LocalHostPortTurn turn; // outlives the simulator
    marqueesim::MarqueeSimulator sim;
    MainFrame* frame = nullptr;
};

// Everything up to the splash window's click, which opens the start dialog: answer it with
// the ModalScript set up before.
inline void StartProgram(Program& p, const std::string& name) {
    namespace fs = std::filesystem;
    p.root = PrivateTempFolder() + name + "/";
    std::error_code ec;
    fs::remove_all(p.root, ec);
    fs::create_directories(p.root + "projects");
    fs::create_directories(p.root + "drivers");

    theApp.SetSettingsFile(p.root + "settings.conf");
    theApp.OpenSettings()->setValue(SettingsKeys::kProjectFolder,
                                    QString::fromStdString(p.root + "projects/"));
    // The journeys reach the simulator over Ethernet to 127.0.0.1 on a port of its own, so
    // that they run side by side; the LocalHost link has a journey of its own (WholeProgram).
    std::string why;
    ASSERT_TRUE(ListenOn(p.sim, Link::Ethernet, p.turn, &why)) << why;
    // No program flash: the transfer asks nothing about it.
    p.sim.WithState([](marqueesim::MarqueeState& s) { s.SetInfo32(marqueesim::INFO_USER_FLASH, 0); });

    // The installation: the plug-ins of the program folder, the marquee-side drivers in the
    // journey's folder. Their scan runs to its end before start-up, which then finds it done.
    ScanPlugins(p.root + "drivers/");

    p.frame = StartLikeMain();
    ASSERT_NE(p.frame, nullptr);
}

// The start dialog's answer for a new OFF-LINE project `name` for the plug-in `plugin`.
inline void NewOfflineProject(ModalScript& script, const char* name, const char* plugin) {
    script.When<StartDialog>(std::string("start dialog: new project ") + name,
                             [name, plugin](StartDialog* d) {
        d->m_projectCombo->setFocus();
        d->m_projectCombo->lineEdit()->clear();
        QTest::keyClicks(d->m_projectCombo, name);
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
        std::string plcName;
        for (const PLC_DLL_LIST& e : g_PluginRegistry.GetEntries())
            if (e.dllPath.find(plugin) != std::string::npos)
                plcName = e.plcName;
        ASSERT_FALSE(plcName.empty()) << plugin;
        // The user's pick of maker and model: the picker selects both, then reports the pick.
        ASSERT_TRUE(d->m_pPlc1Picker->SelectPlcByName(plcName));
        QComboBox* models = d->m_pPlc1Picker->m_models;
        emit models->activated(models->currentIndex());
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
    });
}

inline void WaitForProject(ModalScript& script) {
    ASSERT_TRUE(QTest::qWaitFor([] { return g_bProjectOpen != 0; }, 20000))
        << "waiting for: " << script.Next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000)) << script.Next();
}

// The marquee-side driver file of the project's PLC `plc`, naming that PLC as a driver does.
inline void InstallDriver(int plc) {
    std::string driver;
    g_PluginRegistry.GetMarqueeDriverFile(driver, plc);
    ASSERT_FALSE(driver.empty());
    const PlcDetails* details = theApp.SelectedPlcs().GetPlc(plc);
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(marqueesim::WriteDriverFile(driver, 128, 0, details->GetMfgCode(),
                                            details->GetModelCode()));
}

inline MessageListView* Messages(Program& p) { return p.frame->View()->Messages(); }

// The open message sheet, made active.
inline MessageSheet* OpenSheet() {
    auto* sheet = dynamic_cast<MessageSheet*>(TopLevel("MessageSheet"));
    if (!sheet) {
        ADD_FAILURE() << "no message sheet";
        return nullptr;
    }
    sheet->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
    return sheet;
}

// Close ends the sheet, which goes once its window is destroyed.
inline void CloseSheet(MessageSheet* sheet) {
    QPointer<MessageSheet> gone(sheet);
    Click(sheet, "IDCANCEL");
    ASSERT_TRUE(QTest::qWaitFor([&gone] { return gone.isNull(); }, 5000));
}

// A click on a radio button's circle.
inline void ChooseRadio(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

// Clicks a row of the message list as a user chooses a message.
inline void ClickRow(MessageListView* list, int row) {
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The message sheet of the message in `row`: a click on it, then the view's Add/Edit button.
inline MessageSheet* MessageSheetOfRow(Program& p, int row) {
    ClickRow(p.frame->View()->Messages(), row);
    p.frame->UpdateCommandUI();
    Click(p.frame, "1001");
    return OpenSheet();
}

// The message sheet of a new message: a click on the list's empty part leaves no row chosen,
// then the view's Add/Edit button. Its trigger tag is typed (and defined as an internal
// discrete tag when it is new).
inline MessageSheet* NewMessageSheet(Program& p, ModalScript& script,
                                           const ScriptedPrompter& prompter, const char* tag,
                                           bool newTag) {
    MessageListView* list = Messages(p);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, list->viewport()->height() - 4));
    EXPECT_EQ(list->SelectedCount(), 0);
    p.frame->UpdateCommandUI();
    Click(p.frame, "1001");
    MessageSheet* sheet = OpenSheet();
    if (!sheet)
        return nullptr;
    auto* tabs = Child<QTabWidget>(sheet, "m_Tabs");
    tabs->setCurrentIndex(0);
    if (newTag)
        DefineTag(script, prompter, tag, "DISCRETE", "", "");
    TypeTagName(Child<QComboBox>(tabs->widget(0), "m_MessageTag"), tag);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000)) << script.Next();
    tabs->setCurrentIndex(1);
    return sheet;
}

// The active text page's editor of an open sheet, with the focus.
inline MessageTextEdit* TextEditor(MessageSheet* sheet) {
    auto* tabs = Child<QTabWidget>(sheet, "m_Tabs");
    tabs->setCurrentIndex(1);
    auto* editor = Child<MessageTextEdit>(tabs->widget(1), "m_Editor");
    editor->setFocus();
    return editor;
}

// What the user selects and deletes of the editor's text: all of it.
inline void DeleteAllText(MessageTextEdit* editor) {
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
}

// Runs the Tag Database dialog from its menu command; `inDialog` acts in it (the script's
// step), then OK.
inline void RunTagDatabase(Program& p, ModalScript& script,
                           std::function<void(TagDatabaseDialog*)> inDialog) {
    script.When<TagDatabaseDialog>("Tag Database", [inDialog](TagDatabaseDialog* d) {
        inDialog(d);
        Click(d, "1");
    });
    p.frame->UpdateCommandUI();
    QAction* command = CommandAction(p.frame, ID_TAG_DATABASE);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
}

// The Tag Database dialog's window for a new tag: Add/Edit with no row chosen.
inline TagDetailsEntryDlg* NewTagWindow(TagDatabaseDialog* d) {
    d->List()->clearSelection();
    Click(d, "m_AddEdit");
    auto* details = d->findChild<TagDetailsEntryDlg*>("TagDetailsEntryDlg");
    if (!details) {
        ADD_FAILURE() << "no tag details window";
        return nullptr;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(details));
    details->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(details));
    EXPECT_EQ(details->windowTitle().toStdString(), "Add New Tag Details");
    return details;
}

// File > Transfer to Marquee: Start, the end of the write, Close. The status line's last text.
inline std::string TransferToMarquee(Program& p, ModalScript& script) {
    return TransferToMarquee(p.frame, script);
}

// The tag database as the marquee puts it together from the frames of the project's tags:
// the counts of the first frame's header, then each frame's record area.
inline std::vector<uint8_t> MarqueeTagImage() {
    std::vector<TAG_DATABASE_FRAME> frames;
    const int plc1Size = GetTagPlcInfo()->GetAddressSize(1);
    if (BuildTagDatabaseFrames(ProjectTags(), unsigned(plc1Size), 0, frames, nullptr) !=
            TAG_FRAMES_OK ||
        frames.empty())
        return {};
    std::vector<uint8_t> image(frames[0].bytes.begin() + 1, frames[0].bytes.begin() + 13);
    for (size_t i = 0; i < frames.size(); ++i)
        image.insert(image.end(), frames[i].bytes.begin() + (i == 0 ? 26 : 1),
                     frames[i].bytes.end());
    return image;
}

// A message's record as the marquee holds it.
inline std::vector<uint8_t> RecordOf(const Message& message) {
    const std::string record = message.BuildRecord(true, ProjectTags());
    return std::vector<uint8_t>(record.begin(), record.end());
}

// File > Open Project > "Edit Program ON-LINE" (Yes to leaving OFF-LINE), then OK, and the
// wait for the ON-LINE project.
inline void OpenOnline(Program& p, ModalScript& script, ScriptedPrompter& prompter) {
    script.When<StartDialog>("start dialog: Edit Program ON-LINE", [&](StartDialog* d) {
        prompter.Answer(IDYES);
        QTest::mouseClick(d->m_onLine, Qt::LeftButton);
        EXPECT_EQ(d->m_nMode, PROJECT_MODE_ONLINE) << ::testing::PrintToString(prompter.Texts());
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
    });
    prompter.Clear();
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_OPEN_PROJECT)->trigger();
    WaitForProject(script);
}

// File > Exit, answering No to whatever is asked; the program's message loop ends.
inline void ExitProgram(Program& p, ScriptedPrompter& prompter) {
    prompter.Answers({IDNO, IDNO});
    EXPECT_EQ(RunProgramLoop(p.frame, ID_APP_EXIT), 0);
    theApp.ExitInstance();
    delete p.frame;
    p.frame = nullptr;
}

} // namespace journey
