#pragma once

// A sample project written into the simulated marquee, to be read back: its records kept to
// compare, and the folders the read and the move into a project use.
#include "ProjectCommFixture.h"

#include "TagDatabase.h"
#include "TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

// The records of a list, as the marquee stores them.
inline std::vector<std::string> Records(MessageList& list) {
    std::vector<std::string> records;
    for (int i = 0; i < list.GetCount(); ++i)
        records.push_back(list.GetAt(i).BuildRecord(false, ProjectTags()));
    return records;
}

inline std::vector<std::string> Records(const std::vector<MarqueeComGroup>& groups) {
    std::vector<std::string> records;
    for (const auto& g : groups)
        records.push_back(g.BuildRecord());
    return records;
}

class ReadProjectTest : public ProjectCommTest {
protected:
    void SetUp() override {
        ProjectCommTest::SetUp();
        m_base = m_root + "work/VSTREAD";
        std::filesystem::create_directories(m_root + "work");
        std::filesystem::create_directories(m_root + "projects");
        m_target = m_root + "projects/Back.grq";
    }

    // The sample project written to the marquee, with what the read must give back.
    void WriteSample(uint8_t revisionLetter = 'D') {
        BuildSampleProject();
        CopyTagList(ProjectTags(), m_tags);
        m_messages = Records(project.messages);
        m_powerUp = Records(project.powerUpMessages);
        m_groups = Records(project.groups);
        m_attributes = ReadBytes(g_strProjectPath);
        WriteSampleProject(revisionLetter);
        sim.WithState([](marqueesim::MarqueeState& s) { s.images.erase("tag initial values"); });
        CommInterface comm(linkSettings);
        ASSERT_TRUE(comm.WriteTagInitialValues());
        // The project in memory is forgotten: the read must bring everything back.
        DeleteAllTags(ProjectTags());
        project.messages.RemoveAll();
        project.powerUpMessages.RemoveAll();
        project.groups.clear();
        sim.WithState([](marqueesim::MarqueeState&) {});
        m_prompter.Clear();
    }

    std::string m_base;
    std::string m_target;
    TagPtrList m_tags;
    std::vector<std::string> m_messages, m_powerUp, m_groups;
    Bytes m_attributes;
};
