#pragma once

// Cypress's process-wide state beside the frame's.

#include "SrtpTcpSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CSRTPTCPSave& SrtpTcpGlobalSet();
// Small-panel flag (SetPipPanel): the attributes dialog then allows 4 PLCs instead of 64.
extern uint8_t g_bPipPanel;
