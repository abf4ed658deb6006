#include "LumicadeApp.h"
#include "ProgramParts.h"

#include <QApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Opening a project builds tens of megabytes (the files read whole, tens of thousands of tags
// and messages), frees the tags and builds them again. By default the heap hands every block
// above 128 KB to the system when it is freed and asks for fresh memory for the next one, so
// each load pays again for the first touch of every page. Keeping freed memory in the heap
// lets the next load reuse pages already mapped.
void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace

int main(int argc, char* argv[])
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    InstallProgramParts();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!theApp.InitInstance(args))
        return 0;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}
