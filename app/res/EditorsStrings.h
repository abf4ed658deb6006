#pragma once

#include "StringTable.h"

// Symbolic names of this area's string ids (entries in strings/editors.inc).
enum EditorsStringId : unsigned {
#define LUMI_STRING(name, id, text) name = id,
#include "strings/editors.inc"
#undef LUMI_STRING
};
