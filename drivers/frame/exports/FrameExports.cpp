// The exports that every plug-in carries with the frame's behaviour. This file is compiled
// into each plug-in (not into the frame library) so that its symbols are exported.

#include "FrameExports.h"

#include "PlcFrame.h"

extern "C" {
const char* Plc_Name = FramePlcName();
const uint8_t Plc_Mfg_Code = g_PlcIdentity.mfgCode;
const uint8_t Plc_Model_Code = g_PlcIdentity.modelCode;
const uint8_t Plc_Protocol_code = g_PlcIdentity.protocolCode;
}

void PlcDetails(PLC_DETAILS* out) { FrameFillDetails(out); }

PLC_BOOL LoadResourceDll(int mode) { return FrameLoadResourceDll(mode); }

PLC_BOOL UnloadResourceDll(void) { return FrameUnloadResourceDll(); }

PLC_BOOL InitializeGlobalAttributeValues(const char*) { return 1; }

PLC_BOOL IsAtrFileExist(const char* atrPath) { return AtrFileExists(atrPath); }

PLC_BOOL IsAtrFileMatchingWithPLCDll(const char* atrPath) { return AtrFileMatches(atrPath); }

PLC_BOOL LaunchObjectQxText(const char* atrPath)
{
    CDllResourceScope scope;
    const std::string copy = atrPath ? atrPath : "";
    LaunchObject(copy.c_str());
    return 1;
}

PLC_BOOL ValidatePlcWithOutMsg(PLC_ADDRESS_INFO* info, char* text, int textSize, int dataType,
                               int unused, int pass, const char* atrPath)
{
    CDllResourceScope scope;
    CSilentMessages silent;
    return ValidateQuietOnce(ValidatePlc, info, text, textSize, dataType, unused, pass, atrPath);
}

PLC_BOOL ReBuildAddressWithOutMsg(PLC_ADDRESS_INFO* info, char* textOut, const char* unused)
{
    CDllResourceScope scope;
    CSilentMessages silent;
    return ReBuildAddress(info, textOut, unused);
}

void RemoveTempPLCAttributeFile(void) {}

void HoldAtrFileState(int hold) { HoldAtrFileStates(hold != 0); }
