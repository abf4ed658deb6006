#pragma once

// What of the open project changed since it was last read or saved: its messages (with the
// power-up messages), its attributes and its tags. The application object holds the one set
// of the open project: it asks before closing a project with a change and clears the set on
// open, save and close. The parts that change the project say so through the setters.
class ProjectChanges {
public:
    bool MessagesModified() const { return m_messages; }
    bool AttributesModified() const { return m_attributes; }
    bool TagsModified() const { return m_tags; }
    bool Any() const { return m_messages || m_attributes || m_tags; }

    void SetMessagesModified(bool modified = true) { m_messages = modified; }
    void SetAttributesModified(bool modified = true) { m_attributes = modified; }
    void SetTagsModified(bool modified = true) { m_tags = modified; }
    void Clear() { m_messages = m_attributes = m_tags = false; }

private:
    bool m_messages = false;
    bool m_attributes = false;
    bool m_tags = false;
};
