// Reading a project back from the simulated marquee and moving it into a project.
#include "CommStrings.h"
#include "TagDatabase.h"
#include "DownloadProgressDlg.h"
#include "OnlineWrites.h"
#include "ReadProjectFixture.h"
#include "ProjectFileName.h"
#include "ReadBackFiles.h"
#include "SerialComm.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sys/stat.h>

using marqueesim::MarqueeState;
namespace fs = std::filesystem;

TEST_F(ReadProjectTest, AProjectWrittenComesBackIntoANewProject) {
    WriteSample();
    CommInterface comm(linkSettings);
    QLabel status;
    ASSERT_TRUE(comm.ReadProject(m_base, &status));
    for (const char* ext : {".$tr", ".$ts", ".$ap", ".$mq", ".$lr", ".$md"})
        EXPECT_TRUE(fs::exists(m_base + ext)) << ext;
    EXPECT_TRUE(fs::exists(GetProjectFilePath(m_base, PFK_GRP)));
    EXPECT_EQ(g_byDeviceType, 209);

    ASSERT_TRUE(MoveReadFilesIntoProject(linkSettings, m_base, m_target));
    EXPECT_EQ(m_prompter.Count(), 0u) << m_prompter.Texts().front();
    EXPECT_EQ(Records(project.messages), m_messages);
    EXPECT_EQ(Records(project.powerUpMessages), m_powerUp);
    EXPECT_EQ(Records(project.groups), m_groups);
    const Bytes attributes = ReadBytes(m_target);
    ASSERT_EQ(attributes.size(), m_attributes.size());
    EXPECT_EQ(Bytes(attributes.begin(), attributes.end() - 2),
              Bytes(m_attributes.begin(), m_attributes.end() - 2));
    EXPECT_EQ(project.attributes.m_byPriorityDisplayTime, 7);

    ASSERT_EQ(ProjectTags().size(), m_tags.size());
    for (size_t i = 0; i < m_tags.size(); ++i) {
        Tag got = *ProjectTags()[i];
        const Tag& want = *m_tags[i];
        if (got.dataType != ASCII_STRING)
            got.charCount = want.charCount; // the reader's count of a numeric record
        EXPECT_TRUE(got == want) << want.name;
        EXPECT_EQ(got.ioType, want.ioType) << want.name;
        EXPECT_EQ(got.hasInitialValue, want.hasInitialValue) << want.name;
        EXPECT_EQ(got.initialValue, want.initialValue) << want.name;
        EXPECT_EQ(got.initialText, want.initialText) << want.name;
        EXPECT_EQ(got.retentive, want.retentive) << want.name;
    }
    // The uses of the project's objects are counted: the trigger of three messages and the
    // destination of CALC.
    const Tag* pump = TagDatabase(ProjectTags()).FindTagByIndex(2, false);
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->useCount, 4u);

    for (int kind : {PFK_ATR, PFK_ATS, PFK_MTD, PFK_MAD, PFK_MMD, PFK_GRP, PFK_MPO})
        EXPECT_TRUE(fs::exists(GetProjectFilePath(m_target, kind))) << kind;
    for (const char* ext : {".$tr", ".$ts", ".$ap", ".$mq", ".$lr", ".$md"})
        EXPECT_FALSE(fs::exists(m_base + ext)) << ext << " moved";
    EXPECT_FALSE(fs::exists(
        GetProjectFilePath(m_target, PFK_ATR_WORK).substr(0, m_target.size() - 4) + ".$ap"));
}

TEST_F(ReadProjectTest, InitialValuesAreReadOnlyFromFirmwareAfterC) {
    struct Case {
        uint8_t letter;
        bool read;
    } cases[] = {{'B', false}, {'C', false}, {'D', true}, {'a', true}};
    for (const Case& c : cases) {
        g_MarqueeInfo.byExecRevLetter = c.letter;
        const size_t before = sim.ReceivedCount();
        EXPECT_EQ(ReadTagInitialValuesAfterImage(linkSettings, nullptr), c.read) << c.letter;
        EXPECT_EQ(sim.ReceivedCount() - before, c.read ? 1u : 0u) << c.letter;
    }
}

