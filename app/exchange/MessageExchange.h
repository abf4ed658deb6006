#pragma once

#include "ImportedCells.h"
#include "Message.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OpenProject;
class ProgressDialog;
class SheetArray;
class QWidget;
struct SheetValue;

// The headers of the two exchange tables: the message sheet and the power-up sheet, in the
// variant of the older marquee models or of the newer ones (a marquee group name in place of
// the slave group and unit).
const std::vector<std::string>& MessageSheetHeader(bool newModel);
const std::vector<std::string>& PowerUpSheetHeader(bool newModel);
// Columns of a table: kind 0 messages (100, 99 on the newer models), 1 power-up (49, 48).
int ExchangeSheetColumns(int kind, bool newModel);

// The cells of one comma-delimited line: split at every comma outside a quoted cell. A cell is
// unquoted only when it is exactly in the quoted form that the export writes (WriteCsvRow);
// any other cell is taken as it stands, quotes and all. At most `maxCells` cells are made;
// *more (when given) tells whether the line held further cells. The cells are views: of
// `line` for the cells that stand as they are, of strings of `quoted` (reused from line to
// line) for the cells read from the quoted form. The views hold until the next call with the
// same `quoted`.
void SplitCsvLineViews(std::string_view line, size_t maxCells,
                       std::vector<std::string_view>* cells, std::vector<std::string>* quoted,
                       bool* more = nullptr);

// The text of one element of an array read from a spreadsheet: empty for an empty cell, a
// number as a whole number (the fraction rounded away), a string as it stands, any other
// kind of value empty.
std::string GetArrayCellText(const SheetArray& values, long row, long column);

// Exports a message list to, and imports one from, the exchange tables: comma-delimited files
// and spreadsheets. Made on the stack by a menu command, run once and destroyed; its progress
// window shows while it runs.
class MessageExchange {
public:
    // Exports from and imports for `project` (its group names and message lists).
    explicit MessageExchange(OpenProject& project);
    virtual ~MessageExchange();
    MessageExchange(const MessageExchange&) = delete;
    MessageExchange& operator=(const MessageExchange&) = delete;

    // ---- Export: kind 0 the messages list, 1 the power-up messages list ----
    void ExportMessages(bool excel, QWidget* parent, int kind);
    void ExportMessageSheet(bool excel, QWidget* parent);
    void ExportPowerUpSheet(bool excel, QWidget* parent);
    void ExportToCsv(QWidget* parent);
    void ExportToExcel(QWidget* parent);

    // ---- Import into the copied-messages list of the kind ----
    // Reads the file into the copied list, lists refused rows in the log viewer, then runs
    // `place` (the Message Paste dialog; true when the messages were placed) when the list
    // holds messages. Success is told only once the messages are placed.
    bool ImportMessages(bool excel, QWidget* parent, int kind,
                        const std::function<bool()>& place = {});
    bool ImportFromCsv(QWidget* parent);
    bool ImportFromExcel(QWidget* parent);

    // ---- Rows (the cell array) ----
    // Fills the cell array with the message's row: the power-up row for a POWER-UP message,
    // else the message row. Throws std::invalid_argument when an embedded item refers to a
    // tag that is not in the tag database. A text that the file does not give back as it is
    // (characters it reads as codes, items it has no form for, a row its import refuses) is
    // written as it stands; RowOtherwise() then tells what and how ("its active text holds
    // "~" (comes back as ",")"), and is "" for a row that comes back whole.
    void BuildRow(const Message& message);
    const std::string& RowOtherwise() const { return m_rowOtherwise; }
    void BuildMessageRow(const Message& message);
    void BuildPowerUpRow(const Message& message);
    // Appends the cell array as one comma-delimited line ended by CR LF. A cell that holds a
    // comma or a line break, or starts with a double quote, is quoted with its quotes doubled,
    // so that it reads back as one cell; every other cell is written as it stands.
    void WriteCsvRow(std::string* out) const;
    // Takes the cell array as one row of `kind`: true when the row went into the copied list,
    // false with the reason in RowError().
    bool ImportRow(int kind);
    // Takes the cells of workbook row `row` (from 1) as one row of the import's kind: false
    // with the reason in RowError() when a cell cannot be taken or the row is refused. A row
    // taken with a character that the marquee shows otherwise adds its notice to the log.
    bool ImportSheetRow(long row, const std::vector<SheetValue>& cells);
    // Test seam: the import's log (refused rows and notices) as the log viewer shows it.
    std::string LogText() const;

