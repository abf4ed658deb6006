#include "HelpService.h"

#include "Codepage.h"
#include "MessageBox.h"


#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

std::string HelpFolder()
{
    if (QCoreApplication::instance())
        return PathFromQString(QCoreApplication::applicationDirPath() + "/help");
    return "help";
}

} // namespace

std::string HelpPageForTopic(unsigned long topicId)
{
    const std::string page = HelpFolder() + "/topic-" + std::to_string(topicId) + ".html";
    return QFileInfo::exists(PathToQString(page)) ? page : std::string();
}

void ShowHelpTopic(QWidget*, unsigned long topicId)
{
    const std::string page = HelpPageForTopic(topicId);
    if (!page.empty() &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(page))))
        return;
    Prompt("No help is installed for topic " + std::to_string(topicId) + ".",
           MB_OK | MB_ICONINFORMATION);
}

std::string HelpPageForFileTopic(const std::string& helpFile, unsigned long topicId)
{
    std::string base = helpFile;
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    const std::string page = base + "/topic-" + std::to_string(topicId) + ".html";
    return QFileInfo::exists(PathToQString(page)) ? page : std::string();
}

void ShowHelpFileTopic(QWidget* window, const std::string& helpFile, unsigned long topicId)
{
    const std::string page = HelpPageForFileTopic(helpFile, topicId);
    if (!page.empty() &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(page))))
        return;
    ShowHelpTopic(window, topicId);
}
