// IsPipPLCFileAvailable of the plug-ins that the small panel can use: always true.
// Compiled into a plug-in built with PIP_FILE_AVAILABLE.

#include "FrameExports.h"

PLC_BOOL IsPipPLCFileAvailable(void) { return 1; }
