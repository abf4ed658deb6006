#include "TagDefaultDialogs.h"

#include "ComboAdapters.h"
#include "DialogKit.h"
#include "DialogParts.h"
#include "HelpTopics.h"
#include "TagRules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr uint32_t kMaxCopies = 1000;
} // namespace

TagDefaultDatatypeDlg::TagDefaultDatatypeDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TagDefaultDatatypeDlg");
    setWindowTitle("Default Tag Datatype");
    m_dataType = new QComboBox(this);
    m_dataType->setObjectName("m_DataType");
    ComboFill fill = FillDataTypeCombo(g_DefaultTagDataType, kAddressTypeTagEditor);
    fill.enabled = true;
    ApplyComboFill(m_dataType, fill);

    auto* form = new QFormLayout;
    form->addRow("Default Data Type:", m_dataType);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddTagDialogButtons(this, layout, kHelpDefaultDatatype);
}

void TagDefaultDatatypeDlg::accept() {
    if (m_dataType->currentIndex() >= 0)
        TakeDefaultTagDataType(ComboData(m_dataType));
    QDialog::accept();
}

DlgDuplicateTags::DlgDuplicateTags(QWidget* parent) : QDialog(parent) {
    setObjectName("DlgDuplicateTags");
    setWindowTitle("Duplicate Tags");
    m_count = new QLineEdit("0", this);
    m_count->setObjectName("m_nCopies");
    m_count->setMaxLength(10);
    m_count->selectAll();

    auto* form = new QFormLayout;
    form->addRow("Enter Number of Tags to be created", m_count);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddTagDialogButtons(this, layout, kHelpDuplicateTags)->setText("Duplicate");
}

void DlgDuplicateTags::accept() {
    int value = 0;
    if (!ReadIntInRange(m_count, 0, static_cast<int>(kMaxCopies), value))
        return;
    m_nCopies = static_cast<uint32_t>(value);
    QDialog::accept();
}
