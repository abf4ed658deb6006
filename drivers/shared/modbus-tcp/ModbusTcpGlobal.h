#pragma once

// Dogwood's process-wide state beside the frame's.

#include "ModbusTcpSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CModbusTCPSave& ModbusTcpGlobalSet();
