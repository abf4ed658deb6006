#include "WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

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

// Whether the user can change a window's size: a window manager may frame such a window with
// more (a grip along its foot) than one of a fixed size.
bool Resizable(const QWidget* window) {
    return window->minimumSize() != window->maximumSize();
}

// The frames last seen on windows of the program, of a fixed size and resizable: what a frame
// adds to a window's contents, and how far inside it they lie.
struct SeenFrame {
    QSize adds{0, 0}; // none seen yet: no frame (an empty QSize would take a pixel off)
    QPoint inset;
};
SeenFrame& LastFrameSeen(bool resizable) {
    static SeenFrame seen[2];
    return seen[resizable ? 1 : 0];
}

// The frame last seen on a window of that kind, else on any window (each of its two parts).
SeenFrame LastFrameLike(bool resizable) {
    const SeenFrame& own = LastFrameSeen(resizable);
    const SeenFrame& other = LastFrameSeen(!resizable);
    return {own.adds.isNull() ? other.adds : own.adds,
            own.inset.isNull() ? other.inset : own.inset};
}

// The frame of a top-level window on the screen. A window manager tells a window's frame some
// time after it maps the window; until then Qt has the window frameless, and a window placed by
// that would cover what it was placed to leave in sight by the frame's height. Until it is
// told, the frame is taken to be the one last seen on a window of the program of its kind
// (resizable or not), else on any window.
QRect FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    QSize adds = frame.size() - inside.size();
    QPoint inset = inside.topLeft() - frame.topLeft();
    SeenFrame& own = LastFrameSeen(Resizable(window));
    const SeenFrame like = LastFrameLike(Resizable(window));
    if (!adds.isNull())
        own.adds = adds;
    else if (window->isVisible())
        adds = like.adds;
    if (!inset.isNull())
        own.inset = inset;
    else if (window->isVisible())
        inset = like.inset;
    return QRect(inside.topLeft() - inset, inside.size() + adds);
}

// What the window manager's frame adds to a window: known once it is on the screen; before,
// the frame last seen on a window of the program of its kind (a resizable window's frame may
// have a grip a fixed one lacks), else the frame of `like` (a shown window of the same
// program), else the frame last seen on any window.
QSize FrameAdds(const QWidget* window, const QWidget* like) {
    if (window->isVisible() &&
        (window->testAttribute(Qt::WA_Mapped) || window->frameGeometry() != window->geometry()))
        return FrameOf(window).size() - window->size();
    if (like)
        FrameOf(like->window()); // notes its frame, where it is told
    const SeenFrame& own = LastFrameSeen(Resizable(window));
    if (!own.adds.isNull())
        return own.adds;
    if (like) {
        const QWidget* top = like->window();
        return FrameOf(top).size() - top->geometry().size();
    }
    // Nothing seen yet: the frames of the program's windows are looked at, those on the screen
    // and those that were (a window keeps the frame it was last shown with).
    if (LastFrameSeen(false).adds.isNull() && LastFrameSeen(true).adds.isNull())
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top->testAttribute(Qt::WA_WState_Created) &&
                top->frameGeometry() != top->geometry())
                LastFrameSeen(Resizable(top)) = {top->frameGeometry().size() - top->size(),
                                                 top->geometry().topLeft() -
                                                     top->frameGeometry().topLeft()};
    return LastFrameLike(Resizable(window)).adds;
}

QSize FrameSize(const QWidget* window, const QWidget* like) {
    return ClientSize(window) + FrameAdds(window, like);
}

long long Area(const QRect& r) {
    return r.isValid() ? static_cast<long long>(r.width()) * r.height() : 0;
}

// How much of `region` a window at `placed` hides.
long long HiddenArea(const QRegion& region, const QRect& placed) {
    long long area = 0;
    if (region.isEmpty())
        return area;
    for (const QRect& r : region.intersected(placed))
        area += Area(r);
    return area;
}

QRect RoomOf(const QWidget* widget, const QPoint& at) {
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen && widget)
        screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool StandsWhereItWasPut(const QWidget* window);

// Where the program last put a window's frame (a placement, or a move to make way).
constexpr const char* kPlacedAtProperty = "lumicadePlacedAt";

// Keeps a placed window inside its screen when its size changes, and places it again by the
// rule that placed it (`placeAgain`):
// - once it is on the screen, where its frame is not the one it was placed with (a window
//   placed before it showed takes the frame of the window it is beside as its own: a theme
//   whose frames differ would leave it elsewhere than meant);
// - when it shows larger than it was placed, or the program makes it larger while it stands
//   where it was put (a window whose controls change with a choice).
// A size the user gives it (the window manager's resize) only keeps it inside the screen.
class InsideScreenKeeper : public QObject {
public:
    static constexpr const char* kName = "InsideScreenKeeper";

    explicit InsideScreenKeeper(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(kName);
    }

    // The rule that placed the window, the size of the frame it was placed with and how far
    // inside that frame its contents were taken to lie.
    void Placed(std::function<void()> placeAgain, const QSize& frame, const QPoint& inset) {
        m_placeAgain = std::move(placeAgain);
        m_placedSize = m_window->size();
        m_placedFrame = frame;
        m_placedInset = inset;
        m_checkFrame = !(m_window->isVisible() && m_window->testAttribute(Qt::WA_Mapped));
        m_placedAt = m_window->property(kPlacedAtProperty);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched != m_window || !m_window->isVisible() ||
            (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize))
            return false;
        const bool byProgram = !event->spontaneous();
        QPointer<QWidget> window = m_window;
        QTimer::singleShot(0, this, [this, window, type, byProgram] {
            if (window && window->isVisible())
                Reconsider(type, byProgram);
        });
        return false;
    }

