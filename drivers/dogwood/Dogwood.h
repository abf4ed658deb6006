#pragma once

// Dogwood's process-wide state beside the frame's.

#include "ModbusTcpSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CModbusTCPSave& ModbusTcpGlobalSet();
// Small-panel flag (SetPipPanel): the attributes dialog then allows 4 PLCs instead of 64.
extern uint8_t g_bPipPanel;
