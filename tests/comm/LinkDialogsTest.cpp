// The link selection panel, the WiFi access-point check and the link configuration dialogs.
#include "AppGlobals.h"
#include "CommSelectionDlg.h"
#include "DialogKit.h"
#include "ElidedComboBox.h"
#include "FirmwareUpgradeDlg.h"
#include "LinkConfigDlgs.h"
#include "LinkSettings.h"
#include "ScriptedPrompter.h"
#include "SerialComm.h"
#include "ShellServices.h"
#include "TestSupport.h"
#include "UploadProgressDlg.h"
#include "WifiCheck.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDataStream>
#include <QPainter>
#include <QPicture>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <utility>
#include <memory>
#include <thread>

namespace {

// The link settings of the test, which it hands to the dialogs it makes; the device type is
// restored.
class LinkDialogs : public ::testing::Test {
protected:
    LinkDialogs() : m_type(g_byDeviceType) {}
    ~LinkDialogs() override
    {
        g_byDeviceType = m_type;
        SerialComm::m_bResetLantronixServer = false;
    }

    LinkSettings linkSettings;
    ScriptedPrompter prompter;

private:
    uint8_t m_type;
};

// Runs a modal dialog, does `what` inside it, and closes it if it is still open.
template <typename Dlg>
void RunModal(Dlg& dlg, const std::function<void()>& what)
{
    QTimer::singleShot(0, &dlg, [&] {
        what();
        if (dlg.isVisible())
            dlg.done(QDialog::Rejected);
    });
    dlg.exec();
}

} // namespace

TEST_F(LinkDialogs, PanelSelectsTheStoredLinkOfTheNewerModels) {
    g_byDeviceType = 209;
    struct Case {
        int stored;
        int mode;
        const char* radio;
        std::string caption;  // "" for the serial link: the port box shows instead
    };
    linkSettings.marqueeIp[0] = 10, linkSettings.marqueeIp[1] = 0,
    linkSettings.marqueeIp[2] = 0, linkSettings.marqueeIp[3] = 9;
    linkSettings.marqueePort = 2101;
    const Case cases[] = {
        {COMM_MODE_ETHERNET_CARD, COMM_MODE_SERIAL, "IDC_RADIO_SERIAL", ""},
        {COMM_MODE_LANTRONIX, COMM_MODE_SERIAL, "IDC_RADIO_SERIAL", ""},
        {COMM_MODE_LOCALHOST, COMM_MODE_LOCALHOST, "IDC_RADIO_LOCALHOST",
         "Local Host IP\n[127.0.0.1/10001]"},
        {COMM_MODE_ETHERNET, COMM_MODE_ETHERNET, "IDC_RADIO_ETHERNET",
         "Specify IP/Port...\n[10.0.0.9/2101]"},
        {COMM_MODE_MODEM, COMM_MODE_MODEM, "IDC_RADIO_MODEM", "Configure Modem..."},
    };
    for (const Case& c : cases) {
        linkSettings.mode = c.stored;
        CommSelectionDlg panel(linkSettings, nullptr, PROJECT_MODE_OFFLINE);
        EXPECT_EQ(linkSettings.mode, c.mode) << c.stored;
        EXPECT_TRUE(Child<QRadioButton>(&panel, c.radio)->isChecked()) << c.stored;
        EXPECT_EQ(panel.m_linkButton->text().toStdString(), c.caption) << c.stored;
        EXPECT_EQ(panel.m_linkButton->isVisibleTo(&panel), !c.caption.empty()) << c.stored;
        EXPECT_EQ(panel.m_comPort->isVisibleTo(&panel), c.caption.empty()) << c.stored;
        EXPECT_FALSE(panel.m_configuration->isVisibleTo(&panel));
        EXPECT_EQ(g_pCommSelectionPanel, &panel);
    }
    EXPECT_EQ(g_pCommSelectionPanel, nullptr);

    // The older models choose their link in "Configure": the stored mode is left alone.
    g_byDeviceType = 14;
    linkSettings.mode = COMM_MODE_LANTRONIX;
    CommSelectionDlg panel(linkSettings, nullptr, PROJECT_MODE_OFFLINE);
    EXPECT_EQ(linkSettings.mode, COMM_MODE_LANTRONIX);
    EXPECT_TRUE(panel.m_configuration->isVisibleTo(&panel));
    EXPECT_FALSE(panel.m_radioSerial->isVisibleTo(&panel));
}

