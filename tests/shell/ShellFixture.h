#pragma once

// A project folder of the test's own, the real plug-in folder, the application's settings in
// a file of the test and a scripted prompter.

#include "AppGlobals.h"
#include "LumicadeApp.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcTagServices.h"
#include "ScriptedPrompter.h"
#include "StandInStartDialog.h"
#include "TagDatabase.h"
#include "TestSupport.h"

#include <filesystem>
#include <set>
#include <string>

// The names in a folder (the temporaries of a save, the lock files among them).
inline std::set<std::string> FolderNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        m_root = PrivateTempFolder() + "shell-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::error_code ec;
        fs::remove_all(m_root, ec);
        fs::create_directories(m_root + "tmp");
        m_oldTemp = g_strTempFolder;
        g_strTempFolder = m_root + "tmp/";
        g_strProjectFolder = m_root;
        g_strPlcDllFolder = std::string(LUMICADE_PLUGIN_DIR) + "/";
        g_PluginRegistry.ResetForTests();
        theApp.SetSettingsFile(m_root + "settings.conf");
        InstallPlcTagServices();
        m_savedCalls = theApp.SingleFile();
    }

    void TearDown() override {
        theApp.SingleFile() = m_savedCalls;
        theApp.SetSaveFileChooser(nullptr);
        theApp.SetStartDialogRunner(nullptr);
        theApp.Project().Changes().Clear();
        if (g_bProjectOpen) {
            ScriptedPrompter quiet;
            quiet.Answer(IDNO);
            theApp.CloseProject();
        }
        theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
        theApp.SelectedPlcs().RemoveAllPlcs();
        RemovePlcTagServices();
        ResetTagServiceGlobals();
        g_PluginRegistry.ResetForTests();
        g_strTempFolder = m_oldTemp;
    }

    // The Plc_Name of a plug-in of the build.
    static std::string PlcName(const char* file) {
        for (const PLC_DLL_LIST& e : g_PluginRegistry.GetEntries())
            if (e.dllPath.find(file) != std::string::npos)
                return e.plcName;
        ADD_FAILURE() << "no plug-in " << file;
        return {};
    }

    // Opens (or creates) the packed project `path` as the start dialog would; a new one gets
    // the PLC of plug-in `plugin`.
    bool Open(const std::string& path, const char* plugin = "Dogwood") {
        StartDialogResult choice;
        return PrepareStartChoice(path, PlcName(plugin), choice) &&
               theApp.OpenStartChoice(choice);
    }

    // A message numbered `number` with an active text.
    static Message TestMessage(uint16_t number) {
        Message m;
        m.number = number;
        return m;
    }

    // A packed project at `path` with message 1, saved and closed.
    std::string MakeProject(const std::string& path) {
        EXPECT_TRUE(Open(path));
        theApp.Project().Messages().Add(TestMessage(1));
        EXPECT_TRUE(theApp.SaveProject());
        ScriptedPrompter quiet;
        EXPECT_TRUE(theApp.CloseProject());
        return path;
    }

    std::string m_root;
    std::string m_oldTemp;
    SingleFileCalls m_savedCalls;
};
