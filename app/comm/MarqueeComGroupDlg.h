#pragma once

#include "MarqueeDatabase.h"

#include <QDialog>

#include <vector>

class MessageList;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

// "Add Marquee Address" / "Edit Marquee Address": the name, group and unit of one marquee. An
// entry addressed by IP keeps its address; its group and unit are not edited.
class AddEditIPDlg : public QDialog {
public:
    explicit AddEditIPDlg(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();

    // The entry being edited (id 0 for a new one); the caller takes it back after OK.
    MarqueeComGroup m_entry;
    // The table whose other entries' names are taken (the open project's by default).
    std::vector<MarqueeComGroup>* m_pTable = nullptr;

    QLineEdit* m_name = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_unit = nullptr;
    QGroupBox* m_modeFrame = nullptr;
    QRadioButton* m_radioSerial = nullptr;
    QRadioButton* m_radioEthernet = nullptr;
    QWidget* m_ipSection = nullptr;
    QLineEdit* m_ip = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override { OnOK(); }

private:
    bool m_initialized = false;
};

// "Add Marquee Group" / "Edit Marquee Group": a name and the entries the group holds, moved
// between the other entries of the table and the group's members.
class AddEditIPGroupDlg : public QDialog {
public:
    explicit AddEditIPGroupDlg(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    // ">>" and "<<": the selected rows move to the end of the other list.
    void OnAddToGroup();
    void OnRemoveFromGroup();

    MarqueeComGroup m_entry;
    std::vector<MarqueeComGroup>* m_pTable = nullptr;

    QLineEdit* m_name = nullptr;
    QTableWidget* m_source = nullptr;
    QTableWidget* m_members = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnRemove = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override { OnOK(); }

private:
    void MoveSelected(QTableWidget* from, QTableWidget* to);

    bool m_initialized = false;
};

// "Marquee Database": the entries of the project's marquee table, added, edited and deleted in
// place as the user goes; OK and Cancel only close it. Nothing can be changed in ON-LINE work.
class MarqueeComGroupDlg : public QDialog {
public:
    explicit MarqueeComGroupDlg(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnCreateGroup();
    void UpdateButtons();

    // The project's working mode, set by the opener.
    int m_nWorkingMode = 0;
    // The table and the message lists (the open project's by default).
    std::vector<MarqueeComGroup>* m_pTable = nullptr;
    MessageList* m_pMessages = nullptr;
    MessageList* m_pPowerUpMessages = nullptr;

    QTableWidget* m_list = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnGroup = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsReadOnly() const;
    // Runs the group editor or the marquee editor on `entry`; true with the edited entry
    // after OK.
    bool RunEditor(MarqueeComGroup& entry, bool group);
    // Runs an editor on a new entry and appends it after OK with the next id.
    void AddEntry(MarqueeComGroup entry, bool group);
    void WriteRow(int row);
    // Groups show their members' addresses: every row's address follows a change.
    void RefreshAddresses();
    void OnContextMenu(const QPoint& pos);
    void OnDoubleClick();

    bool m_initialized = false;
};
