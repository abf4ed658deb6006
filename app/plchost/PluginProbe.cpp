#include "PluginProbe.h"

#include "PluginRegistry.h"
#include "PlcPluginApi.h"

#include <cstring>

namespace {

// Trims blanks at both ends.
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

std::string DetailsText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

void ClearPlcDetails(PLC_DETAILS& details)
{
    std::memset(&details, 0, sizeof details);
    details.flag1 = 1;
}

bool CallPlcDetails(HMODULE module, PLC_DETAILS* out)
{
    auto plcDetails = BindExport<PFN_PlcDetails>(module, "PlcDetails");
    if (!plcDetails)
        return false;
    PLC_DETAILS details;
    ClearPlcDetails(details);
    plcDetails(&details);
    if (out)
        *out = details;
    return true;
}

bool ProbePlugin(HMODULE module, PLC_DLL_LIST& out)
{
    // Plc_Name is a data export: the symbol is the address of a const char* variable.
    auto nameVariable = static_cast<const char* const*>(GetPluginSymbol(module, "Plc_Name"));
    if (!nameVariable || !*nameVariable)
        return false;
    const std::string plcName(*nameVariable, strnlen(*nameVariable, PLC_DETAILS_TEXT_SIZE * 4));
    if (plcName.size() < 2)
        return false;
    PLC_DETAILS details;
    if (!CallPlcDetails(module, &details))
        return false;

    const std::string manufacturer =
        DetailsText(details.manufacturer, sizeof details.manufacturer);
    out = PLC_DLL_LIST{};
    out.mfgCode = details.mfgCode;
    out.modelCode = details.modelCode;
    out.plcName = plcName;
    out.manufacturerNames[0] = manufacturer;
    // The model text is what follows the manufacturer in the name.
    out.modelText = manufacturer.size() < plcName.size()
                        ? Trim(plcName.substr(manufacturer.size()))
                        : std::string();
    out.driverFile[0] = DetailsText(details.driverName, sizeof details.driverName);
    return true;
}
