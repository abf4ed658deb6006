#pragma once

// Holly's process-wide state beside the frame's.

#include "YewSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CYewSave& HollyGlobalSet();
// The PLC limit: 4 on the small panel (the frame's g_bPipPanel), else 64.
int HollyPlcLimit();
