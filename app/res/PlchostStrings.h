#pragma once

#include "StringTable.h"

// Symbolic names of this area's string ids (entries in strings/plchost.inc).
enum PlchostStringId : unsigned {
#define LUMI_STRING(name, id, text) name = id,
#include "strings/plchost.inc"
#undef LUMI_STRING
};
