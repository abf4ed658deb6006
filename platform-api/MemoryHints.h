#pragma once

#include "ToolboxExport.h"

#include <cstddef>

// Asks the system to back the whole 2 MB stretches of [data, data + size) with huge pages.
// The first touch of fresh memory costs a fault per 4 KB page, and faults are dear on a
// virtual machine; a stretch so backed costs one. Give it memory not yet touched (just
// allocated). Only a hint: the memory and its bytes are the same either way.
TOOLBOX_API void AdviseHugePages(void* data, size_t size);
