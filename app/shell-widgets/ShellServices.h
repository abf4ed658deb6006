#pragma once

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QWidget;

// The computer's serial port names: what the system's enumeration gives (/dev/ttyS*,
// /dev/ttyUSB*, /dev/ttyACM*...), then the stable names of the links in /dev/serial/by-id
// whose device is there, plus the selected port when it is a device path that neither lists
// (a pseudo-terminal, say).
std::vector<std::string> ListComPortNames(const std::string& selected);

// Test seam: while set, stands for the system's enumeration in ListComPortNames (an empty
// function puts the system's back), so that a test sees the ports it needs.
void SetSerialPortEnumerationForTests(std::function<std::vector<std::string>()> enumerate);

// The same list from the given enumeration and by-id folder (the test's way in).
std::vector<std::string> ComPortNames(const std::vector<std::string>& enumerated,
                                      const std::string& byIdFolder, const std::string& selected);

// Whether a stored port name is one of `ports` (without regard to case, as the names were
// always compared) or a device path that is still there.
bool ComPortExists(const std::string& port, const std::vector<std::string>& ports);

// Fills a link combo box: the ports, then the device type's other links, each with its
// COMM_MODE as item data. On the newer models the box is disabled when `disable` is set,
// otherwise its first item is selected. `selectedPort` is the port the link settings name.
void FillComPortCombo(QComboBox* box, bool disable, const std::string& selectedPort);

// Every dialog's Help button: help id 0 means 10001. A part of a window without a topic of
// its own names its section of the window's page.
void ShowContextHelp(QWidget* window, unsigned helpId, const char* section = nullptr);

// A working file name in `folder`: `base` and ".lcm", or `base`, "_" and a number and ".lcm"
// when a file of that name exists there or it would be the user's own file `userFile`.
std::string UniqueWorkingName(const std::string& folder, const std::string& base,
                              const std::string& userFile);

// A new unique, empty file "VST..." in the user's private temporary folder. On failure the
// system's reason is shown in a box titled "Error" and "" is returned.
std::string MakeTempFileName();

// What a range-checked numeric edit box does with its text.
struct NumericEditResult {
    bool accepted = false;        // the value was taken
    bool restoreText = false;     // write `restoredText` back into the box
    std::string restoredText;
    bool setFocus = false;        // put the focus back into the box
};
// The checks of a numeric edit box: empty text and a value outside min..max (compared as
// unsigned 32-bit numbers) are refused with the string-table messages; with `ask`, Yes
// restores the previous value. On success *value takes the number.
NumericEditResult ValidateNumericText(bool check, unsigned* value, const std::string& text,
                                      unsigned max, unsigned min, const std::string& label,
                                      bool ask);
