#pragma once

#include "ExpressionDlg.h"
#include "TagDatabase.h"
#include "Tag.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

// What the tag details window uses of the list it edits (the Tag Database dialog): its tag
// utilities and working copy, its rows, and its window, which is disabled while the details
// window asks something.
class ITagDetailsOwner : public ITagRowSink {
public:
    using ITagRowSink::InsertTagRow;
    virtual QWidget* OwnerWindow() = 0;
    virtual TagDatabase& Tags() = 0;
    virtual TagPtrList& WorkingCopy() = 0;
    virtual void SetModified() = 0;
    // Rewrites the row of `tag` at `row`, or with -1 appends the working copy's last tag.
    virtual void InsertTagRow(Tag* tag, int row) = 0;
    virtual void RefreshRenamedReferences(const std::string& oldName,
                                          const std::string& newName) = 0;
    virtual void SelectRow(int row) = 0;
    virtual QTableView* List() const = 0;
    virtual void OnDetailsClosed() = 0;
};

// The modeless window beside the Tag Database dialog in which a tag of its working copy is
// added or edited; every accepted change goes straight into the working copy and the list.
class TagDetailsEntryDlg : public QDialog {
    Q_OBJECT
public:
    explicit TagDetailsEntryDlg(ITagDetailsOwner* owner);
    ~TagDetailsEntryDlg() override;

    // The tag to show next: the name of the selected row ("" and -1 for a new tag).
    void SetTagToShow(const std::string& name, int row) {
        m_strName = name;
        m_nRow = row;
    }
    void LoadTag();
    void OnApplyChanges();
    void OnDefineExpression();
    // Close: asks before unapplied changes are lost; false when the window stays.
    bool TryClose();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

    const Tag& Copy() const { return m_copy; }

private:
    void UpdateControls(bool switchEditor = true);
    void OnKindClicked(int id);
    void OnDataTypeChanged();
    uint32_t SelectedDataType() const;
    // The address the user entered. The plug-in's own address editor, once the PLC host
    // attaches it over the placeholder, is read here instead of the address edit.
    std::string EnteredAddress() const;
    uint32_t EditedUseCount() const;

    // What Apply Changes has read from the window and checked, for the tag to take.
    struct CheckedEntry {
        std::string name;
        uint32_t dataType = 0;
        bool expression = false;
        std::string address;        // empty for an internal or expression tag
        std::vector<uint8_t> bytes; // the address's binary form
        int plcIndex = 1;
        uint32_t ioType = 0;
        uint32_t charCount = 0;
        bool hasInitial = false;
        std::string initialText;
    };
    // The steps of Apply Changes. Each Read... reads its part of the window and checks it;
    // false when the user was told why not and the focus is on the control to mend.
    void Tell(unsigned id, unsigned type);
    bool ReadName(CheckedEntry* entry);
    bool ReadAddress(CheckedEntry* entry); // data type, address or expression
    bool ReadCharCount(CheckedEntry* entry);
    bool ReadInitialValue(CheckedEntry* entry);
    // The edited tag, or a new one with the next free index held in *fresh; null (told)
    // when no index is left.
    Tag* TagToApply(uint32_t dataType, std::unique_ptr<Tag>* fresh);
    // The tag takes the checked entry and the window's expression.
    void ApplyEntry(const CheckedEntry& entry, Tag& target);
    // The list shows the applied tag (a new one appended, the window then empty for the next).
    void ShowAppliedTag(Tag* target, std::unique_ptr<Tag> fresh,
                        const std::string& oldName);

    Tag* m_pEdited = nullptr;
    Tag m_copy;
    std::string m_strName;
    int m_nRow = -1;
    bool m_bAdding = true;
    int m_nKind = 0; // 0 PLC 1, 1 PLC 2, 2 internal, 3 expression
    ITagDetailsOwner* m_pParent = nullptr;

    QLabel* m_addressLabel = nullptr;
    QPushButton* m_defineExpression = nullptr;
    QRadioButton* m_plc1 = nullptr;
    QRadioButton* m_plc2 = nullptr;
    QRadioButton* m_internal = nullptr;
    QRadioButton* m_expression = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QLabel* m_initialLabel = nullptr;
    QCheckBox* m_hasInitial = nullptr;
    QCheckBox* m_retentive = nullptr;
    QLineEdit* m_initial = nullptr;
    QPushButton* m_apply = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_plcName = nullptr;
    QComboBox* m_dataType = nullptr;
    QSpinBox* m_chars = nullptr;
    QLineEdit* m_address = nullptr;
    QWidget* m_placeholder = nullptr;
};
