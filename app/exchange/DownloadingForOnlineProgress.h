#pragma once

#include "TagList.h"

#include <QBasicTimer>
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteFile;
class CTextProgressCtrl;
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
// first tick with nothing done.
class CDownloadingForOnlineProgress : public QDialog {
public:
    CDownloadingForOnlineProgress(int job, QWidget* parent = nullptr);
    ~CDownloadingForOnlineProgress() override;

    // Hands the held-back expression tags of a tag import to g_TagDatabase, each with the
    // next free index and its expression text rebuilt; the list is then empty.
    void AppendHeldBackExpressions();

    // Workers.
    void ReadOnlineProject();
    void BuildTagDatabase();
    void ImportMapLines();
    void ExportTagsToCsv();
    void ExportTagsToExcel();
    void ImportTagsFromCsv();
    void ImportTagsFromExcel();

    // The tag export's workbook rows: row 0 the column names, rows 1 to n the tags.
    void FillExcelHeaderRow(class CSheetArray& cells);
    void FillExcelTagRows(class CSheetArray& cells);
    // Where the export starts in g_TagDatabase: its first tag for jobs 3 and 4, else its end.
    CTagPtrList::iterator GetFirstExportPosition();

    // One row of a tag import (eight fields, missing ones empty): appends a new tag to
    // g_TagDatabase, holds a new expression tag back, updates an existing tag's address
    // (`sameNameAndType`), or refuses the row. The row's log entry, or "".
    std::string ImportTagRow(const std::vector<std::string>& row, bool sameNameAndType);

    // The steps of both import roads after the last row, in order: the three checks of the
    // held-back expression tags (parse, names, syntax: each drops the tags that fail it and
    // logs them, numbered from *entry, after the entries of the step before), the append, the
    // removal of the appended tags whose expression reaches their own tag, and the use
    // counts; the log entries they add.
    std::string FinishTagImport(uint32_t* entry);

    int m_nJob;
    CTagPtrList m_lstHeldBack;
    // Export jobs: the exchange-file column names; the item kind's name ("Tag") and count.
    std::vector<std::string> m_pColumnNames;
    int16_t m_nColumns = 0;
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
    CByteFile* m_pTagFile = nullptr;
    int m_nTagFileVersion = 2;
    // Job 2: the map file's text and the start of its first tag line, the PLC, the commas of
    // a line, the log and the list that receives the tags.
    int m_nPlcIndex = 1;
    int m_nSeparators = 4;
    std::string* m_pLog = nullptr;
    const std::string* m_pMapFile = nullptr;
    size_t m_nMapPosition = 0;
    CTagPtrList* m_pTargetList = nullptr;

    QLabel* m_DetailLine = nullptr;
    QLabel* m_StatusLine = nullptr;
    QLabel* m_TitleLine = nullptr;
    CTextProgressCtrl* m_Progress = nullptr;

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

    // Shows "<detail>number/count" and the bar at number * 100 / count percent.
    void ShowExportStep(const std::string& detail, uint32_t number, uint32_t count);
    // Lets the window repaint now and then during a long loop.
    void KeepWindowLive();
    // The tags that AppendHeldBackExpressions handed to g_TagDatabase (by index).
    std::vector<uint32_t> m_appendedHeldBack;
    // What the row check keeps of g_TagDatabase between the rows of one import.
    std::shared_ptr<struct TAG_ROW_CACHE> m_rowCache;
    // The steps of FinishTagImport. The parse step gathers the names of the tags that parse
    // (upper case) for the names check, which runs in one walk with the syntax check. The
    // append makes one table of g_TagDatabase by index for the steps after it; the recursion
    // step makes it anew only when it removed a tag.
    std::string ParseHeldBackExpressions(uint32_t* entry, CTagNameTable& parsed);
    std::string CheckHeldBackExpressions(uint32_t* entry, CTagNameTable& heldBackByName);
    void AppendHeldBackExpressions(CTagIndexTable& byIndex);
    std::string RemoveRecursiveExpressionTags(uint32_t* entry, CTagIndexTable& byIndex);
    void CountHeldBackExpressionUses(const CTagIndexTable& byIndex);
    // The tag of g_TagDatabase with that upper-case name (the first), from the row check's
    // table; null when there is none.
    CTagList* DatabaseTagByUpperName(const std::string& name);
    // Hands over the row check's table of g_TagDatabase by index, with the position from
    // which the tags stem from rows of this import (none of them an expression tag); false,
    // with nothing handed over, when the row check does not know the database as it stands.
    bool TakeRowTagsByIndex(CTagIndexTable& byIndex, size_t* rowTagsFrom);

    QBasicTimer m_timer;
    bool m_initialized = false;
    class CCommInterface* m_reading = nullptr; // job 0's link while it reads
};
