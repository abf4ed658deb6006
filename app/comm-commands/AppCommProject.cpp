#include "AppCommProject.h"

#include "CommProject.h"
#include "LumicadeApp.h"

void InstallAppCommProject(COpenProject& project) {
    SetCommProject(&project, [] { return theApp.LoadMessageLists(); });
}
