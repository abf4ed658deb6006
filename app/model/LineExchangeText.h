#pragma once

#include "ModelResult.h"
#include "TagList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text forms of embedded items and the byte helpers of the exchange text.

// The display token of an item ("<DISCRETE>", a numeric picture "<##_#>", "<TIME>" ...);
// numeric items take their tag's data type from `tags`. Empty for an empty item; an item that does not start with ESC
// gives "" and adds "Error M34" to *report (when given). Items cut from a line's text by its
// ESC bytes always start with one, so their callers pass no report.
std::string EmbeddedItemToToken(std::string_view item, const TagPtrList& tags,
                                ModelResult* report = nullptr);

// The seven exchange columns of an item; false (no columns) for an item that is not one, or
// whose tag is not in `tags`. A numeric item whose tag's type has no value
// classes adds "Error T08" to *report (when given). *tagDataType (when given) receives the
// data type of the item's tag, -1 for an item without a tag.
bool EmbeddedItemToColumns(const TagPtrList& tags, std::string_view item,
                           std::vector<std::string>* columns, ModelResult* report = nullptr,
                           int* tagDataType = nullptr);

// Builds an item from its seven columns, its tag found by name in `tags`; empty when it
// cannot be built.
std::string ColumnsToEmbeddedItem(const TagPtrList& tags, const std::vector<std::string>& columns);

// The readable form of a printer or slave string: every embedded item becomes its token (as
// EmbeddedItemToToken gives it, with `tags` as there). `items` (when given) receives copies of
// the first four items. A cut item at the end ends the text.
std::string LineTextToReadable(std::string_view text, const TagPtrList& tags,
                               std::vector<std::string>* items = nullptr);

// The name of the item that the '^' starting `text` names as the import reads the exchange
// text ("<LEVEL>" for "^<LEVEL>..."): empty when it names none, as for a time or date token,
// "^<EOL>" (the line end is read first) and "^<OL>" (a narrow blank, unless an item is named
// so).
std::string_view ItemNameAtCaret(std::string_view text);

// The byte of a special character typed by name ("<ESC>", "CR", "0x1F" ...); 0 when refused.
uint8_t ParseCharacterName(std::string_view name);

// Byte-exact search; -1 when absent.
int FindBytes(std::string_view haystack, std::string_view needle);
// Replaces every occurrence of `token` by `replacement`, byte for byte.
void ReplaceBytes(std::string* text, std::string_view token, std::string_view replacement);

// "YES" / "NO".
const char* YesNoText(bool flag);
// Trimmed YES or NO without regard to case; false for every other text.
bool ParseYesNo(std::string_view text, bool* value);
