#include "ProgressDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The bar is painted at once at most this often: a person reads no more changes than that,
// and each paint is a round trip to the display.
constexpr qint64 kBarPaintMs = 50;
}  // namespace

ProgressDialog::ProgressDialog(QWidget* windowToBlock, const QString& text)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    Create(windowToBlock, text);
}

ProgressDialog::~ProgressDialog() {
    if (m_cursorShown)
        QApplication::restoreOverrideCursor();
    Close();
}

void ProgressDialog::Create(QWidget* windowToBlock, const QString& text) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorShown = true;
    m_endless = false;
    m_blocked = windowToBlock;
    if (!windowToBlock)
        return; // nothing is shown and every later call does nothing

    setObjectName("300");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    const char* names[3] = {"1389", "1312", "1313"};
    for (int i = 0; i < 3; ++i) {
        m_lines[i] = new QLabel(this);
        m_lines[i]->setObjectName(names[i]);
        m_lines[i]->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_lines[i]);
    }
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("1630");
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addSpacing(8);
    layout->addWidget(m_bar);
    setStyleSheet("ProgressDialog { border: 1px solid palette(dark); }");
    resize(360, 130);
    m_lines[1]->setText(text);
    FitLine(1);

    m_stepTimer.setInterval(100);
    connect(&m_stepTimer, &QTimer::timeout, this, &ProgressDialog::StepEndless);

    windowToBlock->setEnabled(false);
    setEnabled(true); // a child of the blocked window stays usable
    show();
    if (QWidget* top = windowToBlock->window(); top && top->isVisible())
        move(top->geometry().center() - rect().center());
    m_shown = true;
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::SetText1(const QString& text) {
    SetLine(0, text);
}

void ProgressDialog::SetText2(const QString& text) {
    SetLine(1, text);
}

void ProgressDialog::SetText3(const QString& text) {
    SetLine(2, text);
}

void ProgressDialog::SetLine(int line, const QString& text) {
    if (!m_shown)
        return;
    m_lines[line]->setText(text);
    FitLine(line);
}

void ProgressDialog::FitLine(int line) {
    // A line longer than the window widens it, about the same centre, so that no text is cut.
    const QMargins margins = layout()->contentsMargins();
    const int need = m_lines[line]->sizeHint().width() + margins.left() + margins.right();
    if (need > width()) {
        const QPoint centre = geometry().center();
        resize(need, height());
        move(centre - rect().center());
    }
}

void ProgressDialog::SetRange(int lower, int upper) {
    if (!CountedBarUsable())
        return;
    m_bar->setRange(lower, upper);
    m_step = 1;
    m_bar->setValue(lower);
}

void ProgressDialog::SetPos(int position) {
    if (!CountedBarUsable())
        return;
    MoveBar(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
}

void ProgressDialog::StepIt() {
    if (!CountedBarUsable())
        return;
    // The bar wraps to its start when a step passes its end.
    int next = m_bar->value() + m_step;
    if (next > m_bar->maximum())
        next = m_bar->minimum() + (next - m_bar->maximum() - 1);
    MoveBar(next);
}

void ProgressDialog::MoveBar(int position) {
    // The caller keeps the user-interface thread busy, so the bar shows a change only when it
    // is painted at once. It always holds the position, and is painted at most every
    // kBarPaintMs, always at its end; a paint shows the latest position.
    m_bar->setUpdatesEnabled(false); // the bar's own paint at each visible change
    m_bar->setValue(position);
    m_bar->setUpdatesEnabled(true);
    if (position == m_bar->maximum() || !m_barPainted.isValid() ||
        m_barPainted.elapsed() >= kBarPaintMs) {
        m_bar->repaint();
        m_barPainted.restart();
    }
}

void ProgressDialog::StartEndlessProgress() {
    if (m_endless || !m_shown)
        return;
    m_bar->setRange(0, 100);
    m_step = 1;
    m_bar->setValue(0);
    m_endless = true;
    m_stepTimer.start();
}

void ProgressDialog::StepEndless() {
    if (!m_endless || !m_bar)
        return;
    m_bar->setValue(m_bar->value() >= m_bar->maximum() ? 0 : m_bar->value() + 1);
}

void ProgressDialog::Close() {
    if (m_endless) {
        m_endless = false;
        m_stepTimer.stop();
    }
    if (m_shown) {
        m_shown = false;
        if (m_blocked)
            m_blocked->setEnabled(true);
        hide();
    }
}

void ProgressDialog::OfferCancel() {
    if (!m_shown || m_cancel)
        return;
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName("IDCANCEL");
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelPressed = true; });
    layout()->addWidget(m_cancel);
    layout()->setAlignment(m_cancel, Qt::AlignHCenter);
    // The window keeps its width and grows by the button's height.
    resize(width(), height() + m_cancel->sizeHint().height() + layout()->spacing());
    m_cancel->show();
    repaint();
}

bool ProgressDialog::CancelPressed() {
    if (m_cancel && !m_cancelPressed &&
        (!m_inputTaken.isValid() || m_inputTaken.elapsed() >= kBarPaintMs)) {
        m_inputTaken.restart();
        // Only this window takes input: the window it blocks is disabled.
        QApplication::processEvents();
    }
    return m_cancelPressed;
}

void ProgressDialog::reject() {
    if (m_cancel) {
        m_cancelPressed = true; // Escape cancels the work; the work closes the window
        return;
    }
    Close();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    if (m_cancel) {
        m_cancelPressed = true;
        event->ignore();
        return;
    }
    Close();
    event->accept();
}
