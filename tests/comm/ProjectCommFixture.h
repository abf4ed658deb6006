#pragma once

#include "CommFixture.h"
#include "TagFileFixture.h"

#include "MessageList.h"
#include "CommProject.h"
#include "MarqueeDatabase.h"
#include "MarqueeInfo.h"
#include "ModelMessages.h"
#include "OpenProject.h"
#include "TagDatabase.h"

#include "CommInterface.h"
#include "PlcDetailsList.h"
#include "TagFile.h"

#include <vector>

// The open project of a test, as the marquee communication reads and refills it; its message
// lists are read again as the program reads them, without a window.
class TestCommProject : public OpenProject {
public:
    bool LoadMessageLists() {
        messages.RemoveAll();
        powerUpMessages.RemoveAll();
        groups.clear();
        const bool ok = ReportModelResult(messages.Load(g_strProjectPath, false)) &&
                        ReportModelResult(powerUpMessages.Load(g_strProjectPath, true));
        ShowModelMessages(LoadMarqueeGroups(groups, g_strProjectPath));
        ++loads;
        return ok;
    }
    // Installs this project as the one the marquee communication works on, and its tags as
    // the list ProjectTags() gives, as the application object installs its project's: the
    // test fills and reads them through either.
    void Install() {
        SetCommProject(this, [this] { return LoadMessageLists(); });
        if (!m_previousTags) {
            m_previousTags = &ProjectTags();
            InstallProjectTags(&Tags());
        }
    }
    ~TestCommProject() {
        if (m_previousTags)
            InstallProjectTags(m_previousTags);
    }

    MessageList& messages = Messages();
    MessageList& powerUpMessages = PowerUpMessages();
    std::vector<MarqueeComGroup>& groups = MarqueeGroups();
    ProjectAttributes& attributes = Attributes();
    ProjectChanges& changes = Changes();
    int loads = 0;

private:
    TagPtrList* m_previousTags = nullptr; // the list installed before Install
};

// A project with real plug-ins (Dogwood 20/8, Willow 44/1) and a simulated marquee that the
// link points at; the command set reads the test's project.
class ProjectCommTest : public RealPlcTest, public SimulatedLink {
protected:
    void SetUp() override {
        RealPlcTest::SetUp();
        m_savedInfo = g_MarqueeInfo;
        m_savedDeviceType = g_byDeviceType;
        Start();
        project.Install();
    }
    void TearDown() override {
        SetCommProject(nullptr);
        g_MarqueeInfo = m_savedInfo;
        g_byDeviceType = m_savedDeviceType;
        RealPlcTest::TearDown();
    }

