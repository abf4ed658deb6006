#include "OpenProject.h"

std::string COpenProject::GetGroupName(int groupNumber) const {
    return ::GetGroupName(m_marqueeGroups, groupNumber);
}

int COpenProject::GetGroupNumber(const std::string& name) const {
    return ::GetGroupNumber(m_marqueeGroups, name);
}

void COpenProject::RelinkMessageTags() {
    m_messages.AddAllTagUses();
}
