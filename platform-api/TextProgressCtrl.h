#pragma once

#include <QProgressBar>

// A progress bar that draws its own window text (such as "45%") when asked to.
class TextProgressCtrl : public QProgressBar {
public:
    explicit TextProgressCtrl(QWidget* parent = nullptr);

    void SetRange(int lower, int upper) { setRange(lower, upper); }
    void SetPos(int pos);
    void SetStep(int step) { m_nStep = step; }
    // Advances by the step, wrapping to the lower end past the upper one.
    void StepIt();
    void SetShowText(bool show);
    void SetWindowText(const QString& text);
    QString WindowText() const { return m_text; }

private:
    int m_nStep = 10;
    QString m_text;
};
