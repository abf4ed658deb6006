#pragma once

#include "AppGlobals.h"
#include "Message.h"
#include "MessageColumns.h"
#include "MessageList.h"
#include "LinkSettings.h"
#include "MarqueeDatabase.h"
#include "Messages.h"
#include "OpenProject.h"
#include "ProductVariants.h"
#include "ProjectLock.h"

#include <QSettings>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MainView;
class MainFrame;
class PlcDetailsList;
class QLineEdit;
class QSettings;
class QWidget;

// What the start dialog hands back to the application: the working mode and the project to
// act on, with its working copy and PLCs (filled by the start dialog; read by RunStartDialog).
struct StartDialogResult {
    int m_nMode = PROJECT_MODE_NONE;           // PROJECT_MODE; 3: nothing was chosen
    int m_nProjectState = PROJECT_CHOICE_NONE; // PROJECT_CHOICE
    std::string m_strChosenPath;               // the attributes file to act on
    std::string m_strChosenName;               // its file name
    std::string m_strChosenFolder;             // its folder (with '/')
    std::string m_strWorkName;                 // the working copy in the temporary folder
    std::string m_strWorkPath;
    std::string m_strWorkFolder;
    std::string m_strPath;                            // the user's chosen file
    std::string m_strPlc1Name, m_strPlc2Name;         // the project's PLCs as loaded
    std::string m_strPlc1Selected, m_strPlc2Selected; // the PLCs as now selected
    bool m_bHadPlc2 = false;
    std::string m_strMapFile1, m_strMapFile2; // Think-n-Do map files
};
// Runs the start dialog; the dialog fills `result` (and the application's choice members).
using StartDialogRunner = std::function<void(StartDialogResult& result)>;

// The four calls of the single-file project library; tests replace them to inject faults.
struct SingleFileCalls {
    std::function<bool(const std::string& projectPath, const std::string& singleFile)> pack;
    std::function<bool(const std::string& singleFile, const std::string& projectPath)> unpack;
    std::function<void(const std::string& projectPath)> removeWorkingFiles;
};

// The saved placement of the main window.
struct WINDOWPLACEMENT {
    int length = 0, flags = 0, showCmd = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    int normalLeft = 0, normalTop = 0, normalRight = 0, normalBottom = 0;
};

// The application object: one per run (`theApp`). It owns the open project in memory
// (`Project()`: the messages, the marquee database, the attributes, the changes), the selected
// PLCs, the working mode
// and the user's link and window settings, and decides when project files are read and
// written.
class LumicadeApp {
public:
    LumicadeApp();
    ~LumicadeApp();
    LumicadeApp(const LumicadeApp&) = delete;
    LumicadeApp& operator=(const LumicadeApp&) = delete;

    // ---- Messages ----
    // The one way the program shows its string-table texts.
    template <typename... Args>
    static int ErrorMessageBox(unsigned stringId, unsigned type, const Args&... args) {
        return ::ErrorMessageBox(stringId, type, args...);
    }

    // ---- Start-up and shut-down ----
    // The start-up steps up to the message loop; false ends the program. `args` are the
    // command-line arguments after the program name.
    bool InitInstance(const std::vector<std::string>& args);
    // After the message loop: deletes the main window and takes the tag model's way to the
    // plug-ins away again.
    void ExitInstance();
    // Checks a project file named on the command line; false (after M29) for another
    // extension. Sets g_strProjectFolder and g_strCmdLineProject.
    bool ParseCommandLineProject(const std::string& file);
    // Called by the splash window when it is destroyed: shows the main window and runs the
    // start dialog.
    bool OnSplashClosed();
    void ClearProject();
    void RefreshViews(bool resort);
    void UpdateWindowTitle();
    std::string WindowTitle() const;
    // The project file the user chose (the packed file, else the attributes file of the open
    // project; "" when none is open), and the folder it lies in (the default project folder
    // when no project is open, or when an ON-LINE project has only its working copy).
    std::string UserProjectFile() const;
    std::string UserProjectFolder() const;
    bool CanExit();
    void OnFileExit();

