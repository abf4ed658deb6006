// The one-operation progress dialog and the marquee information dialog.
#include "CommProgDlg.h"
#include "MarqueeInfoDialog.h"
#include "LinkSettings.h"
#include "PlcDetailsList.h"
#include "ProjectCommFixture.h"
#include "TestSupport.h"
#include "TextProgressCtrl.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>

using marqueesim::MarqueeState;

class CommProgDlgTest : public ProjectCommTest {
protected:
    // Runs the dialog for one operation and gives its success byte.
    uint8_t Run(CommProgDlg& dlg) {
        dlg.exec();
        return dlg.m_bSuccess;
    }
};

TEST_F(CommProgDlgTest, EachOperationSendsItsCommands) {
    const uint8_t savedType = g_byDeviceType;
    // The project's tag database and a message, for the operations that send them.
    Add(TAG_KIND_INTERNAL, 1, "LEVEL", UNSIGNED_INT_16)->hasInitialValue = 1;
    Message message;
    message.number = 12;
    project.messages.Add(message);
    ProjectAttributes attributes;
    std::string bytes;
    attributes.Write(bytes);
    WriteBytes(g_strProjectPath, Bytes(bytes.begin(), bytes.end()));

    struct Case {
        const char* what;
        int op;
        uint8_t deviceType;
        uint8_t tagsModified;
        std::vector<int> codes;
        std::string status;
    } cases[] = {
        {"information", COMM_OP_GET_INFO, 209, 0, {18}, "Getting Marquee information..."},
        {"clear a 209", COMM_OP_CLEAR_MEMORY, 209, 0, {11}, "Clearing Marquee memory..."},
        {"clear a 208", COMM_OP_CLEAR_MEMORY, 208, 0, {11, 105}, "Clearing Marquee memory..."},
        {"flash to RAM",
         COMM_OP_FLASH_TO_RAM,
         209,
         0,
         {61},
         "Sending program from Flash to RAM..."},
        {"RAM to flash",
         COMM_OP_RAM_TO_FLASH,
         209,
         0,
         {60},
         "Sending program from RAM to Flash..."},
        {"reboot", COMM_OP_REBOOT, 209, 0, {4}, "Rebooting Marquee..."},
        {"clock", COMM_OP_GET_TIME_DATE, 209, 0, {12}, "Getting time and date from Marquee..."},
        {"delete", COMM_OP_DELETE_MESSAGE, 209, 0, {50}, "Deleting Message 12 from Marquee..."},
        {"tag database",
         COMM_OP_WRITE_TAG_DATABASE,
         209,
         0,
         {97, 88},
         "Writing tag initial values to Marquee..."},
        {"attributes",
         COMM_OP_WRITE_PROJECT_ATTRIBUTES,
         209,
         0,
         {7},
         "Writing project attributes to Marquee..."},
        {"message, tags unchanged",
         COMM_OP_SEND_MESSAGE,
         209,
         0,
         {48},
         "Sending Message to Marquee...."},
        {"message, tags changed",
         COMM_OP_SEND_MESSAGE,
         209,
         1,
         {97, 88, 48},
         "Sending Message to Marquee...."},
        {"group and unit",
         COMM_OP_SET_GROUP_UNIT,
         209,
         0,
         {99},
         "Setting Group and Unit Number on the Marquee..."},
    };
    for (const Case& c : cases) {
        g_byDeviceType = c.deviceType;
        project.changes.SetTagsModified(c.tagsModified != 0);
        linkSettings.groupAndUnit = 0x1001;
        const size_t before = sim.ReceivedCount();
        MarqueeOperation op;
        op.op = c.op;
        op.messageNumber = 12;
        op.itemName = "Message 12";
        op.group = 1;
        op.unit = 1;
        CommProgDlg dlg(linkSettings, op);
        EXPECT_EQ(Run(dlg), 1) << c.what;
        std::vector<int> codes = Codes();
        codes.erase(codes.begin(), codes.begin() + long(before));
        EXPECT_EQ(codes, c.codes) << c.what;
        EXPECT_EQ(dlg.m_status->text().toStdString(), c.status) << c.what;
        EXPECT_EQ(dlg.m_progress->value(), 100) << c.what;
    }
    EXPECT_FALSE(project.changes.TagsModified());
    EXPECT_TRUE(std::filesystem::exists(Path(PFK_MTD))) << "the changed tags were saved first";
    EXPECT_EQ(m_prompter.Count(), 0u) << m_prompter.Texts().front();
    g_byDeviceType = savedType;
}

