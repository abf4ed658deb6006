// The keyboard's way through a window: the controls Tab (or Shift+Tab) gives the focus to, one
// press after another, as a user without a mouse goes through the window.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tabchain {

// The control that has the focus in `window`, then the one that has it after each press of
// `key` (with `modifiers`), until the focus comes back to one it had (listed once more) or
// leaves the window; at most `presses` presses.
inline std::vector<QWidget*> Walk(QWidget* window, Qt::Key key,
                                  Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                  int presses = 200) {
    window->raise();
    window->activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(window));
    std::vector<QWidget*> reached;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window) {
        QTest::keyClick(window, Qt::Key_Tab);
        focus = QApplication::focusWidget();
    }
    if (!focus || focus->window() != window)
        return reached;
    std::set<QWidget*> seen{focus};
    reached.push_back(focus);
    for (int n = 0; n < presses; ++n) {
        QTest::keyClick(focus, key, modifiers);
        QWidget* next = QApplication::focusWidget();
        if (!next || next->window() != window)
            break;
        reached.push_back(next);
        if (!seen.insert(next).second)
            break;
        focus = next;
    }
    return reached;
}

inline std::string Name(const QWidget* w) {
    QString text = qobject_cast<const QAbstractButton*>(w)
                             ? static_cast<const QAbstractButton*>(w)->text()
                             : QString();
    return (text.isEmpty() ? w->objectName() : text).remove('&').toStdString() + " (" +
           w->metaObject()->className() + ")";
}

// Tab, and Shift+Tab the other way round, reach every push button of `window` that shows and
// can be pressed, and leave every list they come to; each way reaches the same controls.
inline void ExpectEveryButtonReached(QWidget* window, const std::string& what) {
    SCOPED_TRACE(what);
    std::set<QWidget*> reachedForward;
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        const std::vector<QWidget*> reached =
            Walk(window, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        const std::set<QWidget*> seen(reached.begin(), reached.end());
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->window() != window || !b->isVisible() || !b->isEnabled() ||
                !(b->focusPolicy() & Qt::TabFocus))
                continue;
            EXPECT_TRUE(seen.count(b)) << "the button " << Name(b) << " is never reached";
        }
        for (size_t i = 0; i + 1 < reached.size(); ++i)
            EXPECT_NE(reached[i], reached[i + 1]) << Name(reached[i]) << " keeps the focus";
        if (forward) {
            reachedForward = seen;
            continue;
        }
        for (QWidget* w : reachedForward)
            EXPECT_TRUE(seen.count(w)) << Name(w) << " is reached by Tab, never by Shift+Tab";
        for (QWidget* w : seen)
            EXPECT_TRUE(reachedForward.count(w))
                << Name(w) << " is reached by Shift+Tab, never by Tab";
    }
}

// The name a screen reader says for `w`: its accessible name, else its label's text.
inline QString AccessibleName(QWidget* w) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w);
    return control ? control->text(QAccessible::Name).trimmed() : QString();
}

// Every control of `window` that shows and takes the focus by Tab has a name that a screen
// reader can say (the text of its label, its own text, or its group's title).
inline void ExpectEveryControlNamed(QWidget* window, const std::string& what) {
    SCOPED_TRACE(what);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->focusProxy())
            continue;
        EXPECT_FALSE(AccessibleName(w).isEmpty())
            << "the " << w->metaObject()->className() << " \"" << w->objectName().toStdString()
            << "\" has no name for a screen reader";
    }
}

} // namespace tabchain