    // ---- Settings of the current user ----
    void LoadSettings();
    void SaveSettings();
    // The settings store (INI under the user's config folder).
    std::unique_ptr<QSettings> OpenSettings() const;
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the settings file to use instead of the user's.
    void SetSettingsFile(const std::string& path) { m_settingsFile = path; }
#endif

    // ---- Project lifecycle ----
    bool RunStartDialog();
    // Acts on a start dialog's result as RunStartDialog does after the dialog.
    bool OpenStartChoice(const StartDialogResult& choice);
    // `tagsLoaded`: the open project's tags are loaded already (and are kept).
    bool LoadOrCreateProject(bool tagsLoaded = false);
    bool SaveProject();
    bool CloseProject();
    void CopyProjectAs(bool protectedCopy, bool fromClose);
    bool CopyProjectTo(const std::string& destination, bool protectedCopy);
    // Whether a copy of the project may not go to `destination`: a read-only project's own
    // file, the user's own file for a protected copy, a destination that cannot be written,
    // that another copy of the program has open or whose lock cannot be read. True after
    // telling the user why; otherwise `destinationLock` holds the destination's lock (where
    // one can be had) for the copy to be written under.
    bool TellCopyRefused(const std::string& destination, bool protectedCopy,
                         ProjectLock& destinationLock);
    void TransferToMarquee();
    bool LoadMessageLists();
    // Writes the power-up messages, the messages and the marquee groups, up to the first
    // file that fails: that file, or "" when each was written.
    std::string SaveMessageLists();
    bool SaveAttributes(bool protectedCopy);
    bool SaveAttributesAs(const std::string& path);
    void ReleaseProject();
    // The start dialog of this run (the program installs it; tests script it).
    void SetStartDialogRunner(StartDialogRunner runner) { m_startDialog = std::move(runner); }
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the dialog a file command asks for a path with.
    void SetSaveFileChooser(std::function<std::string(const std::string& title)> chooser) {
        m_chooseSaveFile = std::move(chooser);
    }
#endif
    void SetTransferDialog(std::function<void()> dialog) { m_transferDialog = std::move(dialog); }
    // The reader of a message import file (Excel or not) into a list of messages of `kind`;
    // it runs `paste` (the Message Paste dialog, true when the messages were placed) once the
    // list holds what the file gave.
    using MessageImporter = std::function<void(bool excel, int kind, MessageList& into,
                                               const std::function<bool()>& paste)>;
    void SetMessageImporter(MessageImporter importer) { m_messageImporter = std::move(importer); }
    bool HasMessageImporter() const { return static_cast<bool>(m_messageImporter); }
    // Setup > Import Messages / Import Power-Up Messages: asks first, then reads the file into
    // the copied-messages list of the kind and pastes what it holds into the project.
    void ImportMessages(bool excel, int kind);
    bool HasTransferDialog() const { return static_cast<bool>(m_transferDialog); }
    // Runs the Write Program To Marquee dialog on the project as it is, without saving first.
    void RunTransferDialog() {
        if (m_transferDialog)
            m_transferDialog();
    }
    SingleFileCalls& SingleFile() { return m_singleFile; }
    // The conversion of tag addresses to changed PLCs (project path, old PLC 1, old PLC 2).
    void SetTagAddressConverter(
        std::function<bool(const std::string&, const std::string&, const std::string&)> f) {
        m_convertTagAddresses = std::move(f);
    }
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: true when the last SaveProject wrote every file.
    bool LastSaveSucceeded() const { return m_lastSaveOk; }
#endif
    // Whether the open project is open read-only: another copy of the program has it open.
    // It is edited as any other, but never saved over (SaveProject refuses and says so).
    bool IsProjectReadOnly() const { return m_bProjectReadOnly; }

    // ---- The open project ----
    OpenProject& Project() { return m_project; }
    // The messages copied to be pasted (power-up messages for kind 1).
    MessageList& CopiedList(int kind) {
        return kind == 1 ? m_CopiedPowerUpMsgList : m_CopiedMsgList;
    }
    PlcDetailsList& SelectedPlcs() { return *m_pPlcDetailsList; }
    int ProjectMode() const { return m_nProjectMode; }

