#pragma once

#include "TagControl.h"
#include "TagDatabase.h"

#include <QDialog>

#include <cstdint>
#include <string>

class ProjectChanges;

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Embedding Data  Value": defines a new embedded item of a message line, or changes or
// deletes one; the result is the item's record (none after Delete).
class EmbeddedItemDialog : public QDialog {
    Q_OBJECT
public:
    // `projectTags`: the project's tags, of which the tag working copy is made; `changes`: the
    // project changes that defining a tag marks (null: none).
    explicit EmbeddedItemDialog(TagPtrList& projectTags, ProjectChanges* changes = nullptr,
                                QWidget* parent = nullptr);

    // Before the dialog runs: the record of the item to edit (none: a new item).
    void SetRecord(const std::string& record) { m_record = record; }
    // After OK: the item's record; empty when the user deleted the item.
    const std::string& Record() const { return m_record; }
    // The tag working copy the item's tag is chosen from; the caller fills it before and
    // copies it back after OK.
    TagDatabase& Tags() { return m_tags; }

    // Sets the controls up from the record (exec() does this first).
    void InitDialog();
    // Rebuilds the record from the controls for `kind` (5-11); false only for a printer or
    // slave string above 40 bytes.
    bool BuildRecord(int kind);
    // The record of a new item of `kind`.
    static std::string NewItemRecord(int kind);

    int exec() override;
    void accept() override;
    void reject() override;

private:
    ProjectChanges* m_changes = nullptr;
    void ShowKind();
    void OnKindChosen();
    void OnDelete();
    void RefreshNumericLimits();
    void OnAutoToggled(bool checked);
    void OnDigitsEdited(QLineEdit* edit);
    void StepDigits(QLineEdit* edit, int delta);
    uint32_t NumericDataType();
    uint32_t AddressTypeOfKind(int kind) const;
    bool TagSuitsKind();

    TagControl m_tagControl;
    bool m_initialised = false;
    uint32_t m_format = 0;
    int m_justify = 1;
    int m_total = 0;
    int m_fraction = 0;
    int m_kind = 6;
    std::string m_string; // printer or slave string
    uint32_t m_tagIndex = 0;
    TagDatabase m_tags;
    std::string m_record;
    bool m_editing = false;

    QComboBox* m_kindCombo = nullptr;
    QComboBox* m_tagCombo = nullptr;
    QGroupBox* m_numericBox = nullptr;
    QComboBox* m_formatCombo = nullptr;
    QComboBox* m_justifyCombo = nullptr;
    QCheckBox* m_auto = nullptr;
    QLineEdit* m_totalEdit = nullptr;
    QLineEdit* m_fractionEdit = nullptr;
    QToolButton* m_totalSpin[2] = {nullptr, nullptr};
    QToolButton* m_fractionSpin[2] = {nullptr, nullptr};
    QLabel* m_sample = nullptr;
    QGroupBox* m_discreteBox = nullptr;
    QLineEdit* m_onText = nullptr;
    QLineEdit* m_offText = nullptr;
    QGroupBox* m_timeBox = nullptr;
    QComboBox* m_timeCombo = nullptr;
    QGroupBox* m_dateBox = nullptr;
    QComboBox* m_dateCombo = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
};
