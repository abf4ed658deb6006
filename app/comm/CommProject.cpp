#include "CommProject.h"

namespace {
COpenProject* g_commProject = nullptr;
CommProjectReload g_reload;
} // namespace

void SetCommProject(COpenProject* project, CommProjectReload reload) {
    g_commProject = project;
    g_reload = std::move(reload);
}

COpenProject* GetCommProject() {
    return g_commProject;
}

bool ReloadCommProject() {
    return g_commProject && g_reload && g_reload();
}
