#pragma once

// The export bodies that the SRTP plug-ins share, each run on the plug-in's own attribute set
// and attributes dialog.

#include "FrameExports.h"
#include "PlcFrame.h"
#include "SrtpTcpAddress.h"

#include <string>

// LaunchObject: only another plug-in's file is replaced by the default file first; a missing
// one is written by the dialog's OK.
template <class Dialog>
void RunSrtpDialog(const char* atrPath, int maxPlcs)
{
    CDllResourceScope scope;
    const std::string path = atrPath ? atrPath : "";
    Dialog dialog(nullptr);
    dialog.m_strAtrFile = path;
    dialog.m_nMaxPlcs = maxPlcs;
    PrepareAtrFile(path, false);
    dialog.OnInitDialog();
    PlaceSettingsDialog(dialog);
    dialog.exec();
}

// ValidatePlc: the PLC-id check on the set's list, then the address grammar.
template <class Set>
PLC_BOOL ValidateSrtpAddress(Set& set, PLC_ADDRESS_INFO* info, const char* text, int dataType,
                             const char* atrPath)
{
    CDllResourceScope scope;
    return CheckSrtpPlcId(text, atrPath, set) &&
           ValidateWith<CSRTPTCPAddress>(info, text, dataType);
}

// GetNoOfPlcsMapped: reads the file into the set whatever was loaded before (its message when
// it cannot) and counts the set's PLCs.
template <class Set>
int CountMappedPlcs(Set& set, const char* atrPath)
{
    set.LoadFromFile(atrPath ? atrPath : "");
    return static_cast<int>(set.m_PlcList.size());
}
