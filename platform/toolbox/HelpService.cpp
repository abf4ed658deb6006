#include "HelpService.h"

#include "Codepage.h"
#include "HelpWindow.h"
#include "MessageBox.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace {

// The folder of this library: the program's folder, where its help file lies.
std::string LibraryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ProgramHelpFile), &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = QFileInfo(QString::fromLocal8Bit(info.dli_fname))
                                 .canonicalFilePath()
                                 .toLocal8Bit()
                                 .toStdString();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Opens the page of a topic of `helpFile` (at a section of it) when the help file has one.
bool ShowTopicOf(QWidget* window, const std::string& helpFile, unsigned long topicId,
                 const std::string& section = {}) {
    HelpWindow* help = HelpWindow::Instance(PathToQString(helpFile));
    if (!help)
        return false;
    QUrl page = help->TopicPage(PathToQString(helpFile), topicId);
    if (!page.isValid())
        return false;
    if (!section.empty())
        page.setFragment(QString::fromStdString(section));
    help->ShowPage(page, window);
    return true;
}

void TellNoHelp(unsigned long topicId) {
    Prompt("No help is installed for topic " + std::to_string(topicId) + ".",
           MB_OK | MB_ICONINFORMATION);
}

} // namespace

std::string ProgramHelpFile() {
    return LibraryFolder() + "/lumicade.qch";
}

std::string ProgramHelpCollection() {
    return LibraryFolder() + "/lumicade.qhc";
}

std::string HelpTopicIdentifier(unsigned long topicId) {
    return "topic-" + std::to_string(topicId);
}

void ShowHelpTopic(QWidget* window, unsigned long topicId, const std::string& section) {
    if (!ShowTopicOf(window, ProgramHelpFile(), topicId, section))
        TellNoHelp(topicId);
}

std::string HelpFileFor(const std::string& compiledHelpFile) {
    std::string base = compiledHelpFile;
    const size_t slash = base.find_last_of('/');
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    const std::string own = base + ".qch";
    return QFileInfo::exists(PathToQString(own)) ? own : ProgramHelpFile();
}

void ShowHelpFileTopic(QWidget* window, const std::string& compiledHelpFile,
                       unsigned long topicId) {
    const std::string helpFile = HelpFileFor(compiledHelpFile);
    if (helpFile != ProgramHelpFile() && ShowTopicOf(window, helpFile, topicId))
        return;
    ShowHelpTopic(window, topicId);
}
