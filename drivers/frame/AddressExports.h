#pragma once

// The bodies that the exports of most plug-ins share around their own address grammar and
// settings dialog. A grammar class has m_Toolbox, m_nErrorCode, Validate(text, info,
// dataType) and Rebuild(info, out). Compiled into each plug-in (it calls the plug-in's own
// CreateAtrFileWithDefaultAttributes).

#include "FrameExports.h"
#include "PlcFrame.h"

#include <string>

// Checks an address with a fresh grammar object; its error is reported on failure.
template <class Address>
PLC_BOOL ValidateWithGrammar(PLC_ADDRESS_INFO* info, const char* text, int dataType)
{
    Address address;
    address.m_Toolbox.SetMessageSwitch(g_bShowMessages);
    if (address.Validate(text, info, dataType))
        return 1;
    ReportAddressError(address.m_nErrorCode);
    return 0;
}

// Rebuilds an address text with a fresh grammar object; its error is reported on failure.
template <class Address>
PLC_BOOL RebuildWithGrammar(PLC_ADDRESS_INFO* info, char* textOut)
{
    Address address;
    address.m_Toolbox.SetMessageSwitch(g_bShowMessages);
    if (address.Rebuild(info, textOut))
        return 1;
    ReportAddressError(address.m_nErrorCode);
    return 0;
}

// Before a settings dialog opens: an attributes file of another plug-in is replaced by the
// default file, and so is a missing one when createMissing is set.
inline void PrepareAtrFile(const std::string& path, bool createMissing)
{
    const bool exists = AtrFileExists(path.c_str());
    if ((createMissing && !exists) || (exists && !AtrFileMatches(path.c_str())))
        CreateAtrFileWithDefaultAttributes(path.c_str());
}
