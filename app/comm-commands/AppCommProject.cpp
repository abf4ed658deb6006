#include "AppCommProject.h"

#include "CommProject.h"
#include "GlowrailApp.h"

namespace {

// The open project of the application object, as the command set reaches it.
class CAppCommProject : public ICommProject {
public:
    CBZMsgList& GetMessageList(bool powerUp) override { return theApp.MessageList(powerUp ? 1 : 0); }
    std::vector<CMarqueeComGroup>& GetMarqueeGroups() override { return theApp.m_MarqueeGroups; }
    CProjectAttributes& GetProjectAttributes() override { return theApp.Attributes(); }
    CProjectChanges& GetChanges() override { return theApp.Changes(); }
    bool LoadMessageLists() override { return theApp.LoadMessageLists(); }
    void RelinkMessageTags() override { theApp.RelinkMessageTags(); }
};

} // namespace

void InstallAppCommProject() {
    static CAppCommProject project;
    SetCommProject(&project);
}
