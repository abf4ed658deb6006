#include "StartDialog.h"

#include "AppServices.h"
#include "Codepage.h"
#include "CommInterface.h"
#include "CommSelectionDlg.h"
#include "DialogKit.h"
#include "FileUtil.h"
#include "HelpTopics.h"
#include "LinkSettings.h"
#include "LongJobDialog.h"
#include "MarqueeInfo.h"
#include "ModelMessages.h"
#include "PlcChangePrompts.h"
#include "PlcDetailsList.h"
#include "PlcPickerCombos.h"
#include "PluginLibrary.h"
#include "PluginRegistry.h"
#include "ProjectAttributes.h"
#include "ProjectChoice.h"
#include "ProjectFileName.h"
#include "ProjectOptions.h"
#include "ReadBackFiles.h"
#include "SettingsKeys.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "TagFile.h"
#include "Text8.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The PLC a new project starts with, when its plug-in is installed.
constexpr uint8_t kNewProjectPlcMaker = 3;
constexpr uint8_t kNewProjectPlcModel = 1;

QString Res(unsigned id) { return ToQString(LoadFormattedString(id)); }

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool EqualNoCaseText(const std::string& a, const std::string& b) {
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

// The wait cursor for the lifetime of the object.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The PLC 1 picker.

StartPlcPicker::StartPlcPicker(QWidget* parent) : QWidget(parent) {
    // The manufacturer above the model, the setup button beside the model: in one row the
    // dialog would be wider than a 1024 px wide screen.
    auto* rows = new QGridLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    m_manufacturers = new QComboBox(this);
    m_manufacturers->setObjectName("manufacturers");
    m_manufacturers->setMinimumContentsLength(12);
    m_models = new QComboBox(this);
    m_models->setObjectName("models");
    m_models->setMinimumContentsLength(24);
    m_comSetup = new QPushButton(Res(IDS_START_COM_SETUP), this);
    m_comSetup->setObjectName("comSetup");
    m_comSetup->setAutoDefault(false);
    AddLabelledRow(rows, 0, Res(IDS_START_PLC_MAKER), m_manufacturers);
    AddLabelledRow(rows, 1, Res(IDS_START_PLC_MODEL), m_models);
    rows->addWidget(m_comSetup, 1, 2);
    rows->setColumnStretch(1, 1);

    connect(m_manufacturers, &QComboBox::activated, this, [this] {
        ::FillModelCombo(g_PluginRegistry, m_manufacturers, m_models, 1);
        if (m_models->currentIndex() < 0 && m_models->count() > 0)
            m_models->setCurrentIndex(0);
        if (onModelChanged)
            onModelChanged();
    });
    connect(m_models, &QComboBox::activated, this, [this] {
        if (onModelChanged)
            onModelChanged();
    });
    connect(m_comSetup, &QPushButton::clicked, this, [this] {
        if (onComSetup)
            onComSetup();
    });
}

bool StartPlcPicker::FillCombos() {
    m_manufacturers->clear();
    m_models->clear();
    ::FillManufacturerCombo(g_PluginRegistry, m_manufacturers, 1);
    if (m_manufacturers->count() == 0) {
        ErrorMessageBox(IDS_NO_PLC_DLLS, MB_ICONERROR);
        return false;
    }
    return true;
}

bool StartPlcPicker::SelectPlcByName(const std::string& plcName) {
    return ::SelectPlcByName(g_PluginRegistry, m_manufacturers, m_models, plcName, 1) >= 0;
}

std::string StartPlcPicker::GetSelectedPlcName() const {
    const QVariant data = m_models->currentData();
    if (!data.isValid() || data.toInt() < 0)
        return {};
    std::string name;
    g_PluginRegistry.GetPlcName(name, data.toInt());
    return name;
}

void StartPlcPicker::EnableControls(bool enable) {
    m_manufacturers->setEnabled(enable);
    m_models->setEnabled(enable);
    m_comSetup->setEnabled(enable);
}

void StartPlcPicker::ResetCombos() {
    m_manufacturers->clear();
    m_models->clear();
}

// ---------------------------------------------------------------------------------------------
// Building the dialog.

std::function<void()>& StartDialog::QuitHook() {
    static std::function<void()> quit = [] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    return quit;
}

StartDialog::StartDialog(OpenProject& project, LinkSettings& link, QWidget* parent)
    : QDialog(parent), m_linkSettings(link), m_project(project) {
    setObjectName("103");
    char stamp[16] = {};
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%I%M%S", std::localtime(&now));
    m_strTimeStamp = stamp;
    m_byDeviceTypeAtStart = g_byDeviceType;
    BuildControls();
    OnInitDialog();
}

StartDialog::~StartDialog() = default;

void StartDialog::BuildControls() {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize); // a modal frame: not resizable

    // The header: the product variant's company, web address, support lines and version.
    QFont header("Arial");
    header.setPixelSize(20);
    header.setBold(true);
    auto* company = new QLabel(this);
    auto* web = new QLabel(this);
    auto* phone = new QLabel(this);
    auto* fax = new QLabel(this);
    auto* version = new QLabel(this);
    company->setObjectName("1175");
    web->setObjectName("1176");
    phone->setObjectName("1177");
    fax->setObjectName("1055");
    version->setObjectName("1016");
    auto* headerGrid = new QGridLayout;
    headerGrid->addWidget(company, 0, 0);
    headerGrid->addWidget(web, 1, 0);
    headerGrid->addWidget(phone, 2, 0);
    headerGrid->addWidget(fax, 3, 0);
    headerGrid->addWidget(version, 3, 1, Qt::AlignRight);
    // The product logo at the top edge: the program's icon.
    auto* logo = new QLabel(this);
    logo->setObjectName("1056");
    logo->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    headerGrid->addWidget(logo, 0, 1, 3, 1, Qt::AlignRight | Qt::AlignTop);
    headerGrid->setColumnStretch(0, 1);
    for (QLabel* label : {company, web, phone, fax, version})
        label->setFont(header);
    outer->addLayout(headerGrid);
    SetHeaderTexts(company, web, phone, fax, version);

    m_actionLine = new QLabel(this);
    m_actionLine->setObjectName("1591");
    QFont action("Arial");
    action.setPixelSize(16);
    action.setBold(true);
    m_actionLine->setFont(action);
    m_actionLine->setAutoFillBackground(true);
    QPalette pal = m_actionLine->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    m_actionLine->setPalette(pal);
    m_actionLine->setContentsMargins(4, 2, 4, 2);
    outer->addWidget(m_actionLine);

    auto* middle = new QHBoxLayout;
    outer->addLayout(middle, 1);

    // The mode buttons.
    auto* actions = new QGroupBox(this);
    actions->setObjectName("1958");
    auto* actionsBox = new QVBoxLayout(actions);
    m_offLine = new QPushButton(actions);
    m_offLine->setObjectName("1456");
    m_onLine = new QPushButton(actions);
    m_onLine->setObjectName("1173");
    for (QPushButton* button : {m_offLine, m_onLine}) {
        button->setMinimumSize(150, 64);
        button->setAutoDefault(false);
        actionsBox->addWidget(button);
    }
    actionsBox->addStretch(1);
    // The mode buttons, and below them the place of the link selection panel.
    auto* left = new QVBoxLayout;
    left->addWidget(actions, 1);
    m_commPlace = new QWidget(this);
    m_commPlace->setObjectName("1071");
    auto* commBox = new QVBoxLayout(m_commPlace);
    commBox->setContentsMargins(0, 0, 0, 0);
    left->addWidget(m_commPlace);
    middle->addLayout(left);

    // The project fields.
    m_projectGroup = new QGroupBox(this);
    m_projectGroup->setObjectName("1510");
    auto* grid = new QGridLayout(m_projectGroup);
    m_locationLabel = new QLabel(m_projectGroup);
    m_locationLabel->setObjectName("1894");
    m_location = new QLineEdit(m_projectGroup);
    m_location->setObjectName("1588");
    m_location->setReadOnly(true);
    m_location->setMinimumWidth(380);
    m_browse = new QPushButton(m_projectGroup);
    m_browse->setObjectName("1171");
    m_nameLabel = new QLabel(m_projectGroup);
    m_nameLabel->setObjectName("1895");
    m_projectCombo = new QComboBox(m_projectGroup);
    m_projectCombo->setObjectName("1589");
    m_projectCombo->setEditable(true);
    m_projectCombo->setInsertPolicy(QComboBox::NoInsert);
    m_projectCombo->setMinimumContentsLength(32);
    m_projectCombo->setMaxVisibleItems(10);
    grid->addWidget(m_locationLabel, 0, 0, 1, 3);
    grid->addWidget(m_location, 1, 0, 1, 2);
    grid->addWidget(m_browse, 1, 2);
    grid->addWidget(m_nameLabel, 2, 0, 1, 3);
    grid->addWidget(m_projectCombo, 3, 0);

    m_plc1Group = new QGroupBox(Res(IDS_START_PLC_GROUP), m_projectGroup);
    m_plc1Group->setObjectName("2194");
    auto* plcBox = new QVBoxLayout(m_plc1Group);
    m_pPlc1Picker = new StartPlcPicker(m_plc1Group);
    m_pPlc1Picker->setObjectName("m_pPlc1Picker");
    plcBox->addWidget(m_pPlc1Picker);
    grid->addWidget(m_plc1Group, 4, 0, 1, 3);

    m_mapFileLabel = new QLabel(m_projectGroup);
    m_mapFileLabel->setObjectName("1517");
    m_mapFile = new QLineEdit(m_projectGroup);
    m_mapFile->setObjectName("1000");
    m_mapFile->setReadOnly(true);
    m_mapBrowse = new QPushButton(m_projectGroup);
    m_mapBrowse->setObjectName("1013");
    auto* mapRow = new QHBoxLayout;
    mapRow->addWidget(m_mapFileLabel);
    mapRow->addWidget(m_mapFile, 1);
    mapRow->addWidget(m_mapBrowse);
    grid->addLayout(mapRow, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    for (QPushButton* button : {m_browse, m_mapBrowse})
        button->setAutoDefault(false);
    middle->addWidget(m_projectGroup, 1);

    // The dialog's buttons.
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_ok->setObjectName("1009");
    m_ok->setDefault(true);
    m_help = new QPushButton(this);
    m_help->setObjectName("57670");
    m_clear = new QPushButton(this);
    m_clear->setObjectName("1065");
    m_exit = new QPushButton(this);
    m_exit->setObjectName("1064");
    buttons->addStretch(1);
    for (QPushButton* button : {m_ok, m_help, m_clear, m_exit}) {
        if (button != m_ok)
            button->setAutoDefault(false);
        button->setMinimumWidth(90);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);

    // The texts come from the string table.
    setWindowTitle(Res(IDS_START_CAPTION));
    m_offLine->setText(Res(IDS_START_OFFLINE_BUTTON));
    m_onLine->setText(Res(IDS_START_ONLINE_BUTTON));
    actions->setTitle(Res(IDS_START_SELECT_ACTION));
    m_projectGroup->setTitle(Res(IDS_START_PROJECT_INFO));
    m_locationLabel->setText(Res(IDS_START_LOCATION));
    m_nameLabel->setText(Res(IDS_START_NAME));
    m_mapFileLabel->setText(Res(IDS_START_MAP_FILE));
    m_browse->setText(Res(IDS_START_BROWSE));
    m_mapBrowse->setText(Res(IDS_START_BROWSE));
    m_ok->setText(Res(IDS_START_OK));
    m_help->setText(Res(IDS_START_HELP));
    m_clear->setText(Res(IDS_START_CLEAR));
    m_exit->setText(Res(IDS_START_EXIT));
    // Each field is named by its own label, not by the box's title.
    NameByLabel(m_locationLabel, m_location);
    NameByLabel(m_nameLabel, m_projectCombo);
    NameByLabel(m_mapFileLabel, m_mapFile);

    connect(m_offLine, &QPushButton::clicked, this, &StartDialog::OnOffLine);
    connect(m_onLine, &QPushButton::clicked, this, &StartDialog::OnOnLine);
    connect(m_browse, &QPushButton::clicked, this, &StartDialog::OnBrowseProject);
    connect(m_projectCombo, &QComboBox::activated, this, &StartDialog::OnProjectComboCloseUp);
    connect(m_projectCombo->lineEdit(), &QLineEdit::textEdited, this,
            &StartDialog::OnProjectNameEdited);
    connect(m_mapBrowse, &QPushButton::clicked, this, &StartDialog::OnBrowseMapFile1);
    connect(m_ok, &QPushButton::clicked, this, &StartDialog::OnOkButton);
    connect(m_help, &QPushButton::clicked, this, [this] { ShowContextHelp(this, kHelpStartDialog); });
    connect(m_clear, &QPushButton::clicked, this, &StartDialog::OnClear);
    connect(m_projectCombo, &QComboBox::currentTextChanged, this, &StartDialog::UpdateClearButton);
    connect(m_mapFile, &QLineEdit::textChanged, this, &StartDialog::UpdateClearButton);
    connect(m_exit, &QPushButton::clicked, this, &StartDialog::OnExit);
    m_pPlc1Picker->onModelChanged = [this] { OnPlc1DriverChanged(); };
    m_pPlc1Picker->onComSetup = [this] { EditPlcComSetup(1); };
}

void StartDialog::SetHeaderTexts(QLabel* company, QLabel* web, QLabel* phone, QLabel* fax,
                                 QLabel* version) {
    version->setText(ToQString(LoadFormattedString(IDS_START_VERSION, GetProductVersion())));
    company->setText(ToQString(theApp.ProductVariant()->companyFullName));
    web->setText(ToQString(theApp.ProductVariant()->webAddress));
    phone->setText(Res(IsDeviceType15() ? IDS_START_PHONE_15 : IDS_START_PHONE));
    fax->setText(Res(IDS_START_FAX));
}

void StartDialog::OnInitDialog() {
    m_project.Attributes().SetDefaults();
    theApp.SelectedPlcs().RemoveAllPlcs();
    m_bHadPlc2 = 0;
    EnableProjectControls(false, false);
    m_projectGroup->setEnabled(false);
    EnablePlc1MapFile(false);
    m_bClosing = 0;
    m_projectCombo->setEnabled(false);
    m_browse->setEnabled(false);
    m_strLocation.clear();
    m_strName.clear();
    m_strPath.clear();
    m_strChosenFolder.clear();
    m_strChosenName.clear();
    m_strChosenPath.clear();
    m_strPlc1Name.clear();
    m_strPlc1Selected.clear();
    m_strPlc2Name.clear();
    m_strPlc2Selected.clear();
    m_nProjectState = PROJECT_CHOICE_NONE;
    m_onLine->setEnabled(true);

    // The link to the marquee is chosen here as well: the ON-LINE read uses it.
    m_pCommPanel = new CommSelectionDlg(m_linkSettings, m_commPlace, m_nMode);
    m_commPlace->layout()->addWidget(m_pCommPanel);

    std::string remembered;
    {
        auto settings = theApp.OpenSettings();
        remembered = PathFromQString(settings->value(SettingsKeys::kLastProject).toString());
    }
    if (!g_strCmdLineProject.empty()) {
        remembered = g_strCmdLineProject;
        g_strCmdLineProject.clear();
    }
    OnOffLine();
    if (!remembered.empty()) {
        const QString wanted = PathToQString(remembered);
        for (int i = 0; i < m_projectCombo->count(); ++i)
            if (m_projectCombo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
                m_projectCombo->setCurrentIndex(i);
                OnProjectComboCloseUp();
                break;
            }
    }
    // Whether or not the last project was chosen again, the user names the project first: a
    // name typed at once replaces the one shown.
    FocusCombo(true);
}

// ---------------------------------------------------------------------------------------------
// Modes, OK, Exit, Clear and close.

std::string StartDialog::GetModeText(int mode) {
    switch (mode) {
    case PROJECT_MODE_OFFLINE:
        return LoadFormattedString(IDS_MODE_OFFLINE);
    case PROJECT_MODE_READ_OFFLINE:
        return LoadFormattedString(IDS_MODE_READ_OFFLINE);
    case PROJECT_MODE_ONLINE:
        return LoadFormattedString(IDS_MODE_ONLINE);
    default:
        return LoadFormattedString(IDS_MODE_NONE);
    }
}

#ifdef LUMICADE_TEST_SEAMS
std::string StartDialog::ActionLineText() const { return FromQString(m_actionLine->text()); }
#endif

void StartDialog::PaintSelectedAction(int mode) {
    m_actionLine->setText(
        ToQString(LoadFormattedString(IDS_START_SELECTED_ACTION) + " " + GetModeText(mode)));
}

void StartDialog::OnOffLine() {
    if (m_nMode == PROJECT_MODE_OFFLINE) {
        ErrorMessageBox(IDS_ALREADY_IN_MODE, MB_ICONINFORMATION);
        return;
    }
    if ((m_nMode == PROJECT_MODE_READ_OFFLINE || m_nMode == PROJECT_MODE_ONLINE) &&
        !ConfirmModeChange(PROJECT_MODE_OFFLINE))
        return;
    EnsureProjectFolder();
    theApp.ReleaseProject();
    for (QWidget* w : std::initializer_list<QWidget*>{m_projectGroup, m_locationLabel,
                                                      m_projectCombo, m_nameLabel, m_browse})
        w->setEnabled(true);
    m_strLocation = g_strProjectFolder;
    m_location->setText(PathToQString(m_strLocation));
    FillProjectCombo(m_strLocation);
    m_nMode = PROJECT_MODE_OFFLINE;
    theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
    PaintSelectedAction(m_nMode);
    UpdateClearButton();
    m_projectCombo->setFocus(); // the user names the project next
}

bool StartDialog::ConfirmModeChange(int newMode) {
    if (ErrorMessageBox(IDS_CHANGE_MODE_ASK, MB_YESNO | MB_ICONQUESTION, GetModeText(m_nMode),
                        GetModeText(newMode)) != IDYES)
        return false;
    DeleteTempAttrFiles(m_strChosenPath);
    EnableProjectControls(false, false);
    PaintSelectedAction(newMode);
    ClearProjectStrings();
    theApp.SetProjectMode(newMode);
    return true;
}

void StartDialog::ResetToNoAction() {
    m_nMode = PROJECT_MODE_NONE;
    m_nProjectState = PROJECT_CHOICE_NONE;
    theApp.SetProjectMode(PROJECT_MODE_NONE);
    PaintSelectedAction(m_nMode);
    ClearProjectStrings();
    EnableProjectControls(false, false);
    m_clear->setEnabled(false); // nothing is left to clear
}

// A refused project: no action, but the project state stays as it was.
void StartDialog::RefuseProject() {
    const int state = m_nProjectState;
    ResetToNoAction();
    m_nProjectState = state;
}

void StartDialog::ClearProjectStrings() {
    m_bHadPlc2 = 0;
    for (std::string* s : {&m_strLocation, &m_strName, &m_strPath, &m_strChosenFolder,
                           &m_strChosenName, &m_strChosenPath, &m_strPlc1Name, &m_strPlc1Selected,
                           &m_strPlc2Name, &m_strPlc2Selected})
        s->clear();
}

void StartDialog::EnableProjectControls(bool enable, bool keep) {
    if (!enable && !keep) {
        m_pPlc1Picker->ResetCombos();
        m_projectCombo->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_projectGroup, m_browse, m_locationLabel,
                                                      m_nameLabel, m_projectCombo})
        w->setEnabled(enable);
    if (!enable)
        m_location->clear();
    EnablePlc1Controls(enable);
    EnablePlc1MapFile(enable);
}

