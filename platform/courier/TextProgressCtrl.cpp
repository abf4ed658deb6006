#include "TextProgressCtrl.h"

#include <algorithm>

TextProgressCtrl::TextProgressCtrl(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
}

void TextProgressCtrl::SetPos(int pos)
{
    setValue(std::clamp(pos, minimum(), maximum()));
}

void TextProgressCtrl::StepIt()
{
    int next = value() + m_nStep;
    if (next > maximum())
        next = minimum() + (next - maximum()) % std::max(1, maximum() - minimum());
    setValue(next);
}

void TextProgressCtrl::SetShowText(bool show)
{
    setTextVisible(show);
}

void TextProgressCtrl::SetWindowText(const QString& text)
{
    m_text = text;
    setFormat(text);
}