private:
    // The window manager has told the window's frame.
    bool FrameTold() const { return m_window->frameGeometry() != m_window->geometry(); }

    // Once the window manager has told the window's frame, the window is placed again where
    // that frame is not the one it was placed with; true if it was.
    bool CheckFrame() {
        m_checkFrame = false;
        // Moved since to make way for another window: that place stands.
        if (m_window->property(kPlacedAtProperty) != m_placedAt)
            return false;
        const QRect frame = FrameOf(m_window);
        if (m_placeAgain && (frame.size() != m_placedFrame ||
                             m_window->geometry().topLeft() - frame.topLeft() != m_placedInset)) {
            PlaceAgain();
            return true;
        }
        return false;
    }

    // A busy window manager may tell the frame some time after it maps the window: it is
    // looked for every 50 ms, for two seconds at most.
    void WaitForFrame() {
        if (m_frameWait)
            return;
        auto* wait = new QTimer(this);
        m_frameWait = wait;
        m_frameLooks = 0;
        connect(wait, &QTimer::timeout, this, [this, wait] {
            if (m_window->isVisible() && !FrameTold() && ++m_frameLooks < 40)
                return;
            // Stopped, not only deleted later: inside a dialog's event loop the deletion waits
            // until that loop ends, and the timer would fire again meanwhile.
            wait->stop();
            wait->deleteLater();
            if (m_frameWait == wait)
                m_frameWait = nullptr;
            if (m_checkFrame && m_window->isVisible())
                CheckFrame();
        });
        m_frameWait->start(50);
    }

    void Reconsider(QEvent::Type type, bool byProgram) {
        // The window manager may frame the window without moving it (its contents stand where
        // they were put): no event tells that, so from its show on the frame is looked for.
        if (m_checkFrame) {
            if (!m_window->testAttribute(Qt::WA_Mapped) || !FrameTold())
                WaitForFrame();
            else if (CheckFrame())
                return;
        }
        if (type == QEvent::Move)
            return;
        if (type == QEvent::Show) {
            if (m_placeAgain && Grown(m_window->size()))
                PlaceAgain();
            return;
        }
        if (byProgram && m_placeAgain && Grown(m_window->size()) && StandsWhereItWasPut(m_window))
            PlaceAgain();
        else
            KeepInsideScreen(m_window);
    }

    // The placing records the rule anew (Placed): it runs from a copy.
    void PlaceAgain() {
        const std::function<void()> again = m_placeAgain;
        again();
    }

    bool Grown(const QSize& now) const {
        return now.width() > m_placedSize.width() || now.height() > m_placedSize.height();
    }

    QWidget* m_window;
    std::function<void()> m_placeAgain;
    QSize m_placedSize;
    QSize m_placedFrame;       // the size of the frame it was placed with
    QPoint m_placedInset;      // where its contents were taken to lie inside that frame
    bool m_checkFrame = false; // placed before it was on the screen: its real frame is to see
    QVariant m_placedAt;       // where the placing put its frame
    QTimer* m_frameWait = nullptr; // looks for the frame the window manager has yet to tell
    int m_frameLooks = 0;          // how often it has looked
};

