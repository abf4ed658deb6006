#include "OnlineWrites.h"

#include "AppServices.h"
#include "CommProgDlg.h"
#include "CommProject.h"
#include "ProjectChanges.h"
#include "CommStrings.h"
#include "Messages.h"
#include "TagFile.h"
#include "TagDatabase.h"

bool SendMessagesOnline(QWidget* parent, bool powerUp, const std::vector<uint16_t>& numbers) {
    for (uint16_t number : numbers) {
        CCommProgDlg dlg(parent);
        dlg.m_nOp = COMM_OP_SEND_MESSAGE;
        dlg.m_bPowerUp = powerUp ? 1 : 0;
        dlg.m_nMessageNumber = number;
        dlg.exec();
        if (!dlg.m_bSuccess) {
            ErrorMessageBox(powerUp ? IDS_ONLINE_POWERUP_NOT_SENT : IDS_ONLINE_MESSAGE_NOT_SENT,
                            MB_ICONINFORMATION, int(number));
            return false;
        }
    }
    return true;
}

bool DeleteMessageOnline(QWidget* parent, bool powerUp, uint16_t number) {
    CCommProgDlg dlg(parent);
    dlg.m_nOp = COMM_OP_DELETE_MESSAGE;
    dlg.m_bPowerUp = powerUp ? 1 : 0;
    dlg.m_nMessageNumber = number;
    dlg.m_strItemName = powerUp ? "Power-Up Message" : "Message";
    dlg.exec();
    return dlg.m_bSuccess != 0;
}

bool WriteTagDatabaseOnline(QWidget* parent) {
    ICommProject* project = GetCommProject();
    if (!TagFile().SaveProjectTagDatabase(project && project->GetChanges().TagsModified()))
        return false;
    CCommProgDlg dlg(parent);
    dlg.m_nOp = COMM_OP_WRITE_TAG_DATABASE;
    dlg.exec();
    return dlg.m_bSuccess != 0;
}
