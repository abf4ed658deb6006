// The Help button of every plug-in's settings dialog opens the program's help window at that
// plug-in's settings page, titled by the PLC as the PLC lists name it: the plug-ins are those of
// the plug-in folder, whatever road their help takes (the Toolbox's context help or the compiled
// help beside the program).

#include "FileUtil.h"
#include "HelpProbe.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QPushButton* ButtonCalled(QDialog* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible() && QString(b->text()).remove('&') == text)
            return b;
    return nullptr;
}

} // namespace

TEST(PluginHelpTest, HelpButtonOpensThePluginsSettingsPage)
{
    const QFileInfoList files =
        QDir(LUMICADE_PLUGIN_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20);
    // The PLC as the lists name it: without the revision the plug-in adds ("- Rev A").
    static const QRegularExpression revision(R"(\s*-\s*Rev\s+\S+\s*$)");
    int helped = 0;
    for (const QFileInfo& file : files) {
        const std::string name = file.completeBaseName().toStdString();
        SCOPED_TRACE(name);
        LoadedPlugin plugin(name);
        ASSERT_TRUE(plugin.Loaded()) << dlerror();
        auto launch = plugin.Bind<FN_LaunchObject>("LaunchObject");
        if (!launch)
            continue;
        LoadDefaultSet(plugin);
        const std::string page =
            QString::fromLatin1(plugin.Name()).remove(revision).simplified().toStdString() +
            " settings";
        const std::string path = PrivateTempFolder() + "help-" + name + ".atr";
        std::remove(path.c_str());
        ScriptedPrompter prompts;
        DriveModal([&] { launch(path.c_str()); },
                   [&](QDialog* dialog) {
                       // A dialog without a Help button (the Corbit serial one) has no page
                       // to open.
                       if (QPushButton* help = ButtonCalled(dialog, "Help")) {
                           help->click();
                           EXPECT_EQ(TakeShownHelpPage(), page);
                           ++helped;
                       }
                       dialog->reject();
                   });
        EXPECT_EQ(prompts.Count(), 0u) << (prompts.Count() ? prompts.Last().text : "");
    }
    EXPECT_GE(helped, 19);
}