// The rectangles of `room` that touch none of the parts of `keep` (each widened by `gap`) and
// cannot grow sideways: the room between the buttons of a window as well as that around them.
std::vector<QRect> RoomBetween(const QRect& room, const QRegion& keep, int gap) {
    std::vector<QRect> blocks;
    std::vector<int> lefts{room.left()}, rights{room.right()};
    for (const QRect& r : keep) {
        blocks.push_back(r.adjusted(-gap, -gap, gap, gap));
        lefts.push_back(blocks.back().right() + 1);
        rights.push_back(blocks.back().left() - 1);
    }
    std::sort(blocks.begin(), blocks.end(),
              [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    std::vector<QRect> parts;
    for (const int left : lefts)
        for (const int right : rights) {
            if (left > right || left < room.left() || right > room.right())
                continue;
            // Down the column from left to right: the runs between the blocks that cross it.
            int top = room.top();
            for (const QRect& b : blocks) {
                if (b.right() < left || b.left() > right)
                    continue;
                if (b.top() > top)
                    parts.emplace_back(QPoint(left, top), QPoint(right, b.top() - 1));
                top = std::max(top, b.bottom() + 1);
            }
            if (top <= room.bottom())
                parts.emplace_back(QPoint(left, top), QPoint(right, room.bottom()));
        }
    return parts;
}

void KeepInsideScreenWhenResized(QWidget* window, std::function<void()> placeAgain,
                                 const QSize& frame, const QPoint& inset) {
    auto* keeper =
        window->findChild<InsideScreenKeeper*>(InsideScreenKeeper::kName, Qt::FindDirectChildrenOnly);
    if (!keeper) {
        keeper = new InsideScreenKeeper(window);
        window->installEventFilter(keeper);
    }
    keeper->Placed(std::move(placeAgain), frame, inset);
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
                      const InSight& inSight) {
    const int spaceRight = room.right() - about.right() - gap;
    const int spaceLeft = about.left() - room.left() - gap;
    const int spaceBelow = room.bottom() - about.bottom() - gap;
    const int spaceAbove = about.top() - room.top() - gap;
    // Where the sides' first places would hide the opener or the spare (a window further down
    // a chain of windows beside each other), the first side with room whose place, or its place
    // further along, clear of them, hides neither.
    const QRegion keep = inSight.opener + inSight.spare;
    if (!keep.isEmpty()) {
        const QRect k = keep.boundingRect();
        struct Side {
            bool hasRoom;
            QPoint first, further;
        };
        const Side sides[] = {
            {spaceRight >= size.width(), {about.right() + 1 + gap, about.top()},
             {k.right() + 1 + gap, about.top()}},
            {spaceLeft >= size.width(), {about.left() - gap - size.width(), about.top()},
             {k.left() - gap - size.width(), about.top()}},
            {spaceBelow >= size.height(), {about.left(), about.bottom() + 1 + gap},
             {about.left(), k.bottom() + 1 + gap}},
            {spaceAbove >= size.height(), {about.left(), about.top() - gap - size.height()},
             {about.left(), k.top() - gap - size.height()}},
        };
        for (int i = 0; i < 4; ++i) {
            if (!sides[i].hasRoom)
                continue;
            const QPoint first = InsideRoom(sides[i].first, size, room);
            if (!keep.intersects(QRect(first, size)))
                return first;
            // Further along only, never back over `about`, and only where the room has it.
            const QPoint further = InsideRoom(sides[i].further, size, room);
            const bool along = i < 2 ? further.x() == sides[i].further.x() &&
                                           (i == 0 ? further.x() > first.x() : further.x() < first.x())
                                     : further.y() == sides[i].further.y() &&
                                           (i == 2 ? further.y() > first.y() : further.y() < first.y());
            if (along && !keep.intersects(QRect(further, size)))
                return further;
        }
    }
    if (spaceRight >= size.width())
        return InsideRoom({about.right() + 1 + gap, about.top()}, size, room);
    if (spaceLeft >= size.width())
        return InsideRoom({about.left() - gap - size.width(), about.top()}, size, room);
    if (spaceBelow >= size.height())
        return InsideRoom({about.left(), about.bottom() + 1 + gap}, size, room);
    if (spaceAbove >= size.height())
        return InsideRoom({about.left(), about.top() - gap - size.height()}, size, room);
    // No side has room: of the places where the window's edges meet an edge of the room, of
    // `about` or of a part to keep in sight, the one that hides the least of the opener, then
    // of the spare, then of the controls, then covers the least of about; the first of equals
    // in the order right, left, below, above of about.
    std::vector<int> xs = {about.right() + 1 + gap, about.left() - gap - size.width(),
                           room.left(), room.right() + 1 - size.width(), about.left()};
    std::vector<int> ys = {about.top(), about.bottom() + 1 + gap,
                           about.top() - gap - size.height(), room.top(),
                           room.bottom() + 1 - size.height()};
    for (const QRegion* region :
         {&inSight.opener, &inSight.spare, &inSight.controls, &inSight.titleBar})
        for (const QRect& r : *region) {
            xs.push_back(r.right() + 1 + gap);
            xs.push_back(r.left() - gap - size.width());
            ys.push_back(r.bottom() + 1 + gap);
            ys.push_back(r.top() - gap - size.height());
        }
    // Each place once, as it lies inside the room, in the order found.
    auto inside = [](std::vector<int>& v, int low, int high) {
        std::vector<int> seen;
        for (int& x : v) {
            x = std::max(low, std::min(x, high));
            if (std::find(seen.begin(), seen.end(), x) == seen.end())
                seen.push_back(x);
        }
        v = seen;
    };
    inside(xs, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    inside(ys, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    const auto hidden = HiddenArea;
    using Score = std::tuple<long long, long long, long long, long long, long long>;
    QPoint best = InsideRoom({xs[0], ys[0]}, size, room);
    Score bestScore;
    bool first = true;
    for (int y : ys) {
        for (int x : xs) {
            const QPoint at(x, y);
            const QRect placed(at, size);
            const Score score(hidden(inSight.opener, placed), hidden(inSight.spare, placed),
                              hidden(inSight.controls, placed), hidden(inSight.titleBar, placed),
                              Area(placed.intersected(about)));
            if (first || score < bestScore) {
                first = false;
                bestScore = score;
                best = at;
            }
        }
    }
    return best;
}

QRegion ControlsOnScreen(const QWidget* window) {
    QRegion controls;
    if (!window)
        return controls;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        const bool control = qobject_cast<const QAbstractButton*>(w) ||
                             qobject_cast<const QComboBox*>(w) ||
                             qobject_cast<const QAbstractSpinBox*>(w) ||
                             qobject_cast<const QTabBar*>(w) ||
                             (qobject_cast<const QLineEdit*>(w) &&
                              !qobject_cast<const QComboBox*>(w->parentWidget())) ||
                             (qobject_cast<const QAbstractSlider*>(w) &&
                              !qobject_cast<const QAbstractScrollArea*>(
                                  w->parentWidget() ? w->parentWidget()->parentWidget()
                                                    : nullptr));
        if (control)
            controls += QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
    return controls;
}

namespace {

// The lists and texts a window shows (a list of uses, a report), in screen coordinates.
std::vector<QRect> ListsOnScreen(const QWidget* window) {
    std::vector<QRect> lists;
    if (window)
        for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
            if (area->window() == window && area->isVisible() &&
                (qobject_cast<const QAbstractItemView*>(area) ||
                 qobject_cast<const QTextEdit*>(area) || qobject_cast<const QPlainTextEdit*>(area)))
                lists.emplace_back(area->mapToGlobal(QPoint(0, 0)), area->size());
    return lists;
}

// Where a label's text lies on the screen: a label is often laid out far wider (and a wrapped
// one higher) than its text. The whole label for rich text and pictures.
QRect TextOnScreen(const QLabel* label) {
    const QRect whole(label->mapToGlobal(QPoint(0, 0)), label->size());
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich || !label->pixmap().isNull())
        return whole;
    // The flags the label draws its plain text with.
    const int flags = static_cast<int>(label->alignment()) | Qt::TextShowMnemonic |
                      (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect text =
        label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
    return QRect(label->mapToGlobal(text.topLeft()), text.size()).intersected(whole);
}

// Where a group box's title lies on the screen.
QRect TitleOnScreen(const QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.textAlignment = group->alignment();
    option.lineWidth = 1;
    if (group->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect title =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    return title.isValid() ? QRect(group->mapToGlobal(title.topLeft()), title.size()) : QRect();
}

} // namespace

QRegion FieldsOnScreen(const QWidget* window) {
    QRegion fields = ControlsOnScreen(window);
    if (!window)
        return fields;
    const std::vector<QRect> lists = ListsOnScreen(window);
    struct Label {
        const QLabel* label;
        QRect at;   // the room its layout gives it
        QRect text; // where its text lies
    };
    std::vector<Label> labels;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->window() == window && label->isVisible() && !label->text().trimmed().isEmpty())
            labels.push_back({label, QRect(label->mapToGlobal(QPoint(0, 0)), label->size()),
                              TextOnScreen(label)});
    // A label names the field it is the buddy of, or the control or list just beside it on its
    // line, or the one just below it with no other text between them (a caption above its
    // field), or a label on its line that shows a value ("Address:" and its address: the value
    // stands no farther from the name's text than the name is long).
    std::vector<QRect> named = lists;
    for (const QRect& c : fields)
        named.push_back(c);
    for (const Label& l : labels) {
        const QRect& at = l.at;
        const int near = 2 * l.label->fontMetrics().height();
        bool names = l.label->buddy() && l.label->buddy()->isVisible();
        for (const QRect& c : named) {
            if (names)
                break;
            const bool sameLine = c.top() <= at.bottom() && c.bottom() >= at.top() &&
                                  c.left() > at.left() && c.left() - at.right() <= near;
            const bool below = c.left() <= at.right() && c.right() >= at.left() &&
                               c.top() > at.top() && c.top() - at.bottom() <= near;
            const bool textBetween =
                below && std::any_of(labels.begin(), labels.end(), [&](const Label& other) {
                    const QRect& o = other.at;
                    return o != at && o.top() > at.top() && o.bottom() < c.top() &&
                           o.left() <= at.right() && o.right() >= at.left();
                });
            names = sameLine || (below && !textBetween);
        }
        // A note or a unit of a field (its text just right of the field on its line, or just
        // under it) is read with the field as its name is.
        for (const QRect& c : named) {
            if (names)
                break;
            const QRect& t = l.text;
            const bool after = c.top() <= t.bottom() && c.bottom() >= t.top() &&
                               t.left() > c.right() && t.left() - c.right() <= near;
            const bool under = t.left() <= c.right() && t.right() >= c.left() &&
                               t.top() > c.bottom() && t.top() - c.bottom() <= near / 2;
            names = after || under;
        }
        for (const Label& value : labels) {
            const QRect& v = value.text;
            if (value.label != l.label && v.top() <= l.text.bottom() && v.bottom() >= l.text.top() &&
                v.left() > l.text.right() &&
                v.left() - l.text.right() <= std::max(near, l.text.width())) {
                fields += v;
                names = true;
            }
        }
        if (names)
            fields += l.text;
    }
    // The title of a group of fields names them ("Word Order" over its two choices).
    for (const QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (group->window() != window || !group->isVisible() || group->title().trimmed().isEmpty())
            continue;
        const bool holdsFields = std::any_of(named.begin(), named.end(), [group](const QRect& c) {
            return QRect(group->mapToGlobal(QPoint(0, 0)), group->size()).contains(c);
        });
        if (!holdsFields)
            continue;
        fields += TitleOnScreen(group);
    }
    return fields;
}

QRegion TextsOnScreen(const QWidget* window) {
    QRegion texts;
    if (!window)
        return texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->window() == window && label->isVisible() && !label->text().trimmed().isEmpty())
            texts += TextOnScreen(label);
    for (const QGroupBox* group : window->findChildren<QGroupBox*>())
        if (group->window() == window && group->isVisible() && !group->title().trimmed().isEmpty())
            texts += TitleOnScreen(group);
    return texts;
}

constexpr const char* kPlacedProperty = "lumicadePlaced";

namespace {

// The parts of other windows a placed window was placed to spare: a window placed beside it
// spares them too, so that a chain of windows leaves in sight what the first one is about.
class SparedParts : public QObject {
public:
    static constexpr const char* kName = "lumicadeSparedParts";
    explicit SparedParts(QWidget* window) : QObject(window) { setObjectName(kName); }
    QList<QPointer<const QWidget>> parts;
};

QRect OnScreen(const QWidget* widget) {
    return widget && widget->isVisible() ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())
                                         : QRect();
}

// The title bar of a shown window.
QRect TitleBar(const QWidget* window) {
    const QRect frame = FrameOf(window);
    return QRect(frame.topLeft(), QSize(frame.width(), window->geometry().top() - frame.top()));
}

// The push and tool buttons of a shown window, in screen coordinates.
std::vector<QRect> ButtonsOf(const QWidget* window) {
    std::vector<QRect> buttons;
    if (window)
        for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if ((qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)) &&
                b->window() == window && b->isVisible())
                buttons.push_back(OnScreen(b));
    return buttons;
}

// What `window` beside `about` spares: `spare` and what about was placed to spare; recorded
// on the window for the windows that will be placed beside it. `earlier` gets the windows,
// other than about's, that hold what about was placed to spare (the start of a chain).
QRegion Spared(QWidget* window, const QWidget* about, const QWidget* spare,
               std::vector<QWidget*>& earlier) {
    QList<QPointer<const QWidget>> parts;
    if (spare)
        parts.append(spare);
    if (const auto* before = about->window()->findChild<const SparedParts*>(
            SparedParts::kName, Qt::FindDirectChildrenOnly))
        for (const QPointer<const QWidget>& part : before->parts) {
            parts += part;
            if (part && part->window() != window && part->window() != about->window() &&
                part->window()->isVisible() &&
                std::find(earlier.begin(), earlier.end(), part->window()) == earlier.end())
                earlier.push_back(part->window());
        }
    auto* record = window->findChild<SparedParts*>(SparedParts::kName, Qt::FindDirectChildrenOnly);
    if (!record)
        record = new SparedParts(window);
    record->parts.clear();
    QRegion region;
    for (const QPointer<const QWidget>& part : parts)
        if (part && part->window() != window) {
            region += OnScreen(part);
            record->parts.append(part);
        }
    return region;
}

// Notes the frame's place as the one the program gave the window.
void NotePlace(QWidget* window, const QPoint& frameAt) {
    window->setProperty(kPlacedAtProperty, frameAt);
}

// A shown dialog that stands where the program put it: where a placement last moved it or,
// never placed, where Qt put it as it showed. A window the user has moved stays where it is.
bool StandsWhereItWasPut(const QWidget* window) {
    if (!qobject_cast<const QDialog*>(window) || !window->isVisible() ||
        !window->testAttribute(Qt::WA_Mapped))
        return false;
    const QVariant at = window->property(kPlacedAtProperty);
    return !at.isValid() ||
           (FrameOf(window).topLeft() - at.toPoint()).manhattanLength() <= 2;
}

// Where a window whose frame is `frame`, whose buttons are `buttons` and whose other controls
// are `controls` goes among `others`: the place of `room` nearest its own where it keeps `gap`
// pixels off each of them; where the room has none, the place where they hide the least of its
// buttons (its OK and Cancel stay usable), then of its controls, then of it. `clear` tells
// whether the place keeps off them all.
QPoint PlaceAmong(const QRect& frame, const QRegion& buttons, const QRegion& controls,
                  const std::vector<QRect>& others, const QRect& room, int gap, bool& clear) {
    const QSize size = frame.size();
    std::vector<int> xs{frame.left(), room.left(), room.right() + 1 - size.width()};
    std::vector<int> ys{frame.top(), room.top(), room.bottom() + 1 - size.height()};
    QRegion covering;
    for (const QRect& r : others) {
        covering += r;
        xs.push_back(r.right() + 1 + gap);
        xs.push_back(r.left() - gap - size.width());
        ys.push_back(r.bottom() + 1 + gap);
        ys.push_back(r.top() - gap - size.height());
    }
    auto hidden = [&covering](const QRegion& region) {
        long long area = 0;
        for (const QRect& r : region.intersected(covering))
            area += Area(r);
        return area;
    };
    using Score = std::tuple<bool, long long, long long, long long, long long>;
    QPoint best = frame.topLeft();
    Score bestScore{true, hidden(buttons), hidden(controls), hidden(frame), 0};
    for (const int y : ys)
        for (const int x : xs) {
            const QRect at(QPoint(x, y), size);
            if (!room.contains(at))
                continue;
            const bool apart = std::none_of(others.begin(), others.end(), [&](const QRect& r) {
                return r.adjusted(-gap, -gap, gap, gap).intersects(at);
            });
            const QPoint d = at.topLeft() - frame.topLeft();
            const Score score{!apart, hidden(buttons.translated(d)), hidden(controls.translated(d)),
                              hidden(at),
                              static_cast<long long>(d.x()) * d.x() +
                                  static_cast<long long>(d.y()) * d.y()};
            if (score < bestScore) {
                best = at.topLeft();
                bestScore = score;
            }
        }
    clear = !std::get<0>(bestScore);
    return best;
}

// The buttons of a shown window as one region, in screen coordinates.
QRegion ButtonRegion(const QWidget* window) {
    QRegion region;
    for (const QRect& b : ButtonsOf(window))
        region += b;
    return region;
}

// The moves that make way for a window at `placed`, and how much of the buttons of the windows
// of its chain it still hides once they are made.
struct Way {
    std::vector<std::pair<QWidget*, QPoint>> moves;
    long long buttonsHidden = 0;
};

// Where `placed` would cover the window `about` or `earlier` windows of its chain, they make way
// to their place among placed and the others (PlaceAmong): `about` only where it has a place
// clear of them (the window was placed to spare its controls where it is), an earlier window
// where its buttons, then its controls, are hidden least. Possible only where each window to
// move stands where the program put it; nothing otherwise.
std::optional<Way> WayFor(const QRect& placed, QWidget* about, const std::vector<QWidget*>& earlier,
                          const QRect& room, int gap) {
    std::vector<QWidget*> chain{about};
    chain.insert(chain.end(), earlier.begin(), earlier.end());
    std::vector<QRect> frames;
    for (const QWidget* w : chain)
        frames.push_back(FrameOf(w));
    Way way;
    for (size_t i = 0; i < chain.size(); ++i) {
        const QRegion buttons = ButtonRegion(chain[i]);
        if (!frames[i].intersects(placed))
            continue;
        if (!StandsWhereItWasPut(chain[i]))
            return std::nullopt;
        std::vector<QRect> others{placed};
        for (size_t j = 0; j < frames.size(); ++j)
            if (j != i)
                others.push_back(frames[j]);
        bool clear = false;
        const QPoint at =
            PlaceAmong(frames[i], buttons, ControlsOnScreen(chain[i]), others, room, gap, clear);
        if (i == 0 && !clear)
            return std::nullopt;
        way.buttonsHidden +=
            HiddenArea(buttons.translated(at - frames[i].topLeft()), placed);
        frames[i].moveTopLeft(at);
        way.moves.emplace_back(chain[i], at);
    }
    return way;
}

// Of the places `tries` for a window (the one it is meant to have first), the one where the
// windows of its chain, making way (WayFor), leave the most of their buttons in sight; those
// moves made. Nothing where no place lets them make way.
std::optional<QRect> MakeWay(const std::vector<QRect>& tries, QWidget* about,
                             const std::vector<QWidget*>& earlier, const QRect& room, int gap) {
    std::optional<QRect> best;
    std::optional<Way> bestWay;
    for (const QRect& placed : tries) {
        std::optional<Way> way = WayFor(placed, about, earlier, room, gap);
        if (way && (!bestWay || way->buttonsHidden < bestWay->buttonsHidden)) {
            best = placed;
            bestWay = std::move(way);
        }
    }
    if (bestWay)
        for (const auto& [window, at] : bestWay->moves) {
            window->move(at);
            NotePlace(window, at);
        }
    return best;
}

// Where `placed` still hides the opener (no place of the room would miss it), the opener's
// window, where the program put it, moves the least that leaves the opener `gap` pixels clear.
void MoveOpenerClear(const QRect& placed, const QRegion& opener, QWidget* owner, const QRect& room,
                     int gap) {
    if (opener.rectCount() != 1 || !opener.intersects(placed) || !StandsWhereItWasPut(owner))
        return;
    const QRect o = opener.boundingRect();
    const QPoint shifts[] = {
        {0, placed.bottom() + 1 + gap - o.top()},
        {0, placed.top() - gap - 1 - o.bottom()},
        {placed.right() + 1 + gap - o.left(), 0},
        {placed.left() - gap - 1 - o.right(), 0},
    };
    const QRect frame = FrameOf(owner);
    std::optional<QPoint> least;
    for (const QPoint& shift : shifts)
        if (room.contains(frame.translated(shift)) &&
            (!least || shift.manhattanLength() < least->manhattanLength()))
            least = shift;
    if (!least)
        return;
    owner->move(frame.topLeft() + *least);
    NotePlace(owner, frame.topLeft() + *least);
}

// What is left of a window's opener to keep clear of where there is no room clear of all of it,
// and what it then hides the least of.
struct FewerStep {
    QRegion keep;
    QRegion spare;
    // A resizable window is made as small as it may be where that hides less of what it spares.
    bool smallest = true;
};

// PlaceBeside with the region of the window's opener, in screen coordinates.
// `fewer`: what is left of the opener to keep clear of where there is no room clear of all of
// it, less at each step, each with what to hide the least of (else what it spares).
// `placeAgain` places the window again by the caller's rule when the program makes it larger.
// `othersMakeWay`: the window beside which it goes and the earlier windows of its chain may
// move to make way for it (not for a help, which makes itself smaller instead: the windows
// stay where the user works in them).
void PlaceBesideClearOf(QWidget* window, const QWidget* about, const QRegion& opener,
                        const QWidget* spare, const std::vector<FewerStep>& fewer,
                        std::function<void()> placeAgain, bool othersMakeWay = true) {
    if (!window)
        return;
    window->setProperty(kPlacedProperty, true);
    if (!about || !about->window()->isVisible()) {
        KeepInsideScreen(window);
        return;
    }
    const QRect aboutFrame = FrameOf(about->window());
    const QSize frame = FrameAdds(window, about);
    QSize size = ClientSize(window) + frame;
    std::vector<QWidget*> earlier;
    const QRegion spared = Spared(window, about, spare, earlier);
    // The buttons of the earlier windows of the chain (the OK and Cancel of the window the
    // chain started from) stay in sight with what they spare.
    QRegion earlierButtons;
    for (const QWidget* w : earlier)
        earlierButtons += ButtonRegion(w);
    const InSight inSight{opener, spared + earlierButtons,
                          ControlsOnScreen(about->window()), TitleBar(about->window())};
    QRegion earlierFrames;
    for (const QWidget* w : earlier)
        earlierFrames += FrameOf(w);
    QSize least = size;
    if (window->minimumSize() != window->maximumSize())
        least = window->minimumSizeHint().expandedTo(window->minimumSize()) + frame;
    const QRect room = RoomOf(about, aboutFrame.center());
    // A resizable window is no larger than the room, its frame counted (placed again once the
    // window manager has told a frame larger than the one it was placed with, it would
    // otherwise keep its height and reach below the screen).
    if (least != size && room.isValid())
        size = size.boundedTo(room.size()).expandedTo(least);
    // Where the room has a place clear of the whole of the earlier windows of the chain (their
    // buttons too), the window goes there; else it spares what they were about. A place that
    // covers about's window is taken only where that window cannot make way.
    QRect placed, clearOfEarlier;
    if (!earlier.empty()) {
        const InSight wide{opener, inSight.spare + earlierFrames, inSight.controls,
                           inSight.titleBar};
        const QRect clear = BesideGeometry(aboutFrame, size, least, room, 8, wide);
        if (clear.size() == size && !(opener + wide.spare).intersects(clear))
            (clear.intersects(aboutFrame) ? clearOfEarlier : placed) = clear;
    }
    if (placed.isNull()) {
        placed = clearOfEarlier.isNull() ? BesideGeometry(aboutFrame, size, least, room, 8, inSight)
                                         : clearOfEarlier;
        // Where the window would cover the window it is beside or an earlier one of the chain,
        // those the user has not moved make way: the window then goes to its place beside its
        // opener as if the earlier windows were not there.
        const QRect wanted =
            earlier.empty() ? placed
                            : BesideGeometry(aboutFrame, size, least, room, 8,
                                             {opener, earlierButtons, inSight.controls,
                                              inSight.titleBar});
        // Where the earlier windows cannot make way for that place with their buttons in
        // sight, the window may go further along its side of about's window, to either end of
        // the room, clear of the opener, as long as that leaves more of their buttons in sight.
        // A place clear of the earlier windows is tried first.
        std::vector<QRect> tries{wanted};
        if (!clearOfEarlier.isNull())
            tries.insert(tries.begin(), clearOfEarlier);
        if (!earlier.empty()) {
            const bool beside =
                wanted.left() > aboutFrame.right() || wanted.right() < aboutFrame.left();
            const int top = room.top(), bottom = room.bottom() + 1 - wanted.height();
            const int left = room.left(), right = room.right() + 1 - wanted.width();
            // The two ends are held in an array of this scope: a conditional over two
            // initializer lists would leave the loop reading arrays already gone.
            const std::array<QPoint, 2> ends =
                beside ? std::array<QPoint, 2>{QPoint(wanted.left(), top), QPoint(wanted.left(), bottom)}
                       : std::array<QPoint, 2>{QPoint(left, wanted.top()), QPoint(right, wanted.top())};
            for (const QPoint& end : ends) {
                const QRect along(end, wanted.size());
                if (room.contains(along) && !opener.intersects(along))
                    tries.push_back(along);
            }
        }
        if (othersMakeWay)
            if (const std::optional<QRect> way = MakeWay(tries, about->window(), earlier, room, 8))
                placed = *way;
    }
    // Where it would hide part of the opener, the window keeps clear of less of it, step by
    // step, as long as it must.
    QRegion kept = opener;
    for (const FewerStep& less : fewer) {
        if (!kept.intersects(placed))
            break;
        const InSight step{less.keep, less.spare.isEmpty() ? inSight.spare : less.spare,
                           inSight.controls, inSight.titleBar};
        placed = BesideGeometry(aboutFrame, size, least, room, 8, step);
        // Where at its size it hides part of what it spares, a resizable window is made as
        // small as it may be if that hides less of it.
        if (less.smallest && least != size && step.spare.intersects(placed)) {
            const QRect small = BesideGeometry(aboutFrame, least, least, room, 8, step);
            if (HiddenArea(step.spare, small) < HiddenArea(step.spare, placed))
                placed = small;
        }
        kept = less.keep;
    }
    if (othersMakeWay)
        MoveOpenerClear(placed, opener, about->window(), room, 8);
    QPoint inset;
    if (window->isVisible() && window->testAttribute(Qt::WA_Mapped)) {
        if (placed.size() - frame != window->size())
            window->resize(placed.size() - frame);
        window->move(placed.topLeft());
        inset = window->geometry().topLeft() - FrameOf(window).topLeft();
    } else {
        // Until the window manager has framed it, a window's place is that of its contents
        // (a move then puts the contents, not the frame, there): they go as far inside the
        // frame as those of `about`.
        const QWidget* top = about->window();
        inset = top->geometry().topLeft() - FrameOf(top).topLeft();
        window->setGeometry(QRect(placed.topLeft() + inset, placed.size() - frame));
    }
    NotePlace(window, placed.topLeft());
    KeepInsideScreenWhenResized(window, std::move(placeAgain), placed.size(), inset);
}

} // namespace

void PlaceBeside(QWidget* window, const QWidget* about, const QWidget* opener,
                 const QWidget* spare) {
    QPointer<QWidget> self = window;
    QPointer<const QWidget> besideOf = about, openedFrom = opener, spared = spare;
    PlaceBesideClearOf(window, about, OnScreen(opener), spare, {}, [=] {
        if (self && besideOf)
            PlaceBeside(self, besideOf, openedFrom, spared);
    });
}

namespace {

// The windows a window was opened from: its owner's, those that hold what it was placed
// beside them to spare, and the modal dialogs shown below it (a plug-in's dialog has no owner:
// the dialog it was opened from waits below it).
std::vector<const QWidget*> OpenersOf(const QWidget* window) {
    std::vector<const QWidget*> openers;
    const auto add = [&](const QWidget* w) {
        if (w && w != window && w->isVisible() &&
            std::find(openers.begin(), openers.end(), w) == openers.end())
            openers.push_back(w);
    };
    if (window->parentWidget())
        add(window->parentWidget()->window());
    if (const auto* spared =
            window->findChild<const SparedParts*>(SparedParts::kName, Qt::FindDirectChildrenOnly))
        for (const QPointer<const QWidget>& part : spared->parts)
            if (part)
                add(part->window());
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<const QDialog*>(top) && top->isModal())
            add(top);
    return openers;
}

} // namespace

