#pragma once

#include "PlcDetailsList.h"

#include <QDialog>
#include <QWidget>

#include <memory>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The PLC picker: a manufacturer and a model combo filled from the plug-in registry and the
// "View/Edit PLC Com Setup..." button, as a child of the Select PLC and start dialogs. It
// tells its owner through signals.
class PlcPicker : public QWidget {
    Q_OBJECT
public:
    PlcPicker(int plcIndex, QWidget* owner, bool inStartDialog);

    // The working mode decides what EnableControls leaves usable.
    void SetProjectMode(int mode) { m_nProjectMode = mode; }

    // Fills the combos; false when no plug-in can be offered (M14 shown unless `quiet`).
    bool FillCombos(bool quiet = false);
    int SelectPlcByName(const std::string& plcName);
    // The selected model's plug-in name; `out` stays as it is when none is selected.
    void GetSelectedPlcName(std::string& out) const;
    void ResetCombos();
    void EnableControls(bool enable);

signals:
    void PlcChanged(int plcIndex);
    void ComSetupRequested(int plcIndex);

private:
    void OnManufacturerChanged();

    int m_nPlcIndex;
    bool m_bInStartDialog;
    int m_nProjectMode = 0;
    QPushButton* m_comSetup = nullptr;    // 1012
    QLabel* m_modelLabel = nullptr;       // 2196
    QLabel* m_makerLabel = nullptr;       // 2195
    QComboBox* m_models = nullptr;        // 1981
    QComboBox* m_manufacturers = nullptr; // 2193
};

// Asks for a Think-n-Do map file; "" when the user cancels.
std::string BrowseMapFile(QWidget* parent = nullptr);

// "Select PLC Driver": the user picks other plug-ins for the project's PLCs and edits their
// settings. Everything it changes is done on its own set of plug-ins and on the working
// copies of the attributes files; whoever runs it takes both over on OK.
class SelectPLC : public QDialog {
    Q_OBJECT
public:
    SelectPLC(const std::string& projectPath, int projectMode, QWidget* parent = nullptr);
    ~SelectPLC() override;

    // Loads the named plug-ins into the dialog's set before it runs; false (message shown)
    // when one cannot be loaded.
    bool LoadCurrentPlcs(const std::string& plc1Name, const std::string& plc2Name);
    // Fills the pickers; false (M14 or M15 shown) leaves the rest of the dialog empty.
    bool OnInitDialog();
    void EditPlcComSetup(int plcIndex);
    // OK: a change of plug-in must be accepted by the user (P01/P02) first.
    void accept() override;

    PlcDetailsList& PlcSet() { return *m_pPlcSet; }
    // The working copy that stands for PLC plcIndex's attributes file while the dialog runs.
    std::string WorkingAttrFile(int plcIndex) const;
    PlcPicker* Picker(int plcIndex) const { return plcIndex == 1 ? m_pPlc1 : m_pPlc2; }

    uint8_t m_bPlcChanged = 0;
    std::string m_strCurrentPlc2, m_strPreviousPlc2, m_strCurrentPlc1, m_strPreviousPlc1;
    std::string m_strMapFile1, m_strMapFile2;

private:
    void OnPlcChanged(int plcIndex);
    void OnBrowseMap1();
    void SetPlc1MapControls(bool thinkNDo);

    std::string m_strProjectPath;
    int m_nProjectMode;
    std::unique_ptr<PlcDetailsList> m_pPlcSet;
    PlcPicker* m_pPlc1 = nullptr;
    PlcPicker* m_pPlc2 = nullptr;
    QGroupBox* m_plc1Group = nullptr;  // 2194
    QGroupBox* m_plc2Group = nullptr;  // 2195
    QLineEdit* m_mapFile1 = nullptr;   // 1000
    QPushButton* m_browse1 = nullptr;  // 1896
};
