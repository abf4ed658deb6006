#include "AboutSheet.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "FileUtil.h"
#include "FirmwareRevision.h"
#include "LumicadeApp.h"
#include "HyperLinkLabel.h"
#include "Messages.h"
#include "PluginRegistry.h"
#include "ProductVariants.h"
#include "ResizableDialog.h"
#include "RtfText.h"
#include "ShellStrings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kTimeFormat = "MMM dd yyyy HH:mm:ss";  // "%b %d %Y %H:%M:%S"

// A row for the file at `path` when it exists.
void AddFileRow(std::vector<FileRevisionRow>& rows, const QString& category,
                const std::string& path, const QString& version) {
    const QFileInfo info(PathToQString(path));
    if (path.empty() || !info.exists() || info.isDir())
        return;
    rows.push_back({category, info.fileName(), version.trimmed(),
                    QLocale::c().toString(info.lastModified(), kTimeFormat)});
}

// A whole number: an optional sign, then digits only.
bool IsWholeNumber(const QString& text, long long* value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    *value = t.toLongLong(&ok);
    return ok;
}

int Sign(long long v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

std::function<QString(QWidget*)>& ExportChooser() {
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        QFileDialog dialog(parent, "Export Setup File List");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter("CSV Files (*.csv)");
        dialog.setDefaultSuffix("csv");
        dialog.selectFile("*.csv");
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    return chooser;
}

} // namespace

std::vector<FileRevisionRow> CollectFileRevisions() {
    std::vector<FileRevisionRow> rows;
    AddFileRow(rows, "Others", PathFromQString(QCoreApplication::applicationFilePath()),
               QString::fromStdString(GetProductVersion()));
    for (const PLC_DLL_LIST& entry : g_PluginRegistry.GetEntries()) {
        const QString revision =
            entry.modelText.empty() ? QString() : ToQString(entry.modelText.substr(
                                                      entry.modelText.size() - 1));
        AddFileRow(rows, "PLC Library", entry.dllPath, revision);
        for (int k = 0; k < MARQUEE_DRIVER_FAMILY_COUNT; ++k) {
            bool seen = false;
            for (int j = 0; j < k; ++j)
                seen = seen || entry.driverFile[j] == entry.driverFile[k];
            if (seen)
                continue;
            const char revisionByte = static_cast<char>(entry.driverRevision[k]);
            AddFileRow(rows, "PLC Driver", entry.driverFile[k],
                       revisionByte ? ToQString(std::string(1, revisionByte)) : QString());
        }
    }
    const QDir firmware(PathToQString(g_strFirmwareFolder));
    for (const QFileInfo& file :
         firmware.entryInfoList({"*.hex"}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const std::string path = PathFromQString(file.absoluteFilePath());
        AddFileRow(rows, "Firmware", path,
                   QString::fromStdString(FirmwareRevisionText(path, g_byDeviceType)));
    }
    return rows;
}

int CompareFileListTexts(int column, const QString& a, const QString& b) {
    if (column == 4) {
        const QDateTime ta = QLocale::c().toDateTime(a.trimmed(), kTimeFormat);
        const QDateTime tb = QLocale::c().toDateTime(b.trimmed(), kTimeFormat);
        return ta < tb ? -1 : (tb < ta ? 1 : 0);
    }
    long long na = 0, nb = 0;
    if (IsWholeNumber(a, &na) && IsWholeNumber(b, &nb))
        return Sign(na - nb);
    const int folded = a.compare(b, Qt::CaseInsensitive);
    if (folded == 0 && a.size() == 1 && b.size() == 1)
        return a.compare(b, Qt::CaseSensitive);
    return folded;
}

std::string FileListCsv(const QStringList& headings, const std::vector<QStringList>& rows) {
    auto line = [](const QStringList& fields) {
        std::string out;
        for (const QString& field : fields) {
            std::string text = FromQString(field);
            if (text.find_first_of(",\"") != std::string::npos) {
                std::string quoted = "\"";
                for (char c : text) {
                    if (c == '"')
                        quoted += '"';
                    quoted += c;
                }
                text = quoted + "\"";
            }
            out += text + ",";
        }
        return out + "\n";
    };
    std::string csv = line(headings);
    for (const QStringList& row : rows)
        csv += line(row);
    return csv;
}

// ---- About ----

AboutPage::AboutPage(QWidget* parent) : QWidget(parent) {
    setObjectName("188");
    const PRODUCT_VARIANT& variant = RunningProductVariant();
    auto* row = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setObjectName("1107");
    QIcon programIcon = QApplication::windowIcon();
    if (programIcon.isNull())
        programIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    icon->setPixmap(programIcon.pixmap(48, 48));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* product = new QLabel(ToQString(variant.productName), this);
    QFont big = product->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    product->setFont(big);
    column->addWidget(product);
    auto* company = new QLabel(ToQString(variant.companyFullName), this);
    company->setObjectName("1108");
    column->addWidget(company);
    auto* version =
        new QLabel("Version " + QString::fromStdString(GetProductVersion()), this);
    version->setObjectName("1105");
    column->addWidget(version);
    auto* notice = new QLabel("This program is protected by copyright law. It may be used only "
                              "as the licence agreement allows.",
                              this);
    notice->setObjectName("1104");
    notice->setWordWrap(true);
    column->addSpacing(12);
    column->addWidget(notice);
    column->addSpacing(12);
    m_link = new HyperLinkLabel(this, true);
    m_link->setText(ToQString(variant.webAddress));
    m_link->SubclassStatic();
    m_link->SetTarget(ToQString(variant.webAddress));
    m_link->SetLinkText(ToQString(variant.webAddress));
    column->addWidget(m_link, 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column, 1);
}

// ---- File Revisions ----

AboutFileRevisionsPage::AboutFileRevisionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("190");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTableWidget(0, 5, this);
    m_list->setObjectName("1653");
    m_list->setAccessibleName("File Revisions");
    m_list->setHorizontalHeaderLabels({"Sl #", "Category", "File Name", "Version", "File Time"});
    const int widths[] = {50, 150, 200, 150, 150};
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, widths[c]);
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setShowGrid(false);
    // Tab leaves the list for the buttons, rather than moving from cell to cell.
    m_list->setTabKeyNavigation(false);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setSortIndicatorShown(false);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &AboutFileRevisionsPage::SortByColumn);
}

