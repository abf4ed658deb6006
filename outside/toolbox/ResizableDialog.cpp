#include "ResizableDialog.h"

#include <QDialog>
#include <QEvent>

namespace {

// Fixes the dialog's minimum size at its size when it is first shown, then leaves.
class FirstSizeKeeper : public QObject {
public:
    explicit FirstSizeKeeper(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            m_dialog->setMinimumSize(m_dialog->size());
            m_dialog->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QDialog* m_dialog;
};

} // namespace

void MakeResizable(QDialog* dialog)
{
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMaximizeButtonHint);
    dialog->setSizeGripEnabled(true);
    dialog->installEventFilter(new FirstSizeKeeper(dialog));
}
