#include "ABRioDlg.h"

#include "DialogKit.h"
#include "ResizableDialog.h"
#include "MessageBox.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned long kHelpContext = 331840;

// Control ids of the check boxes: "Active" per quarter, and the first block-transfer box of
// each quarter (+1 for the quarter's second group, +2 for a write, +4 for module 1).
const int kActiveIds[4] = {1031, 1009, 1032, 1010};
const int kTransferBaseIds[4] = {1015, 1023, 1033, 1041};

QCheckBox* NamedCheck(QWidget* parent, const QString& text, int id) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    return box;
}

void ShowHelp(QWidget* window) { CToolbox().DisplayContextSensitiveHelp(window, kHelpContext); }

} // namespace

// ---- Attributes dialog ------------------------------------------------------------------------

CABRioDlg::CABRioDlg(QWidget* parent, const std::string& atrPath)
    : QDialog(parent), m_strAtrPath(atrPath) {
    setObjectName("1052");
    setWindowTitle("Allen-Bradley Remote I/O");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_revision = new QLabel(this);
    m_revision->setObjectName("1050");
    AddLabelledRow(grid, 0, "PLC Revision Number :", m_revision);
    m_baud = new QComboBox(this);
    m_baud->setObjectName("1000");
    m_baud->addItems({"57.6", "115.2", "230.4"});
    AddLabelledRow(grid, 1, "Baud Rate", m_baud);
    m_model = new QComboBox(this);
    m_model->setObjectName("1001");
    m_model->addItems({"PLC3_5", "PLC2"});
    AddLabelledRow(grid, 2, "PLC Model", m_model);
    layout->addLayout(grid);

    auto* order = new QGroupBox("Character Order in Registers", this);
    auto* orderLayout = new QVBoxLayout(order);
    m_charOrder = new QButtonGroup(order);
    orderLayout->addWidget(GroupRadio(order, m_charOrder, 0, "Char 2, Char 1 (Default)", "1035"));
    orderLayout->addWidget(GroupRadio(order, m_charOrder, 1, "Char 1, Char 2", "1036"));
    layout->addWidget(order);

    auto* racks = new QGroupBox("Rack Definitions", this);
    auto* racksLayout = new QVBoxLayout(racks);
    m_list = new QTableWidget(0, 2, racks);
    m_list->setObjectName("1002");
    m_list->setAccessibleName(racks->title());
    m_list->setHorizontalHeaderLabels({"Rack Number", "Rack Status"});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    // Tab leaves the list for the buttons, rather than moving from cell to cell.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 100);
    // The status column takes what room the group box gives the list beyond its two columns.
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Compact rows, so that a dozen racks show at once.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->setMinimumSize(204 + 2 * m_list->frameWidth() +
                               m_list->verticalScrollBar()->sizeHint().width(),
                           12 * (m_list->fontMetrics().height() + 6));
    racksLayout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    QPushButton* define = DialogButton(racks, "Define", "1003");
    QPushButton* remove = DialogButton(racks, "Delete", "1004");
    buttons->addWidget(define);
    buttons->addWidget(remove);
    racksLayout->addLayout(buttons);
    layout->addWidget(racks);

    AddOkCancelHelp(this, layout, [this] { OnHelp(); });

    connect(define, &QPushButton::clicked, this, &CABRioDlg::OnDefine);
    connect(remove, &QPushButton::clicked, this, &CABRioDlg::OnDelete);
    // The rack chosen by keys (the arrows move the selection) is the current one too.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CABRioDlg::OnClickList);
    connect(m_list, &QTableWidget::cellClicked, this, &CABRioDlg::OnClickList);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CABRioDlg::OnDblClkList);
}

void CABRioDlg::OnInitDialog() {
    m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
    if (AtrFileExists(m_strAtrPath.c_str()) && !m_Save.Load(m_strAtrPath))
        return;
    m_baud->setCurrentIndex(m_Save.m_byBaud < m_baud->count() ? m_Save.m_byBaud : -1);
    m_model->setCurrentIndex(m_Save.m_byPlcModel < m_model->count() ? m_Save.m_byPlcModel : -1);
    m_list->setRowCount(kRackCount);
    for (int rack = 0; rack < kRackCount; ++rack) {
        auto* number = new QTableWidgetItem(QString::asprintf("%02o", rack));
        number->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(rack, 0, number);
        ShowRackStatus(rack);
    }
    m_nCharOrder = m_Save.m_byCharOrder ? 1 : 0;
    CheckGroupIndex(m_charOrder, m_nCharOrder);
}

