// The Marquee menu commands, each run through its dialogs against the simulated marquee, and
// the small marquee dialogs: group and unit, Ethernet setup, memory test.
#include "CommFixture.h"
#include "CommandIds.h"
#include "DialogKit.h"
#include "HelpProbe.h"
#include "LumicadeApp.h"
#include "LinkSettings.h"
#include "MarqueeInfo.h"
#include "MarqueeToolCommands.h"
#include "MarqueeToolDlgs.h"
#include "ModalDriver.h"
#include "MonitorValues.h"
#include "TestSupport.h"
#include "TimeDateDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

using marqueesim::MarqueeState;

namespace {

void CloseWith(QWidget* w, const char* button)
{
    Click(w, button);
}

} // namespace

class MarqueeMenuCommandsTest : public CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        m_savedInfo = g_MarqueeInfo;
        InstallMarqueeToolCommands(theApp.Project(), linkSettings);
        sim.WithState([](MarqueeState& s) { s.info = marqueesim::DefaultInfo(); });
    }
    void TearDown() override { g_MarqueeInfo = m_savedInfo; }

    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& r : sim.Received())
            codes.push_back(r.header.code);
        return codes;
    }

    MARQUEE_INFO m_savedInfo{};
};

TEST_F(MarqueeMenuCommandsTest, OperationsWithTheirQuestionsAndOutcomes)
{
    struct Case {
        const char* what;
        unsigned id;
        std::vector<int> answers;
        int refuseCode;  // -1: the marquee answers
        std::vector<int> codes;
        std::vector<std::string> prompts;
    } cases[] = {
        {"reboot", ID_MARQUEE_REBOOT, {}, -1, {4}, {"WarmBoot done."}},
        {"reboot refused",
         ID_MARQUEE_REBOOT,
         {},
         4,
         {4},
         {"Error C30: Incorrect Communication Packet  (Incorrect message code).",
          "Error C14:  Errors in WarmBoot."}},
        {"clear program, yes", ID_MARQUEE_CLEAR_PROGRAM, {IDYES}, -1, {11}, {}},
        {"clear program, no", ID_MARQUEE_CLEAR_PROGRAM, {IDNO}, -1, {}, {}},
        {"RAM to FLASH", ID_RAM_TO_FLASH, {IDOK}, -1, {60}, {"User Flash is programmed."}},
        {"RAM to FLASH cancelled", ID_RAM_TO_FLASH, {IDCANCEL}, -1, {}, {}},
        {"FLASH to RAM",
         ID_FLASH_TO_RAM,
         {IDOK},
         -1,
         {61},
         {"Contents of Flashcard have been transferred to RAM"}},
        {"FLASH to RAM refused",
         ID_FLASH_TO_RAM,
         {IDOK},
         61,
         {61},
         {"Error C30: Incorrect Communication Packet  (Incorrect message code).",
          "Error C15:  Errors in reading Flash card."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.WithState([](MarqueeState& s) { s = MarqueeState(); s.info = marqueesim::DefaultInfo(); });
        const size_t before = sim.ReceivedCount();
        prompter.Clear();
        for (int a : c.answers)
            prompter.Answer(a);
        if (c.refuseCode >= 0) {
            marqueesim::SimFault refuse;
            refuse.code = c.refuseCode;
            sim.InjectFault(1, refuse);
        }
        theApp.RunCommand(c.id);
        const std::vector<int> all = Codes();
        EXPECT_EQ(std::vector<int>(all.begin() + long(before), all.end()), c.codes);
        std::vector<std::string> texts = prompter.Texts();
        // The questions asked first are not part of the outcome.
        texts.erase(texts.begin(), texts.begin() + long(c.answers.size()));
        EXPECT_EQ(texts, c.prompts);
    }
}

TEST_F(MarqueeMenuCommandsTest, QuestionsUseTheirButtons)
{
    prompter.Answer(IDCANCEL);
    theApp.RunCommand(ID_RAM_TO_FLASH);
    prompter.Answer(IDNO);
    theApp.RunCommand(ID_MARQUEE_CLEAR_PROGRAM);
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_EQ(prompter.Prompts()[0].text,
              "It will overwrite contents of Flash; Do you want to continue?");
    EXPECT_EQ(prompter.Prompts()[0].type, unsigned(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(prompter.Prompts()[1].type & MB_TYPEMASK, unsigned(MB_YESNO));
}

TEST_F(MarqueeMenuCommandsTest, InformationShowsTheMarqueeInformation)
{
    ModalDriver driver({{"MarqueeInfoDialog", [](QWidget* w) { CloseWith(w, "IDOK"); }}});
    theApp.RunCommand(ID_MARQUEE_INFORMATION);
    EXPECT_TRUE(driver.seen.contains("MarqueeInfoDialog"));
    EXPECT_EQ(Codes(), std::vector<int>{18});
    for (const std::string& text : prompter.Texts())
        EXPECT_EQ(text.find("Error C21"), std::string::npos);

    marqueesim::SimFault refuse;
    refuse.code = 18;
    sim.InjectFault(1, refuse);
    prompter.Clear();
    theApp.RunCommand(ID_MARQUEE_INFORMATION);
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_EQ(prompter.Last().text,
              "Error C21:  Unable to get Information from Marquee. \nPlease checkup the "
              "connection between Lumicade and computer.");
}

TEST_F(MarqueeMenuCommandsTest, TimeDateReadsTheClockAndSendsANewOne)
{
    sim.WithState([](MarqueeState& s) { s.clock = {1, 14, 5, 9, 7, 3, 24}; });
    QString shownTime;
    ModalDriver driver({{"TimeDateDlg", [&](QWidget* w) {
                             auto* dlg = static_cast<TimeDateDlg*>(w);
                             shownTime = Child<QLineEdit>(w, "IDC_READ_TIME")->text();
                             dlg->m_24Hour->setChecked(true);
                             Click(w, "IDC_SEND_TO_MARQUEE");
                             Click(w, "IDOK");
                         }}});
    theApp.RunCommand(ID_TIME_DATE);
    EXPECT_EQ(shownTime, "14:05:09 ");
    EXPECT_EQ(Codes(), (std::vector<int>{12, 13}));
    EXPECT_EQ(sim.State().clock[0], 1);
    EXPECT_TRUE(prompter.Texts().empty());

    // A clock that cannot be read opens no dialog.
    marqueesim::SimFault refuse;
    refuse.code = 12;
    sim.InjectFault(1, refuse);
    driver.seen.clear();
    theApp.RunCommand(ID_TIME_DATE);
    EXPECT_FALSE(driver.seen.contains("TimeDateDlg"));
}

// The date picker offers only the years the marquee's year byte carries: 1999 would be sent
// as 255 ("not set") and 2256 as 0. A year outside is held at the nearest end.
TEST_F(MarqueeMenuCommandsTest, TimeDatePickerKeepsToTheYearsOfItsByte) {
    struct Case {
        QDate picked;
        uint8_t sentYear;
    } cases[] = {{QDate(1999, 12, 31), 0},   {QDate(1752, 9, 14), 0},  {QDate(2000, 1, 1), 0},
                 {QDate(2254, 12, 31), 254}, {QDate(2255, 1, 1), 254}, {QDate(9999, 12, 31), 254}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.toString(Qt::ISODate).toStdString());
        sim.WithState([](MarqueeState& s) { s.clock = {1, 14, 5, 9, 7, 3, 24}; });
        ModalDriver driver({{"TimeDateDlg", [&](QWidget* w) {
                                 auto* dlg = static_cast<TimeDateDlg*>(w);
                                 EXPECT_EQ(dlg->m_datePicker->minimumDate(), QDate(2000, 1, 1));
                                 EXPECT_EQ(dlg->m_datePicker->maximumDate(), QDate(2254, 12, 31));
                                 dlg->m_datePicker->setDate(c.picked);
                                 Click(w, "IDC_SEND_TO_MARQUEE");
                                 Click(w, "IDOK");
                             }}});
        theApp.RunCommand(ID_TIME_DATE);
        EXPECT_EQ(sim.State().clock[6], c.sentYear);
    }
}

TEST_F(MarqueeMenuCommandsTest, SetGroupAndUnit)
{
    auto setTo = [](const char* unit) {
        return [unit](QWidget* w) {
            Child<QComboBox>(w, "m_groupList")->setCurrentIndex(15);
            Child<QLineEdit>(w, "m_unitEdit")->setText(unit);
            Click(w, "IDOK");
        };
    };
    {
        ModalDriver driver({{"DlgSetGroupUnitNumber", setTo("4095")}});
        theApp.RunCommand(ID_SET_GROUP_UNIT);
    }
    EXPECT_EQ(sim.State().groupAndUnit, 0xFFFF);
    EXPECT_EQ(linkSettings.groupAndUnit, 0xFFFF);
    EXPECT_EQ(Codes(), (std::vector<int>{99, 18}));
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{
                                    "Group and Unit number on the Glowrail have been changed "
                                    "successfully."}));

    // The marquee does not answer at its new address: the old address comes back.
    prompter.Clear();
    marqueesim::SimFault refuse;
    refuse.code = 18;
    sim.InjectFault(1, refuse);
    {
        ModalDriver driver({{"DlgSetGroupUnitNumber", [](QWidget* w) {
                                 Child<QComboBox>(w, "m_groupList")->setCurrentIndex(2);
                                 Click(w, "IDOK");
                             }}});
        theApp.RunCommand(ID_SET_GROUP_UNIT);
    }
    EXPECT_EQ(linkSettings.groupAndUnit, 0xFFFF);
    ASSERT_FALSE(prompter.Texts().empty());
    EXPECT_EQ(prompter.Last().text,
              "Error C60: Unable to set the Group and Unit number on the Glowrail.");
    EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
}

TEST(SetGroupUnitDialog, UnitRange)
{
    ScriptedPrompter prompter;
    struct Case {
        const char* unit;
        bool accepted;
    } cases[] = {{"4095", true}, {"1", true}, {"4096", false}, {"0", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        DlgSetGroupUnitNumber dlg;
        dlg.show();
        EXPECT_EQ(dlg.m_groupList->currentText(), "1");
        EXPECT_EQ(dlg.m_unitEdit->text(), "1");
        dlg.m_groupList->setCurrentIndex(15);
        dlg.m_unitEdit->setText(c.unit);
        prompter.Clear();
        Click(&dlg, "IDOK");
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(prompter.Count(), c.accepted ? 0u : 1u);
        if (c.accepted) {
            EXPECT_EQ(dlg.m_nGroup, 15);
            EXPECT_EQ(dlg.m_nUnit, atoi(c.unit));
        }
    }
}

TEST_F(MarqueeMenuCommandsTest, EthernetSetupReadsAndWritesTheAddresses)
{
    sim.WithState([](MarqueeState& s) {
        s.ethernetSettings = {0, 0, 0, 0, 0, 0, 192, 168, 1, 50, 255, 255, 255, 0, 192, 168, 1, 1};
    });
    QStringList shown;
    bool setEnabled = false;
    ModalDriver driver({{"EthernetSetupDialog", [&](QWidget* w) {
                             for (const char* name : {"m_ip", "m_mask", "m_gateway"})
                                 shown << Child<QLineEdit>(w, name)->text();
                             setEnabled = Child<QPushButton>(w, "m_set")->isEnabled();
                             Child<QLineEdit>(w, "m_ip")->setText("10.1.2.3");
                             Child<QLineEdit>(w, "m_mask")->setText("255.255.0.0");
                             Child<QLineEdit>(w, "m_gateway")->setText("10.1.0.1");
                             Click(w, "m_set");
                             Click(w, "IDOK");
                         }}});
    theApp.RunCommand(ID_ETHERNET_SETUP);
    EXPECT_EQ(shown, (QStringList{"192.168.1.50", "255.255.255.0", "192.168.1.1"}));
    EXPECT_TRUE(setEnabled);
    ASSERT_EQ(sim.State().ethernetWrites.size(), 1u);
    EXPECT_EQ(sim.State().ethernetWrites[0],
              (std::vector<uint8_t>{1, 10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(prompter.Texts(),
              (std::vector<std::string>{"Ethernet Parameters Successfully Sent!"}));
    // Opened again, the dialog reads what was written.
    EthernetSetupDialog again(linkSettings, 0);
    again.show();
    EXPECT_EQ(again.m_ip->text(), "10.1.2.3");
    EXPECT_EQ(again.m_gateway->text(), "10.1.0.1");
}

// Each address text goes through "Set Ethernet Parameters": a bad one is refused with the name
// of its field and command 118 never reaches the marquee; a good one is sent as its bytes.
TEST_F(MarqueeMenuCommandsTest, EthernetSetupSendsOnlyWholeAddresses) {
    const char* kBad = ": please enter four numbers from 0 to 255, separated by dots.";
    struct Case {
        const char* ip;
        const char* mask;
        const char* gateway;
        std::string message; // empty: sent
        const char* focus;
    } cases[] = {
        {"300.1.2.3", "255.255.0.0", "10.1.0.1", std::string("IP Address") + kBad, "m_ip"},
        {"192.168.0", "255.255.0.0", "10.1.0.1", std::string("IP Address") + kBad, "m_ip"},
        {"192.168.0.", "255.255.0.0", "10.1.0.1", std::string("IP Address") + kBad, "m_ip"},
        {"10..2.3", "255.255.0.0", "10.1.0.1", std::string("IP Address") + kBad, "m_ip"},
        {"", "255.255.0.0", "10.1.0.1", std::string("IP Address") + kBad, "m_ip"},
        {"10.1.2.3", "255.255.256.0", "10.1.0.1", std::string("Subnet Mask") + kBad, "m_mask"},
        {"10.1.2.3", "255.255.0.0", "10.1.0", std::string("Gateway") + kBad, "m_gateway"},
        {"10.1.2.3", "255.255.0.0", "10.1.0.1", "", nullptr},
        {"0.0.0.0", "255.255.255.255", "255.0.0.0", "", nullptr},
    };
    sim.WithState([](MarqueeState& s) {
        s.ethernetSettings = {0, 0, 0, 0, 0, 0, 192, 168, 1, 50, 255, 255, 255, 0, 192, 168, 1, 1};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway);
        EthernetSetupDialog dlg(linkSettings, 0);
        dlg.show();
        ASSERT_TRUE(dlg.m_set->isEnabled());
        const size_t writesBefore = sim.State().ethernetWrites.size();
        const size_t requestsBefore = sim.Received().size();
        dlg.m_ip->setText(c.ip);
        dlg.m_mask->setText(c.mask);
        dlg.m_gateway->setText(c.gateway);
        prompter.Clear();
        QTest::mouseClick(dlg.m_set, Qt::LeftButton);
        const auto received = sim.Received();
        std::vector<int> sent;
        for (size_t i = requestsBefore; i < received.size(); ++i)
            sent.push_back(received[i].header.code);
        if (c.message.empty()) {
            EXPECT_EQ(sent, std::vector<int>{118});
            ASSERT_EQ(sim.State().ethernetWrites.size(), writesBefore + 1);
            uint8_t ip[4], mask[4], gateway[4];
            ASSERT_TRUE(ParseIpAddress(c.ip, ip) && ParseIpAddress(c.mask, mask) &&
                        ParseIpAddress(c.gateway, gateway));
            std::vector<uint8_t> bytes{1};
            for (const uint8_t* a : {ip, mask, gateway})
                bytes.insert(bytes.end(), a, a + 4);
            bytes.resize(17, 0);
            EXPECT_EQ(sim.State().ethernetWrites.back(), bytes);
            EXPECT_EQ(prompter.Texts(),
                      (std::vector<std::string>{"Ethernet Parameters Successfully Sent!"}));
        } else {
            EXPECT_TRUE(sent.empty()) << "nothing reaches the marquee";
            EXPECT_EQ(sim.State().ethernetWrites.size(), writesBefore);
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
            EXPECT_EQ(dlg.focusWidget(), Child<QLineEdit>(&dlg, c.focus));
            EXPECT_TRUE(dlg.isVisible());
        }
    }
}

TEST_F(MarqueeMenuCommandsTest, EthernetSetupWithAShortOrFailedRead)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> reply;
        bool refuse;
    } cases[] = {{"short reply", std::vector<uint8_t>(17, 1), false},
                 {"refused", std::vector<uint8_t>(18, 1), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.WithState([&](MarqueeState& s) { s.ethernetSettings = c.reply; });
        if (c.refuse) {
            marqueesim::SimFault refuse;
            refuse.code = 119;
            sim.InjectFault(1, refuse);
        }
        EthernetSetupDialog dlg(linkSettings, 0);
        dlg.show();
        EXPECT_FALSE(dlg.m_configure->isChecked());
        EXPECT_TRUE(dlg.m_ip->text().isEmpty());
        EXPECT_FALSE(dlg.m_set->isEnabled());
        EXPECT_FALSE(dlg.m_ip->isEnabled());
        QTest::mouseClick(dlg.m_configure, Qt::LeftButton);
        EXPECT_TRUE(dlg.m_set->isEnabled());
    }
    // Display only: nothing is ever sent.
    EthernetSetupDialog display(linkSettings, 1);
    display.show();
    QTest::mouseClick(display.m_configure, Qt::LeftButton);
    display.m_ip->setText("10.0.0.1");
    display.OnSetParameters();
    EXPECT_TRUE(sim.State().ethernetWrites.empty());
}

TEST_F(MarqueeMenuCommandsTest, DiagnosticsTestsTheChosenMemories)
{
    struct Case {
        const char* what;
        uint32_t flashSize;
        bool ram;
        bool flash;
        std::vector<int> answers;
        uint8_t status;
        std::vector<uint8_t> selectors;
        std::string outcome;
    } cases[] = {
        {"RAM", 0, true, false, {IDYES}, 0, {1}, "MemoryTest - passed."},
        {"both", 0x10000, true, true, {IDYES}, 0, {3}, "MemoryTest - passed."},
        {"flash fails", 0x10000, false, true, {IDYES}, 2, {2}, "Error C25:  Testing Flash - failed."},
        {"RAM fails", 0, true, false, {IDYES}, 1, {1}, "Error C24:  Testing RAM - failed."},
        {"No to the warning", 0, true, false, {IDNO}, 0, {}, ""},
        {"nothing chosen", 0, false, false, {}, 0, {}, "Select atleast one of the types"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.WithState([&](MarqueeState& s) {
            s.memoryTests.clear();
            s.memoryTestReply[0] = c.status;
        });
        std::memset(g_MarqueeInfo.userMemoryFlash, 0, 4);
        g_MarqueeInfo.userMemoryFlash[2] = uint8_t(c.flashSize >> 16);
        prompter.Clear();
        for (int a : c.answers)
            prompter.Answer(a);
        bool flashOffered = false;
        bool stillOpen = false;
        ModalDriver driver({{"MemoryTestDialog", [&](QWidget* w) {
                                 auto* dlg = static_cast<MemoryTestDialog*>(w);
                                 flashOffered = dlg->m_testFlash->isEnabled();
                                 dlg->m_testRam->setChecked(c.ram);
                                 dlg->m_testFlash->setChecked(c.flash);
                                 Click(w, "IDOK");
                                 stillOpen = w->isVisible();
                                 if (stillOpen)
                                     Click(w, "IDCANCEL");
                             }}});
        theApp.RunCommand(ID_DIAGNOSTICS);
        EXPECT_EQ(flashOffered, c.flashSize != 0);
        EXPECT_EQ(sim.State().memoryTests, c.selectors);
        std::vector<std::string> texts = prompter.Texts();
        if (!c.answers.empty()) {
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(prompter.Prompts()[0].caption, "Test Memory");
            texts.erase(texts.begin());
        }
        EXPECT_EQ(texts.empty() ? std::string() : texts.back(), c.outcome);
        EXPECT_EQ(stillOpen, c.answers.empty()) << "only an empty choice keeps the dialog open";
    }
}

TEST_F(MarqueeMenuCommandsTest, MonitorTagsOpensItsDialog)
{
    ModalDriver driver({{"MonitorTagsDlg", [](QWidget* w) { Click(w, "IDOK"); }}});
    theApp.RunCommand(ID_MONITOR_TAGS);
    EXPECT_TRUE(driver.seen.contains("MonitorTagsDlg"));
    EXPECT_TRUE(g_MonitorTagData.m_values.empty());
}

TEST(MarqueeToolBytes, EthernetSettingsAndMemorySelector)
{
    uint8_t ip[4], mask[4], gateway[4];
    std::string reply(17, '\x01');
    EXPECT_FALSE(ParseEthernetSettings(reply, ip, mask, gateway)) << "too short for the gateway";
    reply = std::string("\0\0\0\0\0\0\x0A\x01\x02\x03\xFF\xFF\x00\x00\x0A\x01\x00\x01", 18);
    ASSERT_TRUE(ParseEthernetSettings(reply, ip, mask, gateway));
    EXPECT_EQ(BuildEthernetSettings(ip, mask, gateway),
              std::string("\x0A\x01\x02\x03\xFF\xFF\x00\x00\x0A\x01\x00\x01\0\0\0\0", 16));
    EXPECT_EQ(MemoryTestSelector(true, false), 1);
    EXPECT_EQ(MemoryTestSelector(false, true), 2);
    EXPECT_EQ(MemoryTestSelector(true, true), 3);
    EXPECT_EQ(MemoryTestSelector(false, false), 0);
}

// The Help button and F1 of each marquee tool window open that window's page.
TEST_F(MarqueeMenuCommandsTest, HelpAndF1OpenEachToolWindowsPage)
{
    struct HelpCase {
        const char* page;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const HelpCase cases[] = {
        {"Ethernet Setup",
         [this] { return std::make_unique<EthernetSetupDialog>(linkSettings, 0); }},
        {"Set Group and Unit Number", [] { return std::make_unique<DlgSetGroupUnitNumber>(); }},
        {"Diagnostics (Memory Test Selection)",
         [this] { return std::make_unique<MemoryTestDialog>(linkSettings); }},
        {"Time and Date", [] { return std::make_unique<TimeDateDlg>(); }},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.page);
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        QPushButton* help = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (QString(b->text()).remove('&') == "Help")
                help = b;
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        EXPECT_EQ(TakeShownHelpPage(), c.page) << "Help";
        QApplication::setActiveWindow(dialog.get());
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.get(), Qt::Key_F1);
        EXPECT_EQ(TakeShownHelpPage(), c.page) << "F1";
        dialog->reject();
    }
}
