#include "PanelGlobal.h"

CPanel g_Panel(1);
