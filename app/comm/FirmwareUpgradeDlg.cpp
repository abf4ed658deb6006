#include "FirmwareUpgradeDlg.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "CommSelectionDlg.h"
#include "CommStrings.h"
#include "DialogKit.h"
#include "FirmwareRevision.h"
#include "FormatString.h"
#include "HelpTopics.h"
#include "LinkSettings.h"
#include "MarqueeInfo.h"
#include "Messages.h"
#include "OptionCardLink.h"
#include "ProductVariants.h"
#include "ShellServices.h"
#include "TextProgressCtrl.h"
#include "WindowText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cctype>
#include <filesystem>

namespace {

constexpr int kFinishSteps = 50;
const char kAbort[] = "Abort";

// What a test set to answer in place of the file dialog (SetFirmwareFileChooser).
std::function<std::string(QWidget* parent)>& Chooser() {
    static std::function<std::string(QWidget* parent)> chooser;
    return chooser;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

QPushButton* Button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* WrappedLabel(QWidget* parent, unsigned stringId, const char* name) {
    auto* label = new QLabel(ToQString(LoadFormattedString(stringId)), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

void AddHelp(QDialog* dialog, QPushButton* help) {
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [dialog] { ShowContextHelp(dialog, kHelpFirmwareUpgrade); });
    QObject::connect(new QShortcut(QKeySequence::HelpContents, dialog), &QShortcut::activated,
                     dialog, [dialog] { ShowContextHelp(dialog, kHelpFirmwareUpgrade); });
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Restores the cursor however the check ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

#ifdef LUMICADE_TEST_SEAMS
void SetFirmwareFileChooser(FirmwareFileChooser chooser) {
    Chooser() = std::move(chooser);
}
#endif

std::string ChooseFirmwareFile(QWidget* parent) {
    if (Chooser())
        return Chooser()(parent);
    QDir::setCurrent(PathToQString(g_strFirmwareFolder));
    QFileDialog dialog(parent, ToQString(LoadFormattedString(IDS_FW_SELECT_TITLE)),
                       PathToQString(g_strFirmwareFolder),
                       FileDialogFilter(ToQString(LoadFormattedString(IDS_FW_FILTER))));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("hex");
    dialog.selectFile("*.hex");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return PathFromQString(dialog.selectedFiles().front());
}

// ---- FirmwareUpgradeDialog ----

FirmwareUpgradeDialog::FirmwareUpgradeDialog(LinkSettings& link, QWidget* parent,
                                             int workingMode)
    : QDialog(parent), m_linkSettings(link), m_nWorkingMode(workingMode) {
    setObjectName("FirmwareUpgradeDialog");
    setWindowTitle("Upgrade Firmware");

    m_naming = WrappedLabel(this, IDS_FW_FILE_NAMING, "m_naming");
    m_folderNote = WrappedLabel(this, IDS_FW_FOLDER_NOTE, "m_folderNote");
    m_folder = ReadOnlyEdit(this, "m_folder");
    m_btnBrowse = Button(this, "Browse...", "m_btnBrowse");
    m_pathEdit = ReadOnlyEdit(this, "m_pathEdit");
    m_pPanel = new CommSelectionDlg(m_linkSettings, this, m_nWorkingMode);

    auto* fileBox = new QGroupBox("Select firmware file ", this);
    auto* fileLayout = new QVBoxLayout(fileBox);
    fileLayout->addWidget(m_naming);
    fileLayout->addWidget(m_folderNote);
    fileLayout->addWidget(m_folder);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(m_btnBrowse);
    fileLayout->addLayout(pathRow);

    auto* cautionBox = new QGroupBox("CAUTION", this);
    auto* cautionLayout = new QVBoxLayout(cautionBox);
    cautionLayout->addWidget(WrappedLabel(cautionBox, IDS_FW_CAUTION, "m_caution"));

    m_btnOk = Button(this, "&OK", "1");
    m_btnOk->setDefault(true);
    m_btnCancel = Button(this, "&Cancel", "2");
    auto* help = Button(this, "&Help", "57670");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(help);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(fileBox);
    left->addWidget(cautionBox);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(m_pPanel, 0, Qt::AlignTop);
    top->addLayout(buttons);
    setLayout(top);
    fileBox->setMinimumWidth(340);

    connect(m_btnOk, &QPushButton::clicked, this, &FirmwareUpgradeDialog::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &FirmwareUpgradeDialog::reject);
    connect(m_btnBrowse, &QPushButton::clicked, this, &FirmwareUpgradeDialog::OnBrowse);
    AddHelp(this, help);
}

FirmwareUpgradeDialog::~FirmwareUpgradeDialog() = default;

void FirmwareUpgradeDialog::showEvent(QShowEvent* event) {
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void FirmwareUpgradeDialog::OnInitDialog() {
    m_strPath.clear();
    m_strFileName.clear();
    m_pathEdit->clear();
    m_folder->setText(PathToQString(g_strFirmwareFolder));
    m_btnBrowse->setFocus();
}

void FirmwareUpgradeDialog::OnBrowse() {
    const std::string path = ChooseFirmwareFile(this);
    if (path.empty())
        return;
    m_strPath = path;
    m_strFileName = FileNameOf(path);
    m_pathEdit->setText(PathToQString(path));
}

void FirmwareUpgradeDialog::EnableButtons(bool enabled) {
    m_btnOk->setEnabled(enabled);
    m_btnCancel->setEnabled(enabled);
}

void FirmwareUpgradeDialog::OnOK() {
    m_bCheckPassed = 0;
    if (m_strPath.empty()) {
        ErrorMessageBox(IDS_FW_NOT_SPECIFIED, MB_OK);
        m_btnBrowse->setFocus();
        return;
    }
    if (m_linkSettings.mode == COMM_MODE_ETHERNET_CARD) {
        m_linkSettings.ethernetCardLink = 1;
        if (!ConfigureOptionCardLink(m_nWorkingMode))
            return;
    } else {
        m_linkSettings.ethernetCardLink = 0;
    }

    bool passed = false;
    {
        WaitCursor wait;
        CommInterface comm(m_linkSettings);
        EnableButtons(false);
        if (comm.ReadMarqueeInfo()) {
            if (g_MarqueeInfo.byDeviceType != g_byDeviceType) {
                std::string product;
                GetProductNameForDevice(product, g_byDeviceType);
                ErrorMessageBox(IDS_UPLOAD_WRONG_DEVICE, MB_ICONERROR, product);
            } else {
                // Over the option card an old boot loader cannot take the firmware; the
                // dialog simply stays open.
                passed = comm.IsBootRevisionOkForLink();
            }
        }
        EnableButtons(true);
    }
    if (!passed)
        return;
    m_bCheckPassed = 1;
    QDialog::accept();
}

// ---- FirmwareUpgradeProgress ----

FirmwareUpgradeProgress::FirmwareUpgradeProgress(LinkSettings& link, QWidget* parent)
    : QDialog(parent), m_comm(link) {
    setObjectName("FirmwareUpgradeProgress");
    setWindowTitle("Upgrading Firmware");

    m_heading = new QLabel(this);
    m_heading->setObjectName("m_heading");
    m_heading->setWordWrap(true);
    m_btnSelect = Button(this, "Select a different file...", "m_btnSelect");
    m_fileRevision = ReadOnlyEdit(this, "m_fileRevision");
    m_marqueeRevision = ReadOnlyEdit(this, "m_marqueeRevision");
    m_pathEdit = ReadOnlyEdit(this, "m_pathEdit");
    m_btnContinue = Button(this, "Continue", "m_btnContinue");
    m_btnContinue->setDefault(true);
    m_btnCancel = Button(this, "Cancel", "m_btnCancel");
    auto* help = Button(this, "Help", "57670");
    m_progress = new TextProgressCtrl(this);
    m_progress->setObjectName("m_progress");
    m_status = new QLabel(ToQString(LoadFormattedString(IDS_FW_PRESS_CONTINUE)), this);
    m_status->setObjectName("m_status");
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(fontMetrics().height() * 2);

    auto* fileBox = new QGroupBox("Firmware file to send to Marquee", this);
    auto* fileGrid = new QGridLayout(fileBox);
    fileGrid->addWidget(m_pathEdit, 0, 0, 1, 3);
    fileGrid->addWidget(m_btnSelect, 0, 3);
    fileGrid->addWidget(new QLabel("File Revision", fileBox), 1, 0);
    fileGrid->addWidget(m_fileRevision, 1, 1);
    fileGrid->addWidget(new QLabel("Marquee Revision", fileBox), 2, 0);
    fileGrid->addWidget(m_marqueeRevision, 2, 1);
    fileGrid->setColumnStretch(2, 1);
    m_fileRevision->setMaximumWidth(80);
    m_marqueeRevision->setMaximumWidth(80);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnContinue);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(fileBox);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_btnContinue, &QPushButton::clicked, this, &FirmwareUpgradeProgress::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &FirmwareUpgradeProgress::OnCancel);
    connect(m_btnSelect, &QPushButton::clicked, this, &FirmwareUpgradeProgress::OnSelectFile);
    AddHelp(this, help);
}

FirmwareUpgradeProgress::~FirmwareUpgradeProgress() {
    m_comm.CloseLink();
}

void FirmwareUpgradeProgress::showEvent(QShowEvent* event) {
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
        // The heading's text is known only now: the dialog takes the height it needs.
        adjustSize();
    }
    QDialog::showEvent(event);
}

void FirmwareUpgradeProgress::GetFirmwareRevisionText(std::string& out, const char* path) {
    out = FirmwareRevisionText(path ? path : "", g_byDeviceType);
    if (m_fileRevision)
        m_fileRevision->setText(ToQString(out));
}

void FirmwareUpgradeProgress::OnInitDialog() {
    std::string product;
    GetProductNameForDevice(product, g_byDeviceType);
    m_heading->setText(ToQString(product + " " + LoadFormattedString(IDS_FW_HEADING)));
    // No revision letter: no information was read from this marquee.
    const char letter = char(g_MarqueeInfo.byExecRevLetter);
    m_marqueeRevision->setText(
        std::isprint(static_cast<unsigned char>(letter))
            ? ToQString(FormatString("%c.%d", letter, int(g_MarqueeInfo.byExecRevNumber)))
            : QString());
    m_pathEdit->setText(PathToQString(m_strPath));
    if (m_strFileName.empty())
        m_strFileName = FileNameOf(m_strPath);
    std::string revision;
    GetFirmwareRevisionText(revision, m_strPath.c_str());
}

void FirmwareUpgradeProgress::OnSelectFile() {
    const std::string path = ChooseFirmwareFile(this);
    if (path.empty())
        return;
    m_strPath = path;
    m_strFileName = FileNameOf(path);
    m_pathEdit->setText(PathToQString(path));
    std::string revision;
    GetFirmwareRevisionText(revision, path.c_str());
}

void FirmwareUpgradeProgress::SetStatus(unsigned stringId) {
    SetWindowText(m_status, LoadFormattedString(stringId));
}

void FirmwareUpgradeProgress::OnOK() {
    if (m_bRunning || !m_btnContinue->isEnabled())
        return;
    // Continue never comes back: a failed upgrade is retried by running the command again.
    m_btnContinue->setEnabled(false);
    m_btnSelect->setEnabled(false);
    m_btnCancel->setText(kAbort);
    m_comm.m_pProgress = m_progress;
    m_comm.m_pStatusWnd = m_status;
    m_bRunning = true;
    m_bSucceeded = RunUpgrade() ? 1 : 0;
    m_bRunning = false;
    m_btnCancel->setEnabled(true);
    // An Abort pressed during the transfer closes the dialog once the sequence has unwound.
    if (m_bAbortPressed)
        done(QDialog::Rejected);
}

bool FirmwareUpgradeProgress::RunUpgrade() {
    const bool frames = IsDeviceType208();
    if (!frames && !m_comm.ExecuteBoot()) {
        SetStatus(IDS_FW_BOOT_FAILED);
        return false;
    }
    SetStatus(IDS_FW_UPGRADING);
    m_progress->SetPos(0);
    const bool sent =
        frames ? m_comm.SendFirmwareFile(m_strPath) : m_comm.UploadFirmwareFile(m_strPath);
    if (!sent || m_bAbortPressed) {
        SetStatus(IDS_FW_WRITE_FAILED);
        return false;
    }
    if (frames) {
        if (m_comm.m_settings.mode == COMM_MODE_SERIAL)
            ErrorMessageBox(IDS_UPLOAD_EXIT_SETUP, MB_OK);
        SetStatus(IDS_FW_FINALIZING);
        FinishingWait();
    } else {
        m_progress->SetPos(m_progress->maximum());
        // The file is in the marquee once the transfer has succeeded. The finish only tells
        // the boot loader to start it (a marquee that is already restarting may refuse it):
        // its result does not undo the upgrade; a refusal is shown by the link object.
        m_comm.FinishFirmwareUpgrade();
    }
    SetStatus(IDS_FW_SUCCEEDED);
    m_btnCancel->setText("OK");
    if (frames)
        ErrorMessageBox(IDS_FW_POWER_CYCLE, MB_OK);
    return true;
}

void FirmwareUpgradeProgress::FinishingWait() {
    m_progress->SetRange(0, kFinishSteps);
    m_progress->SetPos(0);
    m_progress->SetStep(1);
    // The marquee writes its flash now and must not be interrupted: the button waits, while
    // the window still paints.
    m_btnCancel->setEnabled(false);
    for (int i = 0; i < kFinishSteps; ++i) {
        QEventLoop loop;
        QTimer::singleShot(m_nFinishStepMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_progress->StepIt();
    }
    m_btnCancel->setEnabled(true);
}

void FirmwareUpgradeProgress::OnCancel() {
    if (m_bRunning) {
        if (!m_btnCancel->isEnabled())
            return;
        // The link's wait ends with a failure; the dialog closes after the sequence unwinds.
        m_bAbortPressed = true;
        m_comm.Abort();
        return;
    }
    if (m_btnCancel->text().compare(kAbort, Qt::CaseInsensitive) == 0)
        m_comm.Abort();
    done(m_bSucceeded ? QDialog::Accepted : QDialog::Rejected);
}

void FirmwareUpgradeProgress::reject() {
    OnCancel();
}

void FirmwareUpgradeProgress::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnCancel();
}
