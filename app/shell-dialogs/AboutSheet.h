#pragma once

#include <QDialog>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class HyperLinkLabel;

// One row of the program's file list: category, file name, version and modification time.
struct FileRevisionRow {
    QString category;
    QString fileName;
    QString version;
    QString fileTime;
};

// The rows of the program's files: the program, every plug-in with its marquee-side driver
// files, and the firmware files; only files that exist are listed.
std::vector<FileRevisionRow> CollectFileRevisions();

// Orders two cell texts of file-list column `column`: negative, 0 or positive. The time
// column compares date and time; two whole numbers compare by value; other texts without
// regard to case, except two one-character texts that differ only in case.
int CompareFileListTexts(int column, const QString& a, const QString& b);

// The file list as comma-separated text: the headings line, then one line per row; every
// field is followed by a comma and every line ends with "\n". A field holding a comma or a
// quotation mark is put in quotation marks (its quotation marks doubled).
std::string FileListCsv(const QStringList& headings, const std::vector<QStringList>& rows);

// The report list of the program's files, sortable by any column.
class PlcFileListCtrl;

// About: the program's identity.
class AboutPage : public QWidget {
public:
    explicit AboutPage(QWidget* parent = nullptr);
    HyperLinkLabel* Link() const { return m_link; }

private:
    HyperLinkLabel* m_link = nullptr;
};

// File Revisions: the program's files with their versions.
class AboutFileRevisionsPage : public QWidget {
public:
    explicit AboutFileRevisionsPage(QWidget* parent = nullptr);
    QTableWidget* List() const { return m_list; }
    // Fills the list with these rows (numbered from 1).
    void Fill(const std::vector<FileRevisionRow>& rows);
    // A click on a column heading: flips the direction and sorts by that column.
    void SortByColumn(int column);
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the direction of the sort.
    bool Ascending() const { return m_bAscending; }
#endif
    // Writes the list to `path` as comma-separated text; false when the file cannot be
    // written.
    bool ExportCsv(const std::string& path) const;

private:
    QTableWidget* m_list = nullptr;
    bool m_bAscending = true;
    int m_nSortColumn = 0;
};

// License: the licence agreement read from "license.rtf" beside the program.
class AboutLicensePage : public QWidget {
public:
    explicit AboutLicensePage(QWidget* parent = nullptr);
    QTextEdit* Text() const { return m_text; }
    // Reads the licence file into the page; an unreadable file leaves the page empty.
    void LoadLicense(const std::string& path);

private:
    QTextEdit* m_text = nullptr;
};

// The modal, resizable "About" sheet: About, File Revisions and License pages; the export
// button is shown while the File Revisions page is active.
class AboutSheet : public QDialog {
public:
    explicit AboutSheet(QWidget* parent = nullptr);

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the save-file dialog of the export; returns the chosen path or "".
    using FileChooser = std::function<QString(QWidget* parent)>;
    static void SetExportFileChooser(FileChooser chooser);
#endif
    void OnExport();

private:
    AboutPage* m_about = nullptr;
    AboutFileRevisionsPage* m_files = nullptr;
    AboutLicensePage* m_license = nullptr;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_export = nullptr;
};
