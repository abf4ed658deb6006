// Imports one workbook or comma-delimited file (by its extension, .csv) through Import Messages
// or Import Tags as the menu runs them, every dialog answered, and prints what the user is
// told: the boxes and the log viewer's size and first lines. Run it under /usr/bin/time -v to
// read the time and memory one file costs (import_bounds.py runs the large cases):
//     import_probe messages|tags FILE.xlsx|FILE.csv
#include "ExchangeFileDialog.h"
#include "LongJobDialog.h"
#include "LumicadeApp.h"
#include "MessageBox.h"
#include "MessageExchange.h"
#include "TagDatabase.h"
#include "TagExchangeCommands.h"
#include "TagLogDialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // On a display the import's windows show over a window of their own.
    const bool shown = std::getenv("DISPLAY") != nullptr;
    if (!shown)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(900, 600);
    if (shown)
        window.show();
    if (argc != 3 || (std::string(argv[1]) != "messages" && std::string(argv[1]) != "tags")) {
        std::fprintf(stderr, "usage: import_probe messages|tags FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const bool workbook = !path.endsWith(".csv", Qt::CaseInsensitive);
    SetExchangeFileHook([path](const EXCHANGE_FILE_REQUEST&) { return path; });
    SetPrompter([](const PromptRequest& r) {
        std::printf("box: %s\n", r.text.c_str());
        return DefaultButtonFor(r.type);
    });
    // Every modal dialog the import opens is accepted; the log viewer's text is told.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The long-job window runs the tag import itself; every other dialog is answered.
        if (!dialog || dialog->property("answered").toBool() ||
            dialog->objectName() == "LongJobDialog")
            return;
        dialog->setProperty("answered", true);
        if (auto* log = qobject_cast<TagLogDialog*>(dialog)) {
            const std::string& text = log->m_strLog;
            size_t lines = 0;
            for (char c : text)
                lines += c == '\n';
            std::printf("log: %zu characters, %zu lines\n%s\n", text.size(), lines,
                        text.substr(0, 600).c_str());
            const size_t last = text.rfind('\n', text.size() > 2 ? text.size() - 3 : 0);
            if (last != std::string::npos && last > 600)
                std::printf("...\n%s\n", text.substr(last + 1).c_str());
        }
        QTimer::singleShot(0, dialog, &QDialog::accept);
    });
    answer.start(5);
    if (std::string(argv[1]) == "messages") {
        MessageExchange util(theApp.Project());
        util.ImportMessages(workbook, shown ? &window : nullptr, 0, [] { return true; });
        std::printf("messages taken: %d\n", theApp.CopiedList(0).GetCount());
    } else {
        RunTagExchangeJob(workbook ? PROGRESS_JOB_IMPORT_TAGS_EXCEL : PROGRESS_JOB_IMPORT_TAGS_CSV,
                          ProjectTags());
        std::printf("tags taken: %zu\n", ProjectTags().size());
    }
    return 0;
}
