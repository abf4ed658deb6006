// A user's existing project, made before the program of a journey starts: the start dialog is
// not on this road, so the project's choice is prepared in its place, and the program's
// globals are left as a fresh start finds them.
#pragma once

#include "AppGlobals.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "JourneyKit.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcTagServices.h"
#include "ScriptedPrompter.h"
#include "SeedTags.h"
#include "SettingsKeys.h"
#include "StandInStartDialog.h"
#include "TagDatabase.h"

#include <QDialog>
#include <QLineEdit>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace journey {

// The Plc_Name of the plug-in file `file` of the build.
inline std::string PluginName(const char* file) {
    for (const PLC_DLL_LIST& e : g_PluginRegistry.GetEntries())
        if (e.dllPath.find(file) != std::string::npos)
            return e.plcName;
    return {};
}

// The packed project `lcm` for the Dogwood plug-in, whose settings list one PLC (id 1, added
// through the plug-in's own settings dialog), with `tags` (in that order, indexes from 1) and
// messages 1, 2, ... whose active lines are `lines` (their stored bytes) and whose trigger is
// the tag of index `trigger`; saved and closed. The settings in use do not remember it.
inline void SeedProject(const std::string& lcm, const std::vector<SeedTag>& tags, int trigger,
                        const std::vector<std::string>& lines) {
    g_strPlcDllFolder = std::string(LUMICADE_PLUGIN_DIR) + "/";
    g_strTempFolder = PrivateTempFolder();
    g_PluginRegistry.ResetForTests();
    InstallPlcTagServices();
    StartDialogResult choice;
    ASSERT_TRUE(PrepareStartChoice(lcm, PluginName("Dogwood"), choice));
    ASSERT_TRUE(theApp.OpenStartChoice(choice));
    {
        ModalScript script;
        script.When<QDialog>("Dogwood's settings", [](QDialog* d) {
            Click(d, "1009");
            auto* details = d->findChild<QDialog*>("13001");
            ASSERT_NE(details, nullptr);
            Child<QLineEdit>(details, "1002")->setText("192.168.1.10");
            Child<QLineEdit>(details, "1012")->setText("1");
            Click(details, "12000");
            Click(d, "1");
        });
        ASSERT_TRUE(theApp.SelectedPlcs().LaunchPlcConfiguration(
            GetProjectFilePath(g_strProjectPath, PFK_ATR), 1));
        ASSERT_TRUE(script.Done()) << script.Next();
    }
    AddSeedTags(tags);
    for (size_t i = 0; i < lines.size(); ++i) {
        Message message;
        message.number = static_cast<uint16_t>(i + 1);
        message.triggerTag = trigger;
        message.activeLine.SetText(lines[i]);
        theApp.Project().Messages().Add(message);
    }
    ASSERT_TRUE(theApp.SaveProject());
    {
        ScriptedPrompter quiet;
        ASSERT_TRUE(theApp.CloseProject());
    }
    theApp.SelectedPlcs().RemoveAllPlcs();
    RemovePlcTagServices();
    g_PluginRegistry.ResetForTests();
    g_strProjectPath.clear();
    theApp.OpenSettings()->remove(SettingsKeys::kLastProject);
}

// The same with message 1 alone.
inline void SeedProject(const std::string& lcm, const std::vector<SeedTag>& tags, int trigger,
                        const std::string& line) {
    SeedProject(lcm, tags, trigger, std::vector<std::string>{line});
}

// The tag of that name in the open project, or null.
inline const Tag* SeededTag(const char* name) {
    for (const auto& tag : ProjectTags())
        if (tag->name == name)
            return tag.get();
    return nullptr;
}

} // namespace journey
