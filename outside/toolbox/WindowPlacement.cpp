#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The frame a window will have: before it is first shown the window manager has not told its
// borders yet, and those of `like` (a shown window of the same program) stand in for them.
QSize FrameSize(const QWidget* window, const QWidget* like) {
    if (window->isVisible())
        return window->frameGeometry().size();
    QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    size = size.expandedTo(window->minimumSize());
    if (like) {
        const QWidget* top = like->window();
        size += top->frameGeometry().size() - top->geometry().size();
    }
    return size;
}

QRect RoomOf(const QWidget* widget, const QPoint& at) {
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen && widget)
        screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QPoint InsideRoom(const QPoint& wanted, const QSize& size, const QRect& room) {
    if (!room.isValid())
        return wanted;
    const int x = std::max(room.left(), std::min(wanted.x(), room.right() + 1 - size.width()));
    const int y = std::max(room.top(), std::min(wanted.y(), room.bottom() + 1 - size.height()));
    return {x, y};
}

QPoint BesidePosition(const QRect& about, const QSize& size, const QRect& room, int gap) {
    const int spaceRight = room.right() - about.right() - gap;
    const int spaceLeft = about.left() - room.left() - gap;
    const int spaceBelow = room.bottom() - about.bottom() - gap;
    const int spaceAbove = about.top() - room.top() - gap;
    if (spaceRight >= size.width())
        return InsideRoom({about.right() + 1 + gap, about.top()}, size, room);
    if (spaceLeft >= size.width())
        return InsideRoom({about.left() - gap - size.width(), about.top()}, size, room);
    if (spaceBelow >= size.height())
        return InsideRoom({about.left(), about.bottom() + 1 + gap}, size, room);
    if (spaceAbove >= size.height())
        return InsideRoom({about.left(), about.top() - gap - size.height()}, size, room);
    // No side has room: the side with the most space, the window kept inside the screen.
    const int most = std::max({spaceRight, spaceLeft, spaceBelow, spaceAbove});
    QPoint wanted;
    if (most == spaceRight)
        wanted = {about.right() + 1 + gap, about.top()};
    else if (most == spaceLeft)
        wanted = {about.left() - gap - size.width(), about.top()};
    else if (most == spaceBelow)
        wanted = {about.left(), about.bottom() + 1 + gap};
    else
        wanted = {about.left(), about.top() - gap - size.height()};
    return InsideRoom(wanted, size, room);
}

void PlaceBeside(QWidget* window, const QWidget* about) {
    if (!window)
        return;
    if (!about || !about->window()->isVisible()) {
        KeepInsideScreen(window);
        return;
    }
    const QRect aboutFrame = about->window()->frameGeometry();
    const QSize size = FrameSize(window, about);
    window->move(BesidePosition(aboutFrame, size, RoomOf(about, aboutFrame.center())));
}

void KeepInsideScreen(QWidget* window) {
    if (!window)
        return;
    const QSize size = FrameSize(window, window->parentWidget());
    const QPoint at = window->isVisible() ? window->frameGeometry().topLeft() : window->pos();
    const QRect room = RoomOf(window, QRect(at, size).center());
    window->move(InsideRoom(at, size, room));
}
