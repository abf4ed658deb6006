#pragma once

// The attributes dialog and the modeless PLC Details dialog of the SRTP plug-ins, for any
// SRTP attribute set (TSrtpSave). Both work on the plug-in's global set; the attributes
// dialog keeps a copy of it that Cancel restores, and its OK writes the attributes file. Each
// plug-in adds its list columns, its entry fields and its Help.

#include "DialogKit.h"
#include "ResizableDialog.h"
#include "MessageBox.h"
#include "PlcFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

template <class Save>
class TSrtpDetailsDlg;

template <class Save>
class TSrtpAttributesDlg : public QDialog {
public:
    using Entry = typename Save::Entry;

    // columns: the list's captions and widths.
    TSrtpAttributesDlg(QWidget* parent, Save& set, const QStringList& columns,
                       const std::vector<int>& widths)
        : QDialog(parent), m_pSet(&set)
    {
        setObjectName("20000");
        setWindowTitle("GE SRTP (CE)");
        auto* layout = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel("PLC Revision Number :", this), 0, 0);
        m_revision = new QLabel(this);
        m_revision->setObjectName("1000");
        grid->addWidget(m_revision, 0, 1);
        m_timeout = NumberEdit(this, "1003");
        AddLabelledRow(grid, 1, "Timeout Time(1-255)\n(tenths of a second)", m_timeout);
        m_pollTime = NumberEdit(this, "1005");
        AddLabelledRow(grid, 2, "Poll Time (0-255)\n(tenths of a second)", m_pollTime);
        layout->addLayout(grid);
        m_timeoutOnce = new QCheckBox("Display PLC Timeout message only once for a PLC", this);
        m_timeoutOnce->setObjectName("20000");
        layout->addWidget(m_timeoutOnce);

        auto* group = new QGroupBox("PLC Details", this);
        auto* groupLayout = new QVBoxLayout(group);
        m_list = new QTableWidget(0, static_cast<int>(columns.size()), group);
        m_list->setObjectName("1008");
        m_list->setAccessibleName(group->title());
        m_list->setHorizontalHeaderLabels(columns);
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setShowGrid(true);
        // Tab leaves the list for the buttons, rather than moving from cell to cell.
        m_list->setTabKeyNavigation(false);
        m_list->verticalHeader()->hide();
        // The given widths, widened where a caption or a whole IP address would not fit; the
        // list as wide as its columns.
        for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
            m_list->setColumnWidth(c, widths[c]);
            QStringList texts;
            if (columns[c].contains("IP"))
                texts << "255.255.255.255";
            FitListColumn(m_list, c, texts);
        }
        groupLayout->addWidget(m_list);
        auto* counts = new QGridLayout;
        m_maxPlcs = new QLabel(group);
        m_maxPlcs->setObjectName("19000");
        AddLabelledRow(counts, 0, "Maximum number of PLCs:", m_maxPlcs);
        m_plcCount = new QLabel("0", group);
        m_plcCount->setObjectName("1007");
        AddLabelledRow(counts, 1, "Number of PLCs defined:", m_plcCount);
        groupLayout->addLayout(counts);
        auto* listButtons = new QHBoxLayout;
        m_addEdit = DialogButton(group, "&Add / Edit", "1009");
        m_delete = DialogButton(group, "&Delete", "1010");
        m_delete->setEnabled(false);
        listButtons->addWidget(m_addEdit);
        listButtons->addWidget(m_delete);
        groupLayout->addLayout(listButtons);
        layout->addWidget(group);

        AddOkCancelHelp(this, layout, [this] { OnHelp(); });

        QObject::connect(m_addEdit, &QPushButton::clicked, this, [this] { OnAddEdit(); });
        QObject::connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
        QObject::connect(m_list, &QTableWidget::cellClicked, this, [this] { OnClickPlcList(); });
        QObject::connect(m_list, &QTableWidget::cellDoubleClicked, this,
                         [this] { OnAddEdit(); });
    }

    // Reads the attributes file (when there is one) into the global set, keeps a copy of
    // the set for Cancel and fills the controls.
    bool OnInitDialog()
    {
        m_revision->setText(QString::fromLatin1(g_PlcIdentity.revisionLetter));
        const bool loaded =
            !AtrFileExists(m_strAtrFile.c_str()) || m_pSet->LoadFromFile(m_strAtrFile);
        m_Backup.CopyFrom(*m_pSet);
        if (!loaded)
            return false;
        m_timeout->setText(QString::number(m_pSet->m_byTimeout));
        m_pollTime->setText(QString::number(m_pSet->m_byPollTime));
        for (const Entry& plc : m_pSet->m_PlcList)
            SetPlcRow(plc, -1);
        setWindowTitle(QString::fromLatin1(g_PlcIdentity.manufacturer) + " " +
                       g_PlcIdentity.model + " " + g_PlcIdentity.nameSuffix);
        m_maxPlcs->setText(QString::asprintf("%d", m_nMaxPlcs));
        m_timeoutOnce->setChecked(m_pSet->m_bTimeoutMsgOnce);
        return true;
    }

    void accept() override
    {
        if (m_bRequirePlc && m_pSet->m_PlcList.empty()) {
            Prompt("Atleast one PLC should be defined", MB_OK);
            return;
        }
        int timeout = 0, pollTime = 0;
        if (!ReadIntInRange(m_timeout, 1, 255, timeout) ||
            !ReadIntInRange(m_pollTime, 0, 255, pollTime))
            return;
        m_pSet->SetTimeout(static_cast<uint8_t>(timeout));
        m_pSet->SetPollTime(static_cast<uint8_t>(pollTime));
        m_pSet->m_bTimeoutMsgOnce = m_timeoutOnce->isChecked();
        if (!m_pSet->SaveToFile(m_strAtrFile)) {
            // An empty path has shown the message already.
            if (!m_strAtrFile.empty())
                ShowPluginString(Save::kStringCannotSave);
            return;
        }
        m_Backup.RemoveAllPlcs();
        QDialog::accept();
    }

    // Cancel (and Escape) restores the set the dialog started with.
    void reject() override
    {
        m_pSet->CopyFrom(m_Backup);
        m_Backup.RemoveAllPlcs();
        QDialog::reject();
    }

    // Writes one PLC into row index (a new last row when index is out of range).
    void SetPlcRow(const Entry& plc, int index)
    {
        if (index < 0 || index >= m_list->rowCount()) {
            index = m_list->rowCount();
            m_list->insertRow(index);
            m_plcCount->setText(QString::asprintf("%d", m_list->rowCount()));
        }
        const QStringList texts = RowTexts(plc);
        for (int c = 0; c < texts.size(); ++c)
            m_list->setItem(index, c, new QTableWidgetItem(texts[c]));
    }

    // Opens (or refreshes) the PLC Details dialog on row index (-1 adds a PLC).
    void ShowPlcDetails(int index)
    {
        const bool isNew = m_pDetailsDlg == nullptr;
        if (isNew)
            m_pDetailsDlg = NewDetailsDialog();
        m_pDetailsDlg->m_nIndex = index;
        m_pDetailsDlg->m_nMaxPlcs = m_nMaxPlcs;
        if (isNew)
            m_pDetailsDlg->OnInitDialog();
        else
            m_pDetailsDlg->Refresh();
    }

    void ForgetDetailsDialog() { m_pDetailsDlg = nullptr; }
    void SelectFirstRow()
    {
        if (m_list->rowCount() == 0)
            return;
        m_list->clearSelection();
        m_list->selectRow(0);
        m_list->setFocus();
    }
    void ScrollToRow(int index)
    {
        if (index >= 0 && index < m_list->rowCount())
            m_list->scrollToItem(m_list->item(index, 0));
    }
    int FirstSelectedRow() const
    {
        int first = -1;
        for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
            if (first < 0 || index.row() < first)
                first = index.row();
        return first;
    }
    std::vector<Entry>& PlcList() { return m_pSet->m_PlcList; }

    std::string m_strAtrFile;
    int m_nMaxPlcs = 64;
    Save m_Backup;

