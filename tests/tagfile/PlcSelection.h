#pragma once

#include <cstdint>

class CPlcDetailsList;

// A selected-PLC set of a test, kept apart from the tag headers (the plug-in interface and
// the tag model both name the data types).
CPlcDetailsList* NewPlcSet();
void DeletePlcSet(CPlcDetailsList* plcs);
bool LoadPlcSet(CPlcDetailsList* plcs, uint8_t mfg1, uint8_t model1, uint8_t mfg2, uint8_t model2);
