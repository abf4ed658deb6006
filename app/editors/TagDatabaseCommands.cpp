#include "TagDatabaseCommands.h"

#include "AppGlobals.h"
#include "CommandIds.h"
#include "LumicadeApp.h"
#include "OnlineWrites.h"
#include "TagCrossReferenceDlg.h"
#include "TagDatabaseDialog.h"
#include "TagDefaultDialogs.h"

bool RunTagDatabaseCommand(OpenProject& project, LinkSettings& link, QWidget* parent) {
    TagDatabase tags(project.Tags());
    CountProjectTagUses(project, tags, false);
    TagDatabaseDialog dialog(project, parent);
    // The dialog reads the project's tags until its first change copies them.
    dialog.Tags().LoadWorkingCopy();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Tags().CommitWorkingCopy();
    if (theApp.ProjectMode() == PROJECT_MODE_ONLINE && dialog.IsModified() &&
        WriteTagDatabaseOnline(link, parent))
        project.Changes().SetTagsModified(false);
    theApp.RefreshViews(true);
    return true;
}

void RunTagCrossReferenceCommand(OpenProject& project, QWidget* parent) {
    TagCrossReferenceDlg dialog(project, parent);
    dialog.exec();
}

void InstallTagDatabaseCommands(OpenProject& project, LinkSettings& link) {
    theApp.SetCommandHandler(ID_TAG_DATABASE, [&project, &link] {
        RunTagDatabaseCommand(project, link, theApp.MainWindow());
    });
    theApp.SetCommandHandler(ID_DEFAULT_TAG_DATATYPE, [] {
        TagDefaultDatatypeDlg dialog(theApp.MainWindow());
        dialog.exec();
    });
    theApp.SetCommandHandler(ID_TAG_CROSS_REFERENCE, [&project] {
        RunTagCrossReferenceCommand(project, theApp.MainWindow());
    });
}
