#pragma once

#include "Panel.h"

// The program's one Panel object (constructed with 1 before the application starts).
extern CPanel g_Panel;
