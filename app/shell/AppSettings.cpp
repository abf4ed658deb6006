// The settings of the current user: project folder, link, window placement, list columns.
#include "LumicadeApp.h"

#include "AppServices.h"
#include "ChangedSettings.h"
#include "Codepage.h"
#include "SettingsKeys.h"
#include "ShellServices.h"
#include "ShellStrings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

using namespace SettingsKeys;

namespace {

QString Str(const std::string& s) {
    return QString::fromStdString(s);
}

int* PlacementField(WINDOWPLACEMENT& p, int i) {
    int* fields[11] = {&p.length,    &p.flags,       &p.showCmd,     &p.minX,
                       &p.minY,      &p.maxX,        &p.maxY,        &p.normalLeft,
                       &p.normalTop, &p.normalRight, &p.normalBottom};
    return fields[i];
}

// The window's placement as the settings keep it (show state 3 maximized, 1 normal).
WINDOWPLACEMENT PlacementOf(const QWidget* window) {
    WINDOWPLACEMENT p;
    p.length = 44;
    p.showCmd = window->isMaximized() ? 3 : (window->isMinimized() ? 2 : 1);
    p.maxX = p.maxY = -1;
    p.minX = p.minY = -1;
    const QRect r =
        window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    p.normalLeft = r.left();
    p.normalTop = r.top();
    p.normalRight = r.right() + 1;
    p.normalBottom = r.bottom() + 1;
    return p;
}

} // namespace

