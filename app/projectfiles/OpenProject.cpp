#include "OpenProject.h"

std::string OpenProject::GetGroupName(int groupNumber) const {
    return ::GetGroupName(m_marqueeGroups, groupNumber);
}

int OpenProject::GetGroupNumber(const std::string& name) const {
    return ::GetGroupNumber(m_marqueeGroups, name);
}

ModelResult OpenProject::RelinkMessageTags() {
    return m_messages.AddAllTagUses(m_tags);
}
