#pragma once

// The Modbus TCP plug-ins' process-wide state beside the frame's; each plug-in defines it.

#include "ModbusTcpSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CModbusTCPSave& ModbusTcpGlobalSet();
