#include "StringTable.h"

#include <algorithm>
#include <vector>

namespace {

const StringEntry kEntries[] = {
#define LUMI_STRING(name, id, text) {id, text},
#include "strings/all.inc"
#undef LUMI_STRING
};

const std::vector<StringEntry>& SortedEntries()
{
    static const std::vector<StringEntry> sorted = [] {
        std::vector<StringEntry> v(std::begin(kEntries), std::end(kEntries));
        std::stable_sort(v.begin(), v.end(),
                         [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
        return v;
    }();
    return sorted;
}

} // namespace

const char* LoadResString(unsigned id)
{
    const auto& v = SortedEntries();
    auto it = std::lower_bound(v.begin(), v.end(), id,
                               [](const StringEntry& e, unsigned key) { return e.id < key; });
    return (it != v.end() && it->id == id) ? it->text : nullptr;
}

const StringEntry* StringTableBegin() { return std::begin(kEntries); }
const StringEntry* StringTableEnd() { return std::end(kEntries); }
