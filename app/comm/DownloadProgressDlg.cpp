#include "DownloadProgressDlg.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "CommInterface.h"
#include "CommStrings.h"
#include "DialogKit.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "ProductVariants.h"
#include "ProjectFileName.h"
#include "ReadBackFiles.h"
#include "Text8.h"
#include "TextProgressCtrl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

int g_bReadAborted = 0;

namespace {

QString Text(unsigned stringId) {
    return ToQString(LoadFormattedString(stringId));
}

const char* const kAbort = "Abort";
const char* const kOk = "OK";

} // namespace

DownloadProgressDlg::DownloadProgressDlg(LinkSettings& link, QWidget* parent)
    : QDialog(parent), m_linkSettings(link) {
    setObjectName("DownloadProgressDlg");
    setWindowTitle("Read Project from Marquee");

    m_name = new QLineEdit(this);
    m_name->setObjectName("m_name");
    m_browse = new QPushButton("Browse ...", this);
    m_browse->setObjectName("IDC_BROWSE");
    m_projectList = new QComboBox(this);
    m_projectList->setObjectName("m_projectList");
    m_message = new QLabel(Text(IDS_READ_CLICK_START), this);
    m_message->setObjectName("m_message");
    m_message->setAlignment(Qt::AlignCenter);
    m_connecting = new QLabel("Connecting Using", this);
    m_connecting->setObjectName("m_connecting");
    m_connecting->setAlignment(Qt::AlignCenter);
    m_progress = new TextProgressCtrl(this);
    m_progress->setObjectName("m_progress");
    m_start = new QPushButton("Start", this);
    m_start->setObjectName("IDC_START");
    m_abort = new QPushButton(kAbort, this);
    m_abort->setObjectName("IDC_ABORT");
    m_abort->setDefault(true);

    auto* nameRow = new QGridLayout;
    nameRow->addWidget(new QLabel("Project to be Read from Marquee As :", this), 0, 0);
    nameRow->addWidget(m_name, 0, 1);
    nameRow->addWidget(m_browse, 0, 2);
    nameRow->addWidget(new QLabel("Projects in the folder :", this), 1, 0);
    nameRow->addWidget(m_projectList, 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_abort);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addSpacing(8);
    layout->addWidget(m_message);
    layout->addWidget(m_connecting);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    connect(m_start, &QPushButton::clicked, this, &DownloadProgressDlg::OnStart);
    connect(m_abort, &QPushButton::clicked, this, &DownloadProgressDlg::OnAbortOrOk);
    connect(m_browse, &QPushButton::clicked, this, &DownloadProgressDlg::OnBrowse);
    connect(m_projectList, &QComboBox::textActivated, m_name, &QLineEdit::setText);
}

DownloadProgressDlg::~DownloadProgressDlg() = default;

bool DownloadProgressDlg::RunAndSucceeded() {
    exec();
    return !g_bReadAborted && !m_bFailed;
}

void DownloadProgressDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void DownloadProgressDlg::OnInitDialog() {
    m_bFailed = 0;
    m_strFolder = g_strProjectFolder;
    FillProjectList(m_strFolder);
    m_connecting->setText(m_connecting->text() + " " +
                          ToQString(GetCommModeName(m_linkSettings)));
}

void DownloadProgressDlg::FillProjectList(const std::string& folder) {
    m_projectList->clear();
    for (const std::string& name : ListReadBackProjects(folder))
        m_projectList->addItem(PathToQString(name));
    // The list shows what exists; none is chosen until the user picks one.
    m_projectList->setCurrentIndex(-1);
}

void DownloadProgressDlg::OnBrowse() {
    QDir::setCurrent(PathToQString(m_strFolder));
    const std::string product = RunningProductVariant().productName;
    const QString filter = FileDialogFilter(
        ToQString(LoadFormattedString(IDS_READ_FILE_TYPES, product, "*.grq")), "*.grq");
    const QString chosen = QFileDialog::getSaveFileName(this, Text(IDS_READ_SAVE_AS_TITLE),
                                                        PathToQString(m_strFolder), filter);
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    m_strFolder = PathFromQString(file.absolutePath()) + "/";
    FillProjectList(m_strFolder);
    m_name->setText(file.fileName());
}

void DownloadProgressDlg::OnStart() {
    m_message->hide();
    m_start->setEnabled(false);
    CommInterface comm(m_linkSettings, m_progress);
    m_reading = &comm;
    const bool ok = comm.ReadProject(m_strBasePath, m_connecting);
    m_reading = nullptr;
    m_connecting->clear();
    if (ok) {
        m_progress->SetPos(100);
        m_abort->setText(kOk);
        m_message->setText(Text(IDS_READ_SUCCEEDED));
    } else {
        m_message->setText(ToQString(CommInterface::ReadFailureText(comm.m_nReadStep)));
    }
    m_message->show();
    g_bReadAborted = 0;
}

void DownloadProgressDlg::OnAbortOrOk() {
    if (m_abort->text() == kAbort || g_bReadAborted) {
        m_bFailed = 1;
        g_bReadAborted = 1;
        // A read under way ends at its current exchange rather than running on unseen.
        if (m_reading)
            m_reading->Abort();
        done(0);
        return;
    }
    if (SaveReadProject())
        accept();
}

bool DownloadProgressDlg::SaveReadProject() {
    std::string name = Trim8(PathFromQString(m_name->text()));
    if (name.empty()) {
        ErrorMessageBox(IDS_READ_SPECIFY_NAME, MB_ICONINFORMATION);
        m_name->setFocus();
        return false;
    }
    ForceProjectExtension(name);
    if (!ValidateProjectFileName(name.c_str())) {
        ErrorMessageBox(IDS_READ_INVALID_NAME, MB_ICONERROR);
        m_name->setFocus();
        return false;
    }
    m_strName = name;
    m_strTargetPath = m_strFolder + name;
    return MoveReadFilesIntoProject(m_linkSettings, m_strBasePath, m_strTargetPath);
}

void DownloadProgressDlg::closeEvent(QCloseEvent* event) {
    g_bReadAborted = 1;
    if (m_reading)
        m_reading->Abort();
    QDialog::closeEvent(event);
}

void DownloadProgressDlg::reject() {
    // Escape is the close request.
    g_bReadAborted = 1;
    if (m_reading)
        m_reading->Abort();
    QDialog::reject();
}