TEST_F(LinkDialogs, PanelRadiosAndTypedPortsSetTheLinkAtOnce) {
    g_byDeviceType = 209;
    linkSettings.mode = COMM_MODE_SERIAL;
    CommSelectionDlg panel(linkSettings, nullptr, PROJECT_MODE_OFFLINE);
    panel.show();
    panel.m_radioEthernet->click();
    EXPECT_EQ(linkSettings.mode, COMM_MODE_ETHERNET);
    EXPECT_FALSE(panel.m_radioSerial->isChecked());
    panel.m_radioSerial->click();
    EXPECT_EQ(linkSettings.mode, COMM_MODE_SERIAL);
    EXPECT_FALSE(panel.m_radioEthernet->isChecked());

    // A device path the enumeration does not list (a pseudo-terminal) is typed in.
    char path[] = "/tmp/lumicade-panel-pty-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    panel.m_comPort->lineEdit()->setText(path);
    emit panel.m_comPort->lineEdit()->editingFinished();
    EXPECT_EQ(linkSettings.comPort, path);
    // Filled again (as when a port arrives), the box keeps the typed device.
    RefreshComPortList(linkSettings);
    EXPECT_GE(panel.m_comPort->findText(path), 0);
    EXPECT_EQ(panel.m_comPort->currentText().toStdString(), path);
    unlink(path);
    EXPECT_TRUE(prompter.Texts().empty());
}

// Escape closes each window that holds the link panel wherever its focus is: on a radio, the
// port box or the link button (where "Specify IP/Port..." leaves the focus when its dialog
// closes), as on the window's own buttons.
TEST_F(LinkDialogs, EscapeClosesEachWindowOfThePanelFromEveryControl) {
    g_byDeviceType = 209;
    struct Host {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
    };
    const Host hosts[] = {
        {"Write Program To Marquee",
         [this] { return std::make_unique<UploadProgressDlg>(linkSettings, nullptr, 0); }},
        {"Select COM Port/ Ethernet",
         [this] { return std::make_unique<SelectLinkDialog>(linkSettings, nullptr, 0); }},
        {"Upgrade Firmware",
         [this] { return std::make_unique<FirmwareUpgradeDialog>(linkSettings, nullptr, 0); }},
    };
    for (const Host& host : hosts) {
        for (const int mode : {COMM_MODE_SERIAL, COMM_MODE_ETHERNET}) {
            SCOPED_TRACE(std::string(host.name) +
                         (mode == COMM_MODE_SERIAL ? ", serial" : ", Ethernet"));
            linkSettings.mode = mode;
            // The names of the controls that show and take the focus, then each in a window
            // of its own.
            QStringList names;
            {
                std::unique_ptr<QDialog> window = host.open();
                window->show();
                for (QWidget* w : window->findChildren<QWidget*>())
                    if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
                        !w->focusProxy() && !w->objectName().isEmpty())
                        names << w->objectName();
            }
            EXPECT_TRUE(
                names.contains(mode == COMM_MODE_SERIAL ? "IDC_COM_PORT" : "IDC_LINK_BUTTON"));
            for (const QString& name : names) {
                SCOPED_TRACE(name.toStdString());
                std::unique_ptr<QDialog> window = host.open();
                window->show();
                QApplication::setActiveWindow(window.get());
                auto* control = window->findChild<QWidget*>(name);
                control->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), control);
                QTest::keyClick(control, Qt::Key_Escape);
                EXPECT_FALSE(window->isVisible());
                EXPECT_EQ(window->result(), QDialog::Rejected);
            }
        }
    }
    EXPECT_TRUE(prompter.Texts().empty());
}

