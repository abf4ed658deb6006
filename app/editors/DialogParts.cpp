#include "DialogParts.h"

#include "ShellServices.h"

#include <QDialog>
#include <QPushButton>

QDialogButtonBox* MakeOkCancelHelp(QDialog* dialog, unsigned helpId, const char* okText) {
    auto* box = new QDialogButtonBox(dialog);
    QPushButton* ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName("IDOK");
    ok->setDefault(true);
    QPushButton* cancel = box->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("IDCANCEL");
    QPushButton* help = box->addButton("Help", QDialogButtonBox::HelpRole);
    help->setObjectName("IDHELP");
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(box, &QDialogButtonBox::helpRequested, dialog,
                     [dialog, helpId] { ShowContextHelp(dialog, helpId); });
    return box;
}