void StartDialog::EnablePlc1Controls(bool enable) {
    m_plc1Group->setEnabled(enable);
    m_pPlc1Picker->EnableControls(enable);
}

void StartDialog::UpdateClearButton() {
    m_clear->setEnabled(m_nMode == PROJECT_MODE_OFFLINE &&
                        (!m_projectCombo->currentText().trimmed().isEmpty() ||
                         !m_strPlc1Selected.empty() || !m_mapFile->text().isEmpty()));
}

void StartDialog::EnablePlc1MapFile(bool enable) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_mapFile, m_mapBrowse, m_mapFileLabel})
        w->setEnabled(enable);
    if (!enable)
        m_mapFile->clear();
}

void StartDialog::OnClear() {
    if (m_nMode == PROJECT_MODE_ONLINE || m_nMode == PROJECT_MODE_NONE) {
        theApp.ReleaseProject();
        return;
    }
    theApp.SelectedPlcs().RemoveAllPlcs();
    theApp.ReleaseProject();
    EnableProjectControls(false, false);
    m_clear->setEnabled(false); // nothing is left to clear
    ClearProjectStrings();
    m_nMode = PROJECT_MODE_NONE;
    m_nProjectState = PROJECT_CHOICE_NONE;
    theApp.SetProjectMode(PROJECT_MODE_NONE);
    PaintSelectedAction(m_nMode);
}

