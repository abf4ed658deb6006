#pragma once

#include "PrintSurface.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class OpenProject;

struct PRINT_PROJECT_OPTIONS;
class Message;

// Prints the project reports: asks for the printer once, opens one document per report,
// lays text out top to bottom in hundredths of an inch (y negative downwards, as on paper
// measured from the top), draws page header and footer, breaks pages and prints label/value
// rows whose values wrap. One object per print command; the page number runs on across its
// documents.
class PrintLayout {
public:
    // Prints from `project`; `chooser` gives the printer; empty: the one of the File > Print
    // command.
    explicit PrintLayout(OpenProject& project, PrintSurfaceChooser chooser = {});
    virtual ~PrintLayout();
    PrintLayout(const PrintLayout&) = delete;
    PrintLayout& operator=(const PrintLayout&) = delete;

    // ---- The engine ----
    // Asks for the printer when none is held yet, starts a document and its first page and
    // measures the page; false when the user cancels or no printer is given.
    bool BeginDocument();
    // Ends the last page and the document.
    void EndDocument();
    void PrintHeader();
    void PrintFooter();
    void PrintTitle(const QString& title);
    // True when it started a new page because the current y, lowered by `extraHeight` (the
    // wrapped lines of rows still to print), reached the bottom.
    bool NewPageIfNeeded(int extraHeight = 0);
    void PrintLabelValue(int x, int y, const QString& label, const QString& value);
    void AddRow(int x, int* y, const QString& label, const QString& value);
    void PrintRows();
    void ClearRows();
    // Splits a text into pieces of at most `limit` characters: at a line feed within the
    // limit (a carriage return before it dropped), else at the last blank within it (the
    // blank dropped), else hard at the limit. Returns the number of pieces.
    static int WrapText(const QString& text, int limit, QStringList* pieces);

    // ---- The reports (ProjectReports.cpp) ----
    void PrintProject(const PRINT_PROJECT_OPTIONS& options);
    // `from` and `to` are 1-based positions in the list.
    void PrintMessages(bool all, int from, int to);
    void PrintPowerUpMessages(bool all, int from, int to);
    void PrintTags(bool byAddress);

    // Told the number of each page as it starts; false stops the printing: the print job is
    // abandoned and a file being written is removed.
    using PageObserver = std::function<bool(int page)>;
    void SetPageObserver(PageObserver observer) { m_observer = std::move(observer); }
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: whether the observer stopped the printing.
    bool Aborted() const { return m_aborted; }
#endif

    // ---- State, for the command and for tests ----
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the number of the page being printed.
    int CurrentPage() const { return m_nCurPage; }
#endif
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: true when the printer or the output file could not be opened (nothing was
    // printed), or the output file could not be completed (the file that was there stays).
    bool OutputFailed() const { return m_outputFailed; }
#endif
    // Ends the output of a finished print: the last page, and a file is put in place. False
    // when the output failed; FailedFile() and FailureReason() then tell which file and why
    // (empty for a printer). The destructor finishes an output that no one finished.
    bool FinishOutput();
    QString FailedFile() const;
    QString FailureReason() const;
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the page's printable edges, the line being written and the body's end.
    int PageLeft() const { return m_left; }
    int PageRight() const { return m_right; }
    int PageTop() const { return m_top; }
    int PageBottom() const { return m_bottom; }
    int CurrentY() const { return m_curY; }
    int BodyBottom() const { return m_bodyBottom; }
#endif

    // The fonts of the reports, with their heights in hundredths of an inch.
    static constexpr int kHeaderHeight = 12;
    static constexpr int kLabelHeight = 14;
    static constexpr int kValueHeight = 13;
    static constexpr int kHeadingHeight = 15;
    static constexpr int kTitleHeight = 22;
    static constexpr int kTableHeight = 12;
    static constexpr int kSummaryHeight = 14;
    // How far the footer rule lies above the bottom of the body.
    static constexpr int kFooterRuleRise = 2;
    // How far each further line of a wrapped value lies below the one before.
    static constexpr int kWrapStep = 2 * kValueHeight - 5;

private:
    // One row waiting in the collector.
    struct PendingRow {
        QString label, value;
        int x = 0, y = 0;
    };
    // One tag of the tag report, built once per print command.
    struct TagRow {
        int kind = 0;
        QString name, dataType, address;
        bool hasInitialValue = false;
        QString initialValue, retentive, expression, destination;
    };

    // The painter, begun on the first drawing of a document; null when the output failed.
    QPainter* Painter();
    void SelectFont(const QFont& font);
    enum class Align { Left, Right, Centre };
    void TextOut(int x, int y, const QString& text, Align align = Align::Left);
    void RedLine(int x1, int y1, int x2, int y2);
    int TextWidth(const QString& text) const;
    // Ends the page and starts the next: page number, header, footer, no wrap offset.
    void StartNextPage();
    void ResetBody();
    // Tells the observer that page m_nCurPage starts; abandons the output when it says stop.
    void PageStarted();
    bool RowsFit(int extraHeight) const;
    // Starts the next page for the row or value line that would have been written at `line`
    // below the body, and gives the line at the top of the new page to write it at instead.
    int ContinueOnNextPage(int line);
    // The x of a row's value and the characters of one of its lines.
    static int ValueColumn(int x);
    int CharsPerValueLine(int x) const;
    // The height that the recorded rows' values take beyond their first lines.
    int WrappedRowsHeight() const;

    void PrintMessageList(int kind, bool all, int from, int to);
    void CollectMessageRows(const Message& message, int kind, int* y);
    void BuildTagRows(bool byAddress);
    void PrintTagTitle();
    void PrintTagSummary();
    void PrintTagPage();

    OpenProject& m_project;
    PrintSurfaceChooser m_chooser;
    std::unique_ptr<PrintSurface> m_surface;
    QPainter m_painter;
    bool m_outputFailed = false;
    bool m_outputFinished = false;
    bool m_aborted = false;
    PageObserver m_observer;
    bool m_documentOpen = false;
    bool m_documentPrinted = false; // a document of this object was begun before
    double m_scaleX = 1, m_scaleY = 1;

    int m_nCurPage = 1;
    // Page rectangle (fixed for a document) and the body of the current page.
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_bodyTop = 0, m_bodyBottom = 0;
    int m_textX = 0, m_rightEdge = 0, m_curY = 0;
    int m_tmHeight = 0, m_tmExternalLeading = 0;
    int m_wrapOffset = 0;

    QFont m_headerFont, m_labelFont, m_valueFont, m_headingFont, m_titleFont;
    QFont m_tableFont, m_summaryFont, m_deviceFont;
    QFont m_currentFont;

    std::vector<PendingRow> m_rows;

    std::vector<TagRow> m_tagRows;
    int m_plc1Tags = 0, m_plc2Tags = 0, m_internalTags = 0, m_expressionTags = 0;
    size_t m_nextTagRow = 0;
    bool m_buildTagRows = true;
    bool m_tagsDone = false;
};
