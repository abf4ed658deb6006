#pragma once

#include <QMainWindow>

// The main window of the editor.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
};

// Creates the main frame and registers it with the application object.
CMainFrame* CreateMainFrame();
