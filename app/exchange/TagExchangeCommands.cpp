#include "TagExchangeCommands.h"

#include "CommandIds.h"
#include "LongJobDialog.h"
#include "LumicadeApp.h"
#include "OpenProject.h"
#include "TagLoadJobs.h"
#include "TagLogDialog.h"

#include <utility>

void RunTagExchangeJob(int job, TagPtrList& tags) {
    LongJobDialog dialog(job);
    dialog.m_pTags = &tags;
    dialog.exec();
}

void InstallTagExchangeCommands(OpenProject& project) {
    const std::pair<unsigned, int> commands[] = {
        {ID_EXPORT_TAGS_EXCEL, PROGRESS_JOB_EXPORT_TAGS_EXCEL},
        {ID_EXPORT_TAGS_CSV, PROGRESS_JOB_EXPORT_TAGS_CSV},
        {ID_IMPORT_TAGS_EXCEL, PROGRESS_JOB_IMPORT_TAGS_EXCEL},
        {ID_IMPORT_TAGS_CSV, PROGRESS_JOB_IMPORT_TAGS_CSV},
    };
    for (const auto& entry : commands) {
        const int job = entry.second;
        theApp.SetCommandHandler(entry.first,
                                 [&project, job] { RunTagExchangeJob(job, project.Tags()); });
    }
    SetMapImportWindows(
        [](const MAP_IMPORT_JOB& job) {
            LongJobDialog dialog(PROGRESS_JOB_IMPORT_MAP_FILE);
            dialog.m_nPlcIndex = job.plcIndex;
            dialog.m_nSeparators = job.separators;
            dialog.m_pLog = job.log;
            dialog.m_pMapFile = job.text;
            dialog.m_nMapPosition = job.position;
            dialog.m_pTargetList = job.target;
            dialog.exec();
        },
        [](const std::string& log) {
            TagLogDialog viewer(log, theApp.MainWindow());
            viewer.exec();
        });
}
