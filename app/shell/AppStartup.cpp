// Start-up of the program: the steps up to the message loop, and the hand-over from the
// splash window to the start dialog.
#include "LumicadeApp.h"

#include "AppServices.h"
#include "Codepage.h"
#include "FileUtil.h"
#include "Ledger.h"
#include "MainFrame.h"
#include "PluginRegistry.h"
#include "ReadableStyle.h"
#include "PlcTagServices.h"
#include "ShellStrings.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>
#include <new>

bool LumicadeApp::ParseCommandLineProject(const std::string& file) {
    const QFileInfo info(PathToQString(file));
    const QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (extension.compare(".lcm", Qt::CaseInsensitive) != 0 &&
        extension.compare(".grq", Qt::CaseInsensitive) != 0) {
        ErrorMessageBox(IDS_NOT_VALID_PROJECT_FILE, MB_ICONERROR, ".lcm");
        return false;
    }
    g_strProjectFolder = PathFromQString(info.absolutePath()) + "/";
    g_strCmdLineProject = PathFromQString(name);
    return true;
}

bool LumicadeApp::InitInstance(const std::vector<std::string>& args) {
    // Steps of another platform (OLE, sockets, control containment) need nothing here.
    QApplication::setApplicationName(m_pProductVariant->productName);
    QApplication::setOrganizationName(m_pProductVariant->registryCompany);
    QApplication::setApplicationVersion(QString::fromStdString(GetProductVersion()));
    SetQuitRequestHandler([](int code) { QCoreApplication::exit(code); });
    // The program's icon for every window (the About sheet and the start dialog show it too);
    // the desktop file of an installed program has the same name.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumicade.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumicade"));
    // Check boxes and radio buttons that a dark palette would hide are drawn so that they show.
    UseReadableIndicators();

    if (!args.empty() && !args.front().empty() && !ParseCommandLineProject(args.front()))
        return false;

    g_strProgramFolder = PathFromQString(QCoreApplication::applicationDirPath()) + "/";
    g_strPlcDllFolder = g_strProgramFolder + "PLC_DLLs/";
    g_strPlcDriverFolder = g_strProgramFolder + "PLC_Drivers/";
    g_strFirmwareFolder = g_strProgramFolder + "Firmware/";

    LoadSettings();

    g_strTempFolder = PrivateTempFolder();
    if (g_strTempFolder.empty())
        g_strTempFolder = g_strProjectFolder;

    g_PluginRegistry.StartScanThread();
    InstallPlcTagServices();

    // The main frame shows the splash window while it is created.
    MainFrame* frame = CreateMainFrame();
    if (!frame)
        return false;
    if (m_bFirstRun || m_WindowPlacement.normalRight <= m_WindowPlacement.normalLeft) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            frame->move(screen->availableGeometry().center() - frame->rect().center());
        frame->showMaximized();
    } else {
        frame->setGeometry(m_WindowPlacement.normalLeft, m_WindowPlacement.normalTop,
                           m_WindowPlacement.normalRight - m_WindowPlacement.normalLeft,
                           m_WindowPlacement.normalBottom - m_WindowPlacement.normalTop);
        if (m_WindowPlacement.showCmd == 3)
            frame->showMaximized();
        else
            frame->show();
    }
    Ledger::SetProgramLoader(4);
    return true;
}

void LumicadeApp::ExitInstance() {
    RemovePlcTagServices();
}

bool LumicadeApp::OnSplashClosed() {
    UpdateWindowTitle();
    if (m_pMainWindow) {
        m_pMainWindow->update();
        m_pMainWindow->show();
    }
    bool ok = false;
    try {
        ok = RunStartDialog();
    } catch (const std::bad_alloc&) {
        TellOutOfMemory();
    }
    if (ok)
        UpdateWindowTitle();
    return ok;
}

void LumicadeApp::OnFileExit() {
    if (CanExit())
        QCoreApplication::exit(0);
}