TEST_F(ReadProjectTest, RefusedMarqueesWriteNoFile) {
    struct Case {
        const char* what;
        uint8_t deviceType, plc1Maker, plc1Model;
        const char* text;
    } cases[] = {
        {"Skyvane Marquee", 15, 20, 8,
         "The device connected is not valid.\nAborting transmission."},
        {"no program", 209, 0, 0,
         "Error M27: Cannot edit ON-LINE unless the Marquee has a program.  Edit OFF-LINE first "
         "and write a program to the Marquee."},
    };
    for (const Case& c : cases) {
        sim.WithState([&](MarqueeState& s) {
            s.info[marqueesim::INFO_DEVICE_TYPE] = c.deviceType;
            s.info[marqueesim::INFO_PLC1_MAKER] = c.plc1Maker;
            s.info[marqueesim::INFO_PLC1_MODEL] = c.plc1Model;
        });
        m_prompter.Clear();
        const size_t before = sim.ReceivedCount();
        CommInterface comm(linkSettings);
        EXPECT_FALSE(comm.ReadProject(m_base, nullptr)) << c.what;
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{c.text}) << c.what;
        EXPECT_EQ(sim.ReceivedCount() - before, 1u) << c.what << ": information only";
        EXPECT_FALSE(fs::exists(m_base + ".$tr")) << c.what;
    }
}

TEST_F(ReadProjectTest, APlcTwoWithoutMakerIsNotRead) {
    WriteSample();
    sim.WithState([](MarqueeState& s) { s.info[marqueesim::INFO_PLC2_MAKER] = 0; });
    CommInterface comm(linkSettings);
    ASSERT_TRUE(comm.ReadProject(m_base, nullptr));
    for (const auto& r : sim.Received())
        if (r.header.code == 92) {
            EXPECT_EQ(r.header.plcNum, 1);
        }
    EXPECT_FALSE(fs::exists(m_base + ".$ts"));
}

// Only a marquee that refuses a message list as one it does not hold (one without power-up
// messages does) is still read, that list's file empty and nothing told. A list the marquee
// does not give (silence, a cut reply, a reply that is no list) fails the read with its
// message, at the messages' step, and no message is read.
TEST_F(ReadProjectTest, TheMessageListIsReadWholeOrTheReadFails) {
    WriteSample();
    const std::string timeOut = "Error C28: Incorrect Communication Packet  (Time Out Error). "
                                "\nCheck cable, communication port and ports assignment on "
                                "Lumicade .";
    const std::string badLength =
        "Error C32: Incorrect Communication Packet  (Incorrect message length).";
    const std::string badNumber =
        "Error C31: Incorrect Communication Packet  (Incorrect message number).";
    using marqueesim::SimFault;
    struct Case {
        const char* what;
        unsigned nthList; // 1: the messages' list, 2: the power-up messages' list
        SimFault fault;
        std::vector<std::string> texts; // empty: the read goes on
    } cases[] = {
        {"messages refused", 1, {SimFault::Refuse, 16, 0, 53}, {}},
        {"power-up messages refused", 2, {SimFault::Refuse, 16, 0, 53}, {}},
        {"silent", 1, {SimFault::Silent, 0, 0, 53}, {timeOut}},
        {"cut reply", 1, {SimFault::CutReply, 0, 0, 53}, {timeOut}},
        {"power-up list silent", 2, {SimFault::Silent, 0, 0, 53}, {timeOut}},
        {"no byte", 1, SimFault::Reply(53, {}), {badLength}},
        {"one byte", 1, SimFault::Reply(53, {0}), {badLength}},
        {"three bytes", 1, SimFault::Reply(53, {0, 1, 0}), {badLength}},
        {"a number never asked for", 1, SimFault::Reply(53, {0, 1, 0xFE, 0x0A}), {badNumber}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* ext : {".$lr", ".$md"})
            fs::remove(m_base + ext);
        sim.InjectFault(c.nthList, c.fault);
        m_prompter.Clear();
        CommInterface comm(linkSettings);
        Fast(comm);
        QLabel status;
        const bool goesOn = c.texts.empty();
        const size_t before = sim.ReceivedCount();
        EXPECT_EQ(comm.ReadProject(m_base, &status), goesOn);
        EXPECT_EQ(m_prompter.Texts(), c.texts);
        const char* listFile = c.nthList == 1 ? ".$lr" : ".$md";
        EXPECT_TRUE(fs::exists(m_base + listFile));
        EXPECT_TRUE(ReadBytes(m_base + listFile).empty());
        if (goesOn) {
            EXPECT_FALSE(ReadBytes(m_base + (c.nthList == 1 ? ".$md" : ".$lr")).empty());
            continue;
        }
        EXPECT_EQ(comm.m_nReadStep,
                  unsigned(c.nthList == 1 ? IDS_READ_MESSAGES : IDS_READ_POWERUP_MESSAGES));
        std::vector<int> after;
        const auto received = sim.Received();
        for (size_t i = received.size() - (sim.ReceivedCount() - before); i < received.size(); ++i)
            after.push_back(received[i].header.code);
        // The failed list is the nth request 53 of this read.
        auto failed = after.begin();
        for (unsigned n = 0; n < c.nthList && failed != after.end(); ++n)
            failed = std::find(n == 0 ? failed : failed + 1, after.end(), 53);
        ASSERT_NE(failed, after.end());
        EXPECT_EQ(std::count(failed, after.end(), 49), 0)
            << "no message is read after the failed list";
    }
}

