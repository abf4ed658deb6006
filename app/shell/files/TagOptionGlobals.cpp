#include "ProjectOptions.h"

// Until the tag services provide g_DefaultTagDataType and g_bTagNameAsAddress, the two
// options are kept here; these four accessors are the one place that reaches them.
namespace {
uint32_t g_defaultTagDataType = 5; // UNSIGNED_INT_16
uint8_t g_tagNameAsAddress = 0;
} // namespace

uint32_t GetDefaultTagDataTypeOption()
{
    return g_defaultTagDataType;
}
void SetDefaultTagDataTypeOption(uint32_t type)
{
    g_defaultTagDataType = type;
}
uint8_t GetTagNameAsAddressOption()
{
    return g_tagNameAsAddress;
}
void SetTagNameAsAddressOption(uint8_t flag)
{
    g_tagNameAsAddress = flag;
}
