// The project attributes file: what is read is written, and reads back to the same bytes.
#include "FuzzSupport.h"
#include "ProjectAttributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    ProjectAttributes attributes;
    if (!attributes.Read(std::string(fuzz::Bytes(data, size))))
        return 0;
    std::string first;
    attributes.Write(first);
    ProjectAttributes again;
    fuzz::Check(again.Read(first), "attributes: a written record does not read back");
    std::string second;
    again.Write(second);
    fuzz::Check(first == second, "attributes: writing what was read back gives other bytes");
    return 0;
}