// A read whose list fails offers no OK: the project of the name given stays as it was.
TEST_F(ReadProjectTest, DialogAFailedListLeavesTheProjectOfThatName) {
    WriteSample();
    {
        CommInterface comm(linkSettings);
        ASSERT_TRUE(comm.ReadProject(m_base, nullptr));
    }
    ASSERT_TRUE(MoveReadFilesIntoProject(linkSettings, m_base, m_target));
    std::map<std::string, Bytes> before;
    for (const auto& entry : fs::directory_iterator(m_root + "projects"))
        before[entry.path().filename().string()] = ReadBytes(entry.path().string());

    g_strProjectFolder = m_root + "projects/";
    sim.InjectFault(1, marqueesim::SimFault::Reply(53, {}));
    m_prompter.Clear();
    DownloadProgressDlg dlg(linkSettings);
    dlg.m_strBasePath = m_base;
    std::string message, button;
    QTimer::singleShot(0, &dlg, [&] {
        Click(&dlg, "IDC_START");
        message = dlg.m_message->text().toStdString();
        button = dlg.m_abort->text().toStdString();
        dlg.m_name->setText("Back");
        Click(&dlg, "IDC_ABORT");
    });
    EXPECT_FALSE(dlg.RunAndSucceeded());
    EXPECT_EQ(message, "Error C56: Error reading project from Marquee.\nThe step that failed: "
                       "Reading Messages");
    EXPECT_EQ(button, "Abort");
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{
                  "Error C32: Incorrect Communication Packet  (Incorrect message length)."});
    std::map<std::string, Bytes> after;
    for (const auto& entry : fs::directory_iterator(m_root + "projects"))
        after[entry.path().filename().string()] = ReadBytes(entry.path().string());
    EXPECT_EQ(after, before);
}

TEST_F(ReadProjectTest, AFailedGroupReadFailsTheRead) {
    WriteSample();
    sim.InjectFault(1, {marqueesim::SimFault::Refuse, 16, 0, 101});
    CommInterface comm(linkSettings);
    EXPECT_FALSE(comm.ReadProject(m_base, nullptr));
    EXPECT_TRUE(fs::exists(m_base + ".$md"));
}

