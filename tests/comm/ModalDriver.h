#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

// Acts on each modal window as it opens, whenever that is: the action named by the window's
// objectName runs once per window; the names of the windows met are kept in order.
class ModalDriver {
public:
    using Action = std::function<void(QWidget*)>;
    explicit ModalDriver(std::map<QString, Action> actions) : m_actions(std::move(actions))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    QStringList seen;

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == m_last)
            return;
        m_last = w;
        seen << w->objectName();
        auto it = m_actions.find(w->objectName());
        if (it != m_actions.end())
            it->second(w);
    }

    std::map<QString, Action> m_actions;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};
