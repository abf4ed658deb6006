#include "WindowText.h"

#include "Codepage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

void SetWindowText(QWidget* window, const std::string& text)
{
    if (!window)
        return;
    const QString t = ToQString(text);
    if (auto* label = qobject_cast<QLabel*>(window))
        label->setText(t);
    else if (auto* edit = qobject_cast<QLineEdit*>(window))
        edit->setText(t);
    else if (auto* button = qobject_cast<QAbstractButton*>(window))
        button->setText(t);
    else
        window->setWindowTitle(t);
}

std::string GetWindowText(const QWidget* window)
{
    if (!window)
        return {};
    QString t;
    if (auto* label = qobject_cast<const QLabel*>(window))
        t = label->text();
    else if (auto* edit = qobject_cast<const QLineEdit*>(window))
        t = edit->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(window))
        t = button->text();
    else
        t = window->windowTitle();
    return FromQString(t);
}
