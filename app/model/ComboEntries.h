#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the model puts into a combo box: the entries in order, the selection and whether the
// box is enabled. The dialog's Qt code copies it into its QComboBox.
struct ComboEntry {
    std::string text;
    uint32_t data = 0;
};

struct ComboFill {
    std::vector<ComboEntry> entries;
    int selected = -1;     // -1: no selection
    bool enabled = true;
    int textLimit = 0;     // 0: no limit of the edit text

    // Index of the first entry with exactly this text, -1 when none.
    int FindExact(const std::string& text) const;
};