    void SetSheetName(int kind);
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the cell array and the reason a row was refused.
    std::vector<std::string>& Cells() { return m_cells; }
    const std::string& RowError() const { return m_strRowError; }
#endif
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: uses the column variant of the newer marquee models (else of the older
    // ones); an export or import sets it from the current device type when it starts.
    void SetNewModel(bool newModel) { m_bNewModel = newModel; }
#endif

private:
    OpenProject& m_project;
    // The path chosen in the file dialog (UTF-8, as the file system has it), "" on Cancel.
    std::string ChooseFile(QWidget* parent, bool save, unsigned titleId, unsigned filterId,
                           const char* suffix) const;
    void ShowProgress(QWidget* parent, const std::string& line1);
    void Text1(const std::string& text);
    void Text2(const std::string& text);
    void Text3(const std::string& text);
    // Progress of row `done` of `total`: the bar and line 3, shown at most every few
    // milliseconds and at the last row, so that large lists do not wait on the screen.
    bool ProgressDue(int done, int total);
    void AppendRowError(int number);
    // Tells that the export ends at message `number`, whose item refers to a tag that has gone.
    void TellNotExported(int number);
    // Keeps what RowOtherwise() tells of the row of message `number` for the question below.
    void KeepRowOtherwise(int number);
    // Before the file is written: when some messages do not come back from the file as they
    // are, names them and how each comes back, and asks whether to write the file (the
    // default) or not. True to go on.
    bool GoOnWithTextsOtherwise();
    // The progress of a workbook being read: the bytes read so far; false when the user
    // cancelled.
    bool ShowReadProgress(unsigned long long bytes);
    // A road read its file (to the end or to a failure that its message told).
    void ImportRead(const std::string& path, bool excel);
    void ShowImportResult(QWidget* parent, const std::function<bool()>& place);
    // ImportRow on the row's cells as they stand in m_row (views of the cell array or of the
    // line of a comma-delimited file).
    bool ImportRowViews(int kind);
    // Whether the comma-delimited row `line` would land, the import left as it was.
    bool RowWouldLand(std::string_view line);
    bool ImportMessageRow();
    bool ImportPowerUpRow();
    void ReadLine(MessageLine* line, size_t firstCell, std::vector<std::string> groups[4]);
    // The item groups of a line, seven cells each from `firstCell`; false (with the reason)
    // when a group names a tag that is not in the tag database.
    bool TakeItemGroups(size_t firstCell, int count, std::vector<std::string> groups[4],
                        std::string_view number);
    bool RefuseShortRow(size_t needed);
    // A line text (in `textColumn`) that names an item none of its groups gives refuses the
    // row: false, with the reason.
    bool RefuseItemNotGiven(size_t textColumn, const std::vector<std::string> groups[4],
                            std::string_view number);
    // A line whose text (items and settings included) is longer than the message editor
    // takes refuses the row: false, with the reason naming its text cell.
    bool RefuseLongLine(const MessageLine& line, size_t textColumn, std::string_view number);
    // A cell of the row that holds a NUL byte refuses the row: true, with the reason.
    bool RefuseNulCell();
    // The row's cells through the column table (ImportColumns), each replaced by the text the
    // row readers read; false with the row's refusal naming the first cell not taken.
    bool TakeRowCells(int kind);
    // The type cell; false with the reason when the type does not belong in the list.
    bool ReadType(Message* message, size_t column, bool powerUpList);
    // The number cell; false with the reason when it is not a whole number in the kind's range.
    bool ReadNumber(Message* message, int kind);
    // The slave group and unit (older models) or the marquee group name (newer models) from
    // `column` on; returns the column after them.
    size_t ReadSlaveColumns(Message* message, size_t column);
    void KeepInCopiedList(std::unique_ptr<Message> message, int kind);
    // A row taken with the number of an earlier row of the import replaces that row's
    // message: the log tells which row it replaced.
    void NoteRepeatedNumber(uint16_t number);
    // A row taken with a character that the marquee shows otherwise: the log says which, on
    // both roads.
    void NoteHighCharacters();
    std::string_view Cell(size_t oneBased) const;
    // The refusal of the row being imported, or a notice of it, as the log names the row: by
    // its number and the message number `number` ("Row 5 (message 12): ..."), or as a row
    // without a message number where that cell is empty.
    std::string RowRefusal(std::string_view number, const std::string& reason) const;
    std::string RowNotice(std::string_view number, const std::string& text) const;

    std::string m_strRowError;
    // The row being imported as a spreadsheet numbers it (the header is row 1): refusals name
    // its cells.
    long m_rowNumber = 0;
    int m_nKind = 0;
    std::unique_ptr<ProgressDialog> m_progress;
    std::vector<std::string> m_cells;
    // The cells of the row being imported, read where they stand; m_quoted holds the texts
    // of the quoted cells of a comma-delimited line.
    std::vector<std::string_view> m_row;
    std::vector<std::string> m_quoted;
    // The texts the column table took for cells it read otherwise than they stand.
    std::vector<std::string> m_taken;
    // The item groups of the row's active and inactive lines (reused from row to row).
    std::vector<std::string> m_itemGroups[2][4];
    std::vector<std::string> m_activeItems, m_inactiveItems; // item columns of the row's lines
    std::string m_rowOtherwise;                              // see RowOtherwise()
    // The export's messages that do not come back as they are: how many, and the first of
    // them as the question names them.
    int m_nOtherwise = 0;
    std::string m_otherwise;
    std::string m_strItemName;
    int m_nRows = 0;
    int m_nColumns = 0;

    bool m_bNewModel = false;
    ImportLog m_log; // one "Error # n: ..." entry per refused row of the import, and notices
    std::unordered_map<uint16_t, long> m_rowOfNumber; // the row each number was taken from
    int m_nErrors = 0;
    int m_nNotices = 0;
    std::string m_sheetLine; // names the worksheet a workbook import read
    std::string m_sheetName; // ... and the worksheet's name
    // The header row of the file read, when it is not the table's: why (nothing is imported).
    std::string m_headerRefusal;
    bool m_bRead = false;      // the import read a file (its rows may all be refused)
    bool m_bReadExcel = false; // ... through the spreadsheet road
    std::string m_strReadPath;
    long long m_lastProgressMs = -1;
    // While set, the rows taken wait here (in row order) instead of going to the copied list.
    std::vector<std::unique_ptr<Message>>* m_heldRows = nullptr;
};
