#include "MarqueeOperation.h"

#include "CommInterface.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "OpenProject.h"
#include "ProjectChanges.h"
#include "TagFile.h"

namespace {

// Sends a message, after saving and writing the project's tag database when it changed. A
// tag database that cannot be saved stops it before anything is sent: the marquee would get
// tags the project's file does not hold, and the tags stay marked as changed so that saving or
// closing the project asks for them again.
bool SendMessage(MarqueeOperation& operation, CommInterface& comm,
                 const std::function<void(const std::string&)>& status) {
    OpenProject* project = GetCommProject();
    if (project && project->Changes().TagsModified()) {
        status(LoadFormattedString(IDS_OP_SAVING_TAG_DATABASE));
        ModelResult saved = TagFile(project->Tags()).SaveProjectTagDatabase(true);
        if (!saved) {
            operation.stopReason = std::move(saved);
            return false;
        }
        ShowModelMessages(saved); // what the save had to tell on the way
        status(LoadFormattedString(IDS_OP_WRITE_TAG_DATABASE));
        if (!comm.WriteTagDatabase())
            return false; // the tag database stays marked as changed
        project->Changes().SetTagsModified(false);
    }
    status(LoadFormattedString(operation.powerUp ? IDS_OP_SENDING_POWERUP
                                                 : IDS_OP_SENDING_MESSAGE));
    return comm.WriteMessage(operation.powerUp, operation.messageNumber);
}

} // namespace

MARQUEE_OP_RESULT MarqueeOperation::Run(CommInterface& comm,
                                        const std::function<void(const std::string&)>& status) {
    bool ok = false;
    switch (op) {
    case COMM_OP_GET_INFO:
        status(LoadFormattedString(IDS_OP_GET_INFO));
        ok = comm.ReadMarqueeInfo();
        break;
    case COMM_OP_CLEAR_MEMORY:
        status(LoadFormattedString(IDS_OP_CLEAR_MEMORY));
        ok = comm.ClearMemory();
        if (ok)
            comm.SendControlByte(2);
        break;
    case COMM_OP_FLASH_TO_RAM:
        status(LoadFormattedString(IDS_OP_FLASH_TO_RAM));
        ok = comm.FlashToRam();
        break;
    case COMM_OP_RAM_TO_FLASH:
        status(LoadFormattedString(IDS_OP_RAM_TO_FLASH));
        ok = comm.RamToFlash();
        break;
    case COMM_OP_REBOOT:
        status(LoadFormattedString(IDS_OP_REBOOT));
        ok = comm.WarmStart();
        break;
    case COMM_OP_GET_TIME_DATE:
        status(LoadFormattedString(IDS_OP_GET_TIME_DATE));
        ok = comm.ReadTimeDate(&timeDate);
        break;
    case COMM_OP_DELETE_MESSAGE:
        status(LoadFormattedString(IDS_OP_DELETE_MESSAGE, itemName));
        ok = comm.DeleteMessage(powerUp, messageNumber);
        break;
    case COMM_OP_WRITE_TAG_DATABASE:
        status(LoadFormattedString(IDS_OP_WRITE_TAG_DATABASE));
        ok = comm.WriteTagDatabase();
        break;
    case COMM_OP_WRITE_PROJECT_ATTRIBUTES:
        status(LoadFormattedString(IDS_OP_WRITE_PROJECT_ATTRIBUTES));
        ok = comm.WriteProjectAttributes();
        break;
    case COMM_OP_SEND_MESSAGE:
        ok = SendMessage(*this, comm, status);
        break;
    case COMM_OP_SET_GROUP_UNIT:
        status(LoadFormattedString(IDS_OP_SET_GROUP_UNIT));
        // To every unit: the marquee's address is what is being changed. The link follows
        // the settings' group and unit, so setting them is all it takes.
        comm.m_settings.groupAndUnit = 0;
        comm.m_link.AddressTo(comm.m_settings.groupAndUnit);
        ok = comm.SetGroupAndUnit(group, unit);
        comm.m_settings.groupAndUnit = uint16_t(unsigned(group) << 12 | (unit & 0xFFFu));
        break;
    default:
        return MARQUEE_OP_UNKNOWN;
    }
    return ok ? MARQUEE_OP_DONE : MARQUEE_OP_FAILED;
}
