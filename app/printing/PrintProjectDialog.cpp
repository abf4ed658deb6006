#include "PrintProjectDialog.h"

#include "DialogKit.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "ShellServices.h"
#include "UpDownEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kMaxRangeChars = 5;

// The edit text as a decimal integer (0 when it is not a number).
int EditNumber(const UpDownEdit* edit) {
    return LeadingNumber(edit->Edit()->text());
}
} // namespace

PrintProjectDialog::PrintProjectDialog(OpenProject& project, QWidget* parent)
    : QDialog(parent) {
    setObjectName("PrintProjectDialog");
    setWindowTitle("Print Project");
    m_nMsgCount = project.MessagesOfKind(0).GetCount();
    m_nMsgTo = m_nMsgCount;
    m_nPowerUpCount = project.MessagesOfKind(1).GetCount();
    m_nPowerUpTo = m_nPowerUpCount;

    auto* outer = new QVBoxLayout(this);
    auto* box = new QGroupBox("Select Items for Printing", this);
    box->setObjectName("IDC_SELECT_ITEMS");
    auto* items = new QVBoxLayout(box);
    m_messages = AddListGroup(items, "Print Messages", "Msg", m_nMsgCount);
    m_powerUp = AddListGroup(items, "Print Power-Up Messages", "PowerUp", m_nPowerUpCount);

    m_printTags = new QCheckBox("Print Tag Database", box);
    m_printTags->setObjectName("m_chkPrintTags");
    m_printTags->setChecked(true);
    items->addWidget(m_printTags);
    auto* sortRow = new QHBoxLayout;
    sortRow->setContentsMargins(20, 0, 0, 0);
    auto* sortGroup = new QButtonGroup(box);
    m_sortByName = new QRadioButton("Sort by TagName", box);
    m_sortByName->setObjectName("m_rdoSortByName");
    m_sortByAddress = new QRadioButton("Sort by TagAddress", box);
    m_sortByAddress->setObjectName("m_rdoSortByAddress");
    sortGroup->addButton(m_sortByName);
    sortGroup->addButton(m_sortByAddress);
    m_sortByAddress->setChecked(true);
    sortRow->addWidget(m_sortByName);
    sortRow->addWidget(m_sortByAddress);
    sortRow->addStretch(1);
    items->addLayout(sortRow);
    connect(m_printTags, &QCheckBox::toggled, this, &PrintProjectDialog::OnPrintTagsToggled);

    outer->addWidget(box);
    AddOkCancelHelp(this, outer, [this] { ShowContextHelp(this, kHelpPrintProject); });
    setFixedSize(sizeHint());
}

PrintProjectDialog::ListGroup PrintProjectDialog::AddListGroup(QVBoxLayout* layout, const QString& printText,
                                           const char* prefix, int count) {
    QWidget* parent = layout->parentWidget();
    const QString p = prefix;
    auto name = [&p](const char* part) { return QString(part).arg(p).toLatin1(); };
    ListGroup g;
    g.print = new QCheckBox(printText, parent);
    g.print->setObjectName(name("m_chkPrint%1"));
    g.print->setChecked(true);
    layout->addWidget(g.print);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    auto* radios = new QButtonGroup(parent);
    g.all = new QRadioButton("All Messages", parent);
    g.all->setObjectName(name("m_rdoAll%1"));
    g.range = new QRadioButton("Range of Messages", parent);
    g.range->setObjectName(name("m_rdoRange%1"));
    radios->addButton(g.all);
    radios->addButton(g.range);
    g.all->setChecked(true);
    // The spin ranges need low <= high; with an empty list the edits show 1 and are refused.
    const int high = count > 0 ? count : 1;
    g.from = new UpDownEdit(parent, name("m_edt%1From"), name("m_spn%1From"), 1, high,
                             kMaxRangeChars, false);
    g.to = new UpDownEdit(parent, name("m_edt%1To"), name("m_spn%1To"), 1, high, kMaxRangeChars,
                           false);
    g.from->SetPos(1);
    g.to->SetPos(count);
    g.to->Edit()->setText(QString::number(count)); // "0" for an empty list
    g.from->setEnabled(false);
    g.to->setEnabled(false);
    row->addWidget(g.all);
    row->addWidget(g.range);
    row->addSpacing(12);
    for (const auto& [text, field] : {std::pair{"From", g.from}, std::pair{"To", g.to}}) {
        auto* label = new QLabel(text, parent);
        NameByLabel(label, field);
        row->addWidget(label);
        row->addWidget(field);
    }
    row->addStretch(1);
    layout->addLayout(row);

    connect(g.all, &QRadioButton::clicked, this, [this, g] { OnRadioClicked(g); });
    connect(g.range, &QRadioButton::clicked, this, [this, g] { OnRadioClicked(g); });
    connect(g.print, &QCheckBox::toggled, this, [this, g] { OnPrintToggled(g); });
    return g;
}

void PrintProjectDialog::OnRadioClicked(const ListGroup& group) {
    const bool range = group.range->isChecked();
    group.from->setEnabled(range);
    group.to->setEnabled(range);
}

void PrintProjectDialog::OnPrintToggled(const ListGroup& group) {
    // Checking the box again enables the radios only; the edits follow the next radio click.
    const bool on = group.print->isChecked();
    group.all->setEnabled(on);
    group.range->setEnabled(on);
    if (!on) {
        group.from->setEnabled(false);
        group.to->setEnabled(false);
    }
}

void PrintProjectDialog::OnPrintTagsToggled() {
    const bool on = m_printTags->isChecked();
    m_sortByName->setEnabled(on);
    m_sortByAddress->setEnabled(on);
}

bool PrintProjectDialog::ReadRange(const ListGroup& group, int count, int* from, int* to) {
    const int f = EditNumber(group.from);
    if (f < 1 || f > count) {
        group.from->Edit()->setFocus();
        return false;
    }
    const int t = EditNumber(group.to);
    if (t < f || t > count) {
        group.to->Edit()->setFocus();
        return false;
    }
    *from = f;
    *to = t;
    return true;
}

void PrintProjectDialog::RestoreChoiceDefaults() {
    m_bPrintMessages = 1;
    m_bAllMessages = 0;
    m_bPrintPowerUp = 1;
    m_bAllPowerUp = 0;
    m_bPrintTags = 1;
    m_bSortByName = 0;
}

void PrintProjectDialog::accept() {
    m_bPrintMessages = m_bAllMessages = m_bPrintPowerUp = m_bAllPowerUp = 0;
    m_bPrintTags = m_bSortByName = 0;
    if (m_messages.print->isChecked()) {
        m_bPrintMessages = 1;
        if (m_messages.all->isChecked())
            m_bAllMessages = 1;
        else if (!ReadRange(m_messages, m_nMsgCount, &m_nMsgFrom, &m_nMsgTo)) {
            RestoreChoiceDefaults();
            return;
        }
    }
    if (m_powerUp.print->isChecked()) {
        m_bPrintPowerUp = 1;
        if (m_powerUp.all->isChecked())
            m_bAllPowerUp = 1;
        else if (!ReadRange(m_powerUp, m_nPowerUpCount, &m_nPowerUpFrom, &m_nPowerUpTo)) {
            RestoreChoiceDefaults();
            return;
        }
    }
    if (m_printTags->isChecked()) {
        m_bPrintTags = 1;
        if (m_sortByName->isChecked())
            m_bSortByName = 1;
    }
    QDialog::accept();
}