void PlaceBesideClearOfButtons(QWidget* window, const QWidget* about) {
    const QWidget* top = about ? about->window() : nullptr;
    const std::vector<QRect> buttons = ButtonsOf(top);
    // The window's row of closing buttons (OK, Cancel, Help, Next): the lowest button's row.
    QRegion all, closing, openers;
    const auto lowest = std::max_element(
        buttons.begin(), buttons.end(),
        [](const QRect& a, const QRect& b) { return a.bottom() < b.bottom(); });
    for (const QRect& b : buttons) {
        all += b;
        if (b.bottom() >= lowest->top() && b.top() <= lowest->bottom())
            closing += b;
    }
    if (top)
        for (const QWidget* opener : OpenersOf(top))
            for (const QRect& b : ButtonsOf(opener))
                openers += b;
    // What lies behind the window is out of sight already.
    if (top)
        openers -= FrameOf(top);
    // Clear of the window's lists, fields (with their labels), other texts (its notes, warnings
    // and headings) and buttons and of its openers' buttons, made smaller if it must; where
    // there is no room for that, over the foot of its lists (their lower half, then their lower
    // three quarters), then over its lists (hiding the least of them); then the same over its
    // other texts (hiding the least of them); then clear of the window's own fields and
    // buttons, over its openers (hiding the least of their buttons); then clear of the buttons
    // of both, then of the window's buttons, then of its closing row, hiding the least of its
    // fields.
    const QRegion fields = top ? FieldsOnScreen(top) : QRegion();
    const QRegion texts = top ? TextsOnScreen(top) - fields : QRegion();
    const QRegion readable = fields + texts;
    // A list's heading and first rows stay readable where the help must go over it: it then
    // takes the foot half of the list, else (a list too low for that) all but its top quarter.
    QRegion lists, listHeads, listTops;
    for (const QRect& list : ListsOnScreen(top)) {
        lists += list;
        listHeads += QRect(list.topLeft(), QSize(list.width(), list.height() / 2));
        listTops += QRect(list.topLeft(), QSize(list.width(), list.height() / 4));
    }
    QPointer<QWidget> self = window;
    QPointer<const QWidget> besideOf = about;
    PlaceBesideClearOf(
        window, about, lists + readable + all + openers, nullptr,
        {{listHeads + readable + all + openers, lists, false},
         {listTops + readable + all + openers, lists, false},
         {readable + all + openers, lists},
         {lists + fields + all + openers, texts},
         {listHeads + fields + all + openers, lists + texts, false},
         {fields + all + openers, lists + texts},
         {fields + all, openers},
         {all + openers, fields},
         {all, fields},
         {closing, fields}},
        [=] {
            if (self && besideOf)
                PlaceBesideClearOfButtons(self, besideOf);
        },
        false);
}

