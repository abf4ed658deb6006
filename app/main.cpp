#include "AppGlobals.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "GlowrailApp.h"
#include "PlcDetailsList.h"
#include "PlcDllRegistry.h"
#include "PlcTagServices.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(theApp.m_pProductVariant->productName);
    QApplication::setOrganizationName(theApp.m_pProductVariant->registryCompany);
    QApplication::setApplicationVersion(QString::fromStdString(GetProductVersion()));
    SetQuitRequestHandler([](int code) { QCoreApplication::exit(code); });

    // The program folder and the folders beside it; then the plug-in scan starts.
    g_byDeviceType = static_cast<uint8_t>(theApp.m_pProductVariant->deviceType);
    g_strProgramFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    g_strPlcDllFolder = g_strProgramFolder + "PLC_DLLs/";
    g_strPlcDriverFolder = g_strProgramFolder + "PLC_Drivers/";
    g_strFirmwareFolder = g_strProgramFolder + "Firmware/";
    g_strTempFolder = PrivateTempFolder();
    g_PlcDllRegistry.StartScanThread();

    // The selected-PLC set of the project, and the tag model's way to the plug-ins.
    CPlcDetailsList selectedPlcs;
    SetAppPlcSet(&selectedPlcs);
    InstallPlcTagServices();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("%1 %2").arg(QApplication::applicationName(),
                                                      QApplication::applicationVersion()));
    window.resize(1024, 700);
    window.show();
    const int rc = app.exec();

    RemovePlcTagServices();
    SetAppPlcSet(nullptr);
    return rc;
}
