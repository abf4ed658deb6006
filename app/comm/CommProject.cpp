#include "CommProject.h"

namespace {
OpenProject* g_commProject = nullptr;
CommProjectReload g_reload;
} // namespace

void SetCommProject(OpenProject* project, CommProjectReload reload) {
    g_commProject = project;
    g_reload = std::move(reload);
}

OpenProject* GetCommProject() {
    return g_commProject;
}

bool ReloadCommProject() {
    return g_commProject && g_reload && g_reload();
}
