#include "OnlineWrites.h"

#include "AppServices.h"
#include "CommProgDlg.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "OpenProject.h"
#include "ProjectChanges.h"
#include "TagDatabase.h"
#include "TagFile.h"

bool SendMessagesOnline(LinkSettings& link, QWidget* parent, bool powerUp,
                        const std::vector<uint16_t>& numbers) {
    for (uint16_t number : numbers) {
        MarqueeOperation send;
        send.op = COMM_OP_SEND_MESSAGE;
        send.powerUp = powerUp;
        send.messageNumber = number;
        CommProgDlg dlg(link, send, parent);
        dlg.exec();
        if (!dlg.m_bSuccess) {
            // A reason of the operation's own (the tag save's) is the one told.
            if (!dlg.m_stopReason.Ok() && !dlg.m_stopReason.Messages().empty())
                ShowModelMessages(dlg.m_stopReason);
            else
                ErrorMessageBox(powerUp ? IDS_ONLINE_POWERUP_NOT_SENT
                                        : IDS_ONLINE_MESSAGE_NOT_SENT,
                                MB_ICONINFORMATION, int(number));
            return false;
        }
    }
    return true;
}

bool DeleteMessageOnline(LinkSettings& link, QWidget* parent, bool powerUp, uint16_t number) {
    MarqueeOperation erase;
    erase.op = COMM_OP_DELETE_MESSAGE;
    erase.powerUp = powerUp;
    erase.messageNumber = number;
    erase.itemName = powerUp ? "Power-Up Message" : "Message";
    CommProgDlg dlg(link, erase, parent);
    dlg.exec();
    return dlg.m_bSuccess != 0;
}

bool WriteTagDatabaseOnline(LinkSettings& link, QWidget* parent) {
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    if (!ReportModelResult(
            TagFile(project->Tags()).SaveProjectTagDatabase(project->Changes().TagsModified())))
        return false;
    CommProgDlg dlg(link, COMM_OP_WRITE_TAG_DATABASE, parent);
    dlg.exec();
    return dlg.m_bSuccess != 0;
}
