#include "AppCommProject.h"

#include "CommProject.h"
#include "LumicadeApp.h"

void InstallAppCommProject() {
    SetCommProject(&theApp.Project(), [] { return theApp.LoadMessageLists(); });
}