TEST_F(CommProgDlgTest, GroupAndUnitStaysNewWhenTheMarqueeDoesNotAnswer) {
    linkSettings.groupAndUnit = 0x1001;
    sim.InjectFault(1, {marqueesim::SimFault::Refuse, 3, 0, -1});
    MarqueeOperation op;
    op.op = COMM_OP_SET_GROUP_UNIT;
    op.group = 3;
    op.unit = 0x456;
    CommProgDlg dlg(linkSettings, op);
    Run(dlg);
    // Sent to every unit, so that the marquee whose address changes hears it.
    EXPECT_EQ(sim.Received().back().header.groupAndUnit, 0);
    EXPECT_EQ(linkSettings.groupAndUnit, 0x3456);
}

TEST_F(CommProgDlgTest, AFailedTagWriteKeepsTheTagsMarkedAndSendsNoMessage) {
    Add(TAG_KIND_INTERNAL, 1, "LEVEL", UNSIGNED_INT_16);
    Message message;
    message.number = 3;
    project.messages.Add(message);
    project.changes.SetTagsModified();
    sim.InjectFault(1, {marqueesim::SimFault::Refuse, 6, 0, 97});
    MarqueeOperation op;
    op.op = COMM_OP_SEND_MESSAGE;
    op.messageNumber = 3;
    CommProgDlg dlg(linkSettings, op);
    EXPECT_EQ(Run(dlg), 0);
    EXPECT_TRUE(project.changes.TagsModified());
    EXPECT_EQ(Codes(), (std::vector<int>{97}));
    project.changes.SetTagsModified(false);
}

TEST_F(CommProgDlgTest, TheCloseRequestWaitsForTheOperation) {
    // The marquee answers after a while; a close request in between is ignored.
    sim.SetHandler(4, [](MarqueeState& s, const marqueesim::SimRequest&, std::vector<uint8_t>&) {
        ++s.warmStarts;
        return uint8_t(0);
    });
    sim.InjectFault(1, {marqueesim::SimFault::Silent, 0, 0, 4});
    CommProgDlg dlg(linkSettings, COMM_OP_REBOOT);
    dlg.m_comm.m_link.SetReplyTimeout(600);
    dlg.m_comm.m_link.SetRetries(0);
    bool stillOpen = false;
    QTimer::singleShot(300, &dlg, [&] {
        dlg.close();
        stillOpen = dlg.isVisible();
    });
    dlg.exec();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dlg.m_bDone, 1);
    EXPECT_EQ(dlg.m_bSuccess, 0);
}

TEST_F(CommProgDlgTest, AnUnknownOperationIsRefused) {
    CommProgDlg dlg(linkSettings, 7);
    EXPECT_EQ(Run(dlg), 0);
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Invalid argument type."});
    EXPECT_EQ(sim.ReceivedCount(), 0u);
}

// ---- Marquee information ----

class MarqueeInfoTest : public ProjectCommTest {
protected:
    std::string Text(MarqueeInfoDialog& dlg, const char* name) {
        auto* field = Child<QLineEdit>(&dlg, name);
        return field ? field->text().toStdString() : std::string();
    }
};

