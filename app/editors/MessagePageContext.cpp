#include "MessagePageContext.h"

#include "MessageBox.h"

#include <QWidget>

void ShowSettingError(const std::string& text, QWidget* focus) {
    Prompt(text, MB_OK | MB_ICONEXCLAMATION);
    if (focus)
        focus->setFocus();
}
