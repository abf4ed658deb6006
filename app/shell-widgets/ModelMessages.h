#pragma once

#include "ModelResult.h"

// Shows the messages of a model result through the prompter, one after another in their
// order, and returns the button that closed the last one (IDOK when there is none).
int ShowModelMessages(const ModelResult& result);
int ShowModelMessage(const ModelMessage& message);

// Shows the result's messages as ShowModelMessages does and hands the result on, for a caller
// that goes on with it.
ModelResult ReportModelResult(ModelResult result);
