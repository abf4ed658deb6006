#pragma once

#include "Messages.h"
#include "ProductVariants.h"

#include <string>

class QLineEdit;

// The application object: one per run, owning the open project in memory.
class CGlowrailApp {
public:
    CGlowrailApp();

    // The one way the program shows its string-table texts.
    template <typename... Args>
    static int ErrorMessageBox(unsigned stringId, unsigned type, const Args&... args)
    {
        return ::ErrorMessageBox(stringId, type, args...);
    }

    // Range-checked numeric edit box: see ValidateNumericText. Restores the text and the
    // focus of the box as the checks ask.
    bool ValidateNumericEdit(bool check, unsigned* value, QLineEdit* edit, unsigned max,
                             unsigned min, const std::string& label, bool ask);
    // The same with the label given as a string id.
    bool ValidateEditRangeById(bool check, unsigned* value, QLineEdit* edit, unsigned max,
                               unsigned min, unsigned labelId, bool ask);

    // Hooks whose results are not acted on.
    bool AcceptsProjectPath(const std::string&, int) const { return true; }
    bool AcceptsProjectFile(const std::string&) const { return true; }
    bool IsValueAllowed(int, const void*) const { return true; }

    const PRODUCT_VARIANT* m_pProductVariant;
};

extern CGlowrailApp theApp;
