#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPaintDevice;
class QPdfWriter;
class QPrinter;
class QSaveFile;
class QWidget;

// Where the reports are drawn: a printer chosen by the user, a PDF file, or (in tests) a
// paint device that records what is drawn.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    virtual QPaintDevice* Device() = 0;
    // Names the print job that the next painter starts.
    virtual void SetDocumentName(const QString& name) { (void)name; }
    // Ends the page being drawn and starts the next one; the painter is active.
    virtual bool NewPage() = 0;
    // True when every document must go into one output: a file that a second print job
    // would overwrite. The reports then follow each other on new pages of one file.
    virtual bool SharesOneOutput() const { return false; }
    // A print run the user stopped: Abort with the painter still active, then DiscardOutput
    // once it has ended (a half-written file is removed).
    virtual void Abort() {}
    virtual void DiscardOutput() {}
    // Called before the first painter starts: false when the output cannot be opened.
    virtual bool StartOutput() { return true; }
    // Called once the last painter has ended: false when the output could not be completed.
    virtual bool FinishOutput() { return true; }
    // After a failed StartOutput or FinishOutput: the file concerned (empty for a printer)
    // and the system's reason.
    virtual QString FailedFile() const { return {}; }
    virtual QString FailureReason() const { return {}; }
};

// A printer (or the print system's PDF file) as a print surface.
class PrinterSurface : public PrintSurface {
public:
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer);
    ~PrinterSurface() override;
    QPaintDevice* Device() override;
    void SetDocumentName(const QString& name) override;
    bool NewPage() override;
    bool SharesOneOutput() const override;
    void Abort() override;
    void DiscardOutput() override;
    QPrinter* Printer() const { return m_printer.get(); }

private:
    std::unique_ptr<QPrinter> m_printer;
};

// A PDF file written safely: the document goes into a new file beside the target, which
// replaces the target only when the whole document was written (an old file stays as it was
// on a full disk, in a folder that takes no file, or when the printing is stopped). The
// page layout and resolution are those of the printer it is made from.
class PdfFileSurface : public PrintSurface {
public:
    explicit PdfFileSurface(const QPrinter& layout);
    ~PdfFileSurface() override;
    QPaintDevice* Device() override;
    void SetDocumentName(const QString& name) override;
    bool NewPage() override;
    bool SharesOneOutput() const override { return true; }
    void DiscardOutput() override;
    bool StartOutput() override;
    bool FinishOutput() override;
    QString FailedFile() const override { return m_target; }
    QString FailureReason() const override { return m_reason; }

private:
    QString m_target;
    QString m_reason;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
};

// Shows the print dialog (no page numbers, collation offered, a PDF file as the choice of a
// user without a printer; that file is written as PdfFileSurface does); null when the user
// cancels.
std::unique_ptr<PrintSurface> AskForPrinter(QWidget* parent);
#ifdef LUMICADE_TEST_SEAMS
// Test seam: a printer that writes the PDF file `path` without asking.
std::unique_ptr<PrintSurface> PdfPrinterWithoutAsking(const QString& path);
#endif

// How the report engine gets its surface; null means nothing is printed.
using PrintSurfaceChooser = std::function<std::unique_ptr<PrintSurface>()>;
#ifdef LUMICADE_TEST_SEAMS
// Test seam: the chooser of the File > Print command (the print dialog by default).
void SetPrintSurfaceChooser(PrintSurfaceChooser chooser);
#endif
PrintSurfaceChooser CurrentPrintSurfaceChooser();