// A well-framed reply that is not what the command asks for fails the read with the reader's
// message, and nothing of it is taken into a file as read.
TEST_F(ReadProjectTest, UnreadableRepliesFailTheRead) {
    WriteSample();
    const MarqueeState state = sim.State();
    std::mt19937 random(44);
    auto Noise = [&random](size_t n) {
        Bytes bytes(n);
        for (auto& b : bytes)
            b = uint8_t(random());
        return bytes;
    };
    Bytes badChecksum = state.images.at("system attributes");
    badChecksum[20] ^= 0x40;
    Bytes emptyRecord = state.images.at("system attributes");
    emptyRecord[0] = emptyRecord[1] = 0;
    const Bytes tags = state.images.at("tag database");
    const Bytes tagsCut(tags.begin(), tags.end() - 1);
    Bytes tagsLonger = tags;
    tagsLonger.push_back(0);
    Bytes plcBadChecksum = state.images.at("plc attributes 1");
    plcBadChecksum[4] ^= 0x01;
    Bytes message = state.messages.begin()->second;
    const Bytes messageCut(message.begin(), message.end() - 1);

    const std::string attributesText = "Error C22:  Unable to read System Attributes from Marquee.";
    const std::string tagsText = "Error C23:  Unable to read tags from the Marquee.";
    const std::string plcText = "Error C18:  Unable to read PLC 1 Attributes from Marquee.";
    const std::string messageText =
        "Error C32: Incorrect Communication Packet  (Incorrect message length).";
    struct Case {
        std::string what;
        int code;
        Bytes reply;
        std::string text; // the reader's message; empty: none beyond the read's own failure
        const char* unwritten;
    } cases[] = {
        {"attributes: nothing", 6, {}, attributesText, ".$mq"},
        {"attributes: 7 bytes", 6, Noise(7), attributesText, ".$mq"},
        {"attributes: 200 bytes", 6, Noise(200), attributesText, ".$mq"},
        {"attributes: wrong checksum", 6, badChecksum, attributesText, ".$mq"},
        {"attributes: empty record", 6, emptyRecord, attributesText, ".$mq"},
        {"tags: nothing", 98, {}, tagsText, ".$ap"},
        {"tags: 7 bytes", 98, Noise(7), tagsText, ".$ap"},
        {"tags: 200 bytes", 98, Noise(200), tagsText, ".$ap"},
        {"tags: one byte short", 98, tagsCut, tagsText, ".$ap"},
        {"tags: one byte more", 98, tagsLonger, tagsText, ".$ap"},
        {"PLC 1 attributes: wrong checksum", 92, plcBadChecksum, plcText, ".$tr"},
        {"message: nothing", 49, {}, messageText, ".$lr"},
        {"message: 7 bytes", 49, Noise(7), messageText, ".$lr"},
        {"message: 200 bytes", 49, Noise(200), messageText, ".$lr"},
        {"message: one byte short", 49, messageCut, messageText, ".$lr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* ext : {".$tr", ".$ts", ".$ap", ".$mq", ".$lr", ".$md"})
            fs::remove(m_base + ext);
        sim.InjectFault(1, marqueesim::SimFault::Reply(c.code, c.reply));
        m_prompter.Clear();
        CommInterface comm(linkSettings);
        QLabel status;
        EXPECT_FALSE(comm.ReadProject(m_base, &status));
        EXPECT_EQ(m_prompter.Texts(),
                  c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        EXPECT_FALSE(fs::exists(m_base + c.unwritten) && !ReadBytes(m_base + c.unwritten).empty())
            << "nothing of the reply is kept";
    }
}

namespace {

// Every file of a folder with its bytes.
std::map<std::string, Bytes> FolderBytes(const std::string& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

} // namespace

// A move that fails on the way leaves the project that was there byte for byte, and a new
// project not at all.
TEST_F(ReadProjectTest, AFailedMoveLeavesTheOldProjectAsItWas) {
    WriteSample();
    {
        CommInterface comm(linkSettings);
        ASSERT_TRUE(comm.ReadProject(m_base, nullptr));
    }
    ASSERT_TRUE(MoveReadFilesIntoProject(linkSettings, m_base, m_target));
    const std::string folder = m_root + "projects";
    const auto before = FolderBytes(folder);
    ASSERT_GE(before.size(), 8u);
    // The marquee's program changes: another priority display time, one message less.
    sim.WithState([](MarqueeState& s) {
        Bytes& attributes = s.images.at("system attributes");
        attributes[33] = 9;
        uint16_t sum = 0;
        SerialComm::CalculateChecksum(1, attributes.data(), uint32_t(attributes.size() - 2),
                                       &sum);
        attributes[attributes.size() - 2] = uint8_t(sum & 0xFF);
        attributes[attributes.size() - 1] = uint8_t(sum >> 8);
        s.messages.erase(s.messages.begin());
    });

    struct Case {
        const char* what;
        std::string target;
        std::function<void()> damage;
        std::string text;
    } cases[] = {
        {"power-up messages missing", m_target, [&] { fs::remove(m_base + ".$md"); },
         "Error M07:  Unable to create message database file (*.mmd)."},
        {"messages missing", m_target, [&] { fs::remove(m_base + ".$lr"); }, ""},
        {"tag image damaged", m_target,
         [&] { WriteBytes(m_base + ".$ap", Bytes{1, 0, 9, 0}); },
         "Error T10:  Unable to open tag database file (*.ptd)."},
        {"a new project", m_root + "projects/Fresh.grq", [&] { fs::remove(m_base + ".$md"); },
         "Error M07:  Unable to create message database file (*.mmd)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CommInterface comm(linkSettings);
            ASSERT_TRUE(comm.ReadProject(m_base, nullptr));
        }
        c.damage();
        m_prompter.Clear();
        EXPECT_FALSE(MoveReadFilesIntoProject(linkSettings, m_base, c.target));
        if (!c.text.empty()) {
            ASSERT_FALSE(m_prompter.Texts().empty());
            EXPECT_EQ(m_prompter.Texts().back(), c.text);
        } else {
            EXPECT_FALSE(m_prompter.Texts().empty()) << "the failure is told";
        }
        EXPECT_EQ(FolderBytes(folder), before);
    }
}

TEST(ReadBackNames, ProjectExtensionAndFileNameRules) {
    struct Ext {
        const char* in;
        const char* out;
    } extensions[] = {
        {"plant", "plant.grq"},     {"plant.old", "plant.old.grq"},     {"plant.GRQ", "plant.GRQ"},
        {"plant.grq", "plant.grq"}, {"dir.x/plant", "dir.x/plant.grq"},
    };
    for (const Ext& e : extensions) {
        std::string path = e.in;
        ForceProjectExtension(path);
        EXPECT_EQ(path, e.out) << e.in;
    }
    struct Name {
        const char* name;
        bool valid;
    } names[] = {
        {"plant.grq", true}, {"", false},           {" plant", false}, {"plant.", false},
        {"\tplant", false},  {"pl*ant", false},     {"a/b", false},    {"a:b", false},
        {"a|b", false},      {"caf\xE9.grq", true}, {"a\"b", false},   {".hidden", false},
    };
    for (const Name& n : names)
        EXPECT_EQ(ValidateProjectFileName(n.name), n.valid) << n.name;
    EXPECT_FALSE(ValidateProjectFileName(nullptr));
}

TEST(ReadBackNames, AMoveReplacesTheOldFile) {
    const std::string dir = PrivateTempFolder() + "move-replacing/";
    fs::create_directories(dir);
    ASSERT_TRUE(WriteFileAtomic(dir + "new", std::string("NEW")));
    ASSERT_TRUE(WriteFileAtomic(dir + "old", std::string("OLD")));
    EXPECT_TRUE(MoveFileReplacing(dir + "new", dir + "old"));
    EXPECT_EQ(ReadBytes(dir + "old"), (Bytes{'N', 'E', 'W'}));
    EXPECT_FALSE(fs::exists(dir + "new"));
    EXPECT_FALSE(MoveFileReplacing(dir + "missing", dir + "old"));
    EXPECT_EQ(ReadBytes(dir + "old"), (Bytes{'N', 'E', 'W'}));
    fs::remove_all(dir);
}

// ---- The dialog "Read Project from Marquee" ----

TEST_F(ReadProjectTest, DialogReadsAndSavesUnderTheGivenName) {
    WriteSample();
    g_strProjectFolder = m_root + "projects/";
    DownloadProgressDlg dlg(linkSettings);
    dlg.m_strBasePath = m_base;
    std::vector<std::string> seen;
    QTimer::singleShot(0, &dlg, [&] {
        seen.push_back(dlg.m_connecting->text().toStdString());
        Click(&dlg, "IDC_START");
        seen.push_back(dlg.m_message->text().toStdString());
        seen.push_back(dlg.m_abort->text().toStdString());
        // No name yet: the dialog stays open and asks for one.
        Click(&dlg, "IDC_ABORT");
        seen.push_back(dlg.isVisible() ? "open" : "closed");
        dlg.m_name->setText("plant.old");
        Click(&dlg, "IDC_ABORT");
    });
    EXPECT_TRUE(dlg.RunAndSucceeded());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Connecting Using Ethernet",
                                        "Project read from Marquee successfully.", "OK", "open"}));
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Specify the project name."});
    EXPECT_EQ(dlg.m_strTargetPath, m_root + "projects/plant.old.grq");
    EXPECT_TRUE(fs::exists(m_root + "projects/plant.old.mad"));
    EXPECT_EQ(Records(project.messages), m_messages);
}

