#pragma once

// Hazel's process-wide state beside the frame's.

#include "RedundantSrtpSave.h"

#include <cstdint>

// The attribute set that the dialogs edit and the address checks consult.
CSRTPTCPSave& RedundantSrtpGlobalSet();
