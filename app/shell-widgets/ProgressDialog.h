#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

class QLabel;
class QProgressBar;
class QWidget;

// The shared progress window for work on the user-interface thread: three centred text lines
// and a bar over a window whose input it blocks. Counted mode: the caller sets a range and
// steps the bar; endless mode: a timer steps the bar every 100 ms while the caller waits on
// something without progress of its own. A wait cursor shows for the object's lifetime.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(QWidget* windowToBlock, const QString& text);
    ~ProgressDialog() override;

    void SetText1(const QString& text);
    void SetText2(const QString& text);
    void SetText3(const QString& text);
    void SetRange(int lower, int upper);
    void SetPos(int position);
    void StepIt();
    void StartEndlessProgress();
    void Close();
    // Shows a Cancel button (Escape presses it too), for work that may stop part-way.
    void OfferCancel();
    // Whether Cancel was pressed: the window's own input is taken now and then (at most every
    // few milliseconds) while the caller keeps the thread busy.
    bool CancelPressed();

    bool IsShown() const { return m_shown; }
    // Test seam: whether the bar runs without an end.
    bool IsEndless() const { return m_endless; }
    QProgressBar* Bar() const { return m_bar; }

protected:
    void reject() override; // Escape and the window's close command
    void closeEvent(QCloseEvent* event) override;

private:
    void Create(QWidget* windowToBlock, const QString& text);
    void StepEndless();
    bool CountedBarUsable() const { return m_shown && !m_endless && m_bar; }
    void MoveBar(int position);
    void SetLine(int line, const QString& text);
    void FitLine(int line);

    bool m_endless = false;
    bool m_shown = false;
    bool m_cursorShown = false;
    QPointer<QWidget> m_blocked;
    QTimer m_stepTimer;
    QLabel* m_lines[3] = {};
    QProgressBar* m_bar = nullptr;
    class QPushButton* m_cancel = nullptr;
    bool m_cancelPressed = false;
    QElapsedTimer m_inputTaken; // since the window's input was last taken
    int m_step = 1;
    QElapsedTimer m_barPainted; // since the bar was last painted at once
};
