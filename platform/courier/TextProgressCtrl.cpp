#include "TextProgressCtrl.h"

#include <algorithm>

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
}

void CTextProgressCtrl::SetPos(int pos)
{
    setValue(std::clamp(pos, minimum(), maximum()));
}

void CTextProgressCtrl::StepIt()
{
    int next = value() + m_nStep;
    if (next > maximum())
        next = minimum() + (next - maximum()) % std::max(1, maximum() - minimum());
    setValue(next);
}

void CTextProgressCtrl::SetShowText(bool show)
{
    setTextVisible(show);
}

void CTextProgressCtrl::SetWindowText(const QString& text)
{
    m_text = text;
    setFormat(text);
}