// With two or more ports the port box is greyed only while the program works ON-LINE (its link
// is in use then): every host hands the panel the program's working mode.
TEST_F(LinkDialogs, PortBoxOfTwoPortsIsGreyedOnlyOnLine) {
    g_byDeviceType = 209;
    linkSettings.mode = COMM_MODE_SERIAL;
    linkSettings.comPort = "/dev/ttyUSB3";
    SetSerialPortEnumerationForTests(
        [] { return std::vector<std::string>{"/dev/ttyS7", "/dev/ttyUSB3"}; });
    struct SystemPorts {
        ~SystemPorts() { SetSerialPortEnumerationForTests({}); }
    } systemPortsAfterwards;
    struct Host {
        const char* name;
        std::function<std::unique_ptr<QWidget>(int mode)> open;
    };
    const Host hosts[] = {
        {"the panel alone",
         [this](int mode) {
             return std::make_unique<CommSelectionDlg>(linkSettings, nullptr, mode);
         }},
        {"Write Program To Marquee",
         [this](int mode) {
             return std::make_unique<UploadProgressDlg>(linkSettings, nullptr, mode);
         }},
        {"Select COM Port/ Ethernet",
         [this](int mode) {
             return std::make_unique<SelectLinkDialog>(linkSettings, nullptr, mode);
         }},
        {"Upgrade Firmware",
         [this](int mode) {
             return std::make_unique<FirmwareUpgradeDialog>(linkSettings, nullptr, mode);
         }},
    };
    for (const Host& host : hosts)
        for (int mode : {PROJECT_MODE_OFFLINE, PROJECT_MODE_ONLINE, PROJECT_MODE_NONE}) {
            SCOPED_TRACE(std::string(host.name) + ", working mode " + std::to_string(mode));
            std::unique_ptr<QWidget> window = host.open(mode);
            auto* box = Child<QComboBox>(window.get(), "IDC_COM_PORT");
            EXPECT_GE(box->count(), 2);
            EXPECT_EQ(box->currentText().toStdString(), "/dev/ttyUSB3");
            EXPECT_EQ(box->isEnabled(), mode != PROJECT_MODE_ONLINE);
        }
}

namespace {

// Whether painting `widget` draws `text` (as one piece of text), as its recorded painting
// holds it.
bool Paints(QWidget* widget, const QString& text) {
    QPicture picture;
    QPainter painter(&picture);
    widget->render(&painter);
    painter.end();
    QByteArray serialized;
    QDataStream stream(&serialized, QIODevice::WriteOnly);
    stream << text;
    const QByteArray recorded(picture.data(), int(picture.size()));
    return recorded.contains(serialized.mid(4)); // the characters, without their count
}

} // namespace

