#include "ModalGuard.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

ModalGuard::ModalGuard(int limitMs) : m_limitMs(limitMs) {
    connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
    m_timer.start(100);
}

std::string ModalGuard::Describe(const QWidget* window) {
    std::string text = window->metaObject()->className();
    text += " \"" + window->windowTitle().toStdString() + "\"";
    if (!window->objectName().isEmpty())
        text += " (" + window->objectName().toStdString() + ")";
    return text;
}

void ModalGuard::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != m_watched) {
        m_watched = modal;
        m_since.start();
        return;
    }
    if (!modal || m_since.elapsed() < m_limitMs)
        return;
    ADD_FAILURE() << "modal window left unanswered for " << m_limitMs / 1000
                  << " s, closed: " << Describe(modal);
    m_watched = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
