#pragma once

#include "StringTable.h"

// Symbolic names of this area's string ids (entries in strings/model.inc).
enum ModelStringId : unsigned {
#define LUMI_STRING(name, id, text) name = id,
#include "strings/model.inc"
#undef LUMI_STRING
};