std::unique_ptr<QSettings> LumicadeApp::OpenSettings() const {
    QString path = Str(m_settingsFile);
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
               m_pProductVariant->registryCompany + "/" + m_pProductVariant->productName + ".conf";
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void LumicadeApp::LoadSettings() {
    auto settings = OpenSettings();
    QSettings& s = *settings;
    const std::string cmdLineFolder = g_strCmdLineProject.empty() ? "" : g_strProjectFolder;

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString defaultFolder =
        QStringLiteral("%1/%2/%3")
            .arg(documents, m_pProductVariant->registryCompany, m_pProductVariant->productName);

    const QString stored = s.value(kProjectFolder).toString();
    if (stored.isEmpty()) {
        QString folder = defaultFolder;
        if (!QDir(folder).exists())
            QDir().mkpath(folder);
        if (!QDir(folder).exists())
            folder = PathToQString(g_strProgramFolder);
        if (!folder.endsWith('/'))
            folder += '/';
        g_strProjectFolder = PathFromQString(folder);
        s.setValue(kProjectFolder, folder);
        m_bFirstRun = 1;
    } else {
        g_strProjectFolder = PathFromQString(stored);
        s.beginGroup(kWindowPlacement);
        for (int i = 0; i < 11; ++i)
            *PlacementField(m_WindowPlacement, i) = s.value(kPlacementNames[i], 0).toInt();
        s.endGroup();
        s.beginGroup(kListControl);
        for (int i = 0; i < kMessageColumns; ++i)
            m_nMsgColWidth[i] = s.value(QString(kMsgColFormat).arg(i), 0).toInt();
        for (int i = 0; i < kPowerUpColumns; ++i)
            m_nPowerUpColWidth[i] = s.value(QString(kPowerUpColFormat).arg(i), 0).toInt();
        s.endGroup();
        m_bFirstRun = 0;
    }
    if (!cmdLineFolder.empty())
        g_strProjectFolder = cmdLineFolder;
    g_byDeviceType = static_cast<uint8_t>(m_pProductVariant->deviceType);

    s.beginGroup(kCommunication);
    bool ok = false;
    const int mode = s.value(kComMode, 0).toInt(&ok);
    m_linkSettings.mode = ok && mode >= 0 && mode <= 6 ? mode : 0;

    const std::string port = PathFromQString(s.value(kComPort).toString().trimmed());
    if (!port.empty()) {
        // A stored port that is still there stays chosen, whether the enumeration lists it or
        // not (a by-id name, a pseudo-terminal). One that is gone gives way to the first
        // listed port; the user who chose a device is told which one went.
        const std::vector<std::string> ports = ListComPortNames(m_linkSettings.comPort);
        if (ComPortExists(port, ports)) {
            m_linkSettings.comPort = port;
        } else {
            m_linkSettings.comPort = ports.empty() ? std::string() : ports.front();
            if (port.front() == '/') {
                if (ports.empty())
                    ErrorMessageBox(IDS_STORED_PORT_GONE_NONE, MB_ICONWARNING, PathToText(port));
                else
                    ErrorMessageBox(IDS_STORED_PORT_GONE, MB_ICONWARNING, PathToText(port),
                                    PathToText(m_linkSettings.comPort));
            }
        }
    } else {
        s.setValue(kComPort, PathToQString(m_linkSettings.comPort));
    }

    const QString groupUnit = s.value(kGroupAndUnit).toString().trimmed();
    if (groupUnit.isEmpty())
        s.setValue(kGroupAndUnit, QString::number(m_linkSettings.groupAndUnit));
    else
        m_linkSettings.groupAndUnit = static_cast<uint16_t>(groupUnit.toUInt());
    s.endGroup();
    if (m_linkSettings.mode == COMM_MODE_ETHERNET_CARD)
        m_linkSettings.ethernetCardLink = 1;

    s.beginGroup(kModem);
    MODEM_OPTIONS& modem = m_linkSettings.modem;
    modem.country = s.value(kCountryName, "").toString().toStdString();
    modem.areaCode = s.value(kAreaCode, "").toString().toStdString();
    modem.phoneNumber = s.value(kPhoneNumber, "").toString().toStdString();
    modem.displayableNumber = s.value(kDisplayableNumber, "").toString().toStdString();
    modem.dialableNumber =
        s.value(kDialableNumber, Str(modem.dialableNumber)).toString().toStdString();
    // The link names the modem by its serial device; -1 means none chosen.
    const QString deviceId = s.value(kDeviceId, "-1").toString().trimmed();
    modem.deviceId = deviceId == "-1" ? std::string() : deviceId.toStdString();
    modem.useCountryAndArea = s.value(kUseCountryAndAreaCode, 1).toInt() != 0;
    modem.initCommand = s.value(kModemInit, "ZOOM").toString().toStdString();
    s.endGroup();

    s.beginGroup(kEthernet);
    bool allZero = true;
    for (int i = 0; i < 4; ++i) {
        m_linkSettings.marqueeIp[i] =
            static_cast<uint8_t>(s.value(QString(kIpByteFormat).arg(i), 0).toInt());
        allZero = allZero && m_linkSettings.marqueeIp[i] == 0;
    }
    if (allZero) {
        const uint8_t def[4] = {192, 168, 0, 1};
        std::copy(def, def + 4, m_linkSettings.marqueeIp);
    }
    m_linkSettings.marqueePort = s.value(kPortNumber, 10001).toUInt();
    s.endGroup();
}

void LumicadeApp::SaveSettings() {
    auto settings = OpenSettings();
    ChangedSettings s(*settings);
    s.setValue(kDeviceType, int(g_byDeviceType));
    s.setValue(kVersion, Str(GetProductVersion()));
    s.setValue(kProjectFolder, PathToQString(g_strProjectFolder));

    if (m_pMainWindow)
        m_WindowPlacement = PlacementOf(m_pMainWindow);
    s.beginGroup(kWindowPlacement);
    for (int i = 0; i < 11; ++i)
        s.setValue(kPlacementNames[i], *PlacementField(m_WindowPlacement, i));
    s.endGroup();
    s.beginGroup(kListControl);
    for (int i = 0; i < kMessageColumns; ++i)
        s.setValue(QString(kMsgColFormat).arg(i), m_nMsgColWidth[i]);
    for (int i = 0; i < kPowerUpColumns; ++i)
        s.setValue(QString(kPowerUpColFormat).arg(i), m_nPowerUpColWidth[i]);
    s.endGroup();

    s.beginGroup(kCommunication);
    s.setValue(kComPort, PathToQString(m_linkSettings.comPort));
    s.setValue(kGroupAndUnit, QString::number(m_linkSettings.groupAndUnit));
    s.setValue(kComMode, m_linkSettings.mode);
    s.endGroup();

    const MODEM_OPTIONS& modem = m_linkSettings.modem;
    s.beginGroup(kModem);
    s.setValue(kCountryName, Str(modem.country));
    s.setValue(kAreaCode, Str(modem.areaCode));
    s.setValue(kPhoneNumber, Str(modem.phoneNumber));
    s.setValue(kDisplayableNumber, Str(modem.displayableNumber));
    s.setValue(kDialableNumber, Str(modem.dialableNumber));
    s.setValue(kDeviceId, modem.deviceId.empty() ? QStringLiteral("-1") : Str(modem.deviceId));
    s.setValue(kUseCountryAndAreaCode, modem.useCountryAndArea ? 1 : 0);
    s.setValue(kModemInit, Str(modem.initCommand));
    s.endGroup();

    s.beginGroup(kEthernet);
    for (int i = 0; i < 4; ++i)
        s.setValue(QString(kIpByteFormat).arg(i), int(m_linkSettings.marqueeIp[i]));
    s.setValue(kPortNumber, m_linkSettings.marqueePort);
    s.endGroup();
    settings->sync();
}