TEST_F(ReadProjectTest, DialogAbortBeforeStartAndAFailedRead) {
    {
        DownloadProgressDlg dlg(linkSettings);
        dlg.m_strBasePath = m_base;
        QTimer::singleShot(0, &dlg, [&] { Click(&dlg, "IDC_ABORT"); });
        EXPECT_FALSE(dlg.RunAndSucceeded());
        EXPECT_EQ(sim.ReceivedCount(), 0u);
    }
    sim.WithState([](MarqueeState& s) { s.info[marqueesim::INFO_DEVICE_TYPE] = 15; });
    DownloadProgressDlg dlg(linkSettings);
    dlg.m_strBasePath = m_base;
    std::string message;
    bool startEnabled = true;
    QTimer::singleShot(0, &dlg, [&] {
        Click(&dlg, "IDC_START");
        message = dlg.m_message->text().toStdString();
        startEnabled = dlg.m_start->isEnabled();
        dlg.m_name->setText("ignored");
        Click(&dlg, "IDC_ABORT");
    });
    EXPECT_FALSE(dlg.RunAndSucceeded());
    EXPECT_EQ(message, "Error C56: Error reading project from Marquee.\nThe step that failed: "
                       "Getting Marquee information");
    EXPECT_FALSE(startEnabled);
    EXPECT_FALSE(fs::exists(m_root + "projects/ignored.grq"));
}

