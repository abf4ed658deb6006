#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPaintDevice;
class QPrinter;
class QWidget;

// Where the reports are drawn: a printer chosen by the user, a PDF file, or (in tests) a
// paint device that records what is drawn.
class CPrintSurface {
public:
    virtual ~CPrintSurface() = default;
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
};

// A printer (or the print system's PDF file) as a print surface.
class CPrinterSurface : public CPrintSurface {
public:
    explicit CPrinterSurface(std::unique_ptr<QPrinter> printer);
    ~CPrinterSurface() override;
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

// Shows the print dialog (no page numbers, collation offered, a PDF file as the choice of a
// user without a printer); null when the user cancels.
std::unique_ptr<CPrintSurface> AskForPrinter(QWidget* parent);
// A printer that writes the PDF file `path` without asking.
std::unique_ptr<CPrintSurface> PdfFileSurface(const QString& path);

// How the report engine gets its surface; null means nothing is printed.
using PrintSurfaceChooser = std::function<std::unique_ptr<CPrintSurface>()>;
// The chooser of the File > Print command: the print dialog, unless a test set another.
void SetPrintSurfaceChooser(PrintSurfaceChooser chooser);
PrintSurfaceChooser CurrentPrintSurfaceChooser();
