#include "AppGlobals.h"
#include "Codepage.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "ScriptedPrompter.h"
#include "SettingsKeys.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A settings file and a home folder of the test's own.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = PrivateTempFolder() + "settings-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::error_code ec;
        fs::remove_all(m_root, ec);
        fs::create_directories(m_root + "home");
        m_oldHome = getenv("HOME") ? getenv("HOME") : "";
        setenv("HOME", (m_root + "home").c_str(), 1);
        theApp.SetSettingsFile(m_root + "Lumicade.conf");
        g_strCmdLineProject.clear();
        m_oldGroupUnit = theApp.LinkSettings().groupAndUnit;
    }
    void TearDown() override {
        setenv("HOME", m_oldHome.c_str(), 1);
        theApp.LinkSettings().mode = 0;
        theApp.LinkSettings().ethernetCardLink = 0;
        theApp.LinkSettings().groupAndUnit = m_oldGroupUnit;
    }
    QSettings File() const {
        return QSettings(QString::fromStdString(m_root + "Lumicade.conf"), QSettings::IniFormat);
    }

    std::string m_root, m_oldHome;
    uint16_t m_oldGroupUnit = 0;
};

} // namespace

TEST_F(SettingsTest, FirstRunCreatesTheProjectFolderAndRemembersIt) {
    theApp.LoadSettings();
    const std::string expected = m_root + "home/Documents/Orvenko/Lumicade/";
    EXPECT_EQ(g_strProjectFolder, expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(theApp.FirstRun(), 1);
    EXPECT_EQ(File().value(SettingsKeys::kProjectFolder).toString().toStdString(), expected);

    theApp.LoadSettings();
    EXPECT_EQ(theApp.FirstRun(), 0) << "the second start is not a first run";
}

TEST_F(SettingsTest, StoredValuesAndTheirDefaults) {
    struct Case {
        const char* name;
        int comMode; // stored "COM Mode"
        int ip[4];   // stored address bytes
        int expectMode;
        uint8_t expectIp[4];
    } cases[] = {
        {"serial", 0, {10, 0, 0, 7}, 0, {10, 0, 0, 7}},
        {"mode 7 reads as serial", 7, {10, 0, 0, 7}, 0, {10, 0, 0, 7}},
        {"mode -1 reads as serial", -1, {10, 0, 0, 7}, 0, {10, 0, 0, 7}},
        {"option card", 5, {10, 0, 0, 7}, 5, {10, 0, 0, 7}},
        {"address 0.0.0.0", 1, {0, 0, 0, 0}, 1, {192, 168, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings s = File();
            s.setValue(SettingsKeys::kProjectFolder, QString::fromStdString(m_root));
            s.setValue(QString("%1/%2").arg(SettingsKeys::kCommunication, SettingsKeys::kComMode),
                       c.comMode);
            for (int i = 0; i < 4; ++i)
                s.setValue(QString("%1/%2").arg(SettingsKeys::kEthernet,
                                                QString(SettingsKeys::kIpByteFormat).arg(i)),
                           c.ip[i]);
        }
        theApp.LinkSettings().ethernetCardLink = 0;
        theApp.LoadSettings();
        EXPECT_EQ(theApp.LinkSettings().mode, c.expectMode);
        EXPECT_EQ(theApp.LinkSettings().ethernetCardLink, c.expectMode == 5 ? 1 : 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(theApp.LinkSettings().marqueeIp[i], c.expectIp[i]) << i;
        EXPECT_EQ(theApp.LinkSettings().marqueePort, 10001u);
    }
}

TEST_F(SettingsTest, SaveAndLoadRoundTrip) {
    theApp.LoadSettings();
    theApp.LinkSettings().groupAndUnit = 0x2005;
    theApp.LinkSettings().mode = 2;
    theApp.LinkSettings().marqueePort = 4001;
    int value = 1;
    for (int* field :
         {&theApp.MainWindowPlacement().length, &theApp.MainWindowPlacement().flags,
          &theApp.MainWindowPlacement().showCmd, &theApp.MainWindowPlacement().minX,
          &theApp.MainWindowPlacement().minY, &theApp.MainWindowPlacement().maxX,
          &theApp.MainWindowPlacement().maxY, &theApp.MainWindowPlacement().normalLeft,
          &theApp.MainWindowPlacement().normalTop, &theApp.MainWindowPlacement().normalRight,
          &theApp.MainWindowPlacement().normalBottom})
        *field = value++;
    for (int i = 0; i < kMessageColumns; ++i)
        theApp.MessageColumnWidths()[i] = 40 + i;
    for (int i = 0; i < kPowerUpColumns; ++i)
        theApp.PowerUpColumnWidths()[i] = 60 + i;
    const WINDOWPLACEMENT placement = theApp.MainWindowPlacement();
    theApp.SaveSettings();

    theApp.LinkSettings().groupAndUnit = 0;
    theApp.LinkSettings().mode = 0;
    theApp.MainWindowPlacement() = WINDOWPLACEMENT();
    std::fill(std::begin(theApp.MessageColumnWidths()), std::end(theApp.MessageColumnWidths()), 0);
    theApp.LoadSettings();
    EXPECT_EQ(theApp.LinkSettings().groupAndUnit, 0x2005);
    EXPECT_EQ(theApp.LinkSettings().mode, 2);
    EXPECT_EQ(theApp.LinkSettings().marqueePort, 4001u);
    EXPECT_EQ(std::memcmp(&theApp.MainWindowPlacement(), &placement, sizeof placement), 0)
        << "all eleven placement values survive";
    for (int i = 0; i < kMessageColumns; ++i)
        EXPECT_EQ(theApp.MessageColumnWidths()[i], 40 + i) << "message column " << i;
    for (int i = 0; i < kPowerUpColumns; ++i)
        EXPECT_EQ(theApp.PowerUpColumnWidths()[i], 60 + i) << "power-up column " << i;

    // The group-and-unit value is kept under one name only.
    QSettings s = File();
    s.beginGroup(SettingsKeys::kCommunication);
    int groupUnitKeys = 0;
    for (const QString& key : s.childKeys())
        groupUnitKeys += key.compare(SettingsKeys::kGroupAndUnit, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(groupUnitKeys, 1);
    theApp.LinkSettings().marqueePort = 10001;
}

// A save that changes nothing leaves the file as it is; every changed value is written, be it
// a number, a text or a value this run wrote before, and a value that another program changed
// in the file is written back.
TEST_F(SettingsTest, SaveWritesTheFileOnlyWhenAValueChanged) {
    const std::string path = m_root + "Lumicade.conf";
    const auto inode = [&path] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    theApp.LoadSettings();
    theApp.SaveSettings();
    std::string before, after;
    ASSERT_TRUE(ReadWholeFile(path, before));
    const ino_t first = inode();
    theApp.SaveSettings();
    ASSERT_TRUE(ReadWholeFile(path, after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(inode(), first) << "an unchanged save rewrote the file";

    const std::string oldPort = theApp.LinkSettings().comPort;
    const struct {
        const char* name;
        std::function<void()> change;
        const char* key;
        const char* stored;
    } cases[] = {
        {"a number", [] { theApp.LinkSettings().mode = 2; }, "Communication/COM Mode", "2"},
        {"the same number back", [] { theApp.LinkSettings().mode = 0; }, "Communication/COM Mode",
         "0"},
        {"a text", [] { theApp.LinkSettings().comPort = "/dev/ttyUSB3"; },
         "Communication/COM Port Selection", "/dev/ttyUSB3"},
        {"a number kept as text", [] { theApp.LinkSettings().groupAndUnit = 0x2005; },
         "Communication/Group And Unit Value", "8197"},
        {"a column width", [] { theApp.MessageColumnWidths()[9] = 123; }, "List Control/MsgCol_9",
         "123"},
        {"changed by another program",
         [&path] {
             std::string bytes;
             ASSERT_TRUE(ReadWholeFile(path, bytes));
             // The file spells a blank of a key as %20.
             const std::string was = "COM%20Mode=0";
             const size_t at = bytes.find(was);
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at, was.size(), "COM%20Mode=16");
             ASSERT_TRUE(WriteFileAtomic(path, bytes));
         },
         "Communication/COM Mode", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        theApp.SaveSettings();
        EXPECT_EQ(File().value(c.key).toString().toStdString(), c.stored);
    }
    theApp.LinkSettings().comPort = oldPort;
    theApp.MessageColumnWidths()[9] = 0;
}

TEST(CommandLine, ProjectFileExtensions) {
    struct Case {
        const char* arg;
        bool accepted;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/data/projects/demo.LCM", true, "/data/projects/", "demo.LCM"},
        {"/data/old.grq", true, "/data/", "old.grq"},
        {"/data/notes.txt", false, "", ""},
        {"/data/noextension", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        g_strProjectFolder = "unchanged/";
        g_strCmdLineProject.clear();
        ScriptedPrompter prompts;
        EXPECT_EQ(theApp.ParseCommandLineProject(c.arg), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(g_strProjectFolder, c.folder);
            EXPECT_EQ(g_strCmdLineProject, c.name);
            EXPECT_EQ(prompts.Count(), 0u);
        } else {
            ASSERT_EQ(prompts.Count(), 1u);
            EXPECT_EQ(prompts.Last().text, "Error M29: Not a valid project file (\".lcm\").");
            EXPECT_EQ(g_strProjectFolder, "unchanged/");
        }
    }
    g_strCmdLineProject.clear();
}

// A folder of fake devices and of the stable names that link to them, as udev makes them:
// the list holds what the enumeration gives, then the by-id names whose device is there, then
// the selected port when it is a device that neither lists.
TEST_F(SettingsTest, PortListTakesStableNamesAndTheSelectedDevice) {
    const std::string dev = m_root + "dev/";
    const std::string byId = dev + "serial/by-id/";
    fs::create_directories(byId);
    for (const char* device : {"ttyS0", "ttyUSB0", "ttyACM0", "pts-3"})
        std::ofstream(dev + device) << "";
    fs::create_symlink("../../ttyUSB0", byId + "usb-FTDI_FT232R_A1-if00-port0");
    fs::create_symlink("../../ttyACM0", byId + "usb-Arduino_Uno_75-if00");
    fs::create_symlink("../../ttyUSB7", byId + "usb-Unplugged_B2-if00-port0"); // dangling
    const std::vector<std::string> enumerated = {dev + "ttyS0", dev + "ttyUSB0", dev + "ttyACM0"};
    const std::vector<std::string> listed = {dev + "ttyS0", dev + "ttyUSB0", dev + "ttyACM0",
                                             byId + "usb-Arduino_Uno_75-if00",
                                             byId + "usb-FTDI_FT232R_A1-if00-port0"};
    const struct {
        std::string selected;
        bool added;
    } cases[] = {
        {dev + "pts-3", true},                           // typed by the user: still there
        {dev + "ttyUSB0", false},                        // already listed
        {byId + "usb-FTDI_FT232R_A1-if00-port0", false}, // already listed by its stable name
        {dev + "ttyUSB9", false},                        // gone
        {"COM1", false},                                 // no device path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        std::vector<std::string> expected = listed;
        if (c.added)
            expected.push_back(c.selected);
        EXPECT_EQ(ComPortNames(enumerated, byId, c.selected), expected);
    }
    EXPECT_EQ(ComPortNames(enumerated, m_root + "no-such-folder", ""), enumerated);
}

// At start-up a stored port that is still there stays chosen, even one the enumeration does
// not list; one that is gone gives way to the first listed port and the user is told which.
TEST_F(SettingsTest, StoredPortIsKeptWhileItExistsAndNamedWhenDropped) {
    const std::string dev = m_root + "dev/Порт ";
    fs::create_directories(m_root + "dev/serial/by-id");
    std::ofstream(dev + "ttyUSB0") << "";
    fs::create_symlink("../../Порт ttyUSB0", m_root + "dev/serial/by-id/usb-FTDI-if00-port0");
    const std::vector<std::string> ports = ListComPortNames(theApp.LinkSettings().comPort);
    const std::string first = ports.empty() ? std::string() : ports.front();
    const std::string gone = dev + "ttyUSB3";
    const std::string told =
        ports.empty()
            ? "The serial port " + PathToText(gone) +
                  " chosen before is not on this computer now.\nThis computer has no serial port "
                  "to use instead."
            : "The serial port " + PathToText(gone) +
                  " chosen before is not on this computer now.\nThe link uses " +
                  PathToText(first) + " instead.";
    const struct {
        std::string stored;
        std::string chosen;
        std::string message;
    } cases[] = {
        {dev + "ttyUSB0", dev + "ttyUSB0", ""},
        {m_root + "dev/serial/by-id/usb-FTDI-if00-port0",
         m_root + "dev/serial/by-id/usb-FTDI-if00-port0", ""},
        {gone, first, told},
        {"COM77", first, ""}, // the old default name: no device of this system, nothing to tell
    };
    const std::string old = theApp.LinkSettings().comPort;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            QSettings s = File();
            s.setValue(SettingsKeys::kProjectFolder, QString::fromStdString(m_root));
            s.setValue(QString("%1/%2").arg(SettingsKeys::kCommunication, SettingsKeys::kComPort),
                       QString::fromUtf8(c.stored.c_str()));
        }
        ScriptedPrompter prompts;
        theApp.LoadSettings();
        EXPECT_EQ(theApp.LinkSettings().comPort, c.chosen);
        EXPECT_EQ(prompts.Count(), c.message.empty() ? 0u : 1u);
        if (!c.message.empty() && prompts.Count() == 1) {
            EXPECT_EQ(prompts.Last().text, c.message);
            EXPECT_TRUE(ToQString(prompts.Last().text).contains(QString::fromUtf8("Порт ttyUSB3")));
        }
    }
    theApp.LinkSettings().comPort = old;
}

TEST_F(SettingsTest, StoredPortTheComputerDoesNotHave) {
    {
        QSettings s = File();
        s.setValue(SettingsKeys::kProjectFolder, QString::fromStdString(m_root));
        s.setValue(QString("%1/%2").arg(SettingsKeys::kCommunication, SettingsKeys::kComPort),
                   "COM77");
    }
    const std::string old = theApp.LinkSettings().comPort;
    theApp.LoadSettings();
    const std::vector<std::string> ports = ListComPortNames(theApp.LinkSettings().comPort);
    EXPECT_EQ(theApp.LinkSettings().comPort, ports.empty() ? std::string() : ports.front())
        << "the first port of the computer, or none";
    theApp.LinkSettings().comPort = old;
}

// The modem settings are read from and written to the keys and values users' settings files
// hold. Nothing stored reads as no device ("-1" in the file), "ZOOM" and the country and area
// code in use.
TEST_F(SettingsTest, ModemSettingsKeepTheirKeysAndValues) {
    MODEM_OPTIONS& modem = theApp.LinkSettings().modem;
    theApp.LoadSettings();
    EXPECT_EQ(modem.deviceId, "");
    EXPECT_EQ(modem.initCommand, "ZOOM");
    EXPECT_TRUE(modem.useCountryAndArea);
    {
        QSettings file = File();
        file.setValue("Communication/Modem/Country Name", "Atlantis");
        file.setValue("Communication/Modem/Area Code", "030");
        file.setValue("Communication/Modem/Phone Number", "5550100");
        file.setValue("Communication/Modem/Displayable Number", "030 5550100");
        file.setValue("Communication/Modem/Dialable Number", "0305550100");
        file.setValue("Communication/Modem/Device ID", "/dev/ttyACM0");
        file.setValue("Communication/Modem/Use Country and Area Code", 0);
        file.setValue("Communication/Modem/Modem Initialization Command String", "ATZ");
    }
    theApp.LoadSettings();
    EXPECT_EQ(modem.country, "Atlantis");
    EXPECT_EQ(modem.areaCode, "030");
    EXPECT_EQ(modem.phoneNumber, "5550100");
    EXPECT_EQ(modem.displayableNumber, "030 5550100");
    EXPECT_EQ(modem.dialableNumber, "0305550100");
    EXPECT_EQ(modem.deviceId, "/dev/ttyACM0");
    EXPECT_FALSE(modem.useCountryAndArea);
    EXPECT_EQ(modem.initCommand, "ATZ");

    modem.phoneNumber = "5550199";
    modem.deviceId.clear();
    theApp.SaveSettings();
    const std::pair<const char*, const char*> stored[] = {
        {"Country Name", "Atlantis"},
        {"Area Code", "030"},
        {"Phone Number", "5550199"},
        {"Displayable Number", "030 5550100"},
        {"Dialable Number", "0305550100"},
        {"Device ID", "-1"},
        {"Use Country and Area Code", "0"},
        {"Modem Initialization Command String", "ATZ"},
    };
    QSettings file = File();
    for (const auto& [key, value] : stored)
        EXPECT_EQ(file.value(QString("Communication/Modem/") + key).toString().toStdString(),
                  value)
            << key;
    modem = MODEM_OPTIONS();
}
