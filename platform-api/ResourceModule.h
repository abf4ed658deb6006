#pragma once

#include "ToolboxExport.h"

// The process-wide "current resource module": the module whose strings and dialogs are in
// use. The program leaves it empty; a plug-in's resource scope puts its own module in place
// while one of its exports runs and restores the previous one on return.
TOOLBOX_API void* CurrentResourceModule();
TOOLBOX_API void SetCurrentResourceModule(void* module);
