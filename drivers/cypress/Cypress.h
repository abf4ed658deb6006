#pragma once

// Cypress's process-wide state beside the frame's.

#include "SrtpTcpSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CSRTPTCPSave& SrtpTcpGlobalSet();
