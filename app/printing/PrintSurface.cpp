#include "PrintSurface.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

CPrinterSurface::CPrinterSurface(std::unique_ptr<QPrinter> printer)
    : m_printer(std::move(printer)) {}

CPrinterSurface::~CPrinterSurface() = default;

QPaintDevice* CPrinterSurface::Device() {
    return m_printer.get();
}

void CPrinterSurface::SetDocumentName(const QString& name) {
    m_printer->setDocName(name);
}

bool CPrinterSurface::NewPage() {
    return m_printer->newPage();
}

bool CPrinterSurface::SharesOneOutput() const {
    return !m_printer->outputFileName().isEmpty();
}

void CPrinterSurface::Abort() {
    m_printer->abort();
}

void CPrinterSurface::DiscardOutput() {
    if (!m_printer->outputFileName().isEmpty())
        QFile::remove(m_printer->outputFileName());
}

std::unique_ptr<CPrintSurface> AskForPrinter(QWidget* parent) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFromTo(1, 1);
    QPrintDialog dialog(printer.get(), parent);
    dialog.setMinMax(1, 1);
    // The reports are printed whole: no page range. Printing to a file stays offered, as it
    // is how a PDF is made without a printer.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<CPrinterSurface>(std::move(printer));
}

std::unique_ptr<CPrintSurface> PdfFileSurface(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return std::make_unique<CPrinterSurface>(std::move(printer));
}

namespace {
PrintSurfaceChooser& Chooser() {
    static PrintSurfaceChooser chooser;
    return chooser;
}
} // namespace

void SetPrintSurfaceChooser(PrintSurfaceChooser chooser) {
    Chooser() = std::move(chooser);
}

PrintSurfaceChooser CurrentPrintSurfaceChooser() {
    if (Chooser())
        return Chooser();
    return [] { return AskForPrinter(nullptr); };
}
