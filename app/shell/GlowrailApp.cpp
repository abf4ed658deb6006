#include "GlowrailApp.h"

#include "AppServices.h"
#include "Codepage.h"
#include "StringTable.h"

#include <QLineEdit>

CGlowrailApp theApp;

CGlowrailApp::CGlowrailApp() : m_pProductVariant(&RunningProductVariant()) {}

bool CGlowrailApp::ValidateNumericEdit(bool check, unsigned* value, QLineEdit* edit,
                                       unsigned max, unsigned min, const std::string& label,
                                       bool ask)
{
    const std::string text = edit ? FromQString(edit->text()) : std::string();
    NumericEditResult result = ValidateNumericText(check, value, text, max, min, label, ask);
    if (edit && result.restoreText)
        edit->setText(ToQString(result.restoredText));
    if (edit && result.setFocus)
        edit->setFocus();
    return result.accepted;
}

bool CGlowrailApp::ValidateEditRangeById(bool check, unsigned* value, QLineEdit* edit,
                                         unsigned max, unsigned min, unsigned labelId, bool ask)
{
    const char* label = LoadResString(labelId);
    return ValidateNumericEdit(check, value, edit, max, min, label ? label : "", ask);
}
