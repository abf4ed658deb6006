#include "OpenProject.h"

std::string COpenProject::GetGroupName(int groupNumber) const {
    return ::GetGroupName(m_marqueeGroups, groupNumber);
}

int COpenProject::GetGroupNumber(const std::string& name) const {
    return ::GetGroupNumber(m_marqueeGroups, name);
}

ModelResult COpenProject::RelinkMessageTags() {
    return m_messages.AddAllTagUses();
}
