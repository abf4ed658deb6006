#include "PrintSurface.h"

#include "Codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer)
    : m_printer(std::move(printer)) {}

PrinterSurface::~PrinterSurface() = default;

QPaintDevice* PrinterSurface::Device() {
    return m_printer.get();
}

void PrinterSurface::SetDocumentName(const QString& name) {
    m_printer->setDocName(name);
}

bool PrinterSurface::NewPage() {
    return m_printer->newPage();
}

bool PrinterSurface::SharesOneOutput() const {
    return !m_printer->outputFileName().isEmpty();
}

void PrinterSurface::Abort() {
    m_printer->abort();
}

void PrinterSurface::DiscardOutput() {
    if (!m_printer->outputFileName().isEmpty())
        QFile::remove(m_printer->outputFileName());
}

PdfFileSurface::PdfFileSurface(const QPrinter& layout)
    : m_target(layout.outputFileName()),
      // A link named as the output keeps being a link: the new file replaces what it names.
      m_file(std::make_unique<QSaveFile>(PathToQString(SaveTarget(PathFromQString(m_target))))),
      m_writer(std::make_unique<QPdfWriter>(m_file.get())) {
    m_writer->setResolution(layout.resolution());
    m_writer->setPageLayout(layout.pageLayout());
    m_writer->setCreator(layout.creator());
}

PdfFileSurface::~PdfFileSurface() = default;

QPaintDevice* PdfFileSurface::Device() {
    return m_writer.get();
}

void PdfFileSurface::SetDocumentName(const QString& name) {
    m_writer->setTitle(name);
}

bool PdfFileSurface::NewPage() {
    return m_writer->newPage();
}

void PdfFileSurface::DiscardOutput() {
    // The new file goes; the target keeps what it held.
    if (m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit();
    }
}

bool PdfFileSurface::StartOutput() {
    if (m_file->isOpen())
        return true;
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    // The save file words a folder that takes no file in its own way; the system's reason
    // (a read-only file system, no permission) says more.
    const std::string folder = PathFromQString(QFileInfo(m_file->fileName()).absolutePath());
    if (::access(folder.c_str(), W_OK) != 0)
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
    else
        m_reason = m_file->errorString();
    return false;
}

bool PdfFileSurface::FinishOutput() {
    if (!m_file->isOpen())
        return m_reason.isEmpty();
    if (m_file->commit())
        return true;
    m_reason = m_file->errorString();
    return false;
}

std::unique_ptr<PrintSurface> AskForPrinter(QWidget* parent) {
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
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        return std::make_unique<PdfFileSurface>(*printer);
    return std::make_unique<PrinterSurface>(std::move(printer));
}

#ifdef LUMICADE_TEST_SEAMS
std::unique_ptr<PrintSurface> PdfPrinterWithoutAsking(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return std::make_unique<PdfFileSurface>(printer);
}
#endif

namespace {
PrintSurfaceChooser& Chooser() {
    static PrintSurfaceChooser chooser;
    return chooser;
}
} // namespace

#ifdef LUMICADE_TEST_SEAMS
void SetPrintSurfaceChooser(PrintSurfaceChooser chooser) {
    Chooser() = std::move(chooser);
}
#endif

PrintSurfaceChooser CurrentPrintSurfaceChooser() {
    if (Chooser())
        return Chooser();
    return [] { return AskForPrinter(nullptr); };
}
