#pragma once

// Juniper's process-wide state beside the frame's.

#include "JuniperSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CJuniper_Save& JuniperGlobalSet();
// The PLC limit: 4 while the small-panel flag (SetPipPanel) is 1, else 64.
int JuniperPlcLimit();
