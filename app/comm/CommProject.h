#pragma once

#include <vector>

class CBZMsgList;
class CMarqueeComGroup;
class CProjectAttributes;
class CProjectChanges;

// The open project as the marquee communication sends it and fills it from a read-back. The
// application object owns these lists and installs itself with SetCommProject; until then
// the operations that need the project fail.
class ICommProject {
public:
    virtual ~ICommProject() = default;
    // The messages (powerUp false) or the power-up messages of the open project.
    virtual CBZMsgList& GetMessageList(bool powerUp) = 0;
    // The marquee database, in table order.
    virtual std::vector<CMarqueeComGroup>& GetMarqueeGroups() = 0;
    virtual CProjectAttributes& GetProjectAttributes() = 0;
    // What of the project changed since it was read or saved.
    virtual CProjectChanges& GetChanges() = 0;
    // Loads the messages, power-up messages and marquee groups of the project g_strProjectPath
    // names; false when one cannot be read.
    virtual bool LoadMessageLists() = 0;
    // Re-resolves the messages' tag references against the tag database and counts the uses.
    virtual void RelinkMessageTags() = 0;
};

void SetCommProject(ICommProject* project);
ICommProject* GetCommProject();
