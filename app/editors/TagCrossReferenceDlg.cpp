#include "TagCrossReferenceDlg.h"

#include "Codepage.h"
#include "DialogKit.h"
#include "EditorsStrings.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "ProjectAttributes.h"
#include "ProjectOptions.h"
#include "ShellServices.h"
#include "TagDatabase.h"
#include "TagRules.h"
#include "Text8.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The two column widths of this dialog in the project options.
constexpr int kFirstWidthSlot = 34;

std::string PlcName(int plcIndex) {
    ITagAddressService* service = GetTagAddressService();
    return service ? service->GetPlcName(plcIndex) : std::string();
}

} // namespace

bool CollectMessageTagReferences(OpenProject& project, std::vector<TagUseRow>& rows) {
    for (int kind = 0; kind < 2; ++kind) {
        MessageList& list = project.MessagesOfKind(kind);
        for (int i = 0; i < list.GetCount(); ++i)
            list.GetAt(i).AddCrossReferenceRows(&rows, kind);
    }
    return true;
}

TagCrossReferenceDlg::TagCrossReferenceDlg(OpenProject& project, QWidget* parent)
    : QDialog(parent), m_project(project) {
    setObjectName("TagCrossReferenceDlg");
    setWindowTitle("Tag Cross Reference");
    setSizeGripEnabled(true);

    m_plc1Name = new QLabel(this);
    m_plc1Name->setObjectName("m_Plc1Name");
    m_plc2Name = new QLabel(this);
    m_plc2Name->setObjectName("m_Plc2Name");
    m_plc2Name->hide();
    m_tagName = new QComboBox(this);
    m_tagName->setObjectName("m_TagName");
    m_tagName->setEditable(true);
    m_tagName->setInsertPolicy(QComboBox::NoInsert);
    m_tagName->lineEdit()->setMaxLength(static_cast<int>(kMaxTagNameLength));
    m_dataType = new QLabel("N/A", this);
    m_dataType->setObjectName("m_DataType");
    m_address = new QLabel("N/A", this);
    m_address->setObjectName("m_Address");
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_ioType = new QLabel("N/A", this);
    m_ioType->setObjectName("m_IOType");
    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName("m_References");
    // Told by the column of what it lists: the messages that use the tag.
    m_list->setAccessibleName(ToQString(LoadResString(IDS_TAGXREF_COL_MESSAGES)));
    m_list->setHorizontalHeaderLabels({ToQString(LoadResString(IDS_TAGXREF_COL_NUMBER)),
                                       ToQString(LoadResString(IDS_TAGXREF_COL_MESSAGES))});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    // Tab leaves the list for the buttons, rather than moving from cell to cell.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 2; ++c)
        if (const int width = g_DatabaseDlgOptions.m_wColumnWidths[kFirstWidthSlot + c]; width > 0)
            m_list->setColumnWidth(c, width);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("PLC :", this), 0, 0);
    fields->addWidget(m_plc1Name, 0, 1);
    fields->addWidget(m_plc2Name, 1, 1);
    auto* tagNameLabel = new QLabel("Tag Name:", this);
    NameByLabel(tagNameLabel, m_tagName);
    fields->addWidget(tagNameLabel, 2, 0);
    fields->addWidget(m_tagName, 2, 1);
    fields->addWidget(new QLabel("Address:", this), 3, 0);
    fields->addWidget(m_address, 3, 1);
    fields->addWidget(new QLabel("Data Type:", this), 4, 0);
    fields->addWidget(m_dataType, 4, 1);
    fields->addWidget(new QLabel("IO Type:", this), 5, 0);
    fields->addWidget(m_ioType, 5, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    close->setObjectName("IDOK");
    close->setAutoDefault(false);
    QPushButton* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
    help->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &TagCrossReferenceDlg::accept);
    connect(help, &QPushButton::clicked, this,
            [this] { ShowContextHelp(this, kHelpTagCrossReference); });
    PressHelpOnF1(this, help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(560, 460);

    m_plc1Name->setText(ToQString(PlcName(1)));
    if (ITagPlcInfo* plcs = GetTagPlcInfo(); plcs && plcs->IsPlcSelected(2))
        m_plc2Name->setText(ToQString(PlcName(2)));
    QStringList names;
    names.reserve(static_cast<int>(m_project.Tags().size()));
    for (const auto& tag : m_project.Tags())
        names << ToQString(tag->name);
    names.sort();
    m_tagName->addItems(names);
    m_tagName->setCurrentIndex(names.isEmpty() ? -1 : 0);
    CollectMessageTagReferences(m_project, m_rows);
    connect(m_tagName, &QComboBox::currentIndexChanged, this, &TagCrossReferenceDlg::Refresh);
    Refresh();
}

void TagCrossReferenceDlg::Refresh() {
    m_address->setText("N/A");
    m_dataType->setText("N/A");
    m_ioType->setText("N/A");
    m_list->setRowCount(0);
    // The selected entry's text, or what was typed.
    const std::string name = FromQString(m_tagName->currentText());
    Tag tag;
    if (!TagDatabase(m_project.Tags()).GetTagByName(Trim8(name), &tag, false))
        return;
    if (tag.kind == TAG_KIND_INTERNAL)
        m_address->setText("<Internal>");
    else if (tag.kind == TAG_KIND_EXPRESSION)
        m_address->setText(ToQString(tag.expressionText));
    else
        m_address->setText(ToQString(tag.address));
    m_dataType->setText(ToQString(tag.GetDataTypeName()));
    m_ioType->setText(ToQString(GetIOTypeName(tag.ioType)));

    auto addRow = [this](const std::string& text) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        m_list->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        m_list->setItem(row, 1, new QTableWidgetItem(ToQString(text)));
    };
    for (const TagUseRow& reference : m_rows)
        if (reference.tagIndex == tag.index)
            addRow(reference.text);
    for (const ProjectAttributes::TagSlot& slot : m_project.Attributes().TagSlots())
        if (*slot.field == tag.index)
            addRow(slot.name);
}

void TagCrossReferenceDlg::keyPressEvent(QKeyEvent* event) {
    // Enter shows the typed name; it does not close the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Refresh();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TagCrossReferenceDlg::StoreColumnWidths() {
    for (int c = 0; c < 2; ++c)
        g_DatabaseDlgOptions.m_wColumnWidths[kFirstWidthSlot + c] =
            static_cast<uint16_t>(m_list->columnWidth(c));
}

void TagCrossReferenceDlg::accept() {
    StoreColumnWidths();
    QDialog::accept();
}

void TagCrossReferenceDlg::reject() {
    StoreColumnWidths();
    QDialog::reject();
}
