#include "ShellServices.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "FileUtil.h"
#include "FormatString.h"
#include "HelpService.h"
#include "Messages.h"
#include "ShellStrings.h"
#include "Toolbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <utility>

namespace {

// A device path that is there now; a by-id link counts only while its device is.
bool DeviceThere(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && path.front() == '/' && std::filesystem::exists(path, ec);
}

std::function<std::vector<std::string>()>& PortEnumerationForTests()
{
    static std::function<std::vector<std::string>()> enumerate;
    return enumerate;
}

} // namespace

void SetSerialPortEnumerationForTests(std::function<std::vector<std::string>()> enumerate)
{
    PortEnumerationForTests() = std::move(enumerate);
}

std::vector<std::string> ComPortNames(const std::vector<std::string>& enumerated,
                                      const std::string& byIdFolder, const std::string& selected)
{
    std::vector<std::string> names = enumerated;
    const auto add = [&names](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    std::vector<std::string> stable;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(byIdFolder, ec), end; !ec && it != end;
         it.increment(ec))
        if (DeviceThere(it->path().string()))
            stable.push_back(it->path().string());
    std::sort(stable.begin(), stable.end());
    for (const std::string& name : stable)
        add(name);
    if (DeviceThere(selected))
        add(selected);
    return names;
}

std::vector<std::string> ListComPortNames(const std::string& selected) {
    std::vector<std::string> enumerated;
    if (PortEnumerationForTests())
        enumerated = PortEnumerationForTests()();
    else
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            enumerated.push_back(PathFromQString(info.systemLocation()));
    return ComPortNames(enumerated, "/dev/serial/by-id", selected);
}

bool ComPortExists(const std::string& port, const std::vector<std::string>& ports)
{
    const auto same = [&port](const std::string& name) {
        return name.size() == port.size() &&
               std::equal(name.begin(), name.end(), port.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    return std::any_of(ports.begin(), ports.end(), same) || DeviceThere(port);
}

void FillComPortCombo(QComboBox* box, bool disable, const std::string& selectedPort) {
    box->setEnabled(true);
    box->clear();
    for (const ComPortEntry& e :
         ComPortComboEntries(ListComPortNames(selectedPort), g_byDeviceType))
        box->addItem(PathToQString(e.name), e.commMode);
    if (IsNewModelDevice() && disable)
        box->setEnabled(false);
    else
        box->setCurrentIndex(0);
}

void ShowContextHelp(QWidget* window, unsigned helpId, const char* section)
{
    if (helpId == 0)
        helpId = 10001;
    const std::string helpFile =
        GetHelpFilePath(PathFromQString(QCoreApplication::applicationFilePath()));
    if (QFileInfo::exists(PathToQString(helpFile)))
        return;  // the main window has no help behaviour of its own for the help file
    if (section)
        ShowHelpTopic(window, helpId, section);  // the toolbox's help knows topics only
    else
        CToolbox().DisplayContextSensitiveHelp(window, helpId);
}

std::string UniqueWorkingName(const std::string& folder, const std::string& base,
                              const std::string& userFile)
{
    namespace fs = std::filesystem;
    const fs::path user = fs::path(userFile).lexically_normal();
    for (int n = 0;; ++n) {
        std::string name = base + (n ? "_" + std::to_string(n) : "") + ".lcm";
        std::error_code ec;
        const fs::path candidate = fs::path(folder + name).lexically_normal();
        if (!fs::exists(candidate, ec) && candidate != user)
            return name;
    }
}

std::string MakeTempFileName()
{
    std::string name = CreateUniqueTempFile("VST");
    if (name.empty()) {
        const int err = errno;
        Prompt(std::strerror(err ? err : EACCES), MB_OK | MB_ICONINFORMATION, 0, "Error");
    }
    return name;
}

NumericEditResult ValidateNumericText(bool check, unsigned* value, const std::string& text,
                                      unsigned max, unsigned min, const std::string& label,
                                      bool ask)
{
    NumericEditResult result;
    if (!check) {
        result.accepted = true;
        return result;
    }
    const std::string entered = text.substr(0, 55);
    const std::string previous = FormatString("%d", static_cast<int>(*value));
    if (entered.empty()) {
        if (ask) {
            if (ErrorMessageBox(IDS_EMPTY_ASK, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                result.restoreText = true;
                result.restoredText = previous;
            }
        } else {
            ErrorMessageBox(IDS_EMPTY, MB_OK | MB_ICONINFORMATION);
            result.restoreText = true;
            result.restoredText = previous;
        }
        result.setFocus = true;
        return result;
    }
    const unsigned number = static_cast<unsigned>(StringToInt(entered));
    if (number >= min && number <= max) {
        *value = number;
        result.accepted = true;
        return result;
    }
    if (ask) {
        if (ErrorMessageBox(IDS_RANGE_ASK, MB_YESNO | MB_ICONQUESTION, label, static_cast<int>(min),
                            static_cast<int>(max)) == IDYES) {
            result.restoreText = true;
            result.restoredText = previous;
        }
    } else {
        ErrorMessageBox(IDS_RANGE, MB_OK | MB_ICONINFORMATION, label, static_cast<int>(min),
                        static_cast<int>(max));
        result.restoreText = true;
        result.restoredText = previous;
    }
    result.setFocus = true;
    return result;
}
