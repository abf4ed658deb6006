#pragma once

#include <QString>

#include <functional>

class QWidget;

// What an exchange job asks of the file dialog.
struct EXCHANGE_FILE_REQUEST {
    bool save = false;     // a save dialog (with the overwrite prompt), else an open dialog
    QString title;
    QString defaultSuffix; // "csv", "xls", "xlsx", "txt"
    QString fileName;      // the name first shown ("*.csv")
    QString filter;        // one file type: "Description (*.csv)"
    QString folder;        // where the dialog opens; the project's folder when left empty
};

// Runs the file dialog of an exchange job; the chosen path, or an empty text on Cancel. The
// dialog opens in the request's folder, filled in with the project's folder when empty.
QString AskExchangeFileName(QWidget* parent, const EXCHANGE_FILE_REQUEST& request);

// While set (only a test sets it), answers every request instead of the dialog.
using ExchangeFileHook = std::function<QString(const EXCHANGE_FILE_REQUEST&)>;

#ifdef LUMICADE_TEST_SEAMS
// Test seam: sets the hook.
void SetExchangeFileHook(ExchangeFileHook hook);

// Test seam: sets the hook for its lifetime and puts the previous one back.
class ScopedExchangeFileHook {
public:
    explicit ScopedExchangeFileHook(ExchangeFileHook hook);
    ~ScopedExchangeFileHook();
    ScopedExchangeFileHook(const ScopedExchangeFileHook&) = delete;
    ScopedExchangeFileHook& operator=(const ScopedExchangeFileHook&) = delete;

private:
    ExchangeFileHook m_previous;
};
#endif
