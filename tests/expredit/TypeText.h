#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>

// Types text into a widget, one key press per character; characters outside ASCII (which
// QTest has no key for) arrive as key presses carrying only their text.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
}
