#include "DialogParts.h"

#include "DialogKit.h"
#include "ShellServices.h"

#include <QDialog>

QPushButton* AddTagDialogButtons(QDialog* dialog, QBoxLayout* layout, unsigned helpId) {
    return AddOkCancelHelp(dialog, layout, [dialog, helpId] { ShowContextHelp(dialog, helpId); })
        .ok;
}
