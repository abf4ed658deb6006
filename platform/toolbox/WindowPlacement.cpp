#include "WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The size of a window's contents: its own once it shows or was given one, else the size Qt
// gives it when it first shows (its size hint, at most two thirds of the screen, never less
// than its least size).
QSize ClientSize(const QWidget* window) {
    if (window->isVisible() || window->testAttribute(Qt::WA_Resized))
        return window->size();
    QSize size = window->sizeHint();
    if (const QScreen* screen = window->screen()) {
        const QSize whole = screen->geometry().size();
        size = size.boundedTo(QSize(whole.width() * 2 / 3, whole.height() * 2 / 3));
    }
    return size.expandedTo(window->minimumSize()).expandedTo(window->minimumSizeHint());
}

// What the window manager's frame adds to a window: known once it is on the screen; before,
// the frame of `like` (a shown window of the same program) stands in for it.
QSize FrameAdds(const QWidget* window, const QWidget* like) {
    if (window->isVisible() && window->testAttribute(Qt::WA_Mapped))
        return window->frameGeometry().size() - window->size();
    if (!like)
        return {};
    const QWidget* top = like->window();
    return top->frameGeometry().size() - top->geometry().size();
}

QSize FrameSize(const QWidget* window, const QWidget* like) {
    return ClientSize(window) + FrameAdds(window, like);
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
                      const QRect& keepClear, const QRect& spare) {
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
    // `about`, of `keepClear` or of `spare`, the one that keeps keepClear free, then covers
    // the least of spare, then of about; the first of equals in the order right, left, below,
    // above of about.
    const int xs[] = {about.right() + 1 + gap,     about.left() - gap - size.width(),
                      room.left(),                 room.right() + 1 - size.width(),
                      keepClear.right() + 1 + gap, keepClear.left() - gap - size.width(),
                      about.left(),                spare.right() + 1 + gap,
                      spare.left() - gap - size.width()};
    const int ys[] = {about.top(),                  about.bottom() + 1 + gap,
                      about.top() - gap - size.height(), room.top(),
                      room.bottom() + 1 - size.height(), keepClear.bottom() + 1 + gap,
                      keepClear.top() - gap - size.height(), spare.bottom() + 1 + gap,
                      spare.top() - gap - size.height()};
    const bool keep = keepClear.isValid();
    // Any part of keepClear hidden weighs more than all of spare and about, any part of spare
    // more than all of about.
    const long long spareWeight = Area(about) + 1;
    const long long keepWeight = spareWeight * (Area(spare) + 1);
    QPoint best = InsideRoom({xs[0], ys[0]}, size, room);
    long long bestScore = -1;
    for (int y : ys) {
        for (int x : xs) {
            const QPoint at = InsideRoom({x, y}, size, room);
            const QRect placed(at, size);
            const long long covered = Area(placed.intersected(about));
            const long long hidden = keep ? Area(placed.intersected(keepClear)) : 0;
            const long long spared = Area(placed.intersected(spare));
            const long long score = hidden * keepWeight + spared * spareWeight + covered;
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                best = at;
            }
        }
    }
    return best;
}

constexpr const char* kPlacedProperty = "lumicadePlaced";

void PlaceBeside(QWidget* window, const QWidget* about, const QWidget* opener,
                 const QWidget* spare) {
    if (!window)
        return;
    window->setProperty(kPlacedProperty, true);
    if (!about || !about->window()->isVisible()) {
        KeepInsideScreen(window);
        return;
    }
    const QRect aboutFrame = about->window()->frameGeometry();
    const QSize frame = FrameAdds(window, about);
    const QSize size = ClientSize(window) + frame;
    auto onScreen = [](const QWidget* widget) {
        return widget && widget->isVisible()
                   ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())
                   : QRect();
    };
    const QRect keepClear = onScreen(opener);
    QSize least = size;
    if (window->minimumSize() != window->maximumSize())
        least = window->minimumSizeHint().expandedTo(window->minimumSize()) + frame;
    const QRect placed = BesideGeometry(aboutFrame, size, least,
                                        RoomOf(about, aboutFrame.center()), 8, keepClear,
                                        onScreen(spare));
    if (window->isVisible() && window->testAttribute(Qt::WA_Mapped)) {
        if (placed.size() != size)
            window->resize(placed.size() - frame);
        window->move(placed.topLeft());
    } else {
        // Until the window manager has framed it, a window's place is that of its contents
        // (a move then puts the contents, not the frame, there): they go as far inside the
        // frame as those of `about`.
        const QWidget* top = about->window();
        const QPoint inset = top->geometry().topLeft() - top->frameGeometry().topLeft();
        window->setGeometry(QRect(placed.topLeft() + inset, placed.size() - frame));
    }
    KeepInsideScreenWhenResized(window);
}

