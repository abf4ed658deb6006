#pragma once

#include "StringTable.h"

// Symbolic names of this area's string ids (entries in strings/comm.inc).
enum CommStringId : unsigned {
#define LUMI_STRING(name, id, text) name = id,
#include "strings/comm.inc"
#undef LUMI_STRING
};
