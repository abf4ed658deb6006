#include "CompiledHelp.h"

#include "HelpService.h"

#include <climits>
#include <unistd.h>

std::string ComposeCompiledHelpPath(const std::string& programPath) {
    const size_t slash = programPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : programPath.substr(0, slash);
    const std::string file =
        slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    const size_t dot = file.find('.');
    const std::string base = file.substr(0, dot);
    return folder + "/" + base + ".chm";
}

void ShowHtmlHelpContext(QWidget* window, unsigned long contextId) {
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string program = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
    ShowHelpFileTopic(window, ComposeCompiledHelpPath(program), contextId);
}
