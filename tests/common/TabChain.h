// The keyboard's way through a window: the controls Tab (or Shift+Tab) gives the focus to, one
// press after another, as a user without a mouse goes through the window.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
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

// The checked radio button of the choice that `radio` belongs to (its exclusive group, else the
// auto-exclusive radios of its parent), where the focus can go to it; nullptr when there is none.
inline QAbstractButton* CheckedOfChoice(QRadioButton* radio) {
    QList<QAbstractButton*> choice;
    if (radio->group()) {
        if (radio->group()->exclusive())
            choice = radio->group()->buttons();
    } else if (radio->autoExclusive() && radio->parentWidget()) {
        for (QRadioButton* r :
             radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (r->autoExclusive() && !r->group())
                choice.append(r);
    }
    for (QAbstractButton* b : choice)
        if (b->isChecked() && b->isEnabled() && b->isVisibleTo(radio->window()))
            return b;
    return nullptr;
}

// Tab, and Shift+Tab the other way round, reach every push button of `window` that shows and
// can be pressed, and leave every list they come to; each way reaches the same controls, and
// comes to a choice of radio buttons at the checked one.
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
        for (QWidget* w : reached) {
            auto* radio = qobject_cast<QRadioButton*>(w);
            QAbstractButton* checked = radio ? CheckedOfChoice(radio) : nullptr;
            EXPECT_TRUE(!checked || checked == radio)
                << "the focus comes to " << Name(radio) << " while " << Name(checked)
                << " is checked";
        }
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

// A caption as a screen reader says it: without its mnemonic marks and a colon at its end, on
// one line.
inline QString Spoken(QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.simplified();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The layout among `layout` and those inside it that holds `w` as an item of its own.
inline QLayout* LayoutHolding(QLayout* layout, QWidget* w) {
    if (!layout)
        return nullptr;
    if (layout->indexOf(w) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = LayoutHolding(layout->itemAt(i)->layout(), w))
            return inner;
    return nullptr;
}

inline QLabel* LabelOf(QLayoutItem* item) {
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// The label that the row of `field` shows for it: in a grid the cell left of it, or, with
// nothing left of it, the cell above it; in a row of a box the widget before it; in a form the
// row's label. A field that is the only control of a box (a field and its unit) stands for that
// box. nullptr when the row has no label.
inline QLabel* RowLabel(QWidget* field) {
    for (QWidget* item = field; item && !item->isWindow(); item = item->parentWidget()) {
        QWidget* parent = item->parentWidget();
        if (QLayout* layout = LayoutHolding(parent->layout(), item)) {
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(grid->indexOf(item), &row, &column, &rows, &columns);
                if (column > 0 && grid->itemAtPosition(row, column - 1))
                    return LabelOf(grid->itemAtPosition(row, column - 1));
                return row > 0 ? LabelOf(grid->itemAtPosition(row - 1, column)) : nullptr;
            }
            if (auto* form = qobject_cast<QFormLayout*>(layout))
                return qobject_cast<QLabel*>(form->labelForField(item));
            auto* box = qobject_cast<QBoxLayout*>(layout);
            if (box && (box->direction() == QBoxLayout::LeftToRight ||
                        box->direction() == QBoxLayout::RightToLeft)) {
                for (int i = box->indexOf(item) - 1; i >= 0; --i)
                    if (QWidget* before = box->itemAt(i)->widget())
                        return before->isVisible() ? qobject_cast<QLabel*>(before) : nullptr;
            }
            return nullptr;
        }
        // Not laid out by its parent's layout: a box of its own, standing for the field only
        // when it holds no other control.
        if (qobject_cast<QGroupBox*>(parent))
            return nullptr;
        for (QWidget* other : parent->findChildren<QWidget*>())
            if (other != item && !item->isAncestorOf(other) && !other->isAncestorOf(item) &&
                other->isVisible() && (other->focusPolicy() & Qt::TabFocus))
                return nullptr;
    }
    return nullptr;
}

// Whether a screen reader knows `label` as the label of `w`: by its name, or by the relation
// that ties them.
inline bool NamedBy(QWidget* w, QLabel* label) {
    if (AccessibleName(w) == Spoken(label->text()) ||
        Spoken(AccessibleName(w)) == Spoken(label->text()))
        return true;
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w);
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(label);
    if (!control || !caption)
        return false;
    for (const auto& relation : control->relations(QAccessible::Label))
        if (relation.first == caption)
            return true;
    return false;
}

// Every control of `window` that shows and takes the focus by Tab has a name that a screen
// reader can say (the text of its label, its own text, or its group's title); a field whose
// row has a label is named by that label (its group's title does not count), and so is an
// editable combo's text, where a screen reader finds the focus.
inline void ExpectEveryControlNamed(QWidget* window, const std::string& what) {
    SCOPED_TRACE(what);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->focusProxy())
            continue;
        const std::string field = std::string("the ") + w->metaObject()->className() + " \"" +
                                  w->objectName().toStdString() + "\"";
        EXPECT_FALSE(AccessibleName(w).isEmpty()) << field << " has no name for a screen reader";
        if (qobject_cast<QAbstractButton*>(w))
            continue;
        QLabel* label = RowLabel(w);
        if (!label || !label->isVisible() || Spoken(label->text()).isEmpty())
            continue;
        EXPECT_TRUE(NamedBy(w, label))
            << field << " is named \"" << AccessibleName(w).toStdString()
            << "\", not by its label \"" << Spoken(label->text()).toStdString() << "\"";
        auto* combo = qobject_cast<QComboBox*>(w);
        if (combo && combo->lineEdit()) {
            EXPECT_EQ(Spoken(AccessibleName(combo->lineEdit())).toStdString(),
                      Spoken(label->text()).toStdString())
                << "the name of the text of " << field;
        }
    }
}

// Escape pressed on each control of `window` that shows and can take the focus reaches the
// window (which then closes, or asks first), rather than ending in the control or on its way.
// Neither the controls nor the window act on these presses: the window takes them unseen.
inline void ExpectEscapeReachesTheWindowFromEveryControl(QWidget* window, const std::string& what) {
    SCOPED_TRACE(what);
    struct Catcher : QObject {
        int caught = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::KeyPress ||
                static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return false;
            ++caught;
            return true;
        }
    } catcher;
    window->installEventFilter(&catcher);
    QWidget* before = QApplication::focusWidget();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() ||
            w->focusPolicy() == Qt::NoFocus || w->focusProxy())
            continue;
        w->setFocus(Qt::TabFocusReason);
        QWidget* focus = QApplication::focusWidget();
        if (focus != w)
            continue;
        catcher.caught = 0;
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_EQ(catcher.caught, 1)
            << "Escape on " << Name(w) << " \"" << w->objectName().toStdString()
            << "\" does not reach the window";
        EXPECT_TRUE(window->isVisible());
    }
    window->removeEventFilter(&catcher);
    if (before && before->window() == window)
        before->setFocus(Qt::TabFocusReason);
}

} // namespace tabchain
