#include "SelectPLC.h"

#include "AppGlobals.h"
#include "Codepage.h"
#include "DialogKit.h"
#include "HelpService.h"
#include "HelpTopics.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "PLCHelpDlg.h"
#include "PlcChangePrompts.h"
#include "PlcPickerCombos.h"
#include "PlchostStrings.h"
#include "PluginRegistry.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---- PlcPicker -------------------------------------------------------------

PlcPicker::PlcPicker(int plcIndex, QWidget* owner,
                                                   bool inStartDialog)
    : QWidget(owner), m_nPlcIndex(plcIndex), m_bInStartDialog(inStartDialog)
{
    setObjectName(QStringLiteral("PlcPicker%1").arg(plcIndex));
    m_makerLabel = new QLabel("PLC Manufacturer :", this);
    m_makerLabel->setObjectName("2195");
    m_manufacturers = new QComboBox(this);
    m_manufacturers->setObjectName("2193");
    m_modelLabel = new QLabel("PLC Model and Protocol :", this);
    m_modelLabel->setObjectName("2196");
    m_models = new QComboBox(this);
    m_models->setObjectName("1981");
    m_models->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_comSetup = new QPushButton("View/Edit PLC Com Setup...", this);
    m_comSetup->setObjectName("1012");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_makerLabel, 0, 0);
    grid->addWidget(m_manufacturers, 0, 1);
    grid->addWidget(m_modelLabel, 1, 0);
    grid->addWidget(m_models, 1, 1);
    grid->addWidget(m_comSetup, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    NameByLabel(m_makerLabel, m_manufacturers);
    NameByLabel(m_modelLabel, m_models);

    connect(m_manufacturers, &QComboBox::currentIndexChanged, this,
            &PlcPicker::OnManufacturerChanged);
    connect(m_models, &QComboBox::currentIndexChanged, this,
            [this] { emit PlcChanged(m_nPlcIndex); });
    connect(m_comSetup, &QPushButton::clicked, this,
            [this] { emit ComSetupRequested(m_nPlcIndex); });
}

bool PlcPicker::FillCombos(bool quiet)
{
    // What the plug-in scan had to tell is told by the first window that lists the plug-ins.
    ShowModelMessages(g_PluginRegistry.TakeMessages());
    FillManufacturerCombo(g_PluginRegistry, m_manufacturers, m_nPlcIndex);
    if (m_manufacturers->count() > 0) {
        FillModelCombo(g_PluginRegistry, m_manufacturers, m_models, m_nPlcIndex);
        return true;
    }
    if (!quiet)
        ErrorMessageBox(IDS_PLC_DLLS_NONE_M14, MB_ICONINFORMATION);
    return false;
}

int PlcPicker::SelectPlcByName(const std::string& plcName)
{
    return ::SelectPlcByName(g_PluginRegistry, m_manufacturers, m_models, plcName, m_nPlcIndex);
}

void PlcPicker::GetSelectedPlcName(std::string& out) const
{
    if (m_models->currentIndex() < 0)
        return;
    const QVariant data = m_models->currentData();
    if (data.isValid())
        g_PluginRegistry.GetPlcName(out, data.toInt());
}

void PlcPicker::ResetCombos()
{
    m_manufacturers->clear();
    m_models->clear();
}

void PlcPicker::EnableControls(bool enable)
{
    if (m_nPlcIndex == 2) {
        hide();
        return;
    }
    const bool online = m_nProjectMode == PROJECT_MODE_ONLINE;
    m_comSetup->setEnabled(enable);
    m_manufacturers->setEnabled(enable && !online);
    m_models->setEnabled(enable && !online);
    m_makerLabel->setEnabled(online || enable);
    m_modelLabel->setEnabled(online || enable);
}

void PlcPicker::OnManufacturerChanged()
{
    FillModelCombo(g_PluginRegistry, m_manufacturers, m_models, m_nPlcIndex);
    emit PlcChanged(m_nPlcIndex);
}

