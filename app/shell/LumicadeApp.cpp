#include "LumicadeApp.h"

#include "AppServices.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "Codepage.h"
#include "FileUtil.h"
#include "Ledger.h"
#include "PlcDetailsList.h"
#include "ProjectAttributes.h"
#include "SerialComm.h"
#include "StringTable.h"
#include "TagDatabase.h"

#include <QLineEdit>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

LumicadeApp theApp;

LumicadeApp::LumicadeApp() : m_pProductVariant(&RunningProductVariant()) {
    // The link library serves this program as its kind 3.
    SerialComm::m_enumAppType = 3;
    m_pPlcDetailsList = std::make_unique<PlcDetailsList>();
    SetAppPlcSet(m_pPlcDetailsList.get());
#ifdef LUMICADE_TEST_SEAMS
    InstallProjectTags(&m_project.Tags());  // the tests reach the project's tags there
#endif
    g_TagFileVersion = 2;
    m_singleFile.pack = [](const std::string& project, const std::string& single) {
        return Ledger::CreateSingleFormatFile(project, single);
    };
    // The working files are made again from the packed file whenever it is opened: a power cut
    // loses nothing of the user's with them, so they are not forced to disk.
    m_singleFile.unpack = [](const std::string& single, const std::string& project) {
        const ScratchFileWrites scratch;
        return Ledger::CreateProjectFilesFromSingleFileFormat(single, project);
    };
    m_singleFile.removeWorkingFiles = [](const std::string& project) {
        Ledger::RemoveSingleFileFornmatTempFiles(project);
    };
    // The project starts cleared: the lists and the current message are new. (The program's
    // global strings may not be constructed yet, so they are not touched here.)
}

LumicadeApp::~LumicadeApp() {
    if (GetAppPlcSet() == m_pPlcDetailsList.get())
        SetAppPlcSet(nullptr);
#ifdef LUMICADE_TEST_SEAMS
    if (&ProjectTags() == &m_project.Tags())
        InstallProjectTags(nullptr);
#endif
}

void LumicadeApp::ClearProject() {
    g_strProjectPath.clear();
    m_CurrentMsg.Reset();
    m_project.Messages().RemoveAll();
    m_project.PowerUpMessages().RemoveAll();
    m_project.MarqueeGroups().clear();
    m_bTextCommandsEnabled = 0;
    m_bColorSizeCommandsEnabled = 0;
    UpdateWindowTitle();
    RefreshViews(false);
}

void LumicadeApp::SetMainWindow(QWidget* window, std::function<void(bool)> refreshLists) {
    m_pMainWindow = window;
    m_refreshLists = std::move(refreshLists);
}

void LumicadeApp::RefreshViews(bool resort) {
    if (m_pMainWindow && m_refreshLists)
        m_refreshLists(resort);
    UpdateWindowTitle();
}

std::string LumicadeApp::WindowTitle() const {
    std::string title = std::string(m_pProductVariant->productName) + " " + GetProductVersion();
    // ON-LINE once the project read from the marquee is open; while the start dialog reads
    // it, no project is named (the file named last is the project before it).
    if (m_nProjectMode == PROJECT_MODE_ONLINE) {
        if (g_bProjectOpen)
            title += " - [ONLINE]";
    } else if (!g_strProjectPath.empty()) {
        title += " - [" + PathToText(m_strSingleFilePath) + "]";
        if (m_bProjectReadOnly)
            title += " (Read-Only)";
    }
    return title;
}

std::string LumicadeApp::UserProjectFile() const {
    return m_strSingleFilePath.empty() ? g_strProjectPath : m_strSingleFilePath;
}

std::string LumicadeApp::UserProjectFolder() const {
    const std::string file = UserProjectFile();
    // A project read from the marquee (ON-LINE) has no file of the user until it is saved as
    // one: its only file is the working copy in the program's temporary folder, never a place
    // to offer the user. The project folder stands for it.
    const bool onlyWorkingCopy =
        m_nProjectMode == PROJECT_MODE_ONLINE && m_strSingleFilePath.empty();
    if (file.empty() || onlyWorkingCopy)
        return g_strProjectFolder;
    return std::filesystem::path(file).parent_path().string();
}

void LumicadeApp::UpdateWindowTitle() {
    if (m_pMainWindow)
        m_pMainWindow->setWindowTitle(ToQString(WindowTitle()));
}

bool LumicadeApp::CanExit() {
    if (!g_bProjectOpen)
        return true;
    return CloseProject();
}

void LumicadeApp::SetCommandHandler(unsigned id, std::function<void()> handler) {
    if (handler)
        m_commandHandlers[id] = std::move(handler);
    else
        m_commandHandlers.erase(id);
}

void LumicadeApp::RunCommand(unsigned id) {
    auto it = m_commandHandlers.find(id);
    if (it != m_commandHandlers.end()) {
        // A copy: the handler may replace itself.
        std::function<void()> handler = it->second;
        try {
            handler();
        } catch (const std::bad_alloc&) {
            TellOutOfMemory();
        }
    }
}

void LumicadeApp::TellOutOfMemory() {
    // What the command held is freed by now: the box can be shown.
    ErrorMessageBox(IDS_OUT_OF_MEMORY_STOPPED, MB_ICONERROR, std::strerror(ENOMEM));
}

bool LumicadeApp::CheckMarqueeCommand() {
    if (m_nProjectMode == PROJECT_MODE_ONLINE)
        return true;
    return CheckMarqueeLink();
}

bool LumicadeApp::CheckMarqueeLink() {
    return m_marqueeLinkCheck && m_marqueeLinkCheck();
}

bool LumicadeApp::ValidateNumericEdit(bool check, unsigned* value, QLineEdit* edit, unsigned max,
                                       unsigned min, const std::string& label, bool ask) {
    const std::string text = edit ? FromQString(edit->text()) : std::string();
    NumericEditResult result = ValidateNumericText(check, value, text, max, min, label, ask);
    if (edit && result.restoreText)
        edit->setText(ToQString(result.restoredText));
    if (edit && result.setFocus)
        edit->setFocus();
    return result.accepted;
}

bool LumicadeApp::ValidateEditRangeById(bool check, unsigned* value, QLineEdit* edit, unsigned max,
                                         unsigned min, unsigned labelId, bool ask) {
    const char* label = LoadResString(labelId);
    return ValidateNumericEdit(check, value, edit, max, min, label ? label : "", ask);
}
