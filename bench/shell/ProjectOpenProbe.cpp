// Opens one file as a project file, as the start dialog opens a packed project the user named
// (its working files unpacked from it into a folder of the probe's own), through the menu
// command's dispatch, and prints what the user is told. Run it under /usr/bin/time -v to read
// the time and memory one file costs (project_bounds.py runs the large cases):
//     project_open_probe FILE.lcm
#include "FileUtil.h"
#include "Ledger.h"
#include "LumicadeApp.h"
#include "MessageBox.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: project_open_probe FILE.lcm\n");
        return 2;
    }
    SetPrompter([](const PromptRequest& r) {
        std::printf("box: %s\n", r.text.c_str());
        return DefaultButtonFor(r.type);
    });
    const std::string work = PrivateTempFolder() + "project-open-probe/";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    // The command's dispatch, as File > Open Project runs it: what runs out of memory is told.
    constexpr unsigned kOpen = 0xFFF1;
    bool opened = false;
    theApp.SetCommandHandler(kOpen, [&opened, &work, path = std::string(argv[1])] {
        opened = Ledger::CreateProjectFilesFromSingleFileFormat(path, work + "Probe.lcm");
    });
    theApp.RunCommand(kOpen);
    std::printf("unpacked: %s\n", opened ? "yes" : "no");
    std::filesystem::remove_all(work);
    return 0;
}
