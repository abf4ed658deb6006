#pragma once

#include "LumicadeApp.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class OpenProject;

class CommSelectionDlg;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The PLC 1 picker of the start dialog: manufacturer and model combos filled from the plug-in
// registry, and the button that opens the plug-in's communication settings.
class StartPlcPicker : public QWidget {
public:
    explicit StartPlcPicker(QWidget* parent);
    // Fills the manufacturer combo; false (after "Error M14") when no plug-in exists.
    bool FillCombos();
    // Selects the PLC of that Plc_Name (an empty name: the first model of the first maker).
    bool SelectPlcByName(const std::string& plcName);
    std::string GetSelectedPlcName() const;
    void EnableControls(bool enable);
    void ResetCombos();

    QComboBox* m_manufacturers = nullptr;
    QComboBox* m_models = nullptr;
    QPushButton* m_comSetup = nullptr;
    std::function<void()> onModelChanged;
    std::function<void()> onComSetup;
};

// The start dialog "Step 1: Project Information": the working mode, the project (new or
// existing, packed or kept as separate files) with its working copy, PLC 1 and its Think-n-Do
// map file, and the ON-LINE read of the marquee's program. Every way of ending it accepts the
// dialog; the caller reads the result fields, first m_nMode. Its link panel edits, and the
// ON-LINE read goes over, the link settings its opener hands it.
class StartDialog : public QDialog {
public:
    // Chooses, creates or reads back into `project`, over the link settings `link`.
    StartDialog(OpenProject& project, LinkSettings& link, QWidget* parent = nullptr);
    ~StartDialog() override;

    // Runs the dialog and copies the result fields into `result`.
    void Run(StartDialogResult& result);
    void FillResult(StartDialogResult& result) const;

    // ---- Modes, OK, Exit, Clear, close ----
    void OnOffLine();
    void OnOnLine();
    void OnOkButton();
    void OnClear();
    void OnExit();
    void OnClose();
    bool ConfirmModeChange(int newMode);
    void ResetToNoAction();
    void ClearProjectStrings();
    void EnableProjectControls(bool enable, bool keep);
    static std::string GetModeText(int mode);
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the text of the action line.
    std::string ActionLineText() const;
#endif

    // ---- Project choice and working files ----
    void NormalizeProjectName(std::string& name);
    void MakeWorkNames();
    std::string GetWorkPath() const;
    void FillProjectCombo(const std::string& folder);
    static void EnsureProjectFolder();
    bool IsProtectedProject(const std::string& path);
    bool IsValidProjectFile(const std::string& path);
    void RemoveTempFiles();
    bool ApplyProjectName();
    bool CommitProjectChoice();
    bool PrepareProject(const std::string& path);
    bool LoadProjectIntoDialog(bool isNew);
    bool LoadChosenProject();
    void OnProjectComboCloseUp();
    void OnProjectNameEdited();
    void OnBrowseProject();

    // ---- PLC and map-file choice ----
    bool FillPlcPickers(bool isNew);
    void OnPlc1DriverChanged();
    void EditPlcComSetup(int plcIndex);
    void OnBrowseMapFile1();
    bool CheckMapFile(int plcIndex);
    bool CheckMapFiles();
    void EnablePlc1Controls(bool enable);
    void EnablePlc1MapFile(bool enable);
    // Clear is enabled OFF-LINE while the dialog holds something to clear: a project name, a
    // PLC or a map file.
    void UpdateClearButton();

    // ---- Reading the project from the marquee ----
    bool PrepareEthernetCard();
    bool ReadOnlineProject(const std::string& base);
    bool MoveReadBackFiles();
    static std::string GetOnlineBasePath();

    // Choosers of files (the dialog's answer) and the way the program is told to quit; tests
    // replace them.
    std::function<QString()> chooseProjectFile;
    std::function<QString()> chooseMapFile;
    std::function<bool(const std::string& base)> readOnline; // the ON-LINE read job
    static std::function<void()>& QuitHook();

    // ---- State ----
    LinkSettings& m_linkSettings;
    std::string m_strWorkName, m_strWorkPath, m_strWorkFolder, m_strTimeStamp;
    uint8_t m_byDeviceTypeAtStart = 0;
    uint8_t m_bHadPlc2 = 0;
    std::string m_strPlc1Name, m_strPlc1Selected, m_strPlc2Name, m_strPlc2Selected;
    std::string m_strMapFile1, m_strMapFile2;
    int m_nProjectState = PROJECT_CHOICE_NONE;
    uint8_t m_bClosing = 0;
    int m_nMode = PROJECT_MODE_NONE;
    std::string m_strLocation, m_strName, m_strPath;
    std::string m_strChosenFolder, m_strChosenName, m_strChosenPath;

    // ---- Controls ----
    QLabel* m_actionLine = nullptr;       // 1591
    QPushButton* m_offLine = nullptr;     // 1456
    QPushButton* m_onLine = nullptr;      // 1173
    QGroupBox* m_projectGroup = nullptr;  // 1510
    QLabel* m_locationLabel = nullptr;    // 1894
    QLineEdit* m_location = nullptr;      // 1588
    QPushButton* m_browse = nullptr;      // 1171
    QLabel* m_nameLabel = nullptr;        // 1895
    QComboBox* m_projectCombo = nullptr;  // 1589
    QGroupBox* m_plc1Group = nullptr;     // 2194
    StartPlcPicker* m_pPlc1Picker = nullptr;
    QLabel* m_mapFileLabel = nullptr;     // 1517
    QLineEdit* m_mapFile = nullptr;       // 1000
    QPushButton* m_mapBrowse = nullptr;   // 1013
    QPushButton* m_ok = nullptr;          // 1009
    QPushButton* m_help = nullptr;        // 57670
    QPushButton* m_clear = nullptr;       // 1065
    QPushButton* m_exit = nullptr;        // 1064
    QWidget* m_commPlace = nullptr;       // 1071: the place of the link selection panel
    CommSelectionDlg* m_pCommPanel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    OpenProject& m_project;
    void OnInitDialog();
    void BuildControls();
    void SetHeaderTexts(QLabel* company, QLabel* web, QLabel* phone, QLabel* fax,
                        QLabel* version);
    void PaintSelectedAction(int mode);
    void SelectInCombo(const std::string& name);
    void FocusCombo(bool selectAll);
    void RefuseProject();
    void EndDialog();
};

// The start-dialog runner of the program: StartDialog on the application's main window, on
// `project` and over the program's link settings `link`.
void ShowStartDialog(OpenProject& project, StartDialogResult& result, LinkSettings& link);