void PlaceBesideActiveWindow(QWidget* window) {
    QWidget* active = QApplication::activeWindow();
    // A window that has just closed (a help) may leave none active for a moment: the modal
    // dialog the window was opened from stands for it.
    if (!active || active == window || !qobject_cast<QDialog*>(active) ||
        active->objectName() == QLatin1String("helpWindow"))
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
            active = modal;
    if (!window || !active || active == window)
        return;
    // The control that has the focus in that window (the button that opened it), also while
    // the window is not the active one.
    QWidget* focus = active->focusWidget();
    if (!focus || focus->window() != active) {
        PlaceBeside(window, active);
        return;
    }
    // The button's own group of controls (a PLC's maker and model with their labels) is what
    // the window configures.
    QWidget* group = focus->parentWidget();
    PlaceBeside(window, active, focus, group && group != active ? group : nullptr);
}

QRect BesideGeometry(const QRect& about, const QSize& size, const QSize& least,
                     const QRect& room, int gap, const InSight& inSight) {
    const QRect placed(BesidePosition(about, size, room, gap, inSight), size);
    const QRect keepClear = inSight.opener.boundingRect();
    if (inSight.opener.isEmpty() || !inSight.opener.intersects(placed))
        return placed;
    // The parts of the room below, above, right and left of the opener; where the opener is
    // made of several parts (the buttons of a window), the room between them too.
    std::vector<QRect> parts = {
        QRect(QPoint(room.left(), keepClear.bottom() + 1 + gap), room.bottomRight()),
        QRect(room.topLeft(), QPoint(room.right(), keepClear.top() - 1 - gap)),
        QRect(QPoint(keepClear.right() + 1 + gap, room.top()), room.bottomRight()),
        QRect(room.topLeft(), QPoint(keepClear.left() - 1 - gap, room.bottom())),
    };
    if (inSight.opener.rectCount() > 1) {
        const std::vector<QRect> between = RoomBetween(room, inSight.opener, gap);
        parts.insert(parts.end(), between.begin(), between.end());
    }
    const InSight rest{QRegion(), inSight.spare, inSight.controls, inSight.titleBar};
    // Where no part has room, a resizable window is at most as large as the room, where it
    // hides the least of the opener.
    const QSize bounded = size.boundedTo(room.size()).expandedTo(least);
    QRect best = bounded == size ? placed
                                 : QRect(BesidePosition(about, bounded, room, gap, inSight), bounded);
    // Of the parts, the one where the window hides the least of the spare, then of the
    // controls, then the largest.
    using Score = std::tuple<long long, long long, long long>;
    std::optional<Score> bestScore;
    for (const QRect& part : parts) {
        if (!part.isValid())
            continue;
        const QSize fitted = size.boundedTo(part.size());
        if (fitted.width() < least.width() || fitted.height() < least.height())
            continue;
        const QRect at(BesidePosition(about, fitted, part, gap, rest), fitted);
        const Score score(HiddenArea(inSight.spare, at), HiddenArea(inSight.controls, at),
                          -Area(at));
        if (!bestScore || score < *bestScore) {
            bestScore = score;
            best = at;
        }
    }
    // Where no part has room with `gap` pixels to spare, the window at its least size where it
    // hides none of the opener, if the room has such a place.
    if (!bestScore && least != size) {
        const QRect small(BesidePosition(about, least, room, gap, inSight), least);
        if (room.contains(small) && !inSight.opener.intersects(small))
            return small;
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
                                                        FrameOf(top).topLeft()));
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

