#include "ResizableDialog.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>

#include <algorithm>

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

void MakeFixedSize(QDialog* dialog)
{
    if (QLayout* layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the whole caption beside the title bar's icon and boxes.
    auto* box = qobject_cast<QBoxLayout*>(dialog->layout());
    if (box && (box->direction() == QBoxLayout::TopToBottom ||
                box->direction() == QBoxLayout::BottomToTop)) {
        QFont titleFont = dialog->font();
        titleFont.setBold(true);
        constexpr int kTitleBarRoom = 120;
        box->addStrut(QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) +
                      kTitleBarRoom);
    }
    dialog->setSizeGripEnabled(false);
    Qt::WindowFlags flags = dialog->windowFlags();
    if (flags.testFlag(Qt::CustomizeWindowHint))
        flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint);
    else
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    dialog->setWindowFlags(flags);
}

void ShowBesideOwner(QDialog* window, QWidget* owner)
{
    PlaceBesideOwner(window, owner);
    window->show();
}

void PlaceBesideOwner(QDialog* window, QWidget* owner)
{
    MakeFixedSize(window);
    window->adjustSize();
    // The owner's control that has the focus is the button that opened the window.
    QWidget* focus = QApplication::focusWidget();
    const bool opener = focus && owner && focus->window() == owner->window();
    PlaceBeside(window, owner, opener ? focus : nullptr);
}
