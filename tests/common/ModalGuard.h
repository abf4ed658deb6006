#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <string>

// Watches the modal windows of a test process: one that stays the active modal window longer
// than its limit is one that nobody answers (a regression that would otherwise hang the test
// until ctest's time-out, saying nothing). It is closed, and the running test fails naming it.
class ModalGuard : public QObject {
public:
    explicit ModalGuard(int limitMs);

    // How a window is named in the failure: its class, title and object name.
    static std::string Describe(const QWidget* window);

private:
    void Check();

    int m_limitMs;
    QTimer m_timer;
    QPointer<QWidget> m_watched;
    QElapsedTimer m_since;
};
