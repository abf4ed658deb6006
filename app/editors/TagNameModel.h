#pragma once

#include <cstdint>

class QComboBox;
class TagDatabase;

// Fills a tag combo with the working-copy tags that suit an object of `addressType` and
// selects the tag `selectIndex` (no entry when that tag is not listed), as ApplyComboFill does
// with TagDatabase::FillTagCombo's entries. The combo shows a list model of tag names that
// every tag combo of the same address type shares: the names are made once and made again
// only when the tags change in what a combo shows (a tag added, removed, renamed, given
// another data or IO type), so that opening a window with tag combos over tens of thousands
// of tags does not copy every tag into every combo.
void ShowTagNames(QComboBox* box, TagDatabase& tags, uint32_t selectIndex, uint32_t addressType);
