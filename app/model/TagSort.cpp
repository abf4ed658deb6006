#include "TagSort.h"

#include "TagAddressCheck.h"
#include "TagDatabase.h"

#include <utility>

namespace {

using Compare = int (*)(const Tag&, const Tag&);

// A merge sort that reads and writes only inside the array, however the comparison
// answers (std::sort may run past the range with an inconsistent comparison).
void MergeSort(std::vector<Tag*>& tags, Compare compare) {
    const size_t n = tags.size();
    // Tags already in order (a database saved before, unchanged since) stay as they are:
    // one comparison per neighbour instead of a sort's worth.
    size_t ordered = 1;
    while (ordered < n && compare(*tags[ordered], *tags[ordered - 1]) >= 0)
        ++ordered;
    if (ordered >= n)
        return;
    std::vector<Tag*> buffer(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t left = 0; left < n; left += 2 * width) {
            const size_t mid = std::min(left + width, n);
            const size_t right = std::min(left + 2 * width, n);
            size_t i = left, j = mid, k = left;
            while (i < mid && j < right)
                buffer[k++] = compare(*tags[j], *tags[i]) < 0 ? tags[j++] : tags[i++];
            while (i < mid)
                buffer[k++] = tags[i++];
            while (j < right)
                buffer[k++] = tags[j++];
        }
        tags.swap(buffer);
    }
}

bool IsPlcTag(const Tag& tag) {
    return tag.kind == TAG_KIND_PLC1 || tag.kind == TAG_KIND_PLC2;
}

PLC_ADDRESS_KEY KeyOf(const Tag& tag) {
    PLC_ADDRESS_KEY key;
    key.bytes = tag.addressBytes.data();
    key.length = tag.addressBytes.size();
    key.text = tag.address.c_str();
    key.dataType = tag.dataType;
    return key;
}

// Group of a tag in address order: expression tags, internal tags, PLC tags.
int AddressGroup(const Tag& tag) {
    if (IsPlcTag(tag))
        return 2;
    return tag.kind == TAG_KIND_INTERNAL ? 1 : 0;
}

} // namespace

int CompareTagsByIndex(const Tag& a, const Tag& b) {
    return a.index < b.index ? -1 : (a.index > b.index ? 1 : 0);
}