void CABRioDlg::ShowRackStatus(int rack) {
    auto* status = new QTableWidgetItem(m_Save.IsRackDefined(rack) ? "Defined" : "Undefined");
    status->setTextAlignment(Qt::AlignCenter);
    m_list->setItem(rack, 1, status);
}

void CABRioDlg::OnClickList() {
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    m_nCurrentRack = selected.isEmpty() ? -1 : selected.front()->row();
}

void CABRioDlg::OnDblClkList() {
    OnClickList();
    OnDefine();
}

void CABRioDlg::OnDefine() {
    if (m_nCurrentRack < 0 || m_nCurrentRack >= kRackCount)
        return;
    CRackDetails details(this, m_nCurrentRack, m_Save.m_Racks[m_nCurrentRack].config);
    PlaceBesideOwner(&details, this);
    if (details.exec() == QDialog::Accepted)
        m_Save.SetRack(m_nCurrentRack, details.m_byConfig);
    ShowRackStatus(m_nCurrentRack);
}

void CABRioDlg::OnDelete() {
    if (m_nCurrentRack < 0 || m_nCurrentRack >= kRackCount)
        return;
    m_Save.ClearRack(m_nCurrentRack);
    ShowRackStatus(m_nCurrentRack);
}

void CABRioDlg::OnHelp() { ShowHelp(this); }

void CABRioDlg::accept() {
    m_Save.SetBaudFromCombo(*m_baud);
    m_Save.SetModelFromCombo(*m_model);
    m_nCharOrder = m_charOrder->checkedId() == 1 ? 1 : 0;
    m_Save.m_byCharOrder = static_cast<uint8_t>(m_nCharOrder);
    if (!m_Save.Save(m_strAtrPath)) {
        // An empty path has shown the message already.
        if (!m_strAtrPath.empty())
            Prompt(kTextCannotSaveAtr, MB_OK);
        return;
    }
    QDialog::accept();
}

// ---- Check-box pane -----------------------------------------------------------------------------

CRackDetailsDlg::CRackDetailsDlg(QWidget* parent, int layoutId, uint8_t* config)
    : QWidget(parent), m_pConfig(config) {
    setObjectName(QString::number(layoutId));
    // A transfer box shows no text of its own: its group row and its module's column name it
    // for a screen reader.
    auto makeTransfer = [this](int q, int g, int m, int t) {
        QCheckBox* box = NamedCheck(this, QString(), kTransferBaseIds[q] + g + 2 * t + 4 * m);
        box->setAccessibleName(QString("Group %1, Module %2, %3")
                                   .arg(2 * q + g)
                                   .arg(m)
                                   .arg(t == 0 ? "BTR" : "BTW"));
        m_transfer[q][g][m][t] = box;
        return box;
    };
    // The four "Active" boxes look alike: each is named for its two groups.
    auto makeActive = [this](int q) {
        QCheckBox* box = NamedCheck(this, "Active", kActiveIds[q]);
        box->setAccessibleName(QString("Active, Groups %1 and %2").arg(2 * q).arg(2 * q + 1));
        return box;
    };
    if (layoutId == 1005) {
        // Each quarter in a frame, with a frame per module of group rows and BTR/BTW columns.
        auto* grid = new QGridLayout(this);
        for (int q = 0; q < 4; ++q) {
            auto* quarter = new QGroupBox(QString("Groups %1 - %2").arg(2 * q).arg(2 * q + 1), this);
            auto* quarterLayout = new QVBoxLayout(quarter);
            m_active[q] = makeActive(q);
            quarterLayout->addWidget(m_active[q]);
            auto* modules = new QHBoxLayout;
            for (int m = 0; m < 2; ++m) {
                auto* module = new QGroupBox(QString("Module %1").arg(m), quarter);
                auto* cells = new QGridLayout(module);
                cells->addWidget(new QLabel("BTR", module), 0, 1);
                cells->addWidget(new QLabel("BTW", module), 0, 2);
                for (int g = 0; g < 2; ++g) {
                    cells->addWidget(new QLabel(QString("Group %1").arg(2 * q + g), module), g + 1, 0);
                    for (int t = 0; t < 2; ++t)
                        cells->addWidget(makeTransfer(q, g, m, t), g + 1, t + 1);
                }
                modules->addWidget(module);
            }
            quarterLayout->addLayout(modules);
            grid->addWidget(quarter, q / 2, q % 2);
        }
    } else {
        // Bands of two group rows: "Active" at the left, then module 0 and module 1 columns.
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QLabel("Module 0", this), 0, 2, 1, 2, Qt::AlignCenter);
        grid->addWidget(new QLabel("Module 1", this), 0, 4, 1, 2, Qt::AlignCenter);
        for (int c = 0; c < 4; ++c)
            grid->addWidget(new QLabel(c % 2 ? "BTW" : "BTR", this), 1, 2 + c, Qt::AlignCenter);
        for (int q = 0; q < 4; ++q) {
            m_active[q] = makeActive(q);
            grid->addWidget(m_active[q], 2 + 2 * q, 0, 2, 1);
            for (int g = 0; g < 2; ++g) {
                const int row = 2 + 2 * q + g;
                grid->addWidget(new QLabel(QString("Group %1").arg(2 * q + g), this), row, 1);
                for (int m = 0; m < 2; ++m)
                    for (int t = 0; t < 2; ++t)
                        grid->addWidget(makeTransfer(q, g, m, t), row, 2 + 2 * m + t,
                                        Qt::AlignCenter);
            }
        }
    }
}

