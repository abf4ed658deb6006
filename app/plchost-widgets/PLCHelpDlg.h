#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "PLC Help": the modeless window beside the editor that shows the summary text of PLC 1's
// plug-in in a fixed-pitch font. It deletes itself when closed; g_bPlcHelpShown is set while
// it exists.
class PLCHelpDlg : public QDialog {
    Q_OBJECT
public:
    explicit PLCHelpDlg(QWidget* parent = nullptr);
    ~PLCHelpDlg() override;

    // Refills the text from PLC 1's plug-in (empty without its export; unchanged when no
    // PLC is selected).
    void ShowPlcText();

private:
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_close = nullptr;
};

// The one PLC Help window of the program.
PLCHelpDlg* PlcHelpWindow();
// Creates and shows it (when not shown yet) over `parent`.
PLCHelpDlg* ShowPlcHelpWindow(QWidget* parent);
// Destroys it when shown and clears g_bPlcHelpShown.
void ClosePlcHelpWindow();
// Edit > Show PLC Help: shows the window, or closes it when it is shown.
void TogglePlcHelpWindow(QWidget* parent);
