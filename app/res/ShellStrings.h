#pragma once

#include "StringTable.h"

// Symbolic names of this area's string ids (entries in strings/shell.inc).
enum ShellStringId : unsigned {
#define LUMI_STRING(name, id, text) name = id,
#include "strings/shell.inc"
#undef LUMI_STRING
};