void CRackDetailsDlg::ShowPane() {
    for (int q = 0; q < 4; ++q) {
        const uint8_t both = static_cast<uint8_t>(3u << (2 * q));
        m_active[q]->setChecked((m_pConfig[0] & both) == both);
        for (int g = 0; g < 2; ++g)
            for (int m = 0; m < 2; ++m)
                for (int t = 0; t < 2; ++t)
                    m_transfer[q][g][m][t]->setChecked(m_pConfig[1 + q] >> (4 * g + 2 * m + t) & 1);
    }
    show();
}

void CRackDetailsDlg::CommitAndHide() {
    uint8_t config[kRackConfigSize] = {};
    for (int q = 0; q < 4; ++q) {
        if (m_active[q]->isChecked())
            config[0] |= static_cast<uint8_t>(3u << (2 * q));
        for (int g = 0; g < 2; ++g)
            for (int m = 0; m < 2; ++m)
                for (int t = 0; t < 2; ++t)
                    if (m_transfer[q][g][m][t]->isChecked())
                        config[1 + q] |= static_cast<uint8_t>(1u << (4 * g + 2 * m + t));
    }
    std::copy(config, config + kRackConfigSize, m_pConfig);
    hide();
}

// ---- Rack details dialog ------------------------------------------------------------------------

CRackDetails::CRackDetails(QWidget* parent, int rack, const uint8_t config[kRackConfigSize])
    : QDialog(parent), m_nRack(rack) {
    setObjectName("1002");
    std::copy(config, config + kRackConfigSize, m_byConfig);
    setWindowTitle(QString::asprintf("Rack Number %02o", rack));
    auto* layout = new QVBoxLayout(this);
    auto* place = new QWidget(this);
    place->setObjectName("1051");
    auto* placeLayout = new QGridLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    m_pane1005 = new CRackDetailsDlg(place, 1005, m_byConfig);
    m_pane1006 = new CRackDetailsDlg(place, 1006, m_byConfig);
    placeLayout->addWidget(m_pane1005, 0, 0);
    placeLayout->addWidget(m_pane1006, 0, 0);
    m_pane1005->hide();
    m_pane1006->ShowPane();
    layout->addWidget(place);

    QPushButton* switchView = DialogButton(this, "Switch View", "1053");
    switchView->hide();
    connect(switchView, &QPushButton::clicked, this, &CRackDetails::OnSwitchView);
    AddOkCancelHelp(this, layout, [this] { ShowHelp(this); });
}

void CRackDetails::OnSwitchView() {
    if (!m_pane1005->isHidden()) {
        m_pane1005->CommitAndHide();
        m_pane1006->ShowPane();
    } else {
        m_pane1006->CommitAndHide();
        m_pane1005->ShowPane();
    }
}

void CRackDetails::accept() {
    OnSwitchView();
    QDialog::accept();
}
