#pragma once

#include "CommFixture.h"
#include "TagFileFixture.h"

#include "BZMsgList.h"
#include "CommProject.h"
#include "MarqueeDatabase.h"
#include "MarqueeInfo.h"
#include "ProjectAttributes.h"

#include <vector>

// The open project of a test, as the marquee communication reads and refills it.
class TestCommProject : public ICommProject {
public:
    CBZMsgList& GetMessageList(bool powerUp) override {
        return powerUp ? powerUpMessages : messages;
    }
    std::vector<CMarqueeComGroup>& GetMarqueeGroups() override { return groups; }
    CProjectAttributes& GetProjectAttributes() override { return attributes; }
    bool LoadMessageLists() override {
        messages.RemoveAll();
        powerUpMessages.RemoveAll();
        groups.clear();
        const bool ok =
            messages.Load(g_strProjectPath, false) && powerUpMessages.Load(g_strProjectPath, true);
        LoadMarqueeGroups(groups, g_strProjectPath);
        ++loads;
        return ok;
    }
    void RelinkMessageTags() override {
        messages.AddAllTagUses();
        powerUpMessages.AddAllTagUses();
    }

    CBZMsgList messages;
    CBZMsgList powerUpMessages;
    std::vector<CMarqueeComGroup> groups;
    CProjectAttributes attributes;
    int loads = 0;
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
        SetCommProject(&project);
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

    TestCommProject project;

private:
    MARQUEE_INFO m_savedInfo{};
    uint8_t m_savedDeviceType = 0;
};