    // ---- Main window ----
    // The main window registers itself and the refill of its message lists.
    void SetMainWindow(QWidget* window, std::function<void(bool resort)> refreshLists);
    QWidget* MainWindow() const { return m_pMainWindow; }
    MainFrame* Frame() const;
    MainView* GetActiveView() const;
    // Menu commands whose dialogs belong to other parts of the program register here; a
    // command without a handler is greyed.
    void SetCommandHandler(unsigned id, std::function<void()> handler);
    bool HasCommandHandler(unsigned id) const { return m_commandHandlers.count(id) != 0; }
    // Runs the command's handler; a command that runs out of memory is stopped and told, and the
    // program goes on.
    void RunCommand(unsigned id);
    // Tells the user that what they asked for was stopped for want of memory, in the system's
    // words.
    static void TellOutOfMemory();
    // The marquee-command gate: ON-LINE at once, else the link to the marquee must open.
    // The marquee communication installs the check that opens the link; without it no
    // link can be opened.
    bool CheckMarqueeCommand();
    bool CheckMarqueeLink();
    void SetMarqueeLinkCheck(std::function<bool()> check) { m_marqueeLinkCheck = std::move(check); }

    // ---- Services ----
    bool ValidateNumericEdit(bool check, unsigned* value, QLineEdit* edit, unsigned max,
                             unsigned min, const std::string& label, bool ask);
    bool ValidateEditRangeById(bool check, unsigned* value, QLineEdit* edit, unsigned max,
                               unsigned min, unsigned labelId, bool ask);

    // ---- The user's settings and the program's state ----
    // The program's link settings: read and written with the program's settings here, handed
    // to the marquee communication when it is installed.
    ::LinkSettings& LinkSettings() {
        return m_linkSettings;
    }
    // The working mode (PROJECT_MODE) the start dialog chose.
    void SetProjectMode(int mode) {
        m_nProjectMode = mode;
    }
    // Whether PLCs have been selected for this run.
    bool HasSelectedPlcs() const {
        return m_pPlcDetailsList != nullptr;
    }
    // The main window's saved placement and the message lists' column widths.
    WINDOWPLACEMENT& MainWindowPlacement() {
        return m_WindowPlacement;
    }
    std::array<int, kMessageColumns>& MessageColumnWidths() {
        return m_nMsgColWidth;
    }
    std::array<int, kPowerUpColumns>& PowerUpColumnWidths() {
        return m_nPowerUpColWidth;
    }
    // Whether the settings held nothing yet (the program's first run for this user).
    bool FirstRun() const {
        return m_bFirstRun != 0;
    }
    // The message the Add/Edit sheet last worked on, shown by Message Preview.
    const Message& CurrentMessage() const {
        return m_CurrentMsg;
    }
    void SetCurrentMessage(const Message& message) {
        m_CurrentMsg = message;
    }
    // Whether Message Preview is shown; which of the line text's commands the open message
    // sheet enables: the text commands (blink) and the colour and size commands of the
    // message text editor's menu are greyed while their flag is off.
    bool PreviewShown() const {
        return m_bPreviewShown != 0;
    }
    void SetPreviewShown(bool shown) {
        m_bPreviewShown = shown;
    }
    bool TextCommandsEnabled() const {
        return m_bTextCommandsEnabled != 0;
    }
    void SetTextCommandsEnabled(bool enabled) {
        m_bTextCommandsEnabled = enabled;
    }
    bool ColorSizeCommandsEnabled() const {
        return m_bColorSizeCommandsEnabled != 0;
    }
    void SetColorSizeCommandsEnabled(bool enabled) {
        m_bColorSizeCommandsEnabled = enabled;
    }
    // The product this program is built as.
    const PRODUCT_VARIANT* ProductVariant() const {
        return m_pProductVariant;
    }
    // Whether the project is kept as one packed file (else as separate files), the packed
    // file's path (shown in the title), and the project file and folder the start dialog chose.
    bool SingleFileMode() const {
        return m_bSingleFileMode != 0;
    }
    void SetSingleFileMode(bool single) {
        m_bSingleFileMode = single;
    }
    const std::string& SingleFilePath() const {
        return m_strSingleFilePath;
    }
    void SetSingleFilePath(const std::string& path) {
        m_strSingleFilePath = path;
    }
    void SetProjectFileChoice(const std::string& file) {
        m_strProjectFileChoice = file;
    }
    void SetProjectFolderChoice(const std::string& folder) {
        m_strProjectFolderChoice = folder;
    }

private:
    ::LinkSettings m_linkSettings;
    std::unique_ptr<PlcDetailsList> m_pPlcDetailsList;
    int m_nProjectMode = PROJECT_MODE_OFFLINE;
    WINDOWPLACEMENT m_WindowPlacement;
    std::array<int, kMessageColumns> m_nMsgColWidth = {};
    std::array<int, kPowerUpColumns> m_nPowerUpColWidth = {};
    uint8_t m_bFirstRun = 0;
    MessageList m_CopiedMsgList;
    MessageList m_CopiedPowerUpMsgList;
    Message m_CurrentMsg;
    uint8_t m_bPreviewShown = 0;
    uint8_t m_bTextCommandsEnabled = 0;
    uint8_t m_bColorSizeCommandsEnabled = 0;
    const PRODUCT_VARIANT* m_pProductVariant;
    uint8_t m_bSingleFileMode = 1;
    std::string m_strProjectFileChoice;
    std::string m_strSingleFilePath; // the user's packed ".lcm" file, shown in the title
    std::string m_strProjectFolderChoice;

