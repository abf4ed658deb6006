#pragma once

#include <QDialog>

#include <string>

class TagDatabase;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// "Add New Tag": creates one complete tag and appends it to the target's working copy (used
// while an expression is being written). The tag gets no use.
class AddNewTagDlg : public QDialog {
    Q_OBJECT
public:
    explicit AddNewTagDlg(QWidget* parent = nullptr);

    // The list the new tag joins; set before exec().
    void SetTarget(TagDatabase* target) { m_target = target; }
    void accept() override;

private:
    void UpdateKind();
    void OnDataTypeChanged();
    void OnInitialToggled(bool checked);

    TagDatabase* m_target = nullptr;
    QRadioButton* m_plc = nullptr;
    QRadioButton* m_plc2 = nullptr;
    QRadioButton* m_internal = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_dataType = nullptr;
    QLabel* m_charLabel = nullptr;
    QSpinBox* m_chars = nullptr;
    QLineEdit* m_address = nullptr;
    QCheckBox* m_hasInitial = nullptr;
    QLabel* m_initialLabel = nullptr;
    QLineEdit* m_initial = nullptr;
    QCheckBox* m_retentive = nullptr;
};
