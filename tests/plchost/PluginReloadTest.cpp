// A plug-in the program unloads and loads again (a PLC changed back, another project) opens its
// settings dialog as it did the first time.
#include "FileUtil.h"
#include "PluginLibrary.h"
#include "PlcPluginApi.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QFileInfo>
#include <QMetaType>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

// Loads the plug-in, opens its settings dialog, closes it and unloads the plug-in as the
// program does; whether the dialog showed.
bool OpenSettingsOnce(const std::string& plugin, const std::string& atr)
{
    HMODULE module = LoadPluginLibrary(std::string(LUMICADE_PLUGIN_DIR) + "/" + plugin + ".so");
    EXPECT_NE(module, nullptr) << plugin;
    auto launch = reinterpret_cast<PFN_LaunchObject>(GetPluginSymbol(module, "LaunchObject"));
    EXPECT_NE(launch, nullptr) << plugin;
    if (!launch)
        return false;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->isVisible();
            dialog->reject();
        }
    });
    launch(atr.c_str());
    EXPECT_TRUE(FreePluginLibrary(module));
    return shown;
}

// The value types whose description a library holds itself (what a dialog's code made Qt
// describe), as `nm` names them.
std::vector<std::string> TypesDescribedIn(const std::string& library)
{
    std::vector<std::string> types;
    const std::string command = "nm -C --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return types;
    const std::string head = "QtPrivate::QMetaTypeInterfaceWrapper<";
    const std::string tail = ">::metaType";
    char line[1024];
    while (fgets(line, sizeof line, pipe)) {
        const std::string s(line);
        const size_t from = s.find(head);
        const size_t to = s.rfind(tail);
        if (from != std::string::npos && to != std::string::npos && to > from)
            types.push_back(s.substr(from + head.size(), to - from - head.size()));
    }
    pclose(pipe);
    return types;
}

} // namespace

// Every type a plug-in makes Qt describe is described before any plug-in is loaded, by a
// library that stays loaded: the plug-in's own description is then never the one Qt keeps.
TEST(PluginReload, TheTypesOfThePluginsDialogsAreDescribedBeforeAnyPluginLoads)
{
    const QFileInfoList files =
        QDir(LUMICADE_PLUGIN_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 20);
    for (const QFileInfo& file : files)
        for (const std::string& type : TypesDescribedIn(file.filePath().toStdString())) {
            // nm writes "QFlags<Qt::AlignmentFlag> " with a blank before a closing bracket.
            const QByteArray name = QMetaObject::normalizedType(type.c_str());
            EXPECT_TRUE(QMetaType::fromName(name).isValid())
                << file.fileName().toStdString() << " describes " << type;
        }
}

// Maple's settings dialog centres the cells of its rack list, which makes Qt describe the
// alignment type; Qt keeps the first description it is given. That description once lived in
// the plug-in and went with it: a later dialog that set an alignment read freed memory (the
// second opening of Maple's, after other plug-ins had been loaded where Maple had been, ended
// the program).
TEST(PluginReload, TheSettingsDialogOpensAgainAfterThePluginWasUnloaded)
{
    const std::string atr = PrivateTempFolder() + "reload-Maple.atr";
    std::remove(atr.c_str());
    ScriptedPrompter prompts;
    EXPECT_TRUE(OpenSettingsOnce("Maple", atr));

    // What Qt keeps of the type lies in a library that is still loaded, and not in a plug-in.
    const QMetaType alignment = QMetaType::fromName("QFlags<Qt::AlignmentFlag>");
    ASSERT_TRUE(alignment.isValid());
    Dl_info info{};
    ASSERT_NE(dladdr(alignment.iface(), &info), 0) << "the type's description went with Maple";
    EXPECT_NE(QFileInfo(info.dli_fname).canonicalPath(),
              QFileInfo(LUMICADE_PLUGIN_DIR).canonicalFilePath())
        << info.dli_fname;

    // Other plug-ins take Maple's place in memory; Maple's dialog opens again.
    HMODULE others[] = {LoadPluginLibrary(std::string(LUMICADE_PLUGIN_DIR) + "/Oak.so"),
                        LoadPluginLibrary(std::string(LUMICADE_PLUGIN_DIR) + "/Pine.so")};
    EXPECT_TRUE(OpenSettingsOnce("Maple", atr));
    for (HMODULE other : others)
        FreePluginLibrary(other);
    EXPECT_EQ(prompts.Count(), 0u) << (prompts.Count() ? prompts.Last().text : "");
}