    OpenProject m_project;
    bool ConvertSeparateFiles(StartDialogResult& choice);
    // Locks the user's project file of the choice; when another copy of the program has it,
    // asks whether to open it read-only. False: it is not to be opened.
    bool LockChosenProject(const StartDialogResult& choice);
    bool OpenLockedChoice(const StartDialogResult& choice);
    void ReleaseProjectLock();
    // Writes the project's files where it is edited (the working copy of a packed project);
    // the first file that could not be written, "" when every one was.
    std::string WriteProjectFiles();
    // WriteProjectFiles, telling a file that could not be written; the read-only project's
    // save before a copy or a transfer.
    bool SaveWorkingCopy();
    bool CarryOverPlcs(const StartDialogResult& choice);
    bool PackProject(const std::string& singleFile);
    // Before the project's own file is written: true when it and its lock are still the ones
    // this copy holds, or the user chose to replace what is there now. Otherwise false, having
    // saved nothing (Cancel) or made the project read-only and offered Copy Project As.
    bool MayReplaceProjectFile(const std::string& file);
    // CopyProjectTo once the destination is allowed (and its lock held by the caller).
    bool WriteProjectCopy(const std::string& destination, bool protectedCopy);
    bool WriteAttributesRecord(const std::string& path);

    std::string m_settingsFile;
    QWidget* m_pMainWindow = nullptr;
    std::function<void(bool)> m_refreshLists;
    StartDialogRunner m_startDialog;
    std::function<std::string(const std::string&)> m_chooseSaveFile;
    std::function<void()> m_transferDialog;
    std::function<bool()> m_marqueeLinkCheck;
    MessageImporter m_messageImporter;
    SingleFileCalls m_singleFile;
    std::function<bool(const std::string&, const std::string&, const std::string&)>
        m_convertTagAddresses;
    std::map<unsigned, std::function<void()>> m_commandHandlers;
    bool m_lastSaveOk = true;
    // Whether the last save wrote every working file (its project file aside).
    bool m_workingFilesSaved = true;
    // Whether the tags the PLC carry-over of this opening loaded are the project's tags as
    // loading them again would give them (the same PLCs read them, the conversion changed
    // none): the opening keeps them rather than load them a second time.
    bool m_tagsLoadedByCarryOver = false;
    ProjectLock m_projectLock;
    bool m_bProjectReadOnly = false;
    bool m_copyingProject = false; // Copy Project As is under way
    // The string a refused save of a read-only project shows (set with it): why it is so.
    int m_readOnlySaveMessage = 0;
};

extern LumicadeApp theApp;

// Copies one project file (M18 when the source is missing, M19 when a file cannot be
// opened); false when it was not copied.
bool CopyProjectFile(const std::string& source, const std::string& destination);
// Deletes the "ONLINE" project files of the temporary folder.
void DeleteOnlineTempFiles();
// Puts back attributes files that a PLC carry-over renamed and did not restore.
void RecoverPlcCarryOver(const std::string& projectPath);
