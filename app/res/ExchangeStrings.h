#pragma once

#include "StringTable.h"

// Symbolic names of this area's string ids (entries in strings/exchange.inc).
enum ExchangeStringId : unsigned {
#define LUMI_STRING(name, id, text) name = id,
#include "strings/exchange.inc"
#undef LUMI_STRING
};
