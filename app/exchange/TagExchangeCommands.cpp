#include "TagExchangeCommands.h"

#include "CommandIds.h"
#include "LongJobDialog.h"
#include "LumicadeApp.h"
#include "TagLoadJobs.h"
#include "TagLogDialog.h"

void RunTagExchangeJob(int job) {
    LongJobDialog dialog(job);
    dialog.exec();
}

void InstallTagExchangeCommands() {
    theApp.SetCommandHandler(ID_EXPORT_TAGS_EXCEL,
                             [] { RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_EXCEL); });
    theApp.SetCommandHandler(ID_EXPORT_TAGS_CSV,
                             [] { RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_CSV); });
    theApp.SetCommandHandler(ID_IMPORT_TAGS_EXCEL,
                             [] { RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_EXCEL); });
    theApp.SetCommandHandler(ID_IMPORT_TAGS_CSV,
                             [] { RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV); });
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
            CTagLogDialog viewer(log, theApp.MainWindow());
            viewer.exec();
        });
}
