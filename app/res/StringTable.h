#pragma once

#include <cstddef>

// One entry of the program's string table.
struct StringEntry {
    unsigned id;
    const char* text;
};


// The text of a string id, or nullptr when the table has none.
const char* LoadResString(unsigned id);

// Every entry, in the order of the .inc files (for checks of the table itself).
const StringEntry* StringTableBegin();
const StringEntry* StringTableEnd();
