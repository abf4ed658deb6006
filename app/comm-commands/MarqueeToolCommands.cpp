#include "MarqueeToolCommands.h"

#include "AppGlobals.h"
#include "CommandIds.h"
#include "CommProgDlg.h"
#include "MarqueeInfoDialog.h"
#include "LumicadeApp.h"
#include "LinkSettings.h"
#include "MarqueeToolDlgs.h"
#include "MessageBox.h"
#include "MonitorTagsDlg.h"
#include "OpenProject.h"
#include "ProductVariants.h"
#include "ShellStrings.h"
#include "TimeDateDlg.h"

#include <utility>

namespace {

// Runs one marquee operation in the progress box; true when it succeeded.
bool RunOperation(LinkSettings& link, int op)
{
    CommProgDlg dlg(link, op, theApp.MainWindow());
    dlg.exec();
    return dlg.m_bSuccess != 0;
}

void SetGroupAndUnit(LinkSettings& link)
{
    DlgSetGroupUnitNumber dlg(theApp.MainWindow());
    if (dlg.exec() != QDialog::Accepted)
        return;
    const uint16_t previous = link.groupAndUnit;
    bool ok = false;
    {
        MarqueeOperation address;
        address.op = COMM_OP_SET_GROUP_UNIT;
        address.group = uint16_t(dlg.m_nGroup);
        address.unit = uint16_t(dlg.m_nUnit);
        CommProgDlg set(link, address, theApp.MainWindow());
        set.exec();
        ok = set.m_bSuccess != 0;
    }
    // The set goes to every unit; the marquee answering at its new address confirms it.
    ok = ok && RunOperation(link, COMM_OP_GET_INFO);
    if (ok) {
        LumicadeApp::ErrorMessageBox(IDS_GROUP_UNIT_SET, MB_OK);
        return;
    }
    LumicadeApp::ErrorMessageBox(IDS_GROUP_UNIT_SET_FAILED, MB_ICONERROR);
    // Every later link object takes the address from here.
    link.groupAndUnit = previous;
}

void ShowInformation(LinkSettings& link)
{
    if (RunOperation(link, COMM_OP_GET_INFO)) {
        MarqueeInfoDialog dlg(0, theApp.MainWindow());
        dlg.exec();
        return;
    }
    LumicadeApp::ErrorMessageBox(IDS_NO_MARQUEE_INFO, MB_ICONINFORMATION,
                                  std::string(RunningProductVariant().productName));
}

void Reboot(LinkSettings& link)
{
    const bool ok = RunOperation(link, COMM_OP_REBOOT);
    LumicadeApp::ErrorMessageBox(ok ? IDS_WARMBOOT_DONE : IDS_WARMBOOT_FAILED,
                                  MB_ICONINFORMATION);
}

void ClearProgram(LinkSettings& link)
{
    if (LumicadeApp::ErrorMessageBox(IDS_CLEAR_PROGRAM_ASK, MB_YESNO) == IDNO)
        return;
    RunOperation(link, COMM_OP_CLEAR_MEMORY);
}

// RAM to FLASH and FLASH to RAM: asked first, then the operation and its outcome.
void CopyProgram(LinkSettings& link, unsigned ask, int op, unsigned done, unsigned failed)
{
    if (LumicadeApp::ErrorMessageBox(ask, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const bool ok = RunOperation(link, op);
    LumicadeApp::ErrorMessageBox(ok ? done : failed, MB_ICONINFORMATION);
}

void TimeAndDate(LinkSettings& link)
{
    // The dialog borrows the link object of the box that read the clock, which lives on
    // until the dialog has closed.
    CommProgDlg read(link, COMM_OP_GET_TIME_DATE, theApp.MainWindow());
    read.exec();
    if (!read.m_bSuccess)
        return;
    TimeDateDlg dlg(theApp.MainWindow());
    dlg.m_pComm = &read.m_comm;
    dlg.m_TimeDate = read.m_TimeDate;
    dlg.exec();
}

template <typename Dialog, typename... Args>
void RunDialog(Args&&... args)
{
    Dialog dlg(std::forward<Args>(args)..., theApp.MainWindow());
    dlg.exec();
}

} // namespace

void InstallMarqueeToolCommands(OpenProject& project, LinkSettings& link)
{
    theApp.SetCommandHandler(ID_SET_GROUP_UNIT, [&link] { SetGroupAndUnit(link); });
    theApp.SetCommandHandler(ID_ETHERNET_SETUP,
                             [&link] { RunDialog<EthernetSetupDialog>(link, uint8_t(0)); });
    theApp.SetCommandHandler(ID_MARQUEE_INFORMATION, [&link] { ShowInformation(link); });
    theApp.SetCommandHandler(ID_MARQUEE_REBOOT, [&link] { Reboot(link); });
    theApp.SetCommandHandler(ID_MARQUEE_CLEAR_PROGRAM, [&link] { ClearProgram(link); });
    theApp.SetCommandHandler(ID_RAM_TO_FLASH, [&link] {
        CopyProgram(link, IDS_RAM_TO_FLASH_ASK, COMM_OP_RAM_TO_FLASH, IDS_RAM_TO_FLASH_DONE,
                    IDS_RAM_TO_FLASH_FAILED);
    });
    theApp.SetCommandHandler(ID_FLASH_TO_RAM, [&link] {
        CopyProgram(link, IDS_FLASH_TO_RAM_ASK, COMM_OP_FLASH_TO_RAM, IDS_FLASH_TO_RAM_DONE,
                    IDS_FLASH_TO_RAM_FAILED);
    });
    theApp.SetCommandHandler(ID_TIME_DATE, [&link] { TimeAndDate(link); });
    theApp.SetCommandHandler(ID_DIAGNOSTICS, [&link] { RunDialog<MemoryTestDialog>(link); });
    theApp.SetCommandHandler(ID_MONITOR_TAGS, [&project, &link] {
        RunDialog<MonitorTagsDlg>(link, project.Tags());
    });
}
