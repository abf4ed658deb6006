#pragma once

#include <string>
#include <vector>

class QComboBox;
class QWidget;

// The computer's serial port names, plus the selected port when it is a device path that the
// enumeration does not list (a pseudo-terminal, say).
std::vector<std::string> ListComPortNames();

// Fills a link combo box: the ports, then the device type's other links, each with its
// COMM_MODE as item data. On the newer models the box is disabled when `disable` is set,
// otherwise its first item is selected.
void FillComPortCombo(QComboBox* box, bool disable);

// Every dialog's Help button: help id 0 means 10001.
void ShowContextHelp(QWidget* window, unsigned helpId);

// A working file name in `folder`: `base` and ".lcm", or `base`, "_" and a number and ".lcm"
// when a file of that name exists there or it would be the user's own file `userFile`.
std::string UniqueWorkingName(const std::string& folder, const std::string& base,
                              const std::string& userFile);
