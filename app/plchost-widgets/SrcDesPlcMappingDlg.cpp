#include "SrcDesPlcMappingDlg.h"

#include "DialogKit.h"
#include "HelpService.h"
#include "HelpTopics.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* Radio(QWidget* parent, const char* text, const char* name)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(name);
    return radio;
}

QGroupBox* DestinationGroup(QWidget* parent, const char* title, const char* name,
                            QRadioButton* first, QRadioButton* second)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    auto* layout = new QHBoxLayout(group);
    first->setParent(group);
    second->setParent(group);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

} // namespace

SrcDesPlcMappingDlg::SrcDesPlcMappingDlg(int job, QWidget* parent)
    : QDialog(parent), m_nJob(job)
{
    setObjectName("SrcDesPlcMappingDlg");
    setWindowTitle("Define Source and Destination PLCs Mappings");

    m_sameNameAndType = new QCheckBox(
        "Only Import addresses for tags that have the same Name and Data Type", this);
    m_sameNameAndType->setObjectName("1883");
    m_firstRowHeader = new QCheckBox("&First row contains the header information.", this);
    m_firstRowHeader->setObjectName("1161");
    m_plc2Destination2 = Radio(this, "Destination 2", "1015");
    m_plc2Destination1 = Radio(this, "Destination 1", "1014");
    m_plc1Destination2 = Radio(this, "Destination 2", "1013");
    m_plc1Destination1 = Radio(this, "Destination 1", "1012");
    m_plc1Group = DestinationGroup(this, "PLC 1", "1924", m_plc1Destination1, m_plc1Destination2);
    m_plc2Group = DestinationGroup(this, "PLC 2", "1925", m_plc2Destination1, m_plc2Destination2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_plc1Group);
    layout->addWidget(m_plc2Group);
    layout->addWidget(m_firstRowHeader);
    layout->addWidget(m_sameNameAndType);
    const DIALOG_BUTTONS buttons = AddOkCancelHelp(this, layout, [this] {
        ShowHelpTopic(this, kHelpSelectPlc);
    });
    // The dialog has no Cancel button; its close box is the way out without the options.
    delete buttons.cancel;

    if (m_nJob == kImportTagsCsvJob) {
        setWindowTitle("Tag Database Import from CSV");
        m_plc1Group->hide();
        m_plc2Group->hide();
        m_firstRowHeader->setChecked(m_byFirstRowIsHeader != 0);
        m_sameNameAndType->setChecked(m_bySameNameAndTypeOnly != 0);
    }
}

void SrcDesPlcMappingDlg::accept()
{
    if (m_nJob == kImportTagsCsvJob) {
        m_bySameNameAndTypeOnly = m_sameNameAndType->isChecked() ? 1 : 0;
        m_byFirstRowIsHeader = m_firstRowHeader->isChecked() ? 1 : 0;
    }
    QDialog::accept();
}
