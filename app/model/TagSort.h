#pragma once

#include "ModelResult.h"
#include "Tag.h"

#include <string>
#include <vector>

// Orders of tags: by index, by name, by data type and by PLC address. Address order is the
// plug-in's own; SortTagArray binds it for the PLC being sorted.

// The four sort keys; any other text sorts nothing.
inline constexpr const char* kSortKeyIndex = "TagIndex";
inline constexpr const char* kSortKeyName = "TagName";
inline constexpr const char* kSortKeyDataType = "TagDataType";
inline constexpr const char* kSortKeyAddress = "TagAddress";

// Each returns <0, 0 or >0.
int CompareTagsByIndex(const Tag& a, const Tag& b);
// Case-sensitive, by character code.
int CompareTagsByName(const Tag& a, const Tag& b);
int CompareTagsByNameReverse(const Tag& a, const Tag& b);
// Data type, then address order.
int CompareTagsByDataType(const Tag& a, const Tag& b);
int CompareTagsByDataTypeReverse(const Tag& a, const Tag& b);
// Internal and expression tags by name, PLC tags by the bound plug-in order; expression
// tags before internal tags, both before PLC tags.
int CompareTagsByAddress(const Tag& a, const Tag& b);
int CompareTagsByAddressReverse(const Tag& a, const Tag& b);

// Sorts the tags by the key (index always ascending); `plcIndex` names the PLC whose plug-in
// orders PLC addresses. Without that PLC's plug-in, data-type and address sorts keep the
// order. A plug-in's comparison is never trusted to be consistent: the sort stays inside
// the array whatever it answers. An option-card PLC whose library fails says so in the result
// (the tags then keep their order).
ModelResult SortTagArray(const std::string& key, bool ascending, std::vector<Tag*>& tags,
                         int plcIndex);
