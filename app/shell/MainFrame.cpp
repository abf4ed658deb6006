#include "MainFrame.h"

#include "GlowrailApp.h"
#include "StandInStartDialog.h"

#include <QTimer>

CMainFrame::CMainFrame() {
    resize(1024, 700);
}

CMainFrame* CreateMainFrame() {
    auto* frame = new CMainFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    theApp.SetMainWindow(frame, nullptr);
    theApp.SetStartDialogRunner(&RunStandInStartDialog);
    QTimer::singleShot(0, frame, [] { theApp.OnSplashClosed(); });
    return frame;
}

CMainFrame* CGlowrailApp::MainFrame() const {
    return qobject_cast<CMainFrame*>(m_pMainWindow);
}
