#include "ProjectFileName.h"

#include <cstring>

bool ValidateProjectFileName(const char* name) {
    if (!name || !*name)
        return false;
    const size_t n = std::strlen(name);
    auto edge = [](char c) { return c == '\t' || c == ' ' || c == '.'; };
    if (edge(name[0]) || edge(name[n - 1]))
        return false;
    return std::strpbrk(name, "\"*/:<>?\\|") == nullptr;
}
