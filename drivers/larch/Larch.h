#pragma once

// Larch's process-wide state beside the frame's.

#include "DirectLogicSave.h"

// The attribute set that the dialogs edit and the address checks consult.
CDirectLogicUDPSave& LarchGlobalSet();