    // Command codes the marquee received, in order.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& r : sim.Received())
            codes.push_back(r.header.code);
        return codes;
    }

    // A project with both PLCs, tags of every kind with initial values, an attributes file,
    // messages, power-up messages and marquee groups; the tag database as a project keeps it
    // (saved and loaded again).
    void BuildSampleProject() {
        ASSERT_TRUE(Select(20, 8, 44, 1));
        // Willow's attributes file, as its plug-in makes it.
        ASSERT_TRUE(
            ReportModelResult(CallCreateAtrFileWithDefaultAttributes(Path(PFK_ATS), m_plcs->GetPlc(2)->GetModule())));
        Tag* level = Add(TAG_KIND_INTERNAL, 1, "LEVEL", UNSIGNED_INT_16);
        level->hasInitialValue = 1;
        level->retentive = 1;
        level->initialValue = {0x39, 0x30, 0, 0};
        Tag* text = Add(TAG_KIND_INTERNAL, 6, "BANNER", ASCII_STRING);
        text->charCount = 8;
        text->hasInitialValue = 1;
        text->initialText = "HELLO";
        AddPlc(TAG_KIND_PLC1, 2, "PUMP", UNSIGNED_INT_16, "40001");
        AddPlc(TAG_KIND_PLC1, 3, "COIL", DISCRETE, "1");
        AddPlc(TAG_KIND_PLC2, 4, "SPEED", SIGNED_INT_32, "12");
        AddCalcAndStore();

        ProjectAttributes attributes;
        attributes.m_byPriorityDisplayTime = 7;
        attributes.m_wLowBatteryTag = 1;
        std::string bytes;
        attributes.Write(bytes);
        WriteBytes(g_strProjectPath, Bytes(bytes.begin(), bytes.end()));

        AddSampleMessages(1);
    }

    // Event messages 1, 2 and 40 triggered by tag 2 (40 for the group ALL), the power-up
    // message `powerUpNumber`, and the marquee groups HALL (10.0.0.7) and ALL (HALL).
    void AddSampleMessages(uint16_t powerUpNumber) {
        for (uint16_t n : {1, 2, 40}) {
            Message m;
            m.number = n;
            m.type = MSG_TYPE_EVENT;
            m.triggerTag = 2;
            m.activeLine.text = "MESSAGE " + std::to_string(n);
            m.marqueeGroupId = n == 40 ? 2 : 0;
            project.messages.Add(m);
        }
        Message powerUp;
        powerUp.number = powerUpNumber;
        powerUp.type = MSG_TYPE_POWER_UP;
        powerUp.activeLine.text = "STARTING";
        project.powerUpMessages.Add(powerUp);

        MarqueeComGroup one;
        one.id = 1;
        one.name = "HALL";
        one.address.ipFlag = 1;
        one.address.ipAddress[0] = 10;
        one.address.ipAddress[3] = 7;
        MarqueeComGroup all;
        all.id = 2;
        all.name = "ALL";
        all.members = {1};
        project.groups = {one, all};
    }

    // The expression tag CALC = LEVEL (index 1) + 5 with destination PUMP (index 2); then the
    // database as a project keeps it: saved and loaded again (sorted, addresses and expression
    // texts as the plug-ins and the expression module write them).
    void AddCalcAndStore()
    {
        Tag* calc = Add(TAG_KIND_EXPRESSION, 5, "CALC", UNSIGNED_INT_16);
        calc->tokens.resize(3);
        calc->tokens[0].code = TOK_TAG;
        calc->tokens[0].value = 1;
        calc->tokens[1].code = TOK_ADD;
        calc->tokens[2].code = TOK_DEC16;
        SetConstantValue(calc->tokens[2], 5);
        calc->noDestination = 0;
        calc->destinationIndex = 2;
        calc->expressionText = "LEVEL+5";
        RefreshAllExpressionTags(ProjectTags());
        ASSERT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
        ModelResult loadReport;
        ASSERT_TRUE(TagFile(ProjectTags()).LoadProjectTagDatabase(loadReport));
        ShowModelMessages(loadReport);
    }

    // The marquee's information as after a write of the sample project, and the project
    // written with the command set.
    void WriteSampleProject(uint8_t revisionLetter = 'D') {
        sim.WithState([revisionLetter](marqueesim::MarqueeState& s) {
            s.info[marqueesim::INFO_DEVICE_TYPE] = 209;
            s.info[marqueesim::INFO_EXEC_REV_LETTER] = revisionLetter;
            s.info[marqueesim::INFO_PLC1_MAKER] = 20;
            s.info[marqueesim::INFO_PLC1_MODEL] = 8;
            s.info[marqueesim::INFO_PLC2_MAKER] = 44;
            s.info[marqueesim::INFO_PLC2_MODEL] = 1;
        });
        PlcDetailsList* saved = GetAppPlcSet();
        SetAppPlcSet(m_plcs);
        CommInterface comm(linkSettings);
        ASSERT_TRUE(comm.WritePlcAttributes(1));
        ASSERT_TRUE(comm.WritePlcAttributes(2));
        ASSERT_TRUE(comm.WriteTagDatabase());
        ASSERT_TRUE(comm.WriteProjectAttributes());
        ASSERT_TRUE(comm.WriteAllMessages());
        ASSERT_TRUE(comm.WriteAllPowerUpMessages());
        ASSERT_TRUE(comm.WriteMarqueeGroups());
        SetAppPlcSet(saved);
    }

    TestCommProject project;

private:
    MARQUEE_INFO m_savedInfo{};
    uint8_t m_savedDeviceType = 0;
};