std::string BrowseMapFile(QWidget* parent)
{
    QFileDialog dialog(parent, "Open Map File", PathToQString(g_strProjectFolder),
                       "Map files (*.map)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("map");
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.selectFile("*.map");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return PathFromQString(dialog.selectedFiles().front());
}

// ---- SelectPLC ---------------------------------------------------------------------------

SelectPLC::SelectPLC(const std::string& projectPath, int projectMode, QWidget* parent)
    : QDialog(parent), m_strProjectPath(projectPath), m_nProjectMode(projectMode),
      m_pPlcSet(std::make_unique<PlcDetailsList>())
{
    setObjectName("SelectPLC");
    setWindowTitle("Select PLC Driver");

    m_plc1Group = new QGroupBox("PLC Manufacturer and Model", this);
    m_plc1Group->setObjectName("2194");
    m_pPlc1 = new PlcPicker(1, m_plc1Group, false);
    (new QVBoxLayout(m_plc1Group))->addWidget(m_pPlc1);
    m_plc2Group = new QGroupBox("Second PLC Manufacturer and Model", this);
    m_plc2Group->setObjectName("2195");
    m_pPlc2 = new PlcPicker(2, m_plc2Group, false);
    (new QVBoxLayout(m_plc2Group))->addWidget(m_pPlc2);
    m_plc2Group->hide();
    for (PlcPicker* picker : {m_pPlc1, m_pPlc2}) {
        picker->SetProjectMode(projectMode);
        connect(picker, &PlcPicker::PlcChanged, this, &SelectPLC::OnPlcChanged);
        connect(picker, &PlcPicker::ComSetupRequested, this,
                &SelectPLC::EditPlcComSetup);
    }

    m_mapFile1 = new QLineEdit(this);
    m_mapFile1->setObjectName("1000");
    m_mapFile1->setReadOnly(true);
    m_mapFile1->setEnabled(false);
    m_browse1 = new QPushButton("Browse...", this);
    m_browse1->setObjectName("1896");
    connect(m_browse1, &QPushButton::clicked, this, &SelectPLC::OnBrowseMap1);
    auto* mapRow = new QHBoxLayout;
    auto* mapLabel = new QLabel("Think-N-Do\n Map File", this);
    NameByLabel(mapLabel, m_mapFile1);
    mapRow->addWidget(mapLabel);
    mapRow->addWidget(m_mapFile1, 1);
    mapRow->addWidget(m_browse1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_plc1Group);
    layout->addLayout(mapRow);
    layout->addWidget(m_plc2Group);
    AddOkCancelHelp(this, layout, [this] { ShowHelpTopic(this, kHelpSelectPlc); });
    setMinimumWidth(460);
}

SelectPLC::~SelectPLC() = default;

bool SelectPLC::LoadCurrentPlcs(const std::string& plc1Name, const std::string& plc2Name)
{
    if (plc1Name.empty())
        return true;
    const std::string names[2] = {plc1Name, plc2Name};
    for (int i = 0; i < 2; ++i) {
        if (names[i].empty())
            continue;
        HMODULE module = nullptr;
        PLC_DETAILS details{};
        if (!PlcDetailsList::LoadPlcByName(names[i], &module, &details))
            return false;
        m_pPlcSet->AddPlc(new PlcDetails(i + 1, details, module));
    }
    return true;
}

std::string SelectPLC::WorkingAttrFile(int plcIndex) const
{
    std::string path;
    m_pPlcSet->GetTempAttrFilePath(path, plcIndex, m_strProjectPath);
    return path;
}

void SelectPLC::SetPlc1MapControls(bool thinkNDo)
{
    m_browse1->setEnabled(thinkNDo && m_nProjectMode != PROJECT_MODE_ONLINE);
    if (!thinkNDo) {
        m_mapFile1->clear();
        m_strMapFile1.clear();
    }
}

bool SelectPLC::OnInitDialog()
{
    if (!m_pPlc1->FillCombos())
        return false;
    m_pPlcSet->GetPlcName(m_strCurrentPlc1, 1);
    m_strPreviousPlc1 = m_strCurrentPlc1;
    if (m_pPlc1->SelectPlcByName(m_strCurrentPlc1) < 0) {
        ErrorMessageBox(IDS_PLC_PROJECT_DLL_MISSING_M15, MB_ICONINFORMATION);
        return false;
    }
    SetPlc1MapControls(m_pPlcSet->IsThinkNDoPlc(1));

    if (m_pPlcSet->GetCount() >= 2) {
        m_pPlcSet->GetPlcName(m_strCurrentPlc2, 2);
        m_strPreviousPlc2 = m_strCurrentPlc2;
        // No plug-in is offered as a new PLC 2: the project keeps the one it has, and the
        // PLC 2 picker is shown only when there is something to pick.
        if (m_pPlc2->FillCombos(true) && m_pPlc2->SelectPlcByName(m_strCurrentPlc2) >= 0)
            m_plc2Group->show();
        else
            m_pPlc2->ResetCombos();
    } else {
        m_pPlc2->ResetCombos();
    }
    if (m_nProjectMode == PROJECT_MODE_ONLINE) {
        m_pPlc1->EnableControls(false);
        m_pPlc2->EnableControls(false);
        m_plc2Group->hide();
        m_browse1->setEnabled(false);
    }
    m_mapFile1->setEnabled(false);
    return true;
}

void SelectPLC::OnPlcChanged(int plcIndex)
{
    PlcPicker* picker = Picker(plcIndex);
    std::string& current = plcIndex == 1 ? m_strCurrentPlc1 : m_strCurrentPlc2;
    const std::string& previous = plcIndex == 1 ? m_strPreviousPlc1 : m_strPreviousPlc2;
    std::string picked;
    picker->GetSelectedPlcName(picked);
    if (picked.empty() || IsSamePlcName(picked, current))
        return;
    HMODULE module = nullptr;
    PLC_DETAILS details{};
    if (!ReportModelResult(PlcDetailsList::LoadPlcByName(picked, &module, &details))) {
        picker->SelectPlcByName(current);  // the previous choice stays
        return;
    }
    m_pPlcSet->RemovePlc(plcIndex);
    auto* node = new PlcDetails(plcIndex, details, module);
    m_pPlcSet->AddPlc(node);
    if (plcIndex == 1)
        SetPlc1MapControls(node->IsThinkNDoPlc());
    current = picked;

    // Only the working copy changes: the project's own plug-in gets its settings back, any
    // other plug-in starts from its defaults.
    const std::string work = WorkingAttrFile(plcIndex);
    if (IsSamePlcName(picked, previous)) {
        std::string attr;
        m_pPlcSet->GetAttrFilePath(attr, plcIndex, m_strProjectPath);
        ShowModelMessages(CopyAttrFile(attr, work));
    } else {
        ShowModelMessages(CallCreateAtrFileWithDefaultAttributes(work, module));
    }
}

void SelectPLC::EditPlcComSetup(int plcIndex)
{
    const std::string work = WorkingAttrFile(plcIndex);
    if (m_pPlcSet->IsOptionCardPlc(plcIndex)) {
        ModelResult report;
        TagAddressCheck().LaunchOptionCardObject(m_nProjectMode, work, report);
        ShowModelMessages(report);
        return;
    }
    LaunchPlcConfigurationWithWaitCursor(*m_pPlcSet, work, plcIndex);
}

void SelectPLC::OnBrowseMap1()
{
    const std::string path = BrowseMapFile(this);
    if (path.empty())
        return;
    m_strMapFile1 = path;
    m_mapFile1->setText(PathToQString(path));
}

void SelectPLC::accept()
{
    if (m_pPlcSet->IsPlcSelectionChanged(m_strPreviousPlc1, m_strPreviousPlc2)) {
        PlcChangePrompts prompts;
        if (!m_pPlcSet->CheckPlcChanges(m_strPreviousPlc1, m_strPreviousPlc2, prompts))
            return;
        m_bPlcChanged = 1;
        if (!m_pPlcSet->IsControlLogixPlc(1) && g_bPlcHelpShown)
            ClosePlcHelpWindow();
    }
    // These families check every address against their attributes, which may have changed.
    if (!m_bPlcChanged && (m_pPlcSet->IsControlLogixPlc(1) || m_pPlcSet->IsEthernetPlc(1)))
        m_bPlcChanged = 1;
    QDialog::accept();
}
