#include "CommHooks.h"

#include "AppCommProject.h"
#include "AppServices.h"
#include "CommandIds.h"
#include "MessageListView.h"
#include "LumicadeApp.h"
#include "LinkConfigDlgs.h"
#include "MarqueeToolCommands.h"
#include "MarqueeSetupCommands.h"
#include "OnlineWrites.h"
#include "PlcDetailsList.h"
#include "ProjectAttributes.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "UploadProgressDlg.h"

#include <filesystem>

namespace {

void RunWriteProgramDialog(LinkSettings& link)
{
    UploadProgressDlg dlg(link, theApp.MainWindow(), theApp.ProjectMode());
    dlg.m_strProjectTitle = std::filesystem::path(theApp.UserProjectFile()).stem().string();
    dlg.exec();
}

void RunComConfiguration(LinkSettings& link)
{
    if (IsNewModelDevice()) {
        SelectLinkDialog dlg(link, theApp.MainWindow(), theApp.ProjectMode());
        dlg.exec();
        return;
    }
    ConfigDlg dlg(link, theApp.MainWindow());
    dlg.m_nWorkingMode = theApp.ProjectMode();
    PlcDetailsList& plcs = theApp.SelectedPlcs();
    for (int plc = 1; plc <= 2 && dlg.m_strConfigFile.empty(); ++plc)
        if (plcs.IsOptionCardPlc(plc))
            plcs.GetAttrFilePath(dlg.m_strConfigFile, plc, std::string());
    if (dlg.m_strConfigFile.empty())
        dlg.m_strConfigFile = TagAddressCheck().GetTempConfigFilePath();
    dlg.exec();
}

} // namespace

void InstallMarqueeCommunication(OpenProject& project, LinkSettings& link)
{
    InstallAppCommProject(project);
    theApp.SetTransferDialog([&link] { RunWriteProgramDialog(link); });
    theApp.SetMarqueeLinkCheck([&link] { return OpenMarqueeLinkGate(link); });
    theApp.SetCommandHandler(ID_COM_CONFIGURATION, [&link] { RunComConfiguration(link); });
    InstallMarqueeToolCommands(project, link);
    InstallMarqueeSetupCommands(link);
    MsgListHooks().deleteOnMarquee = [&link](int kind, uint16_t number) {
        return DeleteMessageOnline(link, theApp.MainWindow(), kind == 1, number);
    };
}
