#pragma once

// Loads a built plug-in exactly as the program does (dlopen RTLD_NOW | RTLD_LOCAL, exports
// bound by name) and drives its modal dialogs from the event loop.

#include "FileUtil.h"
#include "PlcPluginApi.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class LoadedPlugin {
public:
    explicit LoadedPlugin(const std::string& name)
        : LoadedPlugin(name, std::string(LUMICADE_PLUGIN_DIR) + "/" + name + ".so")
    {
    }
    // Another instance of the plug-in, loaded from a copy of its file: its globals are as the
    // program finds them right after loading it, whatever was done to the instance loaded
    // from the plug-in's own file.
    static std::unique_ptr<LoadedPlugin> FreshInstance(const std::string& name)
    {
        const std::string copy = PrivateTempFolder() + name + "-fresh.so";
        std::error_code ec;
        std::filesystem::remove(copy, ec);
        std::filesystem::copy_file(std::string(LUMICADE_PLUGIN_DIR) + "/" + name + ".so", copy,
                                   ec);
        return std::unique_ptr<LoadedPlugin>(new LoadedPlugin(name, copy));
    }
    ~LoadedPlugin()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool Loaded() const { return m_handle != nullptr; }
    const std::string& Path() const { return m_path; }

    template <typename Fn>
    Fn* Bind(const char* name) const
    {
        return reinterpret_cast<Fn*>(dlsym(m_handle, name));
    }
    const char* Name() const { return *Bind<const char*>("Plc_Name"); }
    uint8_t Byte(const char* name) const { return *Bind<const uint8_t>(name); }

private:
    LoadedPlugin(const std::string&, const std::string& path) : m_path(path)
    {
        m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }

    std::string m_path;
    void* m_handle = nullptr;
};

// PlcDetails of the plug-in, filled over the cleared record the program hands, compared field
// by field with `expected` (plcName must equal Plc_Name).
inline void ExpectDetails(const LoadedPlugin& plugin, const PLC_DETAILS& expected)
{
    PLC_DETAILS d{};
    d.flag1 = 1;
    plugin.Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.plcName, plugin.Name());
    EXPECT_STREQ(d.plcName, expected.plcName);
    EXPECT_STREQ(d.driverName, expected.driverName);
    EXPECT_EQ(d.mfgCode, expected.mfgCode);
    EXPECT_EQ(d.modelCode, expected.modelCode);
    EXPECT_EQ(d.protocolCode, expected.protocolCode);
    EXPECT_EQ(plugin.Byte("Plc_Mfg_Code"), expected.mfgCode);
    EXPECT_EQ(plugin.Byte("Plc_Model_Code"), expected.modelCode);
    EXPECT_EQ(plugin.Byte("Plc_Protocol_code"), expected.protocolCode);
    EXPECT_STREQ(d.manufacturer, expected.manufacturer);
    EXPECT_STREQ(d.model, expected.model);
    EXPECT_STREQ(d.nameSuffix, expected.nameSuffix);
    EXPECT_STREQ(d.helpFile, expected.helpFile);
    EXPECT_EQ(d.helpContextId, expected.helpContextId);
    EXPECT_EQ(d.helpContextId2, expected.helpContextId2);
    EXPECT_EQ(d.addressSize, expected.addressSize);
    EXPECT_EQ(d.reserved1, expected.reserved1);
    EXPECT_EQ(d.reserved2, expected.reserved2);
    EXPECT_EQ(d.discreteValueSize, expected.discreteValueSize);
    EXPECT_EQ(d.reserved3, expected.reserved3);
    EXPECT_EQ(d.flag1, expected.flag1);
    EXPECT_EQ(d.flag2, expected.flag2);
    EXPECT_EQ(d.flag3, expected.flag3);
}

// The program keeps a plug-in loaded for many calls, and so does a test process: what one test
// leaves in a plug-in's global attribute set (its PLC list), the next test meets. A test
// starts from the set right after loading: the plug-in's default file, written and read
// back through its own exports (where it has a PLC list to read).
inline void LoadDefaultSet(const LoadedPlugin& plugin)
{
    auto count = plugin.Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped");
    auto create =
        plugin.Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    if (!count || !create)
        return;
    const std::string path = PrivateTempFolder() + "default-set.atr";
    ASSERT_TRUE(create(path.c_str()));
    count(path.c_str());
}

