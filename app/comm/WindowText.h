#pragma once

#include <string>

class QWidget;

// Puts 8-bit text into a status window: a label, an edit, a button, or else the title.
void SetWindowText(QWidget* window, const std::string& text);

// The 8-bit text of a status window (the counterpart of SetWindowText).
std::string GetWindowText(const QWidget* window);
