#include "Messages.h"

#include "StringTable.h"

int ErrorMessageBoxArgs(unsigned stringId, unsigned type, const std::vector<FormatArg>& args)
{
    const char* text = LoadResString(stringId);
    if (text == nullptr) {
        Prompt("Unable to load error string from resources.", MB_OK);
        return IDOK;
    }
    return Prompt(FormatStringArgs(text, args), type);
}
