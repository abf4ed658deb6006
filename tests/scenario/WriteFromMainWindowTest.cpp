// The main road of the whole program, driven through its windows as a user would: the
// program starts as main() starts it, the start dialog opens a new OFF-LINE project for the
// Dogwood plug-in, the message sheet adds a message whose line is red 2-inch text and a
// green 4-inch tag value (both tags defined on the way through the Tag Entry dialog), File >
// Save Project saves it, File > Transfer to Marquee writes it into a simulated marquee, and
// File > Exit ends the program. The marquee then holds exactly that project.
#include "AppGlobals.h"
#include "TagDatabase.h"
#include "CommSelectionDlg.h"
#include "CommandAction.h"
#include "CommandIds.h"
#include "CommandSet.h"
#include "EmbeddedRecord.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "StartDialog.h"
#include "JourneyKit.h"
#include "LineTextEncoder.h"
#include "MainFrame.h"
#include "MarqueeSimulator.h"
#include "MessageTextEdit.h"
#include "EmbeddedItemDialog.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "ProgramParts.h"
#include "ProjectAttributes.h"
#include "ScriptedPrompter.h"
#include "SettingsKeys.h"
#include "MessageSheet.h"
#include "TagEntryDialog.h"
#include "TagPlcServices.h"
#include "UploadProgressDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace fs = std::filesystem;
using namespace journey;

// Once over LocalHost (waiting for its fixed port while another test or program holds it)
// and once over Ethernet to 127.0.0.1 on the simulator's own port.
class WholeProgram : public ::testing::TestWithParam<Link> {};

INSTANTIATE_TEST_SUITE_P(Links, WholeProgram, ::testing::Values(Link::LocalHost, Link::Ethernet),
                         [](const ::testing::TestParamInfo<Link>& info) {
                             return info.param == Link::LocalHost ? "LocalHost" : "Ethernet";
                         });

