#include "ResizableDialog.h"

#include "WindowPlacement.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>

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

constexpr const char* kFittedProperty = "lumicadeFittedToScreen";

// The screen a dialog shows on: its owner's, else that of the active window, else the first.
QScreen* ScreenOf(const QWidget* dialog)
{
    if (const QWidget* owner = dialog->parentWidget())
        if (QScreen* screen = owner->window()->screen())
            return screen;
    if (const QWidget* active = QApplication::activeWindow())
        if (QScreen* screen = active->screen())
            return screen;
    return QGuiApplication::primaryScreen();
}

// What the window manager's frame adds to a window, as it frames the program's windows on the
// screen (before any is framed: a title bar and thin borders).
QSize FrameAllowance(const QWidget* dialog)
{
    QSize most;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != dialog && w->isVisible() && w->testAttribute(Qt::WA_Mapped))
            most = most.expandedTo(w->frameGeometry().size() - w->geometry().size());
    return most.width() > 0 && most.height() > 0 ? most : QSize(8, 32);
}

bool HoldsButtons(QLayoutItem* item)
{
    if (QWidget* w = item->widget())
        return qobject_cast<QAbstractButton*>(w) || !w->findChildren<QAbstractButton*>().isEmpty();
    if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (HoldsButtons(layout->itemAt(i)))
                return true;
    return false;
}

QSize HintOf(QDialog* dialog)
{
    dialog->layout()->invalidate();
    return dialog->sizeHint();
}

// The lists (and other scrolled views) of a dialog laid out at its size hint give up `excess`
// pixels of height between them, none below its least height.
void ShrinkLists(QDialog* dialog, int excess)
{
    for (QAbstractScrollArea* list : dialog->findChildren<QAbstractScrollArea*>()) {
        if (excess <= 0)
            return;
        if (list->window() != dialog || !list->isVisibleTo(dialog))
            continue;
        const int hint = std::min(list->sizeHint().height(), list->maximumHeight());
        const int least = std::max(list->minimumSizeHint().height(), list->minimumHeight());
        const int give = std::min(excess, hint - least);
        if (give <= 0)
            continue;
        list->setMaximumHeight(hint - give);
        excess -= give;
    }
}

// Moves every item of `top` above its last row (that of the buttons) into a scroll area, which
// takes their place; false where the last row holds no button.
bool ScrollFields(QDialog* dialog, QBoxLayout* top)
{
    int last = top->count() - 1;
    while (last > 0 && top->itemAt(last)->spacerItem())
        --last;
    if (last <= 0 || !HoldsButtons(top->itemAt(last)))
        return false;
    // Moving a field to another parent takes the focus from it: the field the dialog gave the
    // focus to as it was set up (the user types there first) gets it back.
    QPointer<QWidget> focus = dialog->focusWidget();
    auto* fields = new QWidget;
    fields->setObjectName("fittedFields");
    auto* inner = new QVBoxLayout(fields);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(top->spacing());
    for (int i = 0; i < last; ++i) {
        const int stretch = top->stretch(0);
        QLayoutItem* item = top->takeAt(0);
        if (QWidget* widget = item->widget()) {
            const Qt::Alignment alignment = item->alignment();
            delete item;
            inner->addWidget(widget, stretch, alignment);
        } else if (QLayout* layout = item->layout()) {
            inner->addLayout(layout, stretch);
        } else {
            inner->addItem(item);
        }
    }
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName("fittedFieldsScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tab goes from field to field inside it: the area itself is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(fields);
    top->insertWidget(0, scroll, 1);
    if (dialog->isVisible())
        scroll->show();
    if (focus && focus->window() == dialog)
        focus->setFocus();
    return true;
}

// Fits each dialog to its screen as it shows for the first time.
class ScreenFitter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && !dialog->property(kFittedProperty).isValid())
                FitToScreen(dialog);
        }
        return false;
    }
};

} // namespace

void FitToScreen(QDialog* dialog)
{
    dialog->setProperty(kFittedProperty, true);
    auto* top = qobject_cast<QBoxLayout*>(dialog->layout());
    QScreen* screen = ScreenOf(dialog);
    if (!top || !screen)
        return;
    const QSize room = screen->availableGeometry().size() - FrameAllowance(dialog);
    const bool fixed = top->sizeConstraint() == QLayout::SetFixedSize;
    QSize hint = HintOf(dialog);
    if (hint.width() <= room.width() && hint.height() <= room.height())
        return;
    // A dialog of fixed size takes its size hint: its lists give up height first.
    if (fixed && hint.height() > room.height()) {
        ShrinkLists(dialog, hint.height() - room.height());
        hint = HintOf(dialog);
        if (hint.width() <= room.width() && hint.height() <= room.height()) {
            dialog->adjustSize();
            return;
        }
    }
    if (!fixed) {
        const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
        if (least.width() <= room.width() && least.height() <= room.height()) {
            dialog->resize(hint.boundedTo(room));
            return;
        }
    }
    if (top->direction() != QBoxLayout::TopToBottom || !ScrollFields(dialog, top))
        return;
    // As large as its contents (with room for a scroll bar) where the screen has room.
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dialog);
    const QSize size = (hint + QSize(bar, 0)).boundedTo(room);
    top->setSizeConstraint(QLayout::SetDefaultConstraint);
    dialog->setMinimumSize(0, 0);
    if (fixed)
        dialog->setFixedSize(size);
    else
        dialog->resize(size);
}

void FitDialogsToScreen()
{
    static ScreenFitter* fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new ScreenFitter(qApp);
    qApp->installEventFilter(fitter);
}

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
    // Fitted to the screen before it is placed, so that it is placed once, at the size it shows.
    FitToScreen(window);
    // The owner's control that has the focus is the button that opened the window, also while
    // the owner's window is not the active one (a help beside it was): the control its window
    // gives the focus to.
    QWidget* focus = QApplication::focusWidget();
    if (owner && (!focus || focus->window() != owner->window()))
        focus = owner->window()->focusWidget();
    const bool opener = focus && owner && focus->window() == owner->window();
    PlaceBeside(window, owner, opener ? focus : nullptr);
}
