#include "PanelGlobal.h"

Panel g_Panel(1);
