#pragma once

#include "ComboEntries.h"

#include <cstdint>
#include <string>

class QComboBox;

// The one place where the model's combo contents (data types, display formats, tags) reach a
// Qt combo box, and where a dialog's combo box is read back for the model.

// Replaces the box's entries with the fill's (item data = the entry's data), selects the
// fill's entry by its position (never by a text prefix), sets the edit limit of an editable
// box and enables or disables it. No signal is sent while the box changes.
void ApplyComboFill(QComboBox* box, const ComboFill& fill);

// The text of a combo box in 8-bit form: the edit text of an editable box, else the
// selected entry's text ("" when none is selected).
std::string ComboText(const QComboBox* box);

// The item data of the selected entry, or `fallback` when none is selected.
uint32_t ComboData(const QComboBox* box, uint32_t fallback = 0);

// Selects the entry whose item data equals `data`; none when no entry has it.
void SelectComboData(QComboBox* box, uint32_t data);
// Selects the entry whose item data equals `data`; the first entry when no entry has it, as
// a list that opens on its first entry shows it for a message that names none of its entries.
void SelectComboDataOrFirst(QComboBox* box, uint32_t data);

// Prepares an editable tag-name box: the typed text is never added to the list, and the
// box's own completion is off (the tag-name combo helper completes names itself).
void PrepareTagNameCombo(QComboBox* box);
