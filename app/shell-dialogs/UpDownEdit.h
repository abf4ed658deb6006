#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A numeric edit with its up-down control: the arrows step the position within the range,
// typed text in range becomes the position. With the range check on, every typed text out of
// range (commas ignored, an empty text counting as 0) shows "Value must be between %d and
// %d" and selects the text; the position keeps its last valid value.
class UpDownEdit : public QWidget {
public:
    UpDownEdit(QWidget* parent, const char* editName, const char* upDownName, int low, int high,
                int maxChars, bool rangeCheck);

    // Sets the position (brought into the range) and the edit's text.
    void SetPos(int pos);
    int Pos() const { return m_pos; }
    QLineEdit* Edit() const { return m_edit; }
    // Checks are made only while the guard (the owner's initialized flag) is set.
    void SetGuard(const bool* guard) { m_guard = guard; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTextEdited(const QString& text);
    void Step(int delta);

    QLineEdit* m_edit = nullptr;
    QWidget* m_upDown = nullptr;
    int m_low, m_high, m_pos;
    bool m_rangeCheck;
    const bool* m_guard = nullptr;
};
