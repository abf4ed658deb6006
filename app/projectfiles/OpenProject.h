#pragma once

#include "MessageList.h"
#include "MarqueeDatabase.h"
#include "ProjectAttributes.h"
#include "ProjectChanges.h"
#include "Tag.h"

#include <string>
#include <vector>

// The open project in memory: its messages, power-up messages, tags, marquee groups and
// attributes, and what of it changed since it was read or saved. The application object owns
// the one open project and hands it (or the part they need) to the subsystems it installs. It
// lives with the project's files because its attributes record does; the rest is the data
// model's.
class OpenProject {
public:
    OpenProject() = default;
    OpenProject(const OpenProject&) = delete;
    OpenProject& operator=(const OpenProject&) = delete;

    MessageList& Messages() { return m_messages; }
    MessageList& PowerUpMessages() { return m_powerUpMessages; }
    // The power-up messages for kind 1, else the messages.
    MessageList& MessagesOfKind(int kind) { return kind == 1 ? m_powerUpMessages : m_messages; }
    // The marquee database, in table order.
    std::vector<MarqueeComGroup>& MarqueeGroups() { return m_marqueeGroups; }
    ProjectAttributes& Attributes() { return m_attributes; }
    ProjectChanges& Changes() { return m_changes; }
    // The tags (the project owns them), handed to whoever works on them.
    TagPtrList& Tags() { return m_tags; }
    const TagPtrList& Tags() const { return m_tags; }

    std::string GetGroupName(int groupNumber) const;
    int GetGroupNumber(const std::string& name) const;
    // Re-resolves the messages' tag references against the tag database and counts the uses;
    // the result tells of tags that had to be made.
    ModelResult RelinkMessageTags();

private:
    MessageList m_messages;
    MessageList m_powerUpMessages;
    std::vector<MarqueeComGroup> m_marqueeGroups;
    ProjectAttributes m_attributes;
    ProjectChanges m_changes;
    TagPtrList m_tags;
};
