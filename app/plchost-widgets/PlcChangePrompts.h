#pragma once

#include "ModelMessages.h"
#include "PlcDetailsList.h"

// The questions and notices of a PLC change as message boxes, for the windows and commands
// that change the selected PLCs.
class PlcChangePrompts : public IPlcChangeWindow {
public:
    int ShowMessage(const ModelMessage& message) override { return ShowModelMessage(message); }
};