void PlaceBesideActiveWindow(QWidget* window) {
    QWidget* active = QApplication::activeWindow();
    if (!window || !active || active == window)
        return;
    QWidget* focus = QApplication::focusWidget();
    PlaceBeside(window, active, focus && focus->window() == active ? focus : nullptr);
}

QRect BesideGeometry(const QRect& about, const QSize& size, const QSize& least,
                     const QRect& room, int gap, const QRect& keepClear, const QRect& spare) {
    const QRect placed(BesidePosition(about, size, room, gap, keepClear, spare), size);
    if (!keepClear.isValid() || !placed.intersects(keepClear))
        return placed;
    // The parts of the room below, above, right and left of keepClear.
    const QRect parts[] = {
        QRect(QPoint(room.left(), keepClear.bottom() + 1 + gap), room.bottomRight()),
        QRect(room.topLeft(), QPoint(room.right(), keepClear.top() - 1 - gap)),
        QRect(QPoint(keepClear.right() + 1 + gap, room.top()), room.bottomRight()),
        QRect(room.topLeft(), QPoint(keepClear.left() - 1 - gap, room.bottom())),
    };
    QRect best = placed;
    long long bestArea = -1;
    for (const QRect& part : parts) {
        if (!part.isValid())
            continue;
        const QSize fitted = size.boundedTo(part.size());
        if (fitted.width() < least.width() || fitted.height() < least.height())
            continue;
        const long long area = static_cast<long long>(fitted.width()) * fitted.height();
        if (area > bestArea) {
            bestArea = area;
            best = QRect(BesidePosition(about, fitted, part, gap, QRect(), spare), fitted);
        }
    }
    return best;
}

class DialogsBeside::Filter : public QObject {
public:
    Filter(QWidget* about, QWidget* opener) : m_about(about), m_opener(opener) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool show = event->type() == QEvent::Show;
        if (!show && event->type() != QEvent::Move)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->property(kPlacedProperty).toBool())
            return false;
        QWidget* owner = dialog->parentWidget();
        if (!m_about || !m_about->isVisible() || !m_opener || !m_opener->isVisible() ||
            (owner && owner->window() != m_about))
            return false;
        if (show) {
            // A dialog without a place of its own is put there by Qt as its show goes on: the
            // place is known at that move.
            if (!dialog->testAttribute(Qt::WA_Moved)) {
                dialog->setProperty(kCentringProperty, true);
                return false;
            }
            LeaveOpenerInSight(dialog, dialog->pos());
        } else if (dialog->property(kCentringProperty).toBool() &&
                   !dialog->testAttribute(Qt::WA_Mapped)) {
            dialog->setProperty(kCentringProperty, QVariant());
            // Qt's move of a window that is not on the screen yet places its contents, not its
            // frame: the frame goes as far above and left as that of `about`.
            const QWidget* top = m_about->window();
            LeaveOpenerInSight(dialog, dialog->pos() - (top->geometry().topLeft() -
                                                        top->frameGeometry().topLeft()));
        }
        return false;
    }

private:
    static constexpr const char* kCentringProperty = "lumicadeCentring";

    // A dialog whose frame at `frameAt` leaves the opener in sight stays there; one that would
    // cover it goes beside `about`.
    void LeaveOpenerInSight(QDialog* dialog, const QPoint& frameAt) const {
        const QRect button(m_opener->mapToGlobal(QPoint(0, 0)), m_opener->size());
        if (QRect(frameAt, FrameSize(dialog, m_about)).intersects(button))
            PlaceBeside(dialog, m_about, m_opener);
    }

    QPointer<QWidget> m_about;
    QPointer<QWidget> m_opener;
};

DialogsBeside::DialogsBeside(QWidget* about, QWidget* opener)
    : m_filter(new Filter(about, opener)) {
    qApp->installEventFilter(m_filter);
}

DialogsBeside::~DialogsBeside() {
    delete m_filter;
}

void KeepInsideScreen(QWidget* window) {
    if (!window)
        return;
    const QSize size = FrameSize(window, window->parentWidget());
    const QPoint at = window->isVisible() ? window->frameGeometry().topLeft() : window->pos();
    const QRect room = RoomOf(window, QRect(at, size).center());
    window->move(InsideRoom(at, size, room));
}
