#include "CommProject.h"

namespace {
ICommProject* g_commProject = nullptr;
}

void SetCommProject(ICommProject* project) {
    g_commProject = project;
}

ICommProject* GetCommProject() {
    return g_commProject;
}