// Two USB serial adapters listed by their stable names never widen a dialog that lists the
// ports: the port box keeps its width, shows a long name shortened in the middle, and the
// whole name in its open list and its tooltip.
TEST_F(LinkDialogs, LongPortNamesKeepEveryDialogsWidth) {
    const std::vector<std::string> shortNames{"/dev/ttyS0", "/dev/ttyUSB0"};
    const std::vector<std::string> longNames{
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
        "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0"};
    struct SystemPorts {
        ~SystemPorts() { SetSerialPortEnumerationForTests({}); }
    } systemPortsAfterwards;
    struct Host {
        const char* name;
        uint8_t deviceType;
        const char* box;
        std::function<std::unique_ptr<QWidget>()> open;
    };
    const Host hosts[] = {
        {"Write Program To Marquee", 209, "IDC_COM_PORT",
         [this] { return std::make_unique<UploadProgressDlg>(linkSettings, nullptr, 0); }},
        {"Select COM Port/ Ethernet", 209, "IDC_COM_PORT",
         [this] { return std::make_unique<SelectLinkDialog>(linkSettings, nullptr, 0); }},
        {"Upgrade Firmware", 209, "IDC_COM_PORT",
         [this] { return std::make_unique<FirmwareUpgradeDialog>(linkSettings, nullptr, 0); }},
        {"Configure", 15, "IDC_PORT",
         [this] { return std::make_unique<ConfigDlg>(linkSettings, nullptr); }},
    };
    for (const Host& host : hosts) {
        SCOPED_TRACE(host.name);
        g_byDeviceType = host.deviceType;
        linkSettings.mode = COMM_MODE_SERIAL;
        int width[2] = {0, 0};
        for (int withLong : {0, 1}) {
            const std::vector<std::string> names = withLong ? longNames : shortNames;
            SetSerialPortEnumerationForTests([names] { return names; });
            linkSettings.comPort = names.front();
            std::unique_ptr<QWidget> window = host.open();
            window->show();
            QApplication::processEvents();
            width[withLong] = window->sizeHint().width();
            if (!withLong)
                continue;
            auto* box = Child<QComboBox>(window.get(), host.box);
            ASSERT_EQ(box->currentText().toStdString(), longNames.front());
            auto* elided = dynamic_cast<ElidedComboBox*>(box);
            ASSERT_NE(elided, nullptr) << "a box that keeps its width";
            // Each long name shows shortened to what tells it from the other: the two show
            // apart, and what is painted is that text, never the whole name.
            QStringList shownNames;
            // With the focus too, until the user edits the name.
            for (const bool focus : {false, true})
                for (const std::string& name : longNames) {
                    SCOPED_TRACE(focus ? "with the focus" : "without the focus");
                    box->setCurrentIndex(box->findText(QString::fromStdString(name)));
                    if (focus) {
                        QApplication::setActiveWindow(window.get());
                        box->setFocus();
                        ASSERT_TRUE(box->hasFocus());
                    } else {
                        box->clearFocus();
                    }
                    const QString shown = elided->ShownText();
                    if (!focus)
                        shownNames << shown;
                    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
                    EXPECT_FALSE(shown.startsWith("/dev/serial")) << shown.toStdString();
                    EXPECT_TRUE(Paints(box, shown)) << shown.toStdString();
                    EXPECT_FALSE(Paints(box, QString::fromStdString(name)));
                }
            if (box->isEditable()) {
                // Edited, the name shows itself, scrolled to the cursor.
                QTest::keyClick(box->lineEdit(), Qt::Key_End);
                EXPECT_EQ(elided->ShownText().toStdString(), longNames.back());
            }
            box->clearFocus();
            EXPECT_NE(shownNames[0], shownNames[1]);
            box->setCurrentIndex(box->findText(QString::fromStdString(longNames.front())));
            EXPECT_EQ(box->toolTip().toStdString(), longNames.front());
            for (const std::string& name : longNames) {
                const int at = box->findText(QString::fromStdString(name));
                ASSERT_GE(at, 0) << name;
                EXPECT_EQ(box->itemData(at, Qt::ToolTipRole).toString().toStdString(), name);
            }
            box->showPopup();
            const QFontMetrics metrics = box->view()->fontMetrics();
            EXPECT_GE(box->view()->width(),
                      metrics.horizontalAdvance(QString::fromStdString(longNames.back())))
                << "the open list shows the names whole";
            box->hidePopup();
            window->hide();
        }
        EXPECT_EQ(width[1], width[0]) << "the long names widened the dialog";
    }
}

