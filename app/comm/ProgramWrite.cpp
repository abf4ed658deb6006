#include "ProgramWrite.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "ShellServices.h"
#include "CommInterface.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "FileUtil.h"
#include "LinkSettings.h"
#include "MarqueeInfo.h"
#include "OpenProject.h"
#include "PlcDetailsList.h"
#include "ProductVariants.h"
#include "ProjectAttributes.h"
#include "ShellStrings.h"
#include "TagAddressCheck.h"

#include <filesystem>

bool ProgramWrite::CheckPorts()
{
    m_window.ShowStatus(IDS_UPLOAD_CHECKING);
    const std::string temp = MakeTempFileName();
    const bool read = m_comm.ReadSystemAttributes(temp, true);
    uint8_t marqueePort = 1;
    if (read) {
        // A record that cannot be taken counts as the default assignment.
        std::string bytes;
        ProjectAttributes marquee;
        if (ReadWholeFile(temp, bytes) && marquee.Read(bytes))
            marqueePort = marquee.m_byComputerPort;
    }
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    if (!read)
        return false;
    OpenProject* project = GetCommProject();
    if (!project)
        return false;
    return marqueePort == project->Attributes().m_byComputerPort || m_window.AcceptPortMismatch();
}

bool ProgramWrite::Run()
{
    const auto aborted = [this] { return m_comm.AbortRequested(); };
    const auto step = [&](unsigned status, auto&& run, unsigned failText = 0) {
        if (aborted())
            return false;
        if (status)
            m_window.ShowStatus(status);
        if (run())
            return !aborted();
        if (failText)
            m_window.ShowMessage(MakeModelMessage(failText, MB_ICONINFORMATION));
        return false;
    };
    const PlcDetailsList* plcs = GetAppPlcSet();
    const bool twoPlcs = plcs && plcs->GetPlc(2) != nullptr;

    if (!CheckPorts() || aborted())
        return false;

    m_window.ShowStatus(IDS_UPLOAD_GETTING_INFO);
    if (!m_comm.ReadMarqueeInfo() || aborted())
        return false;
    if (g_MarqueeInfo.byDeviceType != g_byDeviceType) {
        std::string product;
        GetProductNameForDevice(product, g_byDeviceType);
        m_window.ShowMessage(MakeModelMessage(IDS_UPLOAD_WRONG_DEVICE, MB_ICONERROR, product));
        return false;
    }
    m_flashPresent = MarqueeInfo32(g_MarqueeInfo.userMemoryFlash) > 0;

    if (!step(IDS_UPLOAD_START_COMMAND, [&] { return m_comm.StartUpload(); }) ||
        !step(IDS_UPLOAD_CLEARING, [&] { return m_comm.ClearMemory(); }) ||
        !step(IDS_UPLOAD_DRIVER1, [&] { return m_comm.UploadPlcDriver(1); },
              IDS_UPLOAD_DRIVER1_FAILED) ||
        (twoPlcs && !step(IDS_UPLOAD_DRIVER2, [&] { return m_comm.UploadPlcDriver(2); },
                          IDS_UPLOAD_DRIVER2_FAILED)) ||
        !step(IDS_UPLOAD_ATTR1, [&] { return m_comm.WritePlcAttributes(1); },
              IDS_UPLOAD_ATTR1_FAILED) ||
        (twoPlcs && !step(IDS_UPLOAD_ATTR2, [&] { return m_comm.WritePlcAttributes(2); },
                          IDS_UPLOAD_ATTR2_FAILED)) ||
        !step(IDS_OP_WRITE_TAG_DATABASE, [&] { return m_comm.WriteTagDatabase(); }) ||
        !step(IDS_OP_WRITE_PROJECT_ATTRIBUTES, [&] { return m_comm.WriteProjectAttributes(); }) ||
        !step(IDS_UPLOAD_MESSAGES, [&] { return m_comm.WriteAllMessages(); }) ||
        !step(IDS_COMM_WRITING_POWERUP, [&] { return m_comm.WriteAllPowerUpMessages(); }) ||
        (IsNewModelDevice() &&
         !step(IDS_UPLOAD_GROUPS, [&] { return m_comm.WriteMarqueeGroups(); })))
        return false;

    std::string total, free, revision;
    if (m_comm.ReadMemoryAndRevision(total, free, revision))
        m_window.ShowMarqueeMemory(total, free, revision);
    else
        m_window.ShowStatus(IDS_UPLOAD_FAILED);
    if (aborted())
        return false;

    // The PLC status read and the warm start must not be interrupted.
    m_window.EnableAbort(false);
    uint32_t plcStatus = 0;
    if (!step(IDS_UPLOAD_PLC_STATUS, [&] { return m_comm.ReadPlcStatus(&plcStatus); }))
        return false;
    m_window.ShowStatus(IDS_UPLOAD_WARM_START);
    if (!m_comm.WarmStart() || !m_comm.ReadPlcStatus(&plcStatus)) {
        m_window.EnableAbort(true);
        return false;
    }
    m_window.EnableAbort(true);
    if (plcStatus == 0)
        m_window.ShowPlcConnected();

    bool toFlash = IsDeviceType208();
    if (!toFlash && m_flashPresent)
        toFlash = m_window.ShowMessage(MakeModelMessage(IDS_UPLOAD_FLASH_ASK,
                                                        MB_YESNO | MB_ICONQUESTION)) == IDYES;
    if (toFlash) {
        m_window.EnableAbort(false);
        m_window.ShowStatus(IDS_UPLOAD_FLASHING);
        if (!m_comm.RamToFlash())
            m_window.ShowMessage(MakeModelMessage(IDS_UPLOAD_FLASH_FAILED, MB_ICONINFORMATION));
        m_window.EnableAbort(true);
    }
    if (m_comm.m_settings.mode == COMM_MODE_ETHERNET_CARD) {
        m_window.EnableAbort(false);
        m_window.ShowStatus(IDS_UPLOAD_ETHERNET_CONFIG);
        ModelResult report;
        TagAddressCheck().CommitToPanel(report);
        for (const ModelMessage& message : report.Messages())
            m_window.ShowMessage(message);
        m_window.EnableAbort(true);
    }
    m_comm.SendControlByte(2);
    if (IsDeviceType208()) {
        if (m_comm.m_settings.mode == COMM_MODE_SERIAL)
            m_window.ShowMessage(MakeModelMessage(IDS_UPLOAD_EXIT_SETUP, MB_OK));
        m_window.ShowStatus(IDS_UPLOAD_FINALIZING);
        if (!m_window.WaitForFinish())
            return false;
    }
    m_window.ShowStatus(IDS_UPLOAD_COMPLETE);
    return true;
}
