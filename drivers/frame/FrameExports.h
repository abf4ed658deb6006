#pragma once

// Declarations of the plug-in exports, each with its function type from the plug-in
// interface, so that every definition is checked against the one signature. The frame's
// exports/FrameExports.cpp defines the common ones; each plug-in defines the rest it has.

#include "PlcFrame.h"
#include "PlcPluginApi.h"
#include "ResizableDialog.h"
#include "WindowPlacement.h"

#include <QDialog>

#include <string>

// The data exports (defined with PLC_EXPORT in exports/FrameExports.cpp).
extern "C" {
__attribute__((visibility("default"))) extern const char* Plc_Name;
__attribute__((visibility("default"))) extern const uint8_t Plc_Mfg_Code;
__attribute__((visibility("default"))) extern const uint8_t Plc_Model_Code;
__attribute__((visibility("default"))) extern const uint8_t Plc_Protocol_code;
}

// Provided by the frame.
PLC_EXPORT FN_PlcDetails PlcDetails;
PLC_EXPORT FN_LoadResourceDll LoadResourceDll;
PLC_EXPORT FN_UnloadResourceDll UnloadResourceDll;
PLC_EXPORT FN_InitializeGlobalAttributeValues InitializeGlobalAttributeValues;
PLC_EXPORT FN_IsAtrFileExist IsAtrFileExist;
PLC_EXPORT FN_IsAtrFileMatchingWithPLCDll IsAtrFileMatchingWithPLCDll;
PLC_EXPORT FN_LaunchObjectQxText LaunchObjectQxText;
PLC_EXPORT FN_ValidatePlcWithOutMsg ValidatePlcWithOutMsg;
PLC_EXPORT FN_ReBuildAddressWithOutMsg ReBuildAddressWithOutMsg;
PLC_EXPORT FN_RemoveTempPLCAttributeFile RemoveTempPLCAttributeFile;
PLC_EXPORT FN_HoldAtrFileState HoldAtrFileState;

// Provided by the frame to the plug-ins that ask for them (lumicade_driver's SET_PIP_PANEL
// and PIP_FILE_AVAILABLE).
PLC_EXPORT FN_SetPipPanel SetPipPanel;
PLC_EXPORT FN_IsPipPLCFileAvailable IsPipPLCFileAvailable;

// Provided by each plug-in.
PLC_EXPORT FN_CreateAtrFileWithDefaultAttributes CreateAtrFileWithDefaultAttributes;
PLC_EXPORT FN_LaunchObject LaunchObject;
PLC_EXPORT FN_ValidatePlc ValidatePlc;
PLC_EXPORT FN_ReBuildAddress ReBuildAddress;
// CompareMapStrings: a plug-in declares it with FN_CompareMapStringsBytes or
// FN_CompareMapStringsText, whichever its family uses.

// Before a settings dialog opens: an attributes file of another plug-in is replaced by the
// plug-in's default file, and so is a missing one when createMissing is set.
inline void PrepareAtrFile(const std::string& path, bool createMissing)
{
    const bool exists = AtrFileExists(path.c_str());
    if ((createMissing && !exists) || (exists && !AtrFileMatches(path.c_str())))
        CreateAtrFileWithDefaultAttributes(path.c_str());
}

// A settings dialog about to run: of fixed size, as large as its contents, and beside the window
// it was opened from, clear of the button that opened it (a dialog left where Qt puts it, over
// the middle of the screen, would hide that window's OK and Cancel). It is fitted to the screen
// before it is placed: fitted only as it shows, it would be placed twice, and a help asked for
// in between would be placed beside where it no longer stands.
inline void PlaceSettingsDialog(QDialog& dialog)
{
    MakeFixedSize(&dialog);
    dialog.adjustSize();
    FitToScreen(&dialog);
    PlaceBesideActiveWindow(&dialog);
}

// The usual body of LaunchObject: the settings dialog of the path (Dialog(parent, path)),
// after a foreign attributes file has been replaced by the default file, and a missing one
// too where createMissing is set (else the dialog's OK writes it).
template <class Dialog>
PLC_BOOL LaunchWith(const char* atrPath, bool createMissing = true)
{
    CDllResourceScope scope;
    const std::string path = atrPath ? atrPath : "";
    Dialog dialog(nullptr, path);
    PrepareAtrFile(path, createMissing);
    dialog.OnInitDialog();
    PlaceSettingsDialog(dialog);
    dialog.exec();
    return 1;
}

// The same for a dialog that takes the path as its member m_strAtrFile (Dialog(parent)); setup
// sets any other member before the file is prepared.
template <class Dialog, class Setup>
PLC_BOOL LaunchMemberWith(const char* atrPath, bool createMissing, Setup setup)
{
    CDllResourceScope scope;
    const std::string path = atrPath ? atrPath : "";
    Dialog dialog(nullptr);
    dialog.m_strAtrFile = path;
    setup(dialog);
    PrepareAtrFile(path, createMissing);
    dialog.OnInitDialog();
    PlaceSettingsDialog(dialog);
    dialog.exec();
    return 1;
}

template <class Dialog>
PLC_BOOL LaunchMemberWith(const char* atrPath, bool createMissing)
{
    return LaunchMemberWith<Dialog>(atrPath, createMissing, [](Dialog&) {});
}

// A dialog with a PLC list: its limit is the member m_nMaxPlcs.
template <class Dialog>
PLC_BOOL LaunchListWith(const char* atrPath, bool createMissing, int maxPlcs)
{
    return LaunchMemberWith<Dialog>(atrPath, createMissing,
                                    [maxPlcs](Dialog& dialog) { dialog.m_nMaxPlcs = maxPlcs; });
}
