#include "ComboEntries.h"

#include "Text8.h"

bool ComboFill::SelectStartingWith(const std::string& prefix)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (StartsWithNoCase8(entries[i].text, prefix)) {
            selected = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int ComboFill::FindExact(const std::string& text) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text == text)
            return static_cast<int>(i);
    return -1;
}