// ---- ON-LINE editing ----

TEST_F(ReadProjectTest, OnlineAStoredMessageReachesTheMarqueeAtOnce) {
    Message message;
    message.number = 77;
    message.activeLine.text = "ON-LINE";
    project.messages.Add(message);
    Message other = message;
    other.number = 78;
    project.messages.Add(other);
    ASSERT_TRUE(SendMessagesOnline(linkSettings, nullptr, false, {77}));
    CommInterface comm(linkSettings);
    EXPECT_FALSE(comm.WriteMessage(false, 5)) << "no message 5 in the list";
    const auto stored = sim.State().messages;
    ASSERT_EQ(stored.count(77), 1u);
    const std::string record = project.messages.GetByNumber(77).BuildRecord(true, ProjectTags());
    EXPECT_EQ(stored.at(77), Bytes(record.begin(), record.end()));

    // The first message that cannot be written is named, and the rest are not sent.
    sim.InjectFault(1, {marqueesim::SimFault::Refuse, 6, 0, 48});
    m_prompter.Clear();
    EXPECT_FALSE(SendMessagesOnline(linkSettings, nullptr, false, {78, 77}));
    ASSERT_FALSE(m_prompter.Texts().empty());
    EXPECT_EQ(m_prompter.Texts().back(),
              "Message 78 could not be written to the Marquee; it stays stored in the project.");
    EXPECT_EQ(sim.State().messages.count(78), 0u);
    const std::vector<int> codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 48), 2) << "77 was not sent again";
}

// A line whose encoding the record's count byte cannot hold (more than 255 bytes, as a long
// text or narrow blanks that go out as runs make it) is not sent: the message is named, and
// the marquee gets nothing of it, where its count byte would have wrapped and the marquee read
// another message. A line of 255 bytes goes out whole; a whole-list write stops at the message.
TEST_F(ReadProjectTest, ALineBeyondTheRecordsCountByteIsNotSent) {
    const size_t fixed = MessageLine().EncodeLine(true).size(); // attributes and closing 0
    Message fits;
    fits.number = 21;
    fits.activeLine.text = std::string(255 - fixed, 'A');
    ASSERT_EQ(fits.activeLine.EncodeLine(true).size(), 255u);
    Message over = fits;
    over.number = 22;
    over.activeLine.text += 'A';
    Message blanks;
    blanks.number = 23;
    for (int k = 0; k < 60; ++k) // 120 bytes of text, 300 in the record
        blanks.activeLine.text += "\x93" "A";
    Message inactive = fits;
    inactive.number = 24;
    inactive.allowInactive = 1;
    inactive.inactiveLine.text = over.activeLine.text;
    Message hidden = inactive; // an inactive line the record does not carry
    hidden.number = 25;
    hidden.allowInactive = 0;
    for (const Message& m : {fits, over, blanks, inactive, hidden})
        project.messages.Add(m);
    Message powerUp = over;
    powerUp.type = MSG_TYPE_POWER_UP;
    powerUp.number = 3;
    project.powerUpMessages.Add(powerUp);

    CommInterface comm(linkSettings);
    const struct {
        bool powerUp;
        int number;
        std::string refusal; // "" when the message is sent
    } cases[] = {
        {false, 21, ""},
        {false, 22, "Message 22 cannot be written to the Marquee: its active text takes 256 bytes "
                    "in the message record, and a line takes at most 255. Shorten it in the "
                    "message editor."},
        {false, 23, "Message 23 cannot be written to the Marquee: its active text takes " +
                        std::to_string(fixed + 60 * 5) +
                        " bytes in the message record, and a line takes at most 255. Shorten it "
                        "in the message editor."},
        {false, 24, "Message 24 cannot be written to the Marquee: its inactive text takes 256 "
                    "bytes in the message record, and a line takes at most 255. Shorten it in "
                    "the message editor."},
        {false, 25, ""},
        {true, 3, "Powerup Message 3 cannot be written to the Marquee: its active text takes 256 "
                  "bytes in the message record, and a line takes at most 255. Shorten it in the "
                  "message editor."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        m_prompter.Clear();
        const size_t before = sim.ReceivedCount();
        EXPECT_EQ(comm.WriteMessage(c.powerUp, c.number), c.refusal.empty());
        if (c.refusal.empty()) {
            EXPECT_TRUE(m_prompter.Texts().empty());
            const std::string record =
                project.messages.GetByNumber(uint16_t(c.number)).BuildRecord(true, ProjectTags());
            EXPECT_EQ(sim.State().messages.at(uint32_t(c.number)),
                      Bytes(record.begin(), record.end()));
            continue;
        }
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{c.refusal});
        EXPECT_EQ(sim.ReceivedCount(), before) << "nothing of the message was sent";
    }
    m_prompter.Clear();
    EXPECT_FALSE(comm.WriteAllMessages());
    ASSERT_FALSE(m_prompter.Texts().empty());
    EXPECT_EQ(m_prompter.Texts().front(), cases[1].refusal);
}

