#pragma once

#include "PluginLibrary.h"

struct PLC_DETAILS;
struct PLC_DLL_LIST;

// Asks a loaded library who it is. True (and `out` filled with codes, Plc_Name, model text,
// manufacturer and driver name) when it exports a Plc_Name of at least two characters and
// PlcDetails; false when it is no plug-in.
bool ProbePlugin(HMODULE module, PLC_DLL_LIST& out);

// Clears the record as the plug-ins expect it: texts empty, numbers 0, flag1 1.
void ClearPlcDetails(PLC_DETAILS& details);

// Clears `out` and fills it through the library's PlcDetails; false when the export is missing.
bool CallPlcDetails(HMODULE module, PLC_DETAILS* out);

// A text field of a plug-in record, read up to its terminator or the end of the field.
std::string DetailsText(const char* field, std::size_t size);
