#pragma once

// One session of a loaded plug-in with a PLC list, made of the calls the program makes while
// the user works: a project opened, a PLC added in the settings dialog, addresses checked,
// another project opened, an add cancelled, the first project again, and a project whose
// attributes file is replaced at the same path (the ON-LINE project read from a second
// marquee, or a project read back from a marquee). What the plug-in keeps from call to call
// (its PLC list) must always be the list of the file named in the call.

#include "FileUtil.h"
#include "PluginLoader.h"
#include "TestSupport.h"

#include <functional>
#include <string>

struct PluginSessionFamily {
    const LoadedPlugin* plugin = nullptr;
    // An address of PLC 1 and one of PLC 2 for `dataType`.
    std::string plc1Address;
    std::string plc2Address;
    int dataType = 0;
    size_t addressSize = 0;
    // An attributes file whose list holds PLC 1 only.
    Bytes onePlcFile;
    // Adds PLC 2 (after PLC 1) in the open settings dialog, leaving the dialog open.
    std::function<void(QDialog*)> addSecondPlc;
    // The settings dialog's OK and Cancel buttons.
    const char* okButton = "1";
    const char* cancelButton = "2";
};

inline void RunPluginSession(const PluginSessionFamily& f) {
    const LoadedPlugin& plugin = *f.plugin;
    auto matches = plugin.Bind<FN_IsAtrFileMatchingWithPLCDll>("IsAtrFileMatchingWithPLCDll");
    auto initialize =
        plugin.Bind<FN_InitializeGlobalAttributeValues>("InitializeGlobalAttributeValues");
    auto launch = plugin.Bind<FN_LaunchObject>("LaunchObject");
    auto validate = plugin.Bind<FN_ValidatePlc>("ValidatePlcWithOutMsg");
    ASSERT_TRUE(matches && initialize && launch && validate);

    const std::string a = PrivateTempFolder() + "session-a.atr";
    const std::string b = PrivateTempFolder() + "session-b.atr";
    ASSERT_TRUE(WriteFileAtomic(a, f.onePlcFile));
    ASSERT_TRUE(WriteFileAtomic(b, f.onePlcFile));
    // Opening a project: its attributes file is checked and handed to the plug-in.
    auto open = [&](const std::string& path) {
        EXPECT_TRUE(matches(path.c_str())) << path;
        initialize(path.c_str());
    };
    auto known = [&](const std::string& address, const std::string& path) {
        return ValidateAsHost(validate, address.c_str(), f.dataType, path.c_str(),
                              f.addressSize)
            .ok;
    };
    auto settings = [&](const std::string& path, bool ok) {
        DriveModal([&] { EXPECT_TRUE(launch(path.c_str())); },
                   [&](QDialog* dialog) {
                       f.addSecondPlc(dialog);
                       DeleteClosedWindows();
                       Click(dialog, ok ? f.okButton : f.cancelButton);
                   });
    };

    {
        SCOPED_TRACE("project A with PLC 1");
        open(a);
        EXPECT_TRUE(known(f.plc1Address, a));
        EXPECT_FALSE(known(f.plc2Address, a));
    }
    {
        SCOPED_TRACE("PLC 2 added to project A");
        settings(a, true);
        EXPECT_TRUE(known(f.plc2Address, a));
        EXPECT_TRUE(known(f.plc1Address, a));
    }
    {
        SCOPED_TRACE("project B, another project with PLC 1 only");
        open(b);
        EXPECT_FALSE(known(f.plc2Address, b));
        EXPECT_TRUE(known(f.plc1Address, b));
    }
    {
        SCOPED_TRACE("PLC 2 added to project B, then Cancel");
        const Bytes before = ReadBytes(b);
        settings(b, false);
        EXPECT_EQ(ReadBytes(b), before);
        EXPECT_FALSE(known(f.plc2Address, b));
    }
    {
        SCOPED_TRACE("project A again");
        open(a);
        EXPECT_TRUE(known(f.plc2Address, a));
    }
    {
        SCOPED_TRACE("project A's file replaced at its path by one with PLC 1 only");
        ASSERT_TRUE(WriteFileAtomic(a, f.onePlcFile));
        open(a);
        EXPECT_FALSE(known(f.plc2Address, a));
        EXPECT_TRUE(known(f.plc1Address, a));
    }
}
