#include "WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QPointer>
#include <QTimer>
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

long long Area(const QRect& r) {
    return r.isValid() ? static_cast<long long>(r.width()) * r.height() : 0;
}

QRect RoomOf(const QWidget* widget, const QPoint& at) {
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen && widget)
        screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Keeps a placed window inside its screen when it grows (a window whose controls change with a
// choice): the frame is moved back in once the window manager has its new size.
class InsideScreenKeeper : public QObject {
public:
    static constexpr const char* kName = "InsideScreenKeeper";

    explicit InsideScreenKeeper(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(kName);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Resize && m_window->isVisible()) {
            QPointer<QWidget> window = m_window;
            QTimer::singleShot(0, this, [window] {
                if (window && window->isVisible())
                    KeepInsideScreen(window);
            });
        }
        return false;
    }

private:
    QWidget* m_window;
};

void KeepInsideScreenWhenResized(QWidget* window) {
    if (window->findChild<QObject*>(InsideScreenKeeper::kName, Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new InsideScreenKeeper(window));
}

} // namespace

QPoint InsideRoom(const QPoint& wanted, const QSize& size, const QRect& room) {
    if (!room.isValid())
        return wanted;
    const int x = std::max(room.left(), std::min(wanted.x(), room.right() + 1 - size.width()));
    const int y = std::max(room.top(), std::min(wanted.y(), room.bottom() + 1 - size.height()));
    return {x, y};
}

QPoint BesidePosition(const QRect& about, const QSize& size, const QRect& room, int gap,
                      const QRect& keepClear) {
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
    // No side has room: of the places where the window's edges meet an edge of the room, of
    // `about` or of `keepClear`, the one that keeps keepClear free and covers the least of
    // about; the first of equals in the order right, left, below, above of about.
    const int xs[] = {about.right() + 1 + gap,     about.left() - gap - size.width(),
                      room.left(),                 room.right() + 1 - size.width(),
                      keepClear.right() + 1 + gap, keepClear.left() - gap - size.width(),
                      about.left()};
    const int ys[] = {about.top(),                  about.bottom() + 1 + gap,
                      about.top() - gap - size.height(), room.top(),
                      room.bottom() + 1 - size.height(), keepClear.bottom() + 1 + gap,
                      keepClear.top() - gap - size.height()};
    const bool keep = keepClear.isValid();
    QPoint best = InsideRoom({xs[0], ys[0]}, size, room);
    long long bestScore = -1;
    for (int y : ys) {
        for (int x : xs) {
            const QPoint at = InsideRoom({x, y}, size, room);
            const QRect placed(at, size);
            const long long covered = Area(placed.intersected(about));
            const long long hidden = keep ? Area(placed.intersected(keepClear)) : 0;
            // Any part of keepClear hidden weighs more than all of about.
            const long long score = hidden * (Area(about) + 1) + covered;
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                best = at;
            }
        }
    }
    return best;
}

void PlaceBeside(QWidget* window, const QWidget* about, const QWidget* opener) {
    if (!window)
        return;
    if (!about || !about->window()->isVisible()) {
        KeepInsideScreen(window);
        return;
    }
    const QRect aboutFrame = about->window()->frameGeometry();
    const QSize size = FrameSize(window, about);
    QRect keepClear;
    if (opener && opener->isVisible())
        keepClear = QRect(opener->mapToGlobal(QPoint(0, 0)), opener->size());
    window->move(BesidePosition(aboutFrame, size, RoomOf(about, aboutFrame.center()), 8,
                                keepClear));
    KeepInsideScreenWhenResized(window);
}

void PlaceBesideActiveWindow(QWidget* window) {
    QWidget* active = QApplication::activeWindow();
    if (!window || !active || active == window)
        return;
    QWidget* focus = QApplication::focusWidget();
    PlaceBeside(window, active, focus && focus->window() == active ? focus : nullptr);
}

void KeepInsideScreen(QWidget* window) {
    if (!window)
        return;
    const QSize size = FrameSize(window, window->parentWidget());
    const QPoint at = window->isVisible() ? window->frameGeometry().topLeft() : window->pos();
    const QRect room = RoomOf(window, QRect(at, size).center());
    window->move(InsideRoom(at, size, room));
}
