#pragma once

// Context help from the compiled help file beside the program that loaded the plug-in
// (named after that program), shared by the Modbus TCP, SRTP and S7-200 plug-ins.

#include <string>

class QWidget;

// "<folder>/<base>.chm" for a program path: the base name is the file name up to its first
// '.', the whole file name when it has none.
std::string ComposeCompiledHelpPath(const std::string& programPath);

// Opens topic contextId of the program's compiled help for a dialog's Help button and F1.
void ShowHtmlHelpContext(QWidget* window, unsigned long contextId);
