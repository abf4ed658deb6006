#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QPlainTextEdit;

// "Errors Log View": shows the report of a long operation, read-only, and saves it as a
// text file.
class TagLogDialog : public QDialog {
    Q_OBJECT
public:
    explicit TagLogDialog(const std::string& log, QWidget* parent = nullptr);

    // Writes the log to `path` with every line ending as CR LF, replacing the file whole;
    // false when it cannot be written (the old file then stays as it was).
    bool SaveTo(const std::string& path) const;

    std::string m_strLog;

protected:
    // Asks for the file to save to; empty when the user cancels.
    virtual QString AskFileName();

private:
    void OnSave();

    QPlainTextEdit* m_edit = nullptr;
};

// The log text with each line end (CR LF, LF or CR) written as one CR LF.
std::string LogTextWithCrLf(const std::string& log);