void StartDialog::EndDialog() {
    if (isVisible())
        accept();
    else
        setResult(QDialog::Accepted);
}

void StartDialog::OnExit() {
    m_bClosing = 1;
    EndDialog();
    m_nMode = PROJECT_MODE_NONE;
    theApp.SetProjectMode(PROJECT_MODE_NONE);
    DeleteTempAttrFiles(m_strChosenPath);
    if (QuitHook())
        QuitHook()();
    if (theApp.SingleFileMode())
        theApp.SingleFile().removeWorkingFiles(m_strWorkPath);
    theApp.SetSingleFileMode(false);
    theApp.SaveSettings();
}

void StartDialog::OnClose() {
    m_bClosing = 1;
    EndDialog();
    m_nMode = PROJECT_MODE_NONE;
    theApp.SetProjectMode(PROJECT_MODE_NONE);
    DeleteTempAttrFiles(m_strChosenPath);
    if (QuitHook())
        QuitHook()();
}

void StartDialog::closeEvent(QCloseEvent* event) {
    if (!m_bClosing)
        OnClose();
    event->accept();
}

void StartDialog::keyPressEvent(QKeyEvent* event) {
    // The dialog never ends by Escape; Enter is the OK button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // F1 asks for the dialog's help, as its Help button does.
    if (event->key() == Qt::Key_F1) {
        event->accept();
        ShowContextHelp(this, kHelpStartDialog);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (!m_bClosing)
            OnOkButton();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool StartDialog::event(QEvent* event) {
    if (event->type() == QEvent::WhatsThis || event->type() == QEvent::EnterWhatsThisMode) {
        ShowContextHelp(this, kHelpStartDialog);
        return true;
    }
    return QDialog::event(event);
}

void StartDialog::OnOkButton() {
    if (m_nMode == PROJECT_MODE_NONE || m_bClosing)
        return;
    WaitCursor wait;
    PlcDetailsList& plcs = theApp.SelectedPlcs();
    if (m_nMode == PROJECT_MODE_OFFLINE) {
        if (!ApplyProjectName())
            return;
        if (theApp.SingleFileMode()) {
            m_strChosenName = m_strWorkName;
            m_strChosenPath = m_strWorkPath;
            m_strChosenFolder = m_strWorkFolder;
        }
        if (!CheckMapFiles())
            return;
        if (m_nProjectState != PROJECT_CHOICE_NEW) {
            if (m_byDeviceTypeAtStart != g_byDeviceType) {
                const unsigned text =
                    IsDeviceType208() ? IDS_DEVICE_TYPE_208_WARNING : IDS_DEVICE_TYPE_WARNING;
                if (ErrorMessageBox(text, MB_YESNO | MB_ICONWARNING) != IDYES)
                    return;
                m_project.Changes().SetTagsModified();
            }
            // Another PLC: the user agrees that the tags may move before anything changes.
            if (plcs.IsPlcSelectionChanged(m_strPlc1Name, m_strPlc2Name)) {
                PlcChangePrompts prompts;
                if (!plcs.CheckPlcChanges(m_strPlc1Name, m_strPlc2Name, prompts))
                    return;
                m_project.Changes().SetTagsModified();
            }
        }
        AcceptChosenProject(m_strChosenPath, m_nProjectState == PROJECT_CHOICE_NEW);
    } else if (m_nMode == PROJECT_MODE_ONLINE) {
        theApp.SetSingleFilePath("");
        AcceptChosenProject(m_strChosenPath, true);
    }
    if (m_nMode != PROJECT_MODE_ONLINE) {
        const std::string shown = Trim(PathFromQString(m_location->text()));
        if (!shown.empty())
            g_strProjectFolder = shown;
    }
    theApp.SetSingleFileMode(true);
    // A project kept as separate files is stored packed from now on: its working copy in
    // the temporary folder needs names, which single-file mode makes.
    if (m_nMode == PROJECT_MODE_OFFLINE &&
        PathToQString(m_strChosenName).contains(".grq", Qt::CaseInsensitive))
        MakeWorkNames();
    EndDialog();
}

// ---------------------------------------------------------------------------------------------
// Project choice and working files.

void StartDialog::NormalizeProjectName(std::string& name) {
    const fs::path path(name);
    const std::string ext = path.extension().string();
    if (EqualNoCaseText(ext, ".grq")) {
        theApp.SetSingleFileMode(false);
        return;
    }
    if (!EqualNoCaseText(ext, ".lcm"))
        name += ".lcm";
    theApp.SetSingleFileMode(true);
}

void StartDialog::MakeWorkNames() {
    if (!theApp.SingleFileMode())
        return;
    MakeWorkingNames(m_strLocation + m_strName, m_strTimeStamp, &m_strWorkFolder, &m_strWorkName,
                     &m_strWorkPath);
}

std::string StartDialog::GetWorkPath() const {
    return theApp.SingleFileMode() ? m_strWorkPath : m_strPath;
}

void StartDialog::FillProjectCombo(const std::string& folder) {
    m_projectCombo->clear();
    QStringList names;
    QDir dir(PathToQString(folder));
    for (const char* pattern : {"*.grq", "*.lcm"}) {
        dir.setNameFilters({pattern});
        dir.setFilter(QDir::Files);
        names += dir.entryList();
    }
    // The name filters match in any letter case, as project names are compared everywhere.
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    m_projectCombo->addItems(names);
    m_projectCombo->setCurrentIndex(-1);
}

void StartDialog::EnsureProjectFolder() {
    std::error_code ec;
    if (g_strProjectFolder.empty() || !fs::exists(g_strProjectFolder, ec))
        g_strProjectFolder = fs::current_path(ec).string() + "/";
}

bool StartDialog::IsProtectedProject(const std::string& path) {
    ProjectAttributes& attributes = m_project.Attributes();
    if (!ReportModelResult(attributes.ReadFile(path)))
        return false;
    return attributes.m_bProtected != 0;
}

bool StartDialog::IsValidProjectFile(const std::string& path) {
    if (ReportModelResult(m_project.Attributes().CheckFile(path)))
        return true;
    ErrorMessageBox(IDS_NOT_VALID_PROJECT_FILE, MB_ICONERROR, "*.grq");
    return false;
}

void StartDialog::RemoveTempFiles() {
    DeleteOnlineTempFiles();
    if (theApp.SingleFileMode())
        theApp.SingleFile().removeWorkingFiles(m_strWorkPath);
}

void StartDialog::SelectInCombo(const std::string& name) {
    const QString wanted = PathToQString(name);
    for (int i = 0; i < m_projectCombo->count(); ++i)
        if (m_projectCombo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
            m_projectCombo->setCurrentIndex(i);
            break;
        }
    m_projectCombo->setEditText(wanted);
}

void StartDialog::FocusCombo(bool selectAll) {
    m_projectCombo->setFocus();
    if (selectAll)
        m_projectCombo->lineEdit()->selectAll();
}

bool StartDialog::ApplyProjectName() {
    m_strName = Trim(PathFromQString(m_projectCombo->currentText()));
    if (m_strName.empty()) {
        ErrorMessageBox(IDS_PROJECT_NAME_EMPTY, MB_ICONINFORMATION);
        FocusCombo(false);
        return false;
    }
    if (!ValidateProjectFileName(m_strName.c_str())) {
        FocusCombo(false);
        ErrorMessageBox(IDS_INVALID_PROJECT_NAME, MB_ICONINFORMATION);
        return false;
    }
    const uint8_t singleFileBefore = theApp.SingleFileMode();
    NormalizeProjectName(m_strName);
    m_strPath = m_strLocation + m_strName;
    // The accepted project keeps its working copy: nothing is unpacked or asked again (also
    // after a refused OK, which has already put the working names into the chosen ones).
    if (EqualNoCaseText(m_strPath, m_strChosenPath) ||
        (singleFileBefore && theApp.SingleFileMode() && !m_strChosenPath.empty() &&
         EqualNoCaseText(m_strPath, theApp.SingleFilePath()) &&
         EqualNoCaseText(m_strChosenPath, m_strWorkPath)))
        return true;
    // Working names are made only for a project that is not the accepted one, so that they
    // stay unique in the temporary folder.
    MakeWorkNames();
    if (Exists(m_strPath)) {
        if (theApp.SingleFileMode() && !theApp.SingleFile().unpack(m_strPath, m_strWorkPath)) {
            FocusCombo(false);
            return false;
        }
        if (!IsValidProjectFile(GetWorkPath())) {
            FocusCombo(false);
            return false;
        }
    } else if (PathToQString(m_strName).contains(".grq", Qt::CaseInsensitive)) {
        m_strName += ".lcm";
        NormalizeProjectName(m_strName);
        MakeWorkNames();
        m_strPath = m_strLocation + m_strName;
    }
    FocusCombo(false);
    if (!CommitProjectChoice())
        RefuseProject();
    return false;
}

bool StartDialog::CommitProjectChoice() {
    if (EqualNoCaseText(m_strPath, m_strChosenPath))
        return true;
    if (!PrepareProject(m_strPath)) {
        FocusCombo(true);
        return false;
    }
    m_strChosenFolder = m_strLocation;
    theApp.SetProjectFolderChoice(m_strLocation);
    m_strChosenName = m_strName;
    theApp.SetProjectFileChoice(m_strName);
    m_strChosenPath = m_strPath;
    theApp.SetSingleFilePath(m_strPath);
    if (!theApp.SingleFileMode())
        theApp.SetSingleFilePath(PathFromQString(
            PathToQString(theApp.SingleFilePath()).replace(".grq", ".lcm", Qt::CaseInsensitive)));
    FillProjectCombo(m_strLocation);
    m_location->setText(PathToQString(m_strLocation));
    SelectInCombo(m_strName);
    m_ok->setFocus();
    return true;
}

bool StartDialog::PrepareProject(const std::string& path) {
    WaitCursor wait;
    if (Exists(path)) {
        DeleteTempAttrFiles(m_strChosenPath);
        return LoadProjectIntoDialog(false);
    }
    if (m_nProjectState != PROJECT_CHOICE_NONE) {
        if (ErrorMessageBox(IDS_NEW_PROJECT_ASK, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            FocusCombo(true);
            return false;
        }
        DeleteTempAttrFiles(m_strChosenPath);
    }
    if (!LoadProjectIntoDialog(true)) {
        FocusCombo(true);
        return false;
    }
    return true;
}

bool StartDialog::LoadProjectIntoDialog(bool isNew) {
    const std::string path = GetWorkPath();
    if (!isNew) {
        if (IsProtectedProject(path)) {
            if (ErrorMessageBox(IDS_PROTECTED_TRANSFER_ASK, MB_YESNO | MB_ICONQUESTION) == IDYES &&
                ReportModelResult(theApp.SelectedPlcs().LoadFromProject(path))) {
                g_strProjectPath = path;
                ShowModelMessages(theApp.SelectedPlcs().InitializeAttributes(path));
                ModelResult tagReport;
                const bool tagsLoaded = TagFile(m_project.Tags()).LoadProjectTagDatabase(tagReport);
                ShowModelMessages(tagReport);
                if (tagsLoaded && theApp.LoadMessageLists()) {
                    ShowModelMessages(ProjectOptions().Load(path));
                    if (!g_bProjectOpen)
                        theApp.SetSingleFilePath(m_strPath);
                    theApp.RunTransferDialog();
                }
            }
            return false;
        }
        ShowModelMessages(ProjectOptions().Load(path));
    }
    if (!FillPlcPickers(isNew)) {
        EnableProjectControls(false, false);
        return false;
    }
    m_projectGroup->setEnabled(true);
    m_nProjectState = isNew ? PROJECT_CHOICE_NEW : PROJECT_CHOICE_EXISTING;
    return true;
}

bool StartDialog::LoadChosenProject() {
    LoadProjectIntoDialog(false);
    return true;
}

void StartDialog::OnProjectComboCloseUp() {
    const int index = m_projectCombo->currentIndex();
    if (index < 0)
        return;
    const std::string text = PathFromQString(m_projectCombo->itemText(index));
    m_projectCombo->setEditText(PathToQString(text));
    const size_t dot = text.rfind('.');
    const std::string stem = dot == std::string::npos ? text : text.substr(0, dot);
    if (theApp.SingleFileMode() && !m_strWorkName.empty() &&
        !EqualNoCaseText(m_strLocation + text, theApp.SingleFilePath()) &&
        !EqualNoCaseText(WorkingBase(stem, m_strTimeStamp) + ".lcm", m_strWorkName))
        theApp.SingleFile().removeWorkingFiles(m_strWorkPath);
    ApplyProjectName();
}

void StartDialog::OnProjectNameEdited() {
    m_strName = Trim(PathFromQString(m_projectCombo->currentText()));
    m_strPath = m_strLocation + m_strName;
}

void StartDialog::OnBrowseProject() {
    QDir::setCurrent(m_location->text());
    std::string file;
    if (chooseProjectFile) {
        file = PathFromQString(chooseProjectFile());
    } else {
        file = PathFromQString(QFileDialog::getOpenFileName(
            this, Res(IDS_OPEN_PROJECT_TITLE), m_location->text(),
            FileDialogFilter(
                ToQString(LoadFormattedString(IDS_PROJECTS_FILTER,
                                              theApp.ProductVariant()->productName, "*.lcm")),
                "*.lcm")));
    }
    if (file.empty())
        return;
    const std::string ext = fs::path(file).extension().string();
    uint8_t singleFile = 0;
    if (EqualNoCaseText(ext, ".grq")) {
        singleFile = 0;
    } else if (EqualNoCaseText(ext, ".lcm")) {
        singleFile = 1;
    } else {
        ErrorMessageBox(IDS_NOT_VALID_PROJECT_FILE, MB_ICONERROR, "*.lcm");
        return;
    }
    if (!Exists(file) && !singleFile) {
        ErrorMessageBox(IDS_CANT_CREATE_EXTENSION, MB_OK, ".grq");
        return;
    }
    theApp.SetSingleFileMode(singleFile);
    m_strPath = file;
    m_strName = fs::path(file).filename().string();
    m_strLocation = Trim(fs::path(file).parent_path().string()) + "/";
    MakeWorkNames();
    if (Exists(file)) {
        if (singleFile && !theApp.SingleFile().unpack(m_strPath, m_strWorkPath))
            return;
        if (!IsValidProjectFile(GetWorkPath()))
            return;
    }
    if (!CommitProjectChoice())
        RefuseProject();
}

// ---------------------------------------------------------------------------------------------
// PLC and map-file choice.

bool StartDialog::FillPlcPickers(bool isNew) {
    if (!m_pPlc1Picker->FillCombos())
        return false;
    PlcDetailsList& plcs = theApp.SelectedPlcs();
    plcs.RemoveAllPlcs();
    if (isNew) {
        HMODULE module = nullptr;
        PLC_DETAILS details{};
        // The default PLC's plug-in may not be installed: the first PLC of the picker is then
        // taken without a word, since the user has chosen nothing yet that could be missing.
        if (!g_PluginRegistry.FindByCodes(kNewProjectPlcMaker, kNewProjectPlcModel) ||
            !ReportModelResult(PlcDetailsList::LoadPlcByCodes(
                kNewProjectPlcMaker, kNewProjectPlcModel, &module, &details))) {
            m_pPlc1Picker->SelectPlcByName("");
            if (!ReportModelResult(PlcDetailsList::LoadPlcByName(
                    m_pPlc1Picker->GetSelectedPlcName(), &module, &details)))
                return false;
        }
        plcs.AddPlc(new PlcDetails(1, details, module));
        std::string name;
        plcs.GetPlcName(name, 1);
        if (!m_pPlc1Picker->SelectPlcByName(name)) {
            EnablePlc1Controls(false);
            return false;
        }
        EnablePlc1Controls(true);
        EnablePlc1MapFile(plcs.IsThinkNDoPlc(1));
        m_strPlc1Name = m_strPlc1Selected = name;
        return true;
    }
    if (!ReportModelResult(plcs.LoadFromProject(GetWorkPath()))) {
        EnablePlc1Controls(false);
        return false;
    }
    plcs.GetPlcName(m_strPlc1Name, 1);
    m_strPlc1Selected = m_strPlc1Name;
    if (plcs.GetCount() > 1) {
        plcs.GetPlcName(m_strPlc2Name, 2);
        m_strPlc2Selected = m_strPlc2Name;
        m_bHadPlc2 = 1;
    } else {
        m_bHadPlc2 = 0;
        m_strPlc2Name.clear();
        m_strPlc2Selected.clear();
    }
    // The project's second PLC is kept as it is; its plug-in must be installed all the same.
    if (!m_pPlc1Picker->SelectPlcByName(m_strPlc1Name) ||
        (!m_strPlc2Name.empty() && !g_PluginRegistry.FindByName(m_strPlc2Name))) {
        EnablePlc1Controls(false);
        ErrorMessageBox(IDS_PROJECT_PLC_DLL_MISSING, MB_ICONINFORMATION);
        return false;
    }
    if (!ReportModelResult(plcs.PrepareAllAttrFiles(GetWorkPath())))
        return false;
    EnablePlc1MapFile(plcs.IsThinkNDoPlc(1));
    EnablePlc1Controls(true);
    return true;
}

void StartDialog::OnPlc1DriverChanged() {
    const std::string name = m_pPlc1Picker->GetSelectedPlcName();
    if (name.empty() || EqualNoCaseText(name, m_strPlc1Selected))
        return;
    HMODULE module = nullptr;
    PLC_DETAILS details{};
    if (!ReportModelResult(PlcDetailsList::LoadPlcByName(name, &module, &details)))
        return;
    PlcDetailsList& plcs = theApp.SelectedPlcs();
    auto* node = new PlcDetails(1, details, module);
    plcs.RemovePlc(1);
    plcs.AddPlc(node);
    ShowModelMessages(plcs.PrepareAttrFiles(GetWorkPath(), 1));
    // The working copy becomes the project's attributes file at OK, and the settings dialog
    // edits it meanwhile: the previous plug-in's file is none of this one's, which starts
    // from its own defaults.
    std::string work;
    plcs.GetTempAttrFilePath(work, 1, GetWorkPath());
    auto matches =
        BindExport<PFN_IsAtrFileMatchingWithPLCDll>(module, "IsAtrFileMatchingWithPLCDll");
    if (!matches || !matches(work.c_str()))
        ShowModelMessages(CallCreateAtrFileWithDefaultAttributes(work, module));
    EnablePlc1MapFile(plcs.IsThinkNDoPlc(1));
    m_strPlc1Selected = name;
    UpdateClearButton();
}

void StartDialog::EditPlcComSetup(int plcIndex) {
    if (m_nMode != PROJECT_MODE_ONLINE && !ApplyProjectName())
        return;
    const std::string base = theApp.SingleFileMode() ? m_strWorkPath : m_strChosenPath;
    const std::string file = GetProjectFilePath(base, plcIndex == 1 ? PFK_ATR_WORK : PFK_ATS_WORK);
    PlcDetailsList& plcs = theApp.SelectedPlcs();
    if (plcs.IsOptionCardPlc(plcIndex)) {
        ModelResult report;
        TagAddressCheck().LaunchOptionCardObject(m_nMode, file, report);
        ShowModelMessages(report);
        return;
    }
    LaunchPlcConfigurationWithWaitCursor(plcs, file, plcIndex);
}

void StartDialog::OnBrowseMapFile1() {
    if (m_nMode != PROJECT_MODE_ONLINE && !ApplyProjectName())
        return;
    std::string file;
    if (chooseMapFile)
        file = PathFromQString(chooseMapFile());
    else
        file = PathFromQString(QFileDialog::getOpenFileName(this, Res(IDS_OPEN_MAP_FILE_TITLE),
                                                            m_location->text()));
    if (file.empty())
        return;
    m_strMapFile1 = file;
    m_mapFile->setText(PathToQString(file));
}

bool StartDialog::CheckMapFile(int plcIndex) {
    // Only PLC 1 has map-file controls in this dialog; a second PLC's map file stays unset.
    if (plcIndex != 1) {
        m_strMapFile2.clear();
        return true;
    }
    if (!m_mapFile->isEnabled()) {
        m_strMapFile1.clear();
        return true;
    }
    m_strMapFile1 = PathFromQString(m_mapFile->text());
    if (m_strMapFile1.empty())
        return true;
    std::string text;
    if (!ReadWholeFile(m_strMapFile1, text)) {
        ErrorMessageBox(IDS_START_MAP_FILE_OPEN_FAILED, MB_ICONERROR);
        return false;
    }
    size_t position = 0;
    std::string line;
    if (!NextTextLine(text, &position, &line) || !IsMapFileHeader(line)) {
        ErrorMessageBox(IDS_START_MAP_FILE_INVALID, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool StartDialog::CheckMapFiles() {
    bool ok = CheckMapFile(1);
    if (theApp.SelectedPlcs().GetCount() > 1)
        ok = CheckMapFile(2) && ok;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Reading the project from the marquee.

std::string StartDialog::GetOnlineBasePath() { return g_strTempFolder + "ONLINE"; }

bool StartDialog::PrepareEthernetCard() {
    if (m_linkSettings.mode != COMM_MODE_ETHERNET_CARD) {
        m_linkSettings.ethernetCardLink = 0;
        return true;
    }
    m_linkSettings.ethernetCardLink = 1;
    if (!g_hOptionCardLibrary) {
        ErrorMessageBox(IDS_ETHERNET_NOT_CONFIGURED, MB_ICONINFORMATION);
        WaitCursor wait;
        ModelResult report;
        const bool launched =
            TagAddressCheck().LaunchOptionCardObject(3, TagAddressCheck().GetTempConfigFilePath(), report);
        ShowModelMessages(report);
        return launched;
    }
    ModelResult report;
    const bool initialized = TagAddressCheck().InitializeOptionCardFromProject(false, report);
    ShowModelMessages(report);
    if (!initialized)
        ErrorMessageBox(IDS_LINQET_INIT_FAILED, MB_ICONINFORMATION);
    return true;
}

void StartDialog::OnOnLine() {
    if (m_nMode == PROJECT_MODE_ONLINE) {
        ErrorMessageBox(IDS_ALREADY_IN_MODE, MB_ICONINFORMATION);
        return;
    }
    if ((m_nMode == PROJECT_MODE_OFFLINE || m_nMode == PROJECT_MODE_READ_OFFLINE) &&
        !ConfirmModeChange(PROJECT_MODE_ONLINE))
        return;
    RemoveTempFiles();
    m_nMode = PROJECT_MODE_ONLINE;
    theApp.SetProjectMode(PROJECT_MODE_ONLINE);
    PaintSelectedAction(m_nMode);
    theApp.ReleaseProject();
    theApp.SetSingleFileMode(false);
    EnsureProjectFolder();
    if (!PrepareEthernetCard() || !ReadOnlineProject(GetOnlineBasePath())) {
        ResetToNoAction();
        return;
    }
    WaitCursor wait;
    if (!MoveReadBackFiles()) {
        ResetToNoAction();
        return;
    }
    LoadChosenProject();
    EnableProjectControls(true, false);
    for (QWidget* w : std::initializer_list<QWidget*>{m_projectCombo, m_browse, m_mapBrowse,
                                                      m_clear})
        w->setEnabled(false);
    m_pPlc1Picker->EnableControls(false);
}

bool StartDialog::ReadOnlineProject(const std::string& base) {
    bool ok = false;
    unsigned step = 0;
    if (readOnline) {
        ok = readOnline(base);
    } else {
        LongJobDialog job(PROGRESS_JOB_READ_ONLINE, m_linkSettings);
        job.m_strBasePath = base;
        job.exec();
        ok = job.m_bResult != 0;
        step = job.m_nReadStep;
    }
    if (!ok) {
        // The step's own message (if it has one) came first; this says that the read, and so
        // the ON-LINE start, ended there.
        Prompt(CommInterface::ReadFailureText(step), MB_ICONERROR);
        return false;
    }
    m_strChosenPath = m_strPath = GetOnlineBasePath() + ".grq";
    return true;
}

bool StartDialog::MoveReadBackFiles() {
    const std::string base = GetOnlineBasePath();
    if (IsProtectedProject(base + ".$mq")) {
        ErrorMessageBox(IDS_DOWNLOADED_PROTECTED, MB_ICONINFORMATION);
        return false;
    }
    if (!MoveReadFilesIntoProject(m_linkSettings, base, base + ".grq")) {
        g_strProjectPath.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

void StartDialog::FillResult(StartDialogResult& r) const {
    r.m_nMode = m_nMode;
    r.m_nProjectState = m_nProjectState;
    r.m_strChosenPath = m_strChosenPath;
    r.m_strChosenName = m_strChosenName;
    r.m_strChosenFolder = m_strChosenFolder;
    r.m_strWorkName = m_strWorkName;
    r.m_strWorkPath = m_strWorkPath;
    r.m_strWorkFolder = m_strWorkFolder;
    r.m_strPath = m_strPath;
    r.m_strPlc1Name = m_strPlc1Name;
    r.m_strPlc2Name = m_strPlc2Name;
    r.m_strPlc1Selected = m_strPlc1Selected;
    r.m_strPlc2Selected = m_strPlc2Selected;
    r.m_bHadPlc2 = m_bHadPlc2 != 0;
    r.m_strMapFile1 = m_strMapFile1;
    r.m_strMapFile2 = m_strMapFile2;
}

void StartDialog::Run(StartDialogResult& result) {
    exec();
    FillResult(result);
}

void ShowStartDialog(OpenProject& project, StartDialogResult& result, LinkSettings& link) {
    StartDialog dialog(project, link, theApp.MainWindow());
    dialog.Run(result);
}
