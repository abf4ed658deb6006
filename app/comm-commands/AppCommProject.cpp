#include "AppCommProject.h"

#include "CommProject.h"
#include "LumicadeApp.h"

void InstallAppCommProject(OpenProject& project) {
    SetCommProject(&project, [] { return theApp.LoadMessageLists(); });
}
