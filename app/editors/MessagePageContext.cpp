#include "MessagePageContext.h"

#include "MessageBox.h"
#include "TagDatabase.h"

#include <QWidget>

const TagPtrList& TagsToRead(const TagDatabase* tags) {
    static const TagPtrList none;
    return tags ? tags->ListToRead(true) : none;
}

void ShowSettingError(const std::string& text, QWidget* focus) {
    Prompt(text, MB_OK | MB_ICONEXCLAMATION);
    if (focus)
        focus->setFocus();
}
