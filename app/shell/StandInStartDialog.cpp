#include "StandInStartDialog.h"

#include "Codepage.h"
#include "PlcDetailsList.h"
#include "PlcDllRegistry.h"
#include "ProjectOptions.h"
#include "SettingsKeys.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <filesystem>

namespace fs = std::filesystem;

void MakeWorkingNames(const std::string& path, StartDialogResult& r) {
    const std::string stem = fs::path(path).stem().string();
    const QString stamp = QDateTime::currentDateTime().toString("HHmmss");
    r.m_strWorkFolder = g_strTempFolder;
    for (int n = 0;; ++n) {
        std::string name = stem + stamp.toStdString() + (n ? "_" + std::to_string(n) : "") + ".lcm";
        std::error_code ec;
        if (!fs::exists(r.m_strWorkFolder + name, ec)) {
            r.m_strWorkName = name;
            break;
        }
    }
    r.m_strWorkPath = r.m_strWorkFolder + r.m_strWorkName;
}

bool PrepareStartChoice(const std::string& pathIn, const std::string& plcName,
                        StartDialogResult& r) {
    std::string path = pathIn;
    const QFileInfo info(QString::fromStdString(path));
    const bool separate = info.suffix().compare("grq", Qt::CaseInsensitive) == 0;
    if (!separate && info.suffix().compare("lcm", Qt::CaseInsensitive) != 0)
        path += ".lcm";
    const bool exists = QFileInfo::exists(QString::fromStdString(path));
    CPlcDetailsList& plcs = theApp.SelectedPlcs();

    r = StartDialogResult();
    r.m_strPath = path;
    MakeWorkingNames(path, r);
    theApp.m_strProjectFolderChoice = fs::path(path).parent_path().string() + "/";
    theApp.m_strProjectFileChoice = fs::path(path).filename().string();
    theApp.m_strSingleFilePath = fs::path(path).replace_extension(".lcm").string();
    theApp.m_bSingleFileMode = 1;

    if (separate) {
        if (!exists)
            return false;
        r.m_nProjectState = PROJECT_CHOICE_EXISTING;
        r.m_strChosenPath = path;
        r.m_strChosenName = fs::path(path).filename().string();
        r.m_strChosenFolder = theApp.m_strProjectFolderChoice;
    } else if (exists) {
        if (!theApp.SingleFile().unpack(path, r.m_strWorkPath))
            return false;
        r.m_nProjectState = PROJECT_CHOICE_EXISTING;
        r.m_strChosenPath = r.m_strWorkPath;
        r.m_strChosenName = r.m_strWorkName;
        r.m_strChosenFolder = r.m_strWorkFolder;
    } else {
        r.m_nProjectState = PROJECT_CHOICE_NEW;
        r.m_strChosenPath = r.m_strWorkPath;
        r.m_strChosenName = r.m_strWorkName;
        r.m_strChosenFolder = r.m_strWorkFolder;
    }

    if (r.m_nProjectState == PROJECT_CHOICE_NEW) {
        const PLC_DLL_LIST* entry = g_PlcDllRegistry.FindByName(plcName);
        if (!entry || !plcs.LoadPlcs(entry->mfgCode, entry->modelCode, 0, 0))
            return false;
        if (!plcs.PrepareAllAttrFiles(r.m_strChosenPath))
            return false;
        CProjectOptions().Save(r.m_strChosenPath, true);
    } else {
        if (!plcs.LoadFromProject(r.m_strChosenPath)) {
            if (!separate)
                theApp.SingleFile().removeWorkingFiles(r.m_strWorkPath);
            return false;
        }
        if (!separate)
            plcs.PrepareAllAttrFiles(r.m_strChosenPath);
        CProjectOptions().Load(r.m_strChosenPath);
    }
    plcs.GetPlcName(r.m_strPlc1Name, 1);
    if (plcs.GetCount() > 1)
        plcs.GetPlcName(r.m_strPlc2Name, 2);
    r.m_strPlc1Selected = r.m_strPlc1Name;
    r.m_strPlc2Selected = r.m_strPlc2Name;
    r.m_bHadPlc2 = plcs.GetCount() > 1;
    r.m_nMode = PROJECT_MODE_OFFLINE;
    return true;
}

void RunStandInStartDialog(StartDialogResult& result) {
    QDialog dialog(theApp.MainWindow());
    dialog.setObjectName("103");
    dialog.setWindowTitle(
        QStringLiteral("%1 - Open Project").arg(theApp.m_pProductVariant->productName));
    auto* outer = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    auto* pathEdit = new QLineEdit(&dialog);
    pathEdit->setObjectName("projectPath");
    pathEdit->setMinimumWidth(420);
    auto* browse = new QPushButton("Browse...", &dialog);
    auto* row = new QHBoxLayout;
    row->addWidget(pathEdit);
    row->addWidget(browse);
    form->addRow("Project file:", row);
    auto* plcCombo = new QComboBox(&dialog);
    plcCombo->setObjectName("plc1");
    for (const PLC_DLL_LIST& entry : g_PlcDllRegistry.GetEntries())
        plcCombo->addItem(ToQString(entry.plcName));
    form->addRow("PLC of a new project:", plcCombo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    outer->addWidget(buttons);

    std::string initial;
    if (!g_strCmdLineProject.empty()) {
        initial = g_strProjectFolder + g_strCmdLineProject;
    } else {
        auto settings = theApp.OpenSettings();
        const QString last = settings->value(SettingsKeys::kLastProject).toString();
        if (!last.isEmpty())
            initial = g_strProjectFolder + last.toStdString();
    }
    pathEdit->setText(QString::fromStdString(initial));

    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString file = QFileDialog::getOpenFileName(
            &dialog, "Open Project", QString::fromStdString(g_strProjectFolder),
            QStringLiteral("%1 Projects (*.lcm *.grq)").arg(theApp.m_pProductVariant->productName));
        if (!file.isEmpty())
            pathEdit->setText(file);
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const std::string path = pathEdit->text().trimmed().toStdString();
        if (!path.empty() &&
            PrepareStartChoice(path, plcCombo->currentText().toStdString(), result))
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        result.m_nMode = PROJECT_MODE_NONE;
}
