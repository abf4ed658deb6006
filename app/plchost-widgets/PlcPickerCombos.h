#pragma once

#include <string>

class PluginRegistry;
class PlcDetailsList;
class QComboBox;

// The PLC pickers' combo boxes, filled from the registry's picker data. A null combo or a
// plcIndex other than 1 or 2 does nothing (SelectPlcByName then returns -1).
void FillManufacturerCombo(PluginRegistry& registry, QComboBox* combo, int plcIndex);
void FillModelCombo(PluginRegistry& registry, QComboBox* manufacturers, QComboBox* models,
                    int plcIndex);
int SelectPlcByName(PluginRegistry& registry, QComboBox* manufacturers, QComboBox* models,
                    const std::string& plcName, int plcIndex);

// Opens a plug-in's settings dialog with the wait cursor shown for the whole call.
bool LaunchPlcConfigurationWithWaitCursor(PlcDetailsList& plcs,
                                          const std::string& attrFilePath, int plcIndex);