TEST_F(MarqueeInfoTest, ShowsTheInformationOfTheSimulatedMarquee) {
    sim.WithState([](MarqueeState& s) {
        s.info[marqueesim::INFO_DEVICE_TYPE] = 1;
        s.info[marqueesim::INFO_BOOT_REV_LETTER] = 'B';
        s.info[marqueesim::INFO_BOOT_REV_NUMBER] = 3;
        s.info[marqueesim::INFO_PLC1_MAKER] = 20;
        s.info[marqueesim::INFO_PLC1_MODEL] = 8;
        s.info[marqueesim::INFO_PLC1_DRIVER_REV] = 'C';
        s.info[marqueesim::INFO_PLC2_MAKER] = 44;
        s.info[marqueesim::INFO_PLC2_MODEL] = 1;
        s.info[marqueesim::INFO_PLC2_DRIVER_REV] = 'A';
        // What the marquee holds: its default attributes (66 bytes) and one message.
        s.messages[1] = std::vector<uint8_t>(1234, 0);
    });
    CommProgDlg op(linkSettings, COMM_OP_GET_INFO);
    op.exec();
    ASSERT_EQ(op.m_bSuccess, 1);

    MarqueeInfoDialog dlg;
    EXPECT_EQ(Text(dlg, "m_strProductType"), "Stormline") << "1 is shown as 208";
    EXPECT_EQ(Text(dlg, "m_strBootSoftware"), "B.3");
    EXPECT_EQ(Text(dlg, "m_strExecSoftware"), "B.4");
    EXPECT_EQ(Text(dlg, "m_strHardware"), "A");
    EXPECT_EQ(Text(dlg, "m_strUserProgram"), "1300");
    EXPECT_EQ(Text(dlg, "m_strUserMemory"), "524288");
    EXPECT_EQ(Text(dlg, "m_strFreeMemory"), "522988");
    EXPECT_EQ(Text(dlg, "m_strExecFlash"), "1048576");
    EXPECT_EQ(Text(dlg, "m_strPlcDriverRevision"), "C");
    EXPECT_EQ(Text(dlg, "m_strPlc2DriverRevision"), "A");
    // Each PLC is named by its own plug-in.
    EXPECT_FALSE(Text(dlg, "m_strPlcManufacturer").empty());
    EXPECT_FALSE(Text(dlg, "m_strPlc2Manufacturer").empty());
    EXPECT_NE(Text(dlg, "m_strPlcManufacturer") + Text(dlg, "m_strPlcModel"),
              Text(dlg, "m_strPlc2Manufacturer") + Text(dlg, "m_strPlc2Model"));
    EXPECT_EQ(Text(dlg, "m_strOptionBoardType"), "None");
    EXPECT_TRUE(Child<QLineEdit>(&dlg, "m_strOptionHardwareRevision")->isHidden());
}

TEST_F(MarqueeInfoTest, WithoutPlcTwoItsFieldsStayEmptyAndAnUnknownTypeIsNamed) {
    g_MarqueeInfo = MARQUEE_INFO{};
    g_MarqueeInfo.byDeviceType = 77;
    g_MarqueeInfo.byPlc1Maker = 20;
    g_MarqueeInfo.byPlc1Model = 8;
    g_MarqueeInfo.byPlc2Maker = 0;
    g_MarqueeInfo.byPlc2Model = 1;
    g_MarqueeInfo.byPlc2DriverRev = 'Z';
    MarqueeInfoDialog dlg;
    EXPECT_EQ(Text(dlg, "m_strProductType"), "Unknown Device");
    EXPECT_EQ(Text(dlg, "m_strPlc2Manufacturer"), "");
    EXPECT_EQ(Text(dlg, "m_strPlc2Model"), "");
    EXPECT_EQ(Text(dlg, "m_strPlc2DriverRevision"), "Z");
}

// A marquee without a program reports PLC codes 0: there is no PLC to look up or complain of.
TEST_F(MarqueeInfoTest, AMarqueeWithoutAProgramShowsNoPlc) {
    g_MarqueeInfo = MARQUEE_INFO{};
    g_MarqueeInfo.byDeviceType = 209;
    m_prompter.Clear();
    MarqueeInfoDialog dlg;
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{});
    // Revision bytes of 0 hold no character: their fields are empty, not an unseen NUL.
    for (const char* field :
         {"m_strPlcManufacturer", "m_strPlcModel", "m_strPlc2Manufacturer", "m_strPlc2Model",
          "m_strPlcDriverRevision", "m_strPlc2DriverRevision", "m_strHardware"})
        EXPECT_EQ(Text(dlg, field), "") << field;
}

// The PLC names are shown whole: each field is as wide as its text. With LUMICADE_SHOW=seconds
// the dialog stays up that long for a person to look at.
TEST_F(MarqueeInfoTest, PlcNamesFitTheirFields) {
    g_MarqueeInfo = MARQUEE_INFO{};
    g_MarqueeInfo.byDeviceType = 209;
    g_MarqueeInfo.byPlc1Maker = 20;
    g_MarqueeInfo.byPlc1Model = 8;
    g_MarqueeInfo.byPlc2Maker = 44;
    g_MarqueeInfo.byPlc2Model = 1;
    MarqueeInfoDialog dlg;
    dlg.show();
    for (const char* name :
         {"m_strPlcManufacturer", "m_strPlcModel", "m_strPlc2Manufacturer", "m_strPlc2Model"}) {
        auto* field = Child<QLineEdit>(&dlg, name);
        ASSERT_FALSE(field->text().isEmpty()) << name;
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()) + 12)
            << name << ": " << field->text().toStdString();
    }
    if (const char* show = std::getenv("LUMICADE_SHOW"))
        QTest::qWait(std::atoi(show) * 1000);
}
