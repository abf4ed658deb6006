#include "TagsImportFromExcelDlg.h"

#include "Codepage.h"
#include "ExchangeStrings.h"
#include "HelpTopics.h"
#include "Messages.h"
#include "ProductVariants.h"
#include "ShellServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {


QString Text(unsigned id) { return ToQString(LoadFormattedString(id)); }

struct FieldRow {
    const char* label;
    const char* name;
};
constexpr FieldRow kRows[TagsImportFromExcelDlg::kFields] = {
    {"Tag Name", "m_cbTagName"},
    {"Data Type", "m_cbDataType"},
    {"Address/Expression", "m_cbAddress"},
    {"No. of characters", "m_cbCharacters"},
    {"Initial Value", "m_cbInitialValue"},
    {"Retentive", "m_cbRetentive"},
    {"PLC/Internal/Expression", "m_cbTagKind"},
    {"Destination Tag", "m_cbDestination"},
};

} // namespace

TagsImportFromExcelDlg::TagsImportFromExcelDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TagsImportFromExcelDlg");
    setWindowTitle(Text(IDS_TAGX_MAP_CAPTION));

    auto* heading = new QLabel(Text(IDS_TAGX_MAP_HEADING), this);
    heading->setObjectName("IDC_HEADING");
    heading->setWordWrap(true);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    auto* databaseHeading = new QLabel(group);
    databaseHeading->setObjectName("IDC_DATABASE_HEADING");
    auto* fieldsHeading = new QLabel(group);
    fieldsHeading->setObjectName("IDC_FIELDS_HEADING");
    QFont bold = databaseHeading->font();
    bold.setBold(true);
    databaseHeading->setFont(bold);
    fieldsHeading->setFont(bold);
    grid->addWidget(databaseHeading, 0, 0);
    grid->addWidget(fieldsHeading, 0, 1);
    for (int i = 0; i < kFields; ++i) {
        auto* combo = new QComboBox(group);
        combo->setObjectName(kRows[i].name);
        if (i == kFields - 1) {
            // The destination tag list is editable, so it may also choose no column. It keeps
            // the columns in sheet order: its positions are the column numbers.
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        auto* label = new QLabel(kRows[i].label, group);
        label->setBuddy(combo);
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(combo, i + 1, 1);
        m_fields[size_t(i)] = combo;
    }
    grid->setColumnStretch(1, 1);

    m_headerRow = new QCheckBox(Text(IDS_TAGX_FIRST_ROW_HEADER), this);
    m_headerRow->setObjectName("IDC_FIRST_ROW_HEADER");
    m_sameName = new QCheckBox(Text(IDS_TAGX_SAME_NAME_TYPE), this);
    m_sameName->setObjectName("IDC_SAME_NAME_TYPE");

    auto* reset = new QPushButton("&Reset", this);
    reset->setObjectName("IDC_RESET");
    auto* help = new QPushButton("&Help", this);
    help->setObjectName("IDHELP");
    auto* import = new QPushButton("&Import", this);
    import->setObjectName("IDOK");
    import->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("IDCANCEL");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(import);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(group);
    layout->addWidget(m_headerRow);
    layout->addWidget(m_sameName);
    layout->addLayout(buttons);

    connect(reset, &QPushButton::clicked, this, &TagsImportFromExcelDlg::OnReset);
    connect(help, &QPushButton::clicked, this, &TagsImportFromExcelDlg::OnHelp);
    connect(import, &QPushButton::clicked, this, &TagsImportFromExcelDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &TagsImportFromExcelDlg::reject);
    connect(m_headerRow, &QCheckBox::clicked, this, &TagsImportFromExcelDlg::OnHeaderRowClicked);
    connect(m_sameName, &QCheckBox::clicked, this, &TagsImportFromExcelDlg::OnSameNameClicked);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TagsImportFromExcelDlg::OnHelp);

    databaseHeading->setText(ToQString(LoadFormattedString(
        IDS_TAGX_MAP_DATABASE, RunningProductVariant().productName)));
    fieldsHeading->setText(Text(IDS_TAGX_MAP_FIELDS));
}

void TagsImportFromExcelDlg::showEvent(QShowEvent* event) {
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void TagsImportFromExcelDlg::OnInitDialog() {
    QStringList names;
    for (const std::string& name : m_columnNames)
        names << ToQString(name);
    for (QComboBox* combo : m_fields)
        combo->addItems(names);
    OnReset();
}

void TagsImportFromExcelDlg::OnReset() {
    for (int i = 0; i < kFields; ++i)
        m_fields[size_t(i)]->setCurrentIndex(i < m_fields[size_t(i)]->count() ? i : -1);
    m_bHeaderRow = true;
    m_bSameNameAndType = false;
    m_headerRow->setChecked(true);
    m_sameName->setChecked(false);
}

void TagsImportFromExcelDlg::OnHeaderRowClicked() { m_bHeaderRow = !m_bHeaderRow; }

void TagsImportFromExcelDlg::OnSameNameClicked() { m_bSameNameAndType = !m_bSameNameAndType; }

void TagsImportFromExcelDlg::OnHelp() { ShowContextHelp(this, kHelpTagImportSheet); }

void TagsImportFromExcelDlg::accept() {
    std::array<int, kFields> columns{};
    for (int i = 0; i < kFields; ++i) {
        QComboBox* combo = m_fields[size_t(i)];
        // An edited destination text that names no column chooses nothing.
        int selected = combo->currentIndex();
        if (combo->isEditable() && combo->findText(combo->currentText()) < 0)
            selected = -1;
        columns[size_t(i)] = selected + 1;
    }
    for (int a = 0; a < kFields; ++a)
        for (int b = a + 1; b < kFields; ++b)
            if (columns[size_t(a)] == columns[size_t(b)]) {
                ErrorMessageBox(IDS_TAGX_MAP_DIFFERENT, MB_ICONINFORMATION);
                return;
            }
    m_nColumn = columns;
    QDialog::accept();
}
