#pragma once

// Holly's process-wide state beside the frame's.

#include "YewSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CYewSave& HollyGlobalSet();
// Small-panel flag (SetPipPanel): 4 PLCs instead of 64.
extern uint8_t g_bPipPanel;
int HollyPlcLimit();
