// Shows the attribute and About sheets for a person to look at (LUMICADE_SHOW=seconds with a
// display, e.g. through the screenshot tool; LUMICADE_PAGE picks the page, LUMICADE_DEVICE
// the device type); skipped otherwise.
#include "ShellFixture.h"

#include "AboutSheet.h"
#include "ProjectAttributesSheet.h"

#include <QTabWidget>

#include <cstdlib>

namespace {

bool Showing() {
    return std::getenv("LUMICADE_SHOW") != nullptr;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

TEST(ShowSheets, ProjectAttributes) {
    if (!Showing())
        GTEST_SKIP();
    const uint8_t saved = g_byDeviceType;
    g_byDeviceType = static_cast<uint8_t>(EnvInt("LUMICADE_DEVICE", 14));
    MarqueeComGroup entry;
    entry.id = 3;
    entry.name = "Lobby sign";
    theApp.Project().MarqueeGroups() = {entry};
    {
        ProjectAttributesSheet sheet(theApp.Project());
        Child<QTabWidget>(&sheet, "tabs")->setCurrentIndex(EnvInt("LUMICADE_PAGE", 0));
        sheet.show();
        QTest::qWait(EnvInt("LUMICADE_SHOW", 1) * 1000);
    }
    theApp.Project().MarqueeGroups().clear();
    g_byDeviceType = saved;
}

TEST(ShowSheets, About) {
    if (!Showing())
        GTEST_SKIP();
    g_strProgramFolder = std::string(LUMICADE_BIN_DIR) + "/";
    g_strFirmwareFolder = g_strProgramFolder + "Firmware/";
    g_strPlcDllFolder = std::string(LUMICADE_PLUGIN_DIR) + "/";
    AboutSheet sheet;
    Child<QTabWidget>(&sheet, "tabs")->setCurrentIndex(EnvInt("LUMICADE_PAGE", 0));
    sheet.show();
    QTest::qWait(EnvInt("LUMICADE_SHOW", 1) * 1000);
}

} // namespace
