#include "ProjectOptions.h"

#include "TagDatabase.h"
#include "TagRules.h"

// The options file carries these two tag options; the tag services own the globals.
uint32_t GetDefaultTagDataTypeOption()
{
    return g_DefaultTagDataType;
}
void SetDefaultTagDataTypeOption(uint32_t type)
{
    g_DefaultTagDataType = type;
}
uint8_t GetTagNameAsAddressOption()
{
    return g_bTagNameAsAddress ? 1 : 0;
}
void SetTagNameAsAddressOption(uint8_t flag)
{
    g_bTagNameAsAddress = flag != 0;
}