// ON-LINE, a message whose changed tags cannot be saved (the tag file is read-only) is not
// sent: the marquee would get tags the project's file does not hold. The tags stay marked as
// changed, and the save's reason is what the user is told, once.
TEST_F(ReadProjectTest, OnlineAFailedTagSaveSendsNothingAndKeepsTheTagsMarked) {
    Add(TAG_KIND_INTERNAL, 1, "LEVEL", UNSIGNED_INT_16);
    Message message;
    message.number = 3;
    project.messages.Add(message);
    project.changes.SetTagsModified();
    { std::ofstream(Path(PFK_MTD)) << "OLD"; }
    ASSERT_EQ(::chmod(Path(PFK_MTD).c_str(), 0444), 0);
    const size_t before = sim.ReceivedCount();
    m_prompter.Clear();
    const bool sent = SendMessagesOnline(linkSettings, nullptr, false, {3});
    ::chmod(Path(PFK_MTD).c_str(), 0644);
    EXPECT_FALSE(sent);
    EXPECT_TRUE(project.changes.TagsModified());
    EXPECT_EQ(sim.ReceivedCount(), before);
    EXPECT_EQ(sim.State().messages.count(3), 0u);
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{
                  "Unable to use the file " + Path(PFK_MTD) + ": Permission denied.",
                  "Error M01:  Unable to open the project file (*.prp)."}));
    project.changes.SetTagsModified(false);
}

TEST_F(ReadProjectTest, OnlineTheTagDatabaseIsSavedAndWritten) {
    ASSERT_TRUE(Select(20, 8));
    Add(TAG_KIND_INTERNAL, 1, "LEVEL", UNSIGNED_INT_16);
    ASSERT_TRUE(WriteTagDatabaseOnline(linkSettings, nullptr));
    EXPECT_TRUE(fs::exists(Path(PFK_MTD)));
    EXPECT_EQ(Codes(), (std::vector<int>{97}));
    EXPECT_TRUE(sim.State().images.count("tag database"));
}

TEST_F(ReadProjectTest, DialogAbortDuringAReadEndsTheReadAtOnce) {
    WriteSample();
    // The marquee goes silent after the information: the read would wait for its time-outs.
    sim.InjectFault(2, {marqueesim::SimFault::Silent, 0, 0, -1});
    DownloadProgressDlg dlg(linkSettings);
    dlg.m_strBasePath = m_base;
    QTimer::singleShot(0, &dlg, [&] { Click(&dlg, "IDC_START"); });
    QTimer::singleShot(300, &dlg, [&] { Click(&dlg, "IDC_ABORT"); });
    EXPECT_FALSE(dlg.RunAndSucceeded());
    EXPECT_EQ(m_prompter.Texts().front(), "User aborted communication.");
}
