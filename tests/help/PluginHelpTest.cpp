// The Help button of a plug-in's settings dialog opens the program's help window at that
// plug-in's page: one plug-in of each family of shared plug-in code and of each help road (the
// Toolbox's context help and the compiled help beside the program). The SRTP, S7-200, Memobus
// and Remote I/O plug-ins check the same in their own tests.

#include "FileUtil.h"
#include "HelpProbe.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct PluginHelpCase {
    const char* plugin;
    const char* page; // title of the page the Help button shows
};

QPushButton* ButtonCalled(QDialog* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible() && QString(b->text()).remove('&') == text)
            return b;
    return nullptr;
}

} // namespace

TEST(PluginHelpTest, HelpButtonOpensThePluginsPage)
{
    const PluginHelpCase cases[] = {
        {"Alder", "Ethernet Drivers Universal Ethernet settings"},          // register map
        {"Aspen", "Ethernet Drivers Heron Productivity Ethernet settings"}, // compiled help
        {"Dogwood", "Ethernet Drivers Modbus TCP/IP settings"},             // compiled help
        {"Holly", "Ethernet Drivers Corbit TCP/IP settings"},               // Corbit
        {"Oak", "Allen-Bradley SLC 500/MicroLogix DH-485/AIC settings"},    // PLC-5/SLC records
        {"Willow", "Baldor Host_Comms2 settings"},                          // a serial plug-in alone
    };
    for (const PluginHelpCase& c : cases) {
        SCOPED_TRACE(c.plugin);
        LoadedPlugin plugin(c.plugin);
        ASSERT_TRUE(plugin.Loaded()) << dlerror();
        LoadDefaultSet(plugin);
        auto launch = plugin.Bind<FN_LaunchObject>("LaunchObject");
        ASSERT_TRUE(launch);
        const std::string path = PrivateTempFolder() + "help-" + c.plugin + ".atr";
        std::remove(path.c_str());
        ScriptedPrompter prompts;
        DriveModal([&] { launch(path.c_str()); },
                   [&](QDialog* dialog) {
                       QPushButton* help = ButtonCalled(dialog, "Help");
                       ASSERT_NE(help, nullptr);
                       help->click();
                       EXPECT_EQ(TakeShownHelpPage(), c.page);
                       dialog->reject();
                   });
        EXPECT_EQ(prompts.Count(), 0u) << (prompts.Count() ? prompts.Last().text : "");
    }
}
