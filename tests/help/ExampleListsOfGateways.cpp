#include "ExampleLists.h"

#include "AlderFiles.h"
#include "AspenFiles.h"
#include "CypressFiles.h"
#include "DogwoodFiles.h"
#include "HazelFiles.h"
#include "HollyFiles.h"
#include "JuniperFiles.h"
#include "LarchFiles.h"

std::map<std::string, Bytes> ExampleListsOfGateways()
{
    return {
        // 1 Modbus TCP, 2 ControlLogix, 3 PLC-5, 4 SRTP.
        {"Alder", AlderFile({{1, 1}, {2, 2}, {3, 3}, {4, 5}})},
        {"Aspen", aspen::AspenFile({1, 2})},
        {"Cypress", cypress::AtrFile({cypress::Record(1), cypress::Record(2)})},
        {"Dogwood",
         dogwood::AtrFile({dogwood::Record(1), dogwood::Record(2), dogwood::Record(64)})},
        {"Hazel", hazel::AtrFile({hazel::Pair(1, {10, 0, 0, 1}, {1, 3, 0, 5, 255}),
                                  hazel::Pair(2, {10, 0, 0, 2}, {1, 3, 0, 6, 255})})},
        {"Holly", HollyFile({{1, {10, 0, 0, 1}, 9094}, {2, {10, 0, 0, 2}, 9094}})},
        {"Juniper", JuniperFile({{1, {10, 0, 0, 1}}, {2, {10, 0, 0, 2}}})},
        {"Larch", LarchFile({{1, {10, 0, 0, 1}}, {3, {10, 0, 0, 3}}, {12, {10, 0, 0, 12}}})},
    };
}