int CompareTagsByName(const Tag& a, const Tag& b) {
    const int c = a.name.compare(b.name);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareTagsByNameReverse(const Tag& a, const Tag& b) {
    return CompareTagsByName(b, a);
}

int CompareTagsByAddress(const Tag& a, const Tag& b) {
    const int groupA = AddressGroup(a);
    const int groupB = AddressGroup(b);
    if (groupA != groupB)
        return groupA < groupB ? -1 : 1;
    if (groupA != 2)
        return CompareTagsByName(a, b);
    ITagAddressService* plcs = GetTagAddressService();
    if (!plcs)
        return 0;
    return plcs->CompareAddresses(KeyOf(a), KeyOf(b), static_cast<int>(b.kind));
}

int CompareTagsByAddressReverse(const Tag& a, const Tag& b) {
    return CompareTagsByAddress(b, a);
}

int CompareTagsByDataType(const Tag& a, const Tag& b) {
    if (a.dataType != b.dataType)
        return a.dataType < b.dataType ? -1 : 1;
    return CompareTagsByAddress(a, b);
}

int CompareTagsByDataTypeReverse(const Tag& a, const Tag& b) {
    return CompareTagsByDataType(b, a);
}

namespace {

// The order of the data-type and address keys (the plug-in's part bound by the caller);
// null for the other keys.
Compare PlcOrderOf(const std::string& key, bool ascending) {
    if (key == kSortKeyDataType)
        return ascending ? CompareTagsByDataType : CompareTagsByDataTypeReverse;
    if (key == kSortKeyAddress)
        return ascending ? CompareTagsByAddress : CompareTagsByAddressReverse;
    return nullptr;
}

// SortTagArray; `inOrder`: the caller has found the tags already in the key's order (by the
// same comparisons as the sort's own check), so only the sort's steps around the order run.
void SortTagArrayFound(const std::string& key, bool ascending, std::vector<Tag*>& tags,
                       int plcIndex, bool inOrder, ModelResult& report) {
    if (tags.size() < 2)
        return;
    if (key == kSortKeyIndex) {
        MergeSort(tags, CompareTagsByIndex);
        return;
    }
    if (key == kSortKeyName) {
        MergeSort(tags, ascending ? CompareTagsByName : CompareTagsByNameReverse);
        return;
    }
    const Compare compare = PlcOrderOf(key, ascending);
    if (!compare)
        return;
    ITagAddressService* plcs = GetTagAddressService();
    if (!plcs)
        return;
    plcs->ClearAddressOrder();
    if (!plcs->HasPlcModule(plcIndex))
        return;
    if (plcs->IsOptionCardPlc(plcIndex)) {
        if (!AddStep(report, TagAddressCheck().LoadOptionCardLibrary()))
            return;
    }
    if (!plcs->BindAddressOrder(plcIndex))
        return;
    if (!inOrder)
        MergeSort(tags, compare);
    plcs->ClearAddressOrder();
}

} // namespace

ModelResult SortTagArray(const std::string& key, bool ascending, std::vector<Tag*>& tags,
                         int plcIndex) {
    ModelResult report;
    SortTagArrayFound(key, ascending, tags, plcIndex, false, report);
    return report;
}

ModelResult TagDatabase::SortTags(const std::string& key, bool useCopy, bool ascending) {
    ModelResult report;
    TagPtrList& list = GetList(useCopy);
    if (list.empty())
        return report;
    // The order and the groups are kept from sort to sort (every save sorts the whole
    // database), so a sort does not grow them anew. A sort that starts while another runs
    // (from a message box's event loop) finds nothing kept and takes storage of its own.
    struct Storage {
        std::vector<Tag*> order;
        std::vector<Tag*> groups[4];
    };
    thread_local Storage kept;
    struct Work {
        Storage storage = std::move(kept);
        ~Work() { kept = std::move(storage); }
    } work;
    std::vector<Tag*>& order = work.storage.order;
    order.clear();
    order.reserve(list.size());
    if (key == kSortKeyName) {
        for (auto& tag : list)
            order.push_back(tag.get());
        SortTagArrayFound(key, ascending, order, 1, false, report);
    } else {
        // Internal, PLC 1, PLC 2 and expression tags, each group sorted on its own.
        std::vector<Tag*>(&groups)[4] = work.storage.groups;
        for (auto& group : groups)
            group.clear();
        // The groups of PLC 1's order (all but PLC 2's) are checked for order while they are
        // gathered, each tag against the one before it in its group, when PLC 1's order can
        // be bound without a word to the user; a group found in order is left as it is.
        const Compare compare = PlcOrderOf(key, ascending);
        ITagAddressService* plcs = GetTagAddressService();
        const bool check = compare && plcs && plcs->HasPlcModule(1) && !plcs->IsOptionCardPlc(1) &&
                           plcs->BindAddressOrder(1);
        bool inOrder[4] = {check, check, false, check};
        constexpr size_t kAhead = 8;
        for (size_t position = 0; position < list.size(); ++position) {
            if (position + kAhead < list.size())
                PrefetchTag(list[position + kAhead].get());
            const auto& tag = list[position];
            int g = 3;
            switch (tag->kind) {
            case TAG_KIND_INTERNAL: g = 0; break;
            case TAG_KIND_PLC1: g = 1; break;
            case TAG_KIND_PLC2: g = 2; break;
            default: break;
            }
            std::vector<Tag*>& group = groups[g];
            if (inOrder[g] && !group.empty() && compare(*tag, *group.back()) < 0)
                inOrder[g] = false;
            group.push_back(tag.get());
        }
        if (check)
            plcs->ClearAddressOrder();
        const int plcOfGroup[4] = {1, 1, 2, 1};
        for (int g = 0; g < 4; ++g)
            SortTagArrayFound(key, ascending, groups[g], plcOfGroup[g], inOrder[g], report);
        for (int i = 0; i < 4; ++i) {
            const auto& group = groups[ascending ? i : 3 - i];
            order.insert(order.end(), group.begin(), group.end());
        }
    }
    // A list already in this order (a database saved before, unchanged since) stays as it is.
    bool same = true;
    for (size_t i = 0; same && i < list.size(); ++i)
        same = list[i].get() == order[i];
    if (same)
        return report;
    // Rebuild the list in the new order; the tag objects themselves move along. `order`
    // holds every tag once, and clear() keeps the capacity, so nothing can fail half-way.
    for (auto& tag : list)
        tag.release();
    list.clear();
    for (Tag* tag : order)
        list.emplace_back(tag);
    return report;
}
