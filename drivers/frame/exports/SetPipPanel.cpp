// SetPipPanel of the plug-ins whose PLC list is smaller on the small panel: the flag is
// kept in the frame (g_bPipPanel). Compiled into a plug-in built with SET_PIP_PANEL.

#include "FrameExports.h"

unsigned char SetPipPanel(unsigned char flag)
{
    g_bPipPanel = flag;
    return flag;
}
