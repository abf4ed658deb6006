#pragma once

#include "MessageLine.h"

#include <QDialog>

#include <vector>

class OpenProject;

class QComboBox;
class QLabel;
class QTableWidget;

// "Tag Cross Reference": for one tag chosen by name, its address, data type and IO type and
// every place of the project that refers to it (messages, power-up messages and the tag
// slots of the project attributes). It changes nothing but the saved column widths.
class TagCrossReferenceDlg : public QDialog {
    Q_OBJECT
public:
    // Lists the tag uses of `project`.
    explicit TagCrossReferenceDlg(OpenProject& project, QWidget* parent = nullptr);

    // Shows the tag named by the combo.
    void Refresh();
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    OpenProject& m_project;
    void StoreColumnWidths();

    std::vector<TagUseRow> m_rows; // collected once when the dialog opens
    QLabel* m_plc2Name = nullptr;
    QLabel* m_plc1Name = nullptr;
    QTableWidget* m_list = nullptr;
    QComboBox* m_tagName = nullptr;
    QLabel* m_dataType = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_ioType = nullptr;
};

// Every tag reference of the messages and then of the power-up messages, in list order.
bool CollectMessageTagReferences(OpenProject& project, std::vector<TagUseRow>& rows);
