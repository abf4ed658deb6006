#include "WriteTagValueDlg.h"

#include "Codepage.h"
#include "ComboEntries.h"
#include "CommInterface.h"
#include "CommStrings.h"
#include "DialogKit.h"
#include "HelpTopics.h"
#include "MessageBox.h"
#include "Messages.h"
#include "MonitorValues.h"
#include "ShellServices.h"
#include "Tag.h"
#include "TagRules.h"
#include "ValueTypes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kNewValueMaxLength = 40;

} // namespace

void FillComboTexts(QComboBox* box, const ComboFill& fill)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const ComboEntry& e : fill.entries)
        box->addItem(ToQString(e.text));
    box->setCurrentIndex(fill.selected);
    box->setEnabled(fill.enabled);
}

WriteTagValueDlg::WriteTagValueDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("WriteTagValueDlg");
    setWindowTitle("Write Tag Value ");
    auto named = [](QLabel* label, const char* name) {
        label->setObjectName(name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setMinimumWidth(160);
        return label;
    };
    m_name = named(new QLabel(this), "IDC_TAG_NAME");
    m_address = named(new QLabel(this), "IDC_ADDRESS");
    m_dataType = named(new QLabel(this), "IDC_DATA_TYPE");
    m_oldValue = named(new QLabel(this), "IDC_OLD_VALUE");
    m_format = new QComboBox(this);
    m_format->setObjectName("IDC_DATA_FORMAT");
    m_newValue = new QLineEdit(this);
    m_newValue->setObjectName("IDC_NEW_VALUE");
    m_newValue->setMaxLength(kNewValueMaxLength);

    auto* details = new QGroupBox("Tag Details :", this);
    auto* grid = new QGridLayout(details);
    AddLabelledRow(grid, 0, "Name :", m_name);
    AddLabelledRow(grid, 1, "Address :", m_address);
    AddLabelledRow(grid, 2, "DataType :", m_dataType);
    AddLabelledRow(grid, 3, "Old Value :", m_oldValue);
    auto* entry = new QGridLayout;
    AddLabelledRow(entry, 0, "DataFormat :", m_format);
    AddLabelledRow(entry, 1, "New Value :", m_newValue);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(details);
    layout->addLayout(entry);
    const DIALOG_BUTTONS buttons = AddOkCancelHelp(
        this, layout, [this] { ShowContextHelp(this, kHelpMonitorTags); }, "IDOK", "IDCANCEL",
        "IDHELP");
    m_send = buttons.ok;
    m_send->setText("&Send New Value");
    buttons.cancel->setText("&Cancel");
    buttons.help->setText("&Help");
    // The Send button writes the value; it closes the dialog itself.
    disconnect(m_send, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_send, &QPushButton::clicked, this, &WriteTagValueDlg::OnOK);
    connect(m_format, &QComboBox::currentIndexChanged, this,
            &WriteTagValueDlg::OnSelchangeFormat);
}

void WriteTagValueDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void WriteTagValueDlg::OnInitDialog()
{
    if (!m_pTag)
        return;
    m_name->setText(ToQString(m_pTag->name));
    m_address->setText(ToQString(m_pTag->address));
    m_dataType->setText(ToQString(GetDataTypeCodeName(m_pTag->dataType)));
    m_oldValue->setText(m_strOldValue);
    if (m_pTag->dataType == ASCII_STRING) {
        ComboFill fill;
        fill.entries.push_back({"Ascii String", 0});
        fill.selected = 0;
        FillComboTexts(m_format, fill);
    } else {
        ValueTypeUtilities values(m_pTag->dataType, &m_nFormat);
        FillComboTexts(m_format, values.FillFormatCombo(false));
        m_nFormat = values.SelectFormatFromCombo(FromQString(m_format->currentText()), true);
    }
    m_newValue->setFocus();
}

void WriteTagValueDlg::OnSelchangeFormat()
{
    if (!m_pTag || m_pTag->dataType == ASCII_STRING)
        return;
    ValueTypeUtilities values(m_pTag->dataType, &m_nFormat);
    m_nFormat = values.SelectFormatFromCombo(FromQString(m_format->currentText()), true);
}

void WriteTagValueDlg::OnOK()
{
    if (!m_pTag)
        return;
    std::vector<uint8_t> payload;
    const int result =
        BuildWriteTagValuePayload(*m_pTag, FromQString(m_newValue->text()), m_nFormat, payload);
    if (result == WRITE_VALUE_STRING_TOO_LONG) {
        ErrorMessageBox(IDS_WRITE_VALUE_STRING_TOO_LONG, MB_ICONINFORMATION,
                        std::to_string(m_pTag->charCount));
        m_newValue->setFocus();
        return;
    }
    if (result == WRITE_VALUE_OUT_OF_RANGE) {
        ErrorMessageBox(IDS_WRITE_VALUE_OUT_OF_RANGE, MB_ICONINFORMATION);
        m_newValue->setFocus();
        return;
    }
    // A failed write has been reported by the link object; the dialog closes either way.
    if (m_pComm)
        m_pComm->WriteTagValue(int(payload.size()), payload.data());
    accept();
}