TEST_P(WholeProgram, NewProjectWithAMessageIsWrittenToTheMarquee) {
    const std::string root = PrivateTempFolder() + "scenario/";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root + "projects");

    // The user's settings: the project folder and the link chosen earlier, to the simulated
    // marquee.
    theApp.SetSettingsFile(root + "settings.conf");
    theApp.OpenSettings()->setValue(SettingsKeys::kProjectFolder,
                                    QString::fromStdString(root + "projects/"));
    LocalHostPortTurn turn; // outlives the simulator
    marqueesim::MarqueeSimulator sim;
    std::string why;
    ASSERT_TRUE(ListenOn(sim, GetParam(), turn, &why)) << why;
    const bool localHost = GetParam() == Link::LocalHost;
    sim.WithState([](marqueesim::MarqueeState& s) { s.SetInfo32(marqueesim::INFO_USER_FLASH, 0); });

    ScriptedPrompter prompter;
    ModalScript script;

    // The start dialog: a new project "Plant", OFF-LINE, for the Dogwood plug-in.
    script.When<StartDialog>("start dialog", [](StartDialog* d) {
        EXPECT_EQ(d->m_nMode, PROJECT_MODE_OFFLINE);
        d->m_projectCombo->setFocus();
        d->m_projectCombo->lineEdit()->clear();
        QTest::keyClicks(d->m_projectCombo, "Plant");
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
        std::string dogwood;
        for (const PLC_DLL_LIST& e : g_PluginRegistry.GetEntries())
            if (e.dllPath.find("Dogwood") != std::string::npos)
                dogwood = e.plcName;
        ASSERT_FALSE(dogwood.empty());
        // The user's pick of maker and model: the picker selects both, then reports the pick.
        ASSERT_TRUE(d->m_pPlc1Picker->SelectPlcByName(dogwood));
        QComboBox* models = d->m_pPlc1Picker->m_models;
        emit models->activated(models->currentIndex());
        EXPECT_EQ(d->m_strPlc1Selected, dogwood);
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
    });

    // The program starts as main() starts it; a click ends the splash window.
    ScanPlugins(root + "drivers/");
    MainFrame* frame = StartLikeMain();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_bProjectOpen != 0; }, 20000))
        << "waiting for: " << script.Next();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(theApp.ProjectMode(), PROJECT_MODE_OFFLINE);
    EXPECT_TRUE(fs::exists(root + "projects/Plant.lcm"));
    std::string plc1;
    theApp.SelectedPlcs().GetPlcName(plc1, 1);
    EXPECT_NE(plc1.find("Modbus TCP"), std::string::npos) << plc1;

    // The message sheet from the main view's Add/Edit button.
    frame->UpdateCommandUI();
    Click(frame, "1001");
    auto* sheet = dynamic_cast<MessageSheet*>(TopLevel("MessageSheet"));
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    auto* tabs = Child<QTabWidget>(sheet, "m_Tabs");

    // The trigger tag RUN, defined as an internal discrete tag when its name is left.
    tabs->setCurrentIndex(0);
    DefineTag(script, prompter, "RUN", "DISCRETE", "", "");
    TypeTagName(Child<QComboBox>(tabs->widget(0), "m_MessageTag"), "RUN");
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000)) << script.Next();

    // The active text: "LEVEL " in red 2-inch characters, then LEVEL's value in green 4-inch
    // characters, embedded through the editor's context menu.
    tabs->setCurrentIndex(1);
    QWidget* page = tabs->widget(1);
    auto* editor = Child<MessageTextEdit>(page, "m_Editor");
    editor->setFocus();
    Pick(Child<QComboBox>(page, "m_CharSize"), "2\"");
    Pick(Child<QComboBox>(page, "m_Color"), "Red");
    QTest::keyClicks(editor, "LEVEL ");
    Pick(Child<QComboBox>(page, "m_CharSize"), "4\"");
    Pick(Child<QComboBox>(page, "m_Color"), "Green");

    script.WhenMenu("editor's context menu", [](QMenu* menu) {
        QAction* embed = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == "Embed Tags...")
                embed = a;
        ASSERT_NE(embed, nullptr);
        menu->setActiveAction(embed);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    script.When<EmbeddedItemDialog>("embedded-data dialog", [&](EmbeddedItemDialog* d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        Pick(Child<QComboBox>(d, "m_EmbeddedCommand"), "Numeric");
        DefineTag(script, prompter, "LEVEL", "UNSIGNED_INT_16", "", "42");
        auto* tag = Child<QComboBox>(d, "m_TagCombo");
        tag->setFocus(Qt::MouseFocusReason);
        tag->lineEdit()->clear();
        QTest::keyClicks(tag, "LEVEL");
        // The first Add defines the typed tag and shows it; the second adds the item.
        Click(d, "1");
        if (d->isVisible())
            Click(d, "1");
        if (d->isVisible()) {
            ADD_FAILURE() << "the embedded-data dialog stayed open; messages: "
                          << ::testing::PrintToString(prompter.Texts());
            d->reject();
        }
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4),
                              editor->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(editor, &menuKey);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 5000)) << script.Next();

    // Add stores message 1; Close ends the sheet.
    Click(sheet, "IDOK");
    ASSERT_EQ(theApp.Project().Messages().GetCount(), 1)
        << ::testing::PrintToString(prompter.Texts());
    Click(sheet, "IDCANCEL");
    ASSERT_TRUE(QTest::qWaitFor([] { return TopLevel("MessageSheet") == nullptr; }, 5000));

    const Tag* run = TagNamed("RUN");
    const Tag* level = TagNamed("LEVEL");
    ASSERT_NE(run, nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(run->kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(level->kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(level->initialValue, (std::array<uint8_t, 4>{42, 0, 0, 0}));

    const Message message = theApp.Project().Messages().GetAt(0);
    EXPECT_EQ(message.number, 1);
    EXPECT_EQ(message.triggerTag, run->index);
    EmbeddedItem value;
    ASSERT_TRUE(ParseEmbeddedItem(EmbeddedItemDialog::NewItemRecord(EMBED_NUMERIC), &value));
    value.tagIndex = static_cast<uint16_t>(level->index);
    value.digits = 5; // automatic: the width of the tag's data type
    std::vector<LineTextPiece> pieces;
    for (char c : std::string("LEVEL "))
        pieces.push_back({LineTextPiece::Char, uint8_t(c), {}, CHAR_SIZE_2IN, LED_RED, false});
    pieces.push_back({LineTextPiece::Item, 0, BuildEmbeddedItem(value), CHAR_SIZE_4IN, LED_GREEN,
                      false});
    EXPECT_EQ(message.activeLine.GetText(), EncodeLineText(pieces));

    // File > Save Project.
    frame->UpdateCommandUI();
    CommandAction(frame, ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());

    ASSERT_TRUE(InstallMarqueeDriverFile(1, root));

    // File > Transfer to Marquee: Start, wait for the end, Close.
    std::string connection;
    const std::string status = TransferToMarquee(frame, script, &connection);
    EXPECT_EQ(connection, localHost ? "Local Host IP\n[127.0.0.1/10001]"
                                    : "Specify IP/Port...\n[127.0.0.1/" +
                                          std::to_string(sim.TcpPort()) + "]");
    EXPECT_EQ(status, "Operation complete - project written to the Marquee.");

    // The marquee holds that message record, the tag database as it puts it together from
    // its frames (the counts of the first frame's header, then each frame's record area),
    // the initial values and the project attributes.
    const marqueesim::MarqueeState s = sim.State();
    ASSERT_EQ(s.messages.size(), 1u);
    const std::string record = theApp.Project().Messages().GetAt(0).BuildRecord(true, ProjectTags());
    EXPECT_EQ(s.messages.at(1), std::vector<uint8_t>(record.begin(), record.end()));
    std::vector<TAG_DATABASE_FRAME> frames;
    const int plc1Size = GetTagPlcInfo()->GetAddressSize(1);
    ASSERT_EQ(BuildTagDatabaseFrames(ProjectTags(), unsigned(plc1Size), 0, frames, nullptr),
              TAG_FRAMES_OK);
    ASSERT_FALSE(frames.empty());
    std::vector<uint8_t> image(frames[0].bytes.begin() + 1, frames[0].bytes.begin() + 13);
    for (size_t i = 0; i < frames.size(); ++i)
        image.insert(image.end(), frames[i].bytes.begin() + (i == 0 ? 26 : 1),
                     frames[i].bytes.end());
    ASSERT_TRUE(s.images.count("tag database"));
    EXPECT_EQ(s.images.at("tag database"), image);
    EXPECT_EQ(s.images.at("tag initial values"), BuildTagInitialValueImage(ProjectTags()));
    std::string bytes;
    std::vector<uint8_t> attributes;
    ASSERT_TRUE(ReadWholeFile(g_strProjectPath, bytes));
    ASSERT_TRUE(BuildProjectAttributesImage(bytes, attributes));
    EXPECT_EQ(s.images.at("system attributes"), attributes);
    EXPECT_EQ(s.warmStarts, 1u);

    // File > Exit: nothing is left to save, so the program ends without a question.
    prompter.Clear();
    EXPECT_EQ(RunProgramLoop(frame, ID_APP_EXIT), 0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{});
    theApp.ExitInstance();
    delete frame;
}
