#pragma once

#include "Panel.h"

// The program's one Panel object (constructed with 1 before the application starts).
extern Panel g_Panel;