protected:
    virtual QStringList RowTexts(const Entry& plc) const = 0;
    virtual TSrtpDetailsDlg<Save>* NewDetailsDialog() = 0;
    virtual void OnHelp() = 0;

    // OK refuses an empty PLC list.
    bool m_bRequirePlc = true;

private:
    void UpdateDeleteButton() { m_delete->setEnabled(FirstSelectedRow() >= 0); }

    // "Add / Edit" and a double click open the PLC Details dialog on the selected row.
    void OnAddEdit()
    {
        ShowPlcDetails(FirstSelectedRow());
        UpdateDeleteButton();
    }
    // A single click follows the selection only while the PLC Details dialog is open.
    void OnClickPlcList()
    {
        if (m_pDetailsDlg)
            ShowPlcDetails(FirstSelectedRow());
        UpdateDeleteButton();
    }
    void OnDelete()
    {
        if (FirstSelectedRow() < 0)
            return;
        if (Prompt("Do You Want to Delete?", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        for (int row = FirstSelectedRow(); row >= 0; row = FirstSelectedRow()) {
            if (row < static_cast<int>(PlcList().size()))
                PlcList().erase(PlcList().begin() + row);
            m_list->removeRow(row);
            m_plcCount->setText(QString::asprintf("%d", m_list->rowCount()));
        }
        if (m_pDetailsDlg)
            m_pDetailsDlg->Refresh();
        UpdateDeleteButton();
    }

    Save* m_pSet;
    TSrtpDetailsDlg<Save>* m_pDetailsDlg = nullptr;
    QLabel* m_revision;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QCheckBox* m_timeoutOnce;
    QTableWidget* m_list;
    QLabel* m_maxPlcs;
    QLabel* m_plcCount;
    QPushButton* m_addEdit;
    QPushButton* m_delete;
};

// Adds or edits one PLC entry of the global list. A plug-in adds its fields to m_grid below
// the PLC Id row, then calls FinishLayout().
template <class Save>
class TSrtpDetailsDlg : public QDialog {
public:
    using Entry = typename Save::Entry;

    // highestId: the PLC Id list offers 1 to highestId, less the ids of the other entries.
    TSrtpDetailsDlg(TSrtpAttributesDlg<Save>* parent, int highestId)
        : QDialog(parent), m_pParent(parent), m_nHighestId(highestId)
    {
        setObjectName("20001");
        setWindowTitle("PLC Details");
        setModal(false);
        m_layout = new QVBoxLayout(this);
        m_grid = new QGridLayout;
        m_plcId = new QComboBox(this);
        m_plcId->setObjectName("1005");
        AddLabelledRow(m_grid, 0, "PLC Id", m_plcId);
        m_layout->addLayout(m_grid);
    }

    void OnInitDialog()
    {
        Refresh();
        ShowBesideOwner(this, m_pParent);
    }

    void Refresh()
    {
        std::vector<Entry>& list = m_pParent->PlcList();
        if (m_nIndex >= 0) {
            if (m_nIndex < static_cast<int>(list.size()))
                m_Plc = list[m_nIndex];
        } else {
            m_Plc.Reset();
            if (static_cast<int>(list.size()) >= m_nMaxPlcs) {
                MessageBoxParentDisabled("Maximum PLCs reached", MB_OK);
                m_pParent->SelectFirstRow();
                m_nIndex = 0;
                Refresh();
                return;
            }
            setWindowTitle("Add PLC Details");
            m_apply->setText("&Add PLC Details");
        }
        if (m_nIndex >= 0) {
            setWindowTitle("Edit PLC Details");
            m_apply->setText("&Apply Changes");
        }
        m_plcId->clear();
        for (int id = 1; id <= m_nHighestId; ++id)
            m_plcId->addItem(QString::asprintf("%d", id), id);
        for (const Entry& plc : list)
            if (plc.m_nPlcId != m_Plc.m_nPlcId) {
                const int at = m_plcId->findData(plc.m_nPlcId);
                if (at >= 0)
                    m_plcId->removeItem(at);
            }
        m_plcId->setCurrentIndex(m_nIndex < 0 ? 0
                                              : m_plcId->findText(QString::number(m_Plc.m_nPlcId)));
        ShowEntry();
    }

    void OnApply()
    {
        if (m_plcId->currentIndex() >= 0)
            m_Plc.m_nPlcId = m_plcId->currentData().toInt();
        if (!ReadEntry())
            return;
        std::vector<Entry>& list = m_pParent->PlcList();
        if (m_nIndex < 0) {
            if (static_cast<int>(list.size()) >= m_nMaxPlcs) {
                MessageBoxParentDisabled("Maximum PLCs Reached", MB_OK);
                return;
            }
            list.push_back(m_Plc);
            m_pParent->SetPlcRow(m_Plc, -1);
            m_pParent->ScrollToRow(static_cast<int>(list.size()) - 1);
            // The add that fills the list closes the dialog: it never turns to another PLC.
            if (TellPlcListFullAfterAdd(m_pParent, static_cast<int>(list.size()), m_nMaxPlcs))
                reject();
            else
                Refresh();
        } else if (m_nIndex < static_cast<int>(list.size())) {
            list[m_nIndex] = m_Plc;
            m_pParent->SetPlcRow(m_Plc, m_nIndex);
            m_pParent->ScrollToRow(m_nIndex);
        }
    }

    // "Close" and Escape: the dialog goes away and the parent forgets it.
    void reject() override
    {
        m_pParent->ForgetDetailsDialog();
        hide();
        deleteLater();
    }

    Entry m_Plc;
    int m_nIndex = -1;
    int m_nMaxPlcs = 64;

protected:
    // Shows m_Plc's fields.
    virtual void ShowEntry() = 0;
    // Reads the fields into m_Plc and checks them (with their own messages); false stops.
    virtual bool ReadEntry() = 0;

    // Another entry of the list (every one but the entry being edited) satisfies `same`.
    template <class Pred>
    bool OtherEntryHas(Pred same) const
    {
        const std::vector<Entry>& list = m_pParent->PlcList();
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            if (i != m_nIndex && same(list[i]))
                return true;
        return false;
    }

    void FinishLayout()
    {
        auto* buttons = new QHBoxLayout;
        m_apply = DialogButton(this, "&Apply Changes", "12000");
        FitButtonToTexts(m_apply, {"&Add PLC Details", "&Apply Changes"});
        m_apply->setDefault(true);
        QPushButton* close = DialogButton(this, "&Close", "2");
        buttons->addWidget(m_apply);
        buttons->addWidget(close);
        m_layout->addLayout(buttons);
        QObject::connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
        QObject::connect(close, &QPushButton::clicked, this, [this] { reject(); });
    }

    // The attributes dialog is disabled while the message is shown.
    int MessageBoxParentDisabled(const std::string& text, unsigned type)
    {
        m_pParent->setEnabled(false);
        const int answer = Prompt(text, type);
        m_pParent->setEnabled(true);
        return answer;
    }

    QGridLayout* m_grid;

private:
    TSrtpAttributesDlg<Save>* m_pParent;
    int m_nHighestId;
    QVBoxLayout* m_layout;
    QComboBox* m_plcId;
    QPushButton* m_apply = nullptr;
};
