#include "AppCommProject.h"

#include "CommProject.h"
#include "GlowrailApp.h"

void InstallAppCommProject() {
    SetCommProject(&theApp.Project(), [] { return theApp.LoadMessageLists(); });
}