TEST_F(LinkDialogs, EachLinkRadioTellsWhatItIsFor) {
    g_byDeviceType = 209;
    QWidget host;
    auto* panel = new CommSelectionDlg(linkSettings, &host, PROJECT_MODE_ONLINE);
    host.show();
    const std::pair<const char*, const char*> cases[] = {
        {"IDC_RADIO_SERIAL", "Select this to communicate with marquee using serial port "
                             "(including USB to serial adapters)"},
        {"IDC_RADIO_LOCALHOST", "Select this to communicate with marquees on this computer"},
        {"IDC_RADIO_ETHERNET", "Select this to communicate with marquees over Ethernet. "
                               "Applicable to marquee with built-in Ethernet."},
        {"IDC_RADIO_LINQET", "Select this to communicate with marquees over Ethernet through "
                             "Linqet or Linqet+ card"},
        {"IDC_RADIO_MODEM", "Select this to communicate with marquees over modem"},
        {"IDC_RADIO_WIFI", "Select this to communicate with marquees over QRL WiFi"},
    };
    for (const auto& [radio, tip] : cases)
        EXPECT_EQ(Child<QRadioButton>(panel, radio)->toolTip().toStdString(), tip) << radio;
    // The tips show also while the embedding window is not the active one.
    EXPECT_TRUE(host.testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST(WifiCheck, ScanTexts) {
    struct Case {
        std::vector<WIFI_NETWORK> networks;
        bool connected;
        std::string text;
    };
    const Case cases[] = {
        {{}, false, "QRL WiFi Access Point not available."},
        // Six characters after all: not one of the maker's.
        {{{"QRL_AP", true}}, false,
         "Connected to SSID : QRL_AP.\nNot an QRL WiFi Access Point.\n\nQRL WiFi Access Point "
         "not available."},
        {{{"QRL_Marquee01", true}}, true, "Connected to QRL WiFi SSID : QRL_Marquee01"},
        {{{"QRL_Marquee01", false}}, false,
         "Not Connected to QRL WiFi Access Point.\n\nAvailable QRL WiFi Access Point: "
         "QRL_Marquee01"},
        {{{"Office", true}, {"QRL_Marquee01", false}, {"QRL_Marquee02", false}}, false,
         "Connected to SSID : Office.\nNot an QRL WiFi Access Point.\n\nAvailable QRL WiFi "
         "Access Points : \n\tQRL_Marquee01\n\tQRL_Marquee02\n"},
        // The name is compared with its case.
        {{{"qrl_Marquee01", true}}, false,
         "Connected to SSID : qrl_Marquee01.\nNot an QRL WiFi Access Point.\n\nQRL WiFi Access "
         "Point not available."},
    };
    for (const Case& c : cases) {
        bool connected = !c.connected;
        EXPECT_EQ(WifiScanText(c.networks, connected), c.text);
        EXPECT_EQ(connected, c.connected);
    }
}

namespace {

// An HTTP stub on a free loopback port that answers one request with `blocks`, one send
// each, a little apart.
class HttpStub {
public:
    explicit HttpStub(std::vector<std::string> blocks) : m_blocks(std::move(blocks))
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 1);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] {
            const int c = accept(m_listen, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[256];
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            m_request.assign(buf, size_t(std::max<ssize_t>(n, 0)));
            for (const std::string& b : m_blocks) {
                send(c, b.data(), b.size(), 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            close(c);
        });
    }
    ~HttpStub()
    {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    unsigned Port() const { return m_port; }
    std::string m_request;

private:
    std::vector<std::string> m_blocks;
    int m_listen = -1;
    unsigned m_port = 0;
    std::thread m_thread;
};

// A computer with a wireless adapter and no scan service; the access point is the stub.
class StubProvider : public IWifiProvider {
public:
    explicit StubProvider(unsigned port) : m_port(port) {}
    bool HasWirelessAdapter() override { return true; }
    bool ScanNetworks(std::vector<WIFI_NETWORK>&) override { return false; }
    std::string QueryAccessPointSsid() override
    {
        return RequestAccessPointSsid("127.0.0.1", m_port);
    }

private:
    unsigned m_port;
};

} // namespace

TEST(WifiCheck, TheAccessPointNamesItselfOverHttp) {
    const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
    struct Case {
        std::vector<std::string> blocks;
        std::string ssid;
    };
    const Case cases[] = {
        {{head + "{ \"ap_ssid\": \"QRL_Marquee01\", \"ch\": 6 }"}, "QRL_Marquee01"},
        {{head, "x", "{ \"ap_ssid\": \"QRL_Marquee01\" }"}, "QRL_Marquee01"},
        // The key split across two receives is not recognised.
        {{head + "{ \"ap_ss", "id\": \"QRL_Marquee01\" }"}, ""},
        {{head, "a", "b", "{ \"ap_ssid\": \"QRL_Late\" }"}, ""},
        {{head + "{ \"ap_ssid\": \"" + std::string(60, 'Q') + "\" }"}, std::string(49, 'Q')},
    };
    for (const Case& c : cases) {
        HttpStub stub(c.blocks);
        EXPECT_EQ(RequestAccessPointSsid("127.0.0.1", stub.Port()), c.ssid);
        EXPECT_EQ(stub.m_request, "GET /wifi/apinfo HTTP/1.1\r\n\r\n");
    }
}

// nmcli's terse list: "ACTIVE:SSID" per line, with ':' and '\\' escaped by a backslash.
TEST(WifiCheck, ReadsNmclisNetworkList) {
    const std::vector<WIFI_NETWORK> networks = ParseNmcliWifiList(
        "yes:QRL_0042AB19\nno:Home\\:Net\nno:\nno\nno:Back\\\\slash\nno:Cut\\");
    ASSERT_EQ(networks.size(), 4u);
    EXPECT_EQ(networks[0].ssid, "QRL_0042AB19");
    EXPECT_TRUE(networks[0].connected);
    EXPECT_EQ(networks[1].ssid, "Home:Net");
    EXPECT_FALSE(networks[1].connected);
    EXPECT_EQ(networks[2].ssid, "Back\\slash");
    EXPECT_EQ(networks[3].ssid, "Cut\\");  // a final backslash escapes nothing
    EXPECT_TRUE(ParseNmcliWifiList("").empty());
}

TEST_F(LinkDialogs, WifiRadioShowsTheCheckAndKeepsTheLink) {
    g_byDeviceType = 209;
    linkSettings.mode = COMM_MODE_SERIAL;
    auto stub = std::make_unique<HttpStub>(
        std::vector<std::string>{"HTTP/1.1 200 OK\r\n\r\n{ \"ap_ssid\": \"QRL_Marquee01\" }"});
    StubProvider provider(stub->Port());
    IWifiProvider* previous = SetWifiProvider(&provider);
    {
        CommSelectionDlg panel(linkSettings, nullptr, PROJECT_MODE_OFFLINE);
        panel.show();
        panel.m_radioWifi->click();
        EXPECT_EQ(linkSettings.mode, COMM_MODE_WIFI);
        EXPECT_EQ(panel.m_bWiFiConnected, 1);
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Last().text, "Connected to QRL WiFi SSID : QRL_Marquee01");
        EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
        // The access point is gone now: the error icon, and the link stays WiFi.
        stub.reset();
        panel.m_linkButton->click();
        EXPECT_EQ(prompter.Last().text, "QRL WiFi Access Point not available.");
        EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
        EXPECT_EQ(linkSettings.mode, COMM_MODE_WIFI);
    }
    SetWifiProvider(previous);
}

TEST_F(LinkDialogs, ConfigureStoresGroupAndUnit) {
    g_byDeviceType = 15;
    linkSettings.mode = COMM_MODE_SERIAL;
    struct Case {
        const char* unit;
        int groupIndex;
        bool accepted;
        uint16_t stored;
    };
    const Case cases[] = {
        {"4095", 14, true, 0xFFFF}, {"1", 0, true, 0x1001}, {"4096", 0, false, 0x2005},
        {"0", 0, false, 0x2005},    {"", 3, false, 0x2005},
    };
    for (const Case& c : cases) {
        linkSettings.groupAndUnit = 0x2005;
        prompter.Clear();
        ConfigDlg dlg(linkSettings);
        int result = -1;
        RunModal(dlg, [&] {
            EXPECT_EQ(dlg.m_unit->text(), "5");
            EXPECT_EQ(dlg.m_group->currentText(), "2");
            dlg.m_unit->setText(c.unit);
            dlg.m_group->setCurrentIndex(c.groupIndex);
            Click(&dlg, "IDOK");
            result = dlg.isVisible() ? -1 : dlg.result();
        });
        EXPECT_EQ(result, c.accepted ? QDialog::Accepted : -1) << c.unit;
        EXPECT_EQ(linkSettings.groupAndUnit, c.stored) << c.unit;
        EXPECT_EQ(prompter.Texts(),
                  c.accepted ? std::vector<std::string>{}
                             : std::vector<std::string>{"Error M23: Unit Number is out of range."})
            << c.unit;
    }
}

// The port list lines up with the group list and the unit field above it, in their own frame.
TEST_F(LinkDialogs, ConfigureLinesItsFieldsUp) {
    g_byDeviceType = 14;
    linkSettings.mode = COMM_MODE_LANTRONIX;
    ConfigDlg dlg(linkSettings);
    RunModal(dlg, [&] {
        const auto left = [&dlg](const QWidget* w) { return w->mapTo(&dlg, QPoint(0, 0)).x(); };
        EXPECT_EQ(left(dlg.m_port), left(dlg.m_unit));
        EXPECT_EQ(left(dlg.m_port), left(dlg.m_group));
        Click(&dlg, "IDCANCEL");
    });
}

TEST_F(LinkDialogs, ConfigureOnType14LeavesBuiltInEthernetForSerial) {
    g_byDeviceType = 14;
    for (bool ok : {true, false}) {
        linkSettings.mode = COMM_MODE_ETHERNET;
        linkSettings.groupAndUnit = 0x1001;
        ConfigDlg dlg(linkSettings);
        RunModal(dlg, [&] {
            EXPECT_EQ(dlg.m_port->currentData().toInt(), COMM_MODE_SERIAL);
            // The option card is not part of this system: it is refused.
            const int card = dlg.m_port->findData(COMM_MODE_ETHERNET_CARD);
            ASSERT_GE(card, 0);
            dlg.m_port->setCurrentIndex(card);
            dlg.OnSelchangePort();
            EXPECT_EQ(dlg.m_port->currentData().toInt(), COMM_MODE_SERIAL);
            // Lantronix shows its address button.
            dlg.m_port->setCurrentIndex(dlg.m_port->findData(COMM_MODE_LANTRONIX));
            dlg.OnSelchangePort();
            EXPECT_EQ(linkSettings.mode, COMM_MODE_LANTRONIX);
            EXPECT_TRUE(dlg.m_linkButton->isVisibleTo(&dlg));
            EXPECT_EQ(dlg.m_linkButton->text(), "Specify IP/Port...");
            Click(&dlg, ok ? "IDOK" : "IDCANCEL");
        });
        EXPECT_EQ(linkSettings.mode, ok ? COMM_MODE_LANTRONIX : COMM_MODE_SERIAL) << ok;
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Ethernet currently not supported."});
        prompter.Clear();
    }
}

TEST_F(LinkDialogs, SpecifyIpPortChecksAndMarksTheDeviceServerForReset) {
    const char* kBadAddress =
        "IP Address: please enter four numbers from 0 to 255, separated by dots.";
    struct Case {
        const char* ip;
        std::string port;
        bool accepted;
        bool reset;
        std::string message;
    };
    const Case cases[] = {
        {"192.168.1.20", "10001", true, false, ""},
        {"192.168.1.20", "10002", true, true, ""},
        {"192.168.1.21", "10001", true, true, ""},
        {"0.0.0.0", "10001", false, false, "Please enter a valid IP address."},
        {"192.168.1", "10001", false, false, kBadAddress},
        {"192..1.21", "10001", false, false, kBadAddress},
        {"", "10001", false, false, kBadAddress},
        {"192.168.1.20", "", false, false, "Please enter an integer."},
        {"192.168.1.20", "70000", false, false, "Please enter an integer between 0 and 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " port " + c.port);
        linkSettings.marqueeIp[0] = 192, linkSettings.marqueeIp[1] = 168,
        linkSettings.marqueeIp[2] = 1, linkSettings.marqueeIp[3] = 20;
        linkSettings.marqueePort = 10001;
        SerialComm::m_bResetLantronixServer = false;
        prompter.Clear();
        IPPortDlg dlg(linkSettings);
        bool closed = false;
        RunModal(dlg, [&] {
            EXPECT_EQ(dlg.m_ip->text(), "192.168.1.20");
            EXPECT_EQ(dlg.m_port->text(), "10001");
            dlg.m_ip->setText(c.ip);
            dlg.m_port->setText(QString::fromStdString(c.port));
            Click(&dlg, "IDOK");
            closed = !dlg.isVisible();
        });
        EXPECT_EQ(closed, c.accepted);
        EXPECT_EQ(SerialComm::m_bResetLantronixServer, c.reset);
        uint8_t typed[4] = {};
        if (c.accepted) {
            ASSERT_TRUE(ParseIpAddress(c.ip, typed));
            EXPECT_EQ(std::vector<uint8_t>(linkSettings.marqueeIp,
                                           linkSettings.marqueeIp + 4),
                      std::vector<uint8_t>(typed, typed + 4));
            EXPECT_EQ(linkSettings.marqueePort, unsigned(std::stoi(c.port)));
        } else {
            EXPECT_EQ(std::vector<uint8_t>(linkSettings.marqueeIp,
                                           linkSettings.marqueeIp + 4),
                      (std::vector<uint8_t>{192, 168, 1, 20}));
            EXPECT_EQ(linkSettings.marqueePort, 10001u);
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        }
    }
}

TEST_F(LinkDialogs, SelectComPortTriesTheLinkBeforeItCloses) {
    g_byDeviceType = 209;
    linkSettings.mode = COMM_MODE_ETHERNET;
    linkSettings.comPort = "/dev/lumicade-no-such-port";
    {
        SelectLinkDialog dlg(linkSettings);
        bool open = false;
        RunModal(dlg, [&] {
            dlg.m_pPanel->m_radioSerial->click();
            EXPECT_EQ(linkSettings.mode, COMM_MODE_SERIAL);
            dlg.m_pPanel->m_comPort->lineEdit()->setText("/dev/lumicade-no-such-port");
            emit dlg.m_pPanel->m_comPort->lineEdit()->editingFinished();
            Click(&dlg, "IDOK");
            open = dlg.isVisible();
            Click(&dlg, "IDCANCEL");
        });
        // The port cannot be opened: the dialog stays for another choice; Cancel puts the
        // link of before back.
        EXPECT_TRUE(open);
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"Error C01: Unable to open communication port."});
        EXPECT_EQ(linkSettings.mode, COMM_MODE_ETHERNET);
    }
    // A TCP link opens without a connection being made yet: OK closes at once.
    SelectLinkDialog dlg(linkSettings);
    bool closed = false;
    RunModal(dlg, [&] {
        Click(&dlg, "IDOK");
        closed = !dlg.isVisible();
    });
    EXPECT_TRUE(closed);
}

