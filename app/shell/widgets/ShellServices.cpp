#include "ShellServices.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "Toolbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <filesystem>

std::vector<std::string> ListComPortNames()
{
    std::vector<std::string> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.push_back(info.systemLocation().toStdString());
    if (!g_strComPort.empty() && g_strComPort.front() == '/' &&
        QFileInfo::exists(QString::fromStdString(g_strComPort))) {
        bool listed = false;
        for (const std::string& n : names)
            listed = listed || n == g_strComPort;
        if (!listed)
            names.push_back(g_strComPort);
    }
    return names;
}

void FillComPortCombo(QComboBox* box, bool disable)
{
    box->setEnabled(true);
    box->clear();
    for (const ComPortEntry& e : ComPortComboEntries(ListComPortNames(), g_byDeviceType))
        box->addItem(ToQString(e.name), e.commMode);
    if (IsNewModelDevice() && disable)
        box->setEnabled(false);
    else
        box->setCurrentIndex(0);
}

void ShowContextHelp(QWidget* window, unsigned helpId)
{
    if (helpId == 0)
        helpId = 10001;
    const std::string helpFile =
        GetHelpFilePath(QCoreApplication::applicationFilePath().toStdString());
    if (QFileInfo::exists(QString::fromStdString(helpFile)))
        return;  // the main window has no help behaviour of its own for the help file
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
