#include "ExampleLists.h"

#include "BirchFiles.h"
#include "CedarFiles.h"

std::map<std::string, Bytes> ExampleListsOfLogixPlugins()
{
    return {
        // 1 ControlLogix, 2 SLC 5/05, 3 PLC-5, 4 Micro800.
        {"Birch", BirchFile(FourTypes())},
        {"Cedar", cedar::CedarFile({{1, 3}})},
    };
}
