#pragma once

#include <cstdint>

class PlcDetailsList;

// A selected-PLC set of a test, kept apart from the tag headers (the plug-in interface and
// the tag model both name the data types).
PlcDetailsList* NewPlcSet();
void DeletePlcSet(PlcDetailsList* plcs);
bool LoadPlcSet(PlcDetailsList* plcs, uint8_t mfg1, uint8_t model1, uint8_t mfg2, uint8_t model2);