void AboutFileRevisionsPage::Fill(const std::vector<FileRevisionRow>& rows) {
    m_list->setRowCount(0);
    for (const FileRevisionRow& r : rows) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        const QString cells[] = {QString::number(row + 1), r.category, r.fileName, r.version,
                                 r.fileTime};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0)
                item->setData(Qt::UserRole, row);
            m_list->setItem(row, c, item);
        }
    }
}

void AboutFileRevisionsPage::SortByColumn(int column) {
    if (m_list->rowCount() < 2 || column < 0 || column >= 5)
        return;
    m_bAscending = !m_bAscending;
    m_nSortColumn = column;
    std::vector<std::vector<QTableWidgetItem*>> rows(m_list->rowCount());
    for (int r = 0; r < m_list->rowCount(); ++r)
        for (int c = 0; c < 5; ++c)
            rows[r].push_back(m_list->takeItem(r, c));
    const bool ascending = m_bAscending;
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const auto& x, const auto& y) {
        const int order = CompareFileListTexts(column, x[column]->text(), y[column]->text());
        return ascending ? order < 0 : order > 0;
    });
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 5; ++c)
            m_list->setItem(r, c, rows[r][c]);
        m_list->item(r, 0)->setText(QString::number(r + 1));
    }
    QHeaderView* header = m_list->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool AboutFileRevisionsPage::ExportCsv(const std::string& path) const {
    QStringList headings;
    for (int c = 0; c < m_list->columnCount(); ++c)
        headings << m_list->horizontalHeaderItem(c)->text();
    std::vector<QStringList> rows;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < m_list->columnCount(); ++c)
            fields << (m_list->item(r, c) ? m_list->item(r, c)->text() : QString());
        rows.push_back(fields);
    }
    return WriteFileAtomic(path, FileListCsv(headings, rows));
}

// ---- License ----

AboutLicensePage::AboutLicensePage(QWidget* parent) : QWidget(parent) {
    setObjectName("189");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QTextEdit(this);
    m_text->setObjectName("1106");
    m_text->setAccessibleName("License");
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_text);
}

void AboutLicensePage::LoadLicense(const std::string& path) {
    std::string rtf;
    if (!ReadWholeFile(path, rtf))
        return;
    ReadRtfInto(rtf, m_text->document());
    m_text->moveCursor(QTextCursor::Start);
}

// ---- The sheet ----

#ifdef LUMICADE_TEST_SEAMS
void AboutSheet::SetExportFileChooser(FileChooser chooser) {
    ExportChooser() = std::move(chooser);
}
#endif

AboutSheet::AboutSheet(QWidget* parent) : QDialog(parent) {
    setObjectName("aboutSheet");
    setWindowTitle("About " + ToQString(RunningProductVariant().productName));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tabs");
    m_about = new AboutPage(m_tabs);
    m_files = new AboutFileRevisionsPage(m_tabs);
    m_license = new AboutLicensePage(m_tabs);
    m_tabs->addTab(m_about, "About");
    m_tabs->addTab(m_files, "File Revisions");
    m_tabs->addTab(m_license, "License");
    layout->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("2");
    m_export = new QPushButton("Export to CSV File", this);
    m_export->setObjectName("2586");
    m_export->setAutoDefault(false);
    m_export->setMinimumWidth(close->sizeHint().width() * 2);
    m_export->hide();
    buttons->addWidget(m_export);
    buttons->addSpacing(10);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_export, &QPushButton::clicked, this, &AboutSheet::OnExport);
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int) { m_export->setVisible(m_tabs->currentWidget() == m_files); });

    m_files->Fill(CollectFileRevisions());
    m_license->LoadLicense(g_strProgramFolder + "license.rtf");
    resize(760, 460);
    MakeResizable(this);
}

void AboutSheet::OnExport() {
    if (m_tabs->currentWidget() != m_files)
        return;
    const QString path = ExportChooser()(this);
    if (path.isEmpty())
        return;
    if (!m_files->ExportCsv(PathFromQString(path)))
        return;
    LumicadeApp::ErrorMessageBox(IDS_FILE_LIST_EXPORTED, MB_ICONINFORMATION,
                                  PathToText(PathFromQString(path)));
}