namespace {

// The available area of the screen a window shows on: that of `about`'s window where it shows,
// else that of the window's own place.
QRect RoomFor(const QWidget* window, const QWidget* about) {
    if (about && about->window()->isVisible())
        return RoomOf(about, FrameOf(about->window()).center());
    const QPoint at = window->isVisible() ? FrameOf(window).topLeft() : window->pos();
    return RoomOf(window, QRect(at, ClientSize(window)).center());
}

// The size of a window's contents nearest `wanted` whose frame (it adds `adds`) fits `room`:
// never below the least size its contents take, nor above its largest.
QSize BoundedToRoom(const QWidget* window, const QSize& wanted, const QSize& adds,
                    const QRect& room) {
    if (!room.isValid() || !Resizable(window))
        return wanted;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    return wanted.boundedTo(room.size() - adds).expandedTo(least).boundedTo(window->maximumSize());
}

} // namespace

QSize SizeInsideScreen(const QWidget* window, const QSize& wanted, const QWidget* about) {
    if (!window)
        return wanted;
    return BoundedToRoom(window, wanted, FrameAdds(window, about ? about : window->parentWidget()),
                         RoomFor(window, about));
}

void KeepInsideScreen(QWidget* window) {
    if (!window)
        return;
    const QSize adds = FrameAdds(window, window->parentWidget());
    const QPoint at = window->isVisible() ? FrameOf(window).topLeft() : window->pos();
    const QRect room = RoomFor(window, nullptr);
    // A resizable window larger than the room (a size asked before the screen was known, or a
    // window manager's answer) is made as large as the room.
    const QSize inside = BoundedToRoom(window, ClientSize(window), adds, room);
    if (inside != ClientSize(window))
        window->resize(inside);
    window->move(InsideRoom(at, inside + adds, room));
    if (window->isVisible() && window->testAttribute(Qt::WA_Mapped))
        NotePlace(window, FrameOf(window).topLeft());
}