// Fixture of one plug-in's tests: the library is loaded once per suite (Derived::kPluginName)
// and the exports every plug-in has are bound before each test, which starts from the
// plug-in's default set.
template <typename Derived>
class PluginFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_plugin = new LoadedPlugin(Derived::kPluginName); }
    static void TearDownTestSuite()
    {
        delete s_plugin;
        s_plugin = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_plugin->Loaded()) << dlerror();
        m_validate = s_plugin->template Bind<FN_ValidatePlc>("ValidatePlc");
        m_validateQuiet = s_plugin->template Bind<FN_ValidatePlc>("ValidatePlcWithOutMsg");
        m_rebuild = s_plugin->template Bind<FN_ReBuildAddress>("ReBuildAddress");
        m_launch = s_plugin->template Bind<FN_LaunchObject>("LaunchObject");
        ASSERT_TRUE(m_validate && m_validateQuiet && m_rebuild && m_launch);
        LoadDefaultSet(*s_plugin);
    }

    static inline LoadedPlugin* s_plugin = nullptr;
    PFN_ValidatePlc m_validate = nullptr;
    PFN_ValidatePlc m_validateQuiet = nullptr;
    PFN_ReBuildAddress m_rebuild = nullptr;
    PFN_LaunchObject m_launch = nullptr;
};

// What the program keeps of a ValidatePlc call made as it makes it: pass 0, then pass 1 on a
// second fresh record.
struct ValidateResult {
    bool ok = false;
    std::string text; // the address as the plug-in left it after pass 1
    std::vector<uint8_t> bytes;
    int ioKind = -1;
    int bitFlag = -1;
};

inline ValidateResult ValidateAsHost(PFN_ValidatePlc validate, const char* text, int dataType,
                                     const char* atrPath, size_t addressSize)
{
    ValidateResult r;
    // The program hands the text in a writable buffer that the plug-in may respell in place.
    char buffer[PLC_ADDRESS_TEXT_SIZE] = {};
    std::snprintf(buffer, sizeof buffer, "%s", text);
    PLC_ADDRESS_INFO first{};
    r.ok = validate(&first, buffer, sizeof buffer, dataType, 0, 0, atrPath) != 0;
    if (r.ok) {
        EXPECT_NE(first.addressBytes, nullptr);
        r.bytes.assign(first.addressBytes, first.addressBytes + addressSize);
        r.ioKind = first.ioKind;
        r.bitFlag = first.bitFlag;
        EXPECT_EQ(first.validated, 1);
        PLC_ADDRESS_INFO second{};
        std::snprintf(buffer, sizeof buffer, "%s", text);
        EXPECT_TRUE(validate(&second, buffer, sizeof buffer, dataType, 0, 1, atrPath));
        r.text = buffer;
        delete[] second.addressBytes;
    } else {
        EXPECT_EQ(first.addressBytes, nullptr);
    }
    delete[] first.addressBytes;
    return r;
}

inline std::string RebuildAsHost(PFN_ReBuildAddress rebuild, std::vector<uint8_t> bytes,
                                 bool discrete, bool* ok = nullptr)
{
    PLC_ADDRESS_INFO info{};
    info.addressBytes = bytes.data();
    info.bitFlag = discrete ? 1 : 0;
    char text[PLC_ADDRESS_TEXT_SIZE];
    std::fill(text, text + sizeof text, 'x');
    const bool result = rebuild(&info, text, "error") != 0;
    if (ok)
        *ok = result;
    return result ? std::string(text) : std::string();
}

// The dynamic symbols that a shared library defines (without the linker's own).
inline std::set<std::string> ExportedSymbols(const std::string& path)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return names;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        const std::string name = s.substr(s.find_last_of(' ') + 1);
        // Linker symbols, and the markers an address-sanitizer build adds, are no exports.
        if (name != "_edata" && name != "_end" && name != "__bss_start" &&
            name.rfind("__odr_asan", 0) != 0)
            names.insert(name);
    }
    pclose(pipe);
    return names;
}

// Deletes the windows that closed themselves with deleteLater (a closed PLC Details dialog), so
// that a search by name finds only the one open now.
inline void DeleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs launch() (which opens a modal dialog) and calls drive() with that dialog once it is
// up. drive() must close it; a dialog it leaves open is rejected so the test cannot hang.
inline void DriveModal(const std::function<void()>& launch,
                       const std::function<void(QDialog*)>& drive)
{
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        driven = true;
        drive(dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "dialog left open";
            dialog->reject();
        }
    });
    launch();
    EXPECT_TRUE(driven);
}
