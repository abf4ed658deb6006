#include "MarqueeToolCommands.h"

#include "AppGlobals.h"
#include "CommandIds.h"
#include "CommLinkSettings.h"
#include "CommProgDlg.h"
#include "MarqueeInfoDialog.h"
#include "LumicadeApp.h"
#include "LinkSettings.h"
#include "MarqueeToolDlgs.h"
#include "MessageBox.h"
#include "MonitorTagsDlg.h"
#include "ProductVariants.h"
#include "ShellStrings.h"
#include "TimeDateDlg.h"

namespace {

// Runs one marquee operation in the progress box; true when it succeeded.
bool RunOperation(int op)
{
    CCommProgDlg dlg(op, theApp.MainWindow());
    dlg.exec();
    return dlg.m_bSuccess != 0;
}

void SetGroupAndUnit()
{
    CDlgSetGroupUnitNumber dlg(theApp.MainWindow());
    if (dlg.exec() != QDialog::Accepted)
        return;
    const uint16_t previous = CommLinkSettings().groupAndUnit;
    bool ok = false;
    {
        MarqueeOperation address;
        address.op = COMM_OP_SET_GROUP_UNIT;
        address.group = uint16_t(dlg.m_nGroup);
        address.unit = uint16_t(dlg.m_nUnit);
        CCommProgDlg set(address, theApp.MainWindow());
        set.exec();
        ok = set.m_bSuccess != 0;
    }
    // The set goes to every unit; the marquee answering at its new address confirms it.
    ok = ok && RunOperation(COMM_OP_GET_INFO);
    if (ok) {
        LumicadeApp::ErrorMessageBox(IDS_GROUP_UNIT_SET, MB_OK);
        return;
    }
    LumicadeApp::ErrorMessageBox(IDS_GROUP_UNIT_SET_FAILED, MB_ICONERROR);
    // Every later link object takes the address from here.
    CommLinkSettings().groupAndUnit = previous;
}

void ShowInformation()
{
    if (RunOperation(COMM_OP_GET_INFO)) {
        MarqueeInfoDialog dlg(0, theApp.MainWindow());
        dlg.exec();
        return;
    }
    LumicadeApp::ErrorMessageBox(IDS_NO_MARQUEE_INFO, MB_ICONINFORMATION,
                                  std::string(RunningProductVariant().productName));
}

void Reboot()
{
    const bool ok = RunOperation(COMM_OP_REBOOT);
    LumicadeApp::ErrorMessageBox(ok ? IDS_WARMBOOT_DONE : IDS_WARMBOOT_FAILED,
                                  MB_ICONINFORMATION);
}

void ClearProgram()
{
    if (LumicadeApp::ErrorMessageBox(IDS_CLEAR_PROGRAM_ASK, MB_YESNO) == IDNO)
        return;
    RunOperation(COMM_OP_CLEAR_MEMORY);
}

// RAM to FLASH and FLASH to RAM: asked first, then the operation and its outcome.
void CopyProgram(unsigned ask, int op, unsigned done, unsigned failed)
{
    if (LumicadeApp::ErrorMessageBox(ask, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const bool ok = RunOperation(op);
    LumicadeApp::ErrorMessageBox(ok ? done : failed, MB_ICONINFORMATION);
}

void TimeAndDate()
{
    // The dialog borrows the link object of the box that read the clock, which lives on
    // until the dialog has closed.
    CCommProgDlg read(COMM_OP_GET_TIME_DATE, theApp.MainWindow());
    read.exec();
    if (!read.m_bSuccess)
        return;
    CTimeDateDlg dlg(theApp.MainWindow());
    dlg.m_pComm = &read.m_comm;
    dlg.m_TimeDate = read.m_TimeDate;
    dlg.exec();
}

template <typename Dialog, typename... Args>
void RunDialog(Args... args)
{
    Dialog dlg(args..., theApp.MainWindow());
    dlg.exec();
}

} // namespace

void InstallMarqueeToolCommands()
{
    theApp.SetCommandHandler(ID_SET_GROUP_UNIT, &SetGroupAndUnit);
    theApp.SetCommandHandler(ID_ETHERNET_SETUP, [] { RunDialog<CEthernetSetupDialog>(uint8_t(0)); });
    theApp.SetCommandHandler(ID_MARQUEE_INFORMATION, &ShowInformation);
    theApp.SetCommandHandler(ID_MARQUEE_REBOOT, &Reboot);
    theApp.SetCommandHandler(ID_MARQUEE_CLEAR_PROGRAM, &ClearProgram);
    theApp.SetCommandHandler(ID_RAM_TO_FLASH, [] {
        CopyProgram(IDS_RAM_TO_FLASH_ASK, COMM_OP_RAM_TO_FLASH, IDS_RAM_TO_FLASH_DONE,
                    IDS_RAM_TO_FLASH_FAILED);
    });
    theApp.SetCommandHandler(ID_FLASH_TO_RAM, [] {
        CopyProgram(IDS_FLASH_TO_RAM_ASK, COMM_OP_FLASH_TO_RAM, IDS_FLASH_TO_RAM_DONE,
                    IDS_FLASH_TO_RAM_FAILED);
    });
    theApp.SetCommandHandler(ID_TIME_DATE, &TimeAndDate);
    theApp.SetCommandHandler(ID_DIAGNOSTICS, [] { RunDialog<MemoryTestDialog>(); });
    theApp.SetCommandHandler(ID_MONITOR_TAGS, [] { RunDialog<CMonitorTagsDlg>(); });
}
