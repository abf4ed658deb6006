#pragma once

#include "ModelResult.h"

namespace fuzz {

// The report of a reader fed fuzzed input: its messages tell what is wrong with the input, and
// the target looks only at what was read; they are set aside when the report goes.
struct InputReport : ModelResult {
    ~InputReport() { SetAside(); }
};

} // namespace fuzz
