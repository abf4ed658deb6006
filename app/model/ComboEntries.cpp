#include "ComboEntries.h"

#include "Text8.h"

int ComboFill::FindExact(const std::string& text) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text == text)
            return static_cast<int>(i);
    return -1;
}
