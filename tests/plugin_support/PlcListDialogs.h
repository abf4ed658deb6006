#pragma once

// Driving the settings dialogs of the plug-ins with a PLC list (Alder, Birch): the modeless
// PLC Details dialog that adds a PLC, and the attribute set as the plug-in holds it.

#include "PluginLoader.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <functional>
#include <string>

inline QDialog* PlcDetailsDialog(QDialog* dialog) {
    return dialog->findChild<QDialog*>("CPLCDetailsEntryDlg");
}

// Opens the PLC Details dialog for a new PLC (no row selected) and applies one; the time out
// is left as shown when none is given.
inline void AddPlcThroughDetails(QDialog* dialog, const char* ip, const char* type,
                                 const char* slot = "0", const char* timeout = nullptr) {
    Child<QTableWidget>(dialog, "1000")->clearSelection();
    Click(dialog, "1673");
    QDialog* details = PlcDetailsDialog(dialog);
    ASSERT_NE(details, nullptr);
    Child<QLineEdit>(details, "1002")->setText(ip);
    Child<QComboBox>(details, "1001")->setCurrentText(type);
    Child<QLineEdit>(details, "1003")->setText(slot);
    if (timeout)
        Child<QLineEdit>(details, "1004")->setText(timeout);
    Click(details, "1682");
}

// Runs LaunchObject on the path and drives its dialog.
inline void LaunchAndDrive(PFN_LaunchObject launch, const std::string& path,
                           const std::function<void(QDialog*)>& drive) {
    DriveModal([&] { EXPECT_TRUE(launch(path.c_str())); }, drive);
}

// The plug-in's current attribute set, as CreateAtrFileWithDefaultAttributes writes it.
inline Bytes WrittenSet(const LoadedPlugin& plugin) {
    const std::string path = PrivateTempFolder() + "written-set.atr";
    EXPECT_TRUE(plugin.Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes")(path.c_str()));
    return ReadBytes(path);
}
