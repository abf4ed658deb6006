#pragma once

#include "Tag.h"

#include <QBasicTimer>
#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ByteFile;
class LinkSettings;
class TextProgressCtrl;
class QLabel;
struct LONG_JOB_STATUS;

// The long jobs of the long-job dialog.
enum PROGRESS_JOB : int {
    PROGRESS_JOB_READ_ONLINE = 0,
    PROGRESS_JOB_LOAD_TAG_DATABASE = 1,
    PROGRESS_JOB_IMPORT_MAP_FILE = 2,
    PROGRESS_JOB_EXPORT_TAGS_EXCEL = 3,
    PROGRESS_JOB_EXPORT_TAGS_CSV = 4,
    PROGRESS_JOB_IMPORT_TAGS_EXCEL = 9,
    PROGRESS_JOB_IMPORT_TAGS_CSV = 10,
};

// The modal window in which a long job runs: three lines of text and a bar, no caption. The
// starter sets the job's inputs and runs exec(); the job runs inside the first tick of a
// 100 ms timer and the dialog ends itself when it is done. A job without a worker ends at the
// first tick with nothing done. The work itself is done by the job code (the tag load and map
// import of the tag model, TagImportJob and TagExportJob here, the link's read); the window
// asks for files and options, shows what the job reports, and tells the outcome.
class LongJobDialog : public QDialog {
public:
    LongJobDialog(int job, QWidget* parent = nullptr);
    // A job that reads from the marquee (job 0, and job 1 on a marquee's tag image, which
    // reads the tags' initial values) goes over the link settings `link`.
    LongJobDialog(int job, LinkSettings& link, QWidget* parent = nullptr);
    ~LongJobDialog() override;

    // Workers.
    void ReadOnlineProject();
    void BuildTagDatabase();
    void ImportMapLines();
    void ExportTagsToCsv();
    void ExportTagsToExcel();
    void ImportTagsFromCsv();
    void ImportTagsFromExcel();

    int m_nJob;
    // Tag jobs (the load, the imports and the exports): the tags they work on, the project's.
    TagPtrList* m_pTags = nullptr;
    // Tag jobs: the item kind's name ("Tag"); the export's count of tags.
    std::string m_strItemKind;
    uint32_t m_nItemCount = 0;
    // Job 0: the base path of the files read from the marquee; its result.
    std::string m_strBasePath;
    uint8_t m_bResult = 0;
    unsigned m_nReadStep = 0; // the step the read was at: after a failure, the one that failed
    int m_nTimerId = 0;
    uint8_t m_bStartPending = 0;
    uint8_t m_bDone = 0;
    // Job 1: the tag file (positioned at its first record), its format and record counts.
    uint32_t m_nInternalTags = 0;
    uint8_t m_bMarqueeImage = 0;
    uint32_t m_nPlcTags = 0;
    uint32_t m_nPlc1Tags = 0;
    uint32_t m_nPlc2Tags = 0;
    uint32_t m_nExpressionTags = 0;
    ByteFile* m_pTagFile = nullptr;
    int m_nTagFileVersion = 2;
    // Job 2: the map file's text and the start of its first tag line, the PLC, the commas of
    // a line, the log and the list that receives the tags.
    int m_nPlcIndex = 1;
    int m_nSeparators = 4;
    std::string* m_pLog = nullptr;
    const std::string* m_pMapFile = nullptr;
    size_t m_nMapPosition = 0;
    TagPtrList* m_pTargetList = nullptr;

    QLabel* m_DetailLine = nullptr;
    QLabel* m_StatusLine = nullptr;
    QLabel* m_TitleLine = nullptr;
    TextProgressCtrl* m_Progress = nullptr;
    // The Cancel button of the tag imports (hidden for the other jobs); whether it was pressed.
    class QPushButton* m_Cancel = nullptr;
    bool m_bCancelPressed = false;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(class QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    void OnTimer();
    // Shows what a job reports and lets the window repaint.
    void ShowProgress(const LONG_JOB_STATUS& status);

    // Shows what a tag job reports (TagImportJob, TagExportJob); true: the job goes on, false
    // when the user cancelled an import.
    bool ShowJobStep(const LONG_JOB_STATUS& step);
    // The tag imports may be cancelled: shows the Cancel button.
    void OfferCancel();
    // Lets the window repaint now and then during a long loop.
    void KeepWindowLive();

    QBasicTimer m_timer;
    QElapsedTimer m_stepShown; // since a job's step was last shown
    QElapsedTimer m_repainted; // since the window last took its events
    bool m_initialized = false;
    LinkSettings* m_pLinkSettings = nullptr;  // the marquee jobs' link (none: they read nothing)
    class CommInterface* m_reading = nullptr; // job 0's link while it reads
};
