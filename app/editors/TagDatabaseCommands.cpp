#include "TagDatabaseCommands.h"

#include "AppGlobals.h"
#include "CommandIds.h"
#include "LumicadeApp.h"
#include "OnlineWrites.h"
#include "TagCrossReferenceDlg.h"
#include "TagDatabaseDialog.h"
#include "TagDefaultDialogs.h"

bool RunTagDatabaseCommand(CLinkSettings& link, QWidget* parent) {
    TagDatabase global;
    CountProjectTagUses(global, false);
    CTagDatabaseDialog dialog(parent);
    // The dialog reads the project's tags until its first change copies them.
    dialog.Tags().LoadWorkingCopy();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Tags().CommitWorkingCopy();
    if (theApp.ProjectMode() == PROJECT_MODE_ONLINE && dialog.IsModified() &&
        WriteTagDatabaseOnline(link, parent))
        theApp.Project().Changes().SetTagsModified(false);
    theApp.RefreshViews(true);
    return true;
}

void RunTagCrossReferenceCommand(QWidget* parent) {
    CTagCrossReferenceDlg dialog(parent);
    dialog.exec();
}

void InstallTagDatabaseCommands(CLinkSettings& link) {
    theApp.SetCommandHandler(ID_TAG_DATABASE,
                             [&link] { RunTagDatabaseCommand(link, theApp.MainWindow()); });
    theApp.SetCommandHandler(ID_DEFAULT_TAG_DATATYPE, [] {
        CTagDefaultDatatypeDlg dialog(theApp.MainWindow());
        dialog.exec();
    });
    theApp.SetCommandHandler(ID_TAG_CROSS_REFERENCE,
                             [] { RunTagCrossReferenceCommand(theApp.MainWindow()); });
}