// The modem setup shows the modem settings of the set it is handed, not the ones the link layer
// dialled with last, and writes what the user accepts back into that set; Cancel leaves it.
TEST_F(LinkDialogs, ModemSetupEditsTheModemSettingsItIsHanded) {
    MODEM_OPTIONS dialledBefore;
    dialledBefore.deviceId = "/dev/ttyS9";
    dialledBefore.phoneNumber = "999";
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        SerialComm::SetModemOptions(dialledBefore);
        linkSettings.modem = MODEM_OPTIONS();
        linkSettings.modem.deviceId = "/dev/ttyACM0";
        linkSettings.modem.areaCode = "030";
        linkSettings.modem.phoneNumber = "5550100";
        std::string shownDevice, shownPhone;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            shownDevice = Child<QLineEdit>(dlg, "deviceId")->text().toStdString();
            shownPhone = Child<QLineEdit>(dlg, "phoneNumber")->text().toStdString();
            Child<QLineEdit>(dlg, "phoneNumber")->setText("5550199");
            Child<QCheckBox>(dlg, "useCountryAndArea")->setChecked(true);
            if (accept)
                dlg->accept();
            else
                dlg->reject();
        });
        EXPECT_EQ(EditModemSettings(linkSettings, nullptr), accept);
        EXPECT_EQ(shownDevice, "/dev/ttyACM0");
        EXPECT_EQ(shownPhone, "5550100");
        EXPECT_EQ(linkSettings.modem.deviceId, "/dev/ttyACM0");
        EXPECT_EQ(linkSettings.modem.phoneNumber, accept ? "5550199" : "5550100");
        EXPECT_EQ(linkSettings.modem.useCountryAndArea, accept);
        EXPECT_EQ(linkSettings.modem.dialableNumber, accept ? "0305550199" : "");
        EXPECT_EQ(linkSettings.modem.displayableNumber, accept ? "030 5550199" : "");
    }
}
