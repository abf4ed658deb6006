#pragma once

#include "PlcAddressUIHost.h"
#include "TagDatabase.h"
#include "TagFromControl.h"
#include "Tag.h"

#include <QDialog>

#include <functional>

class ProjectChanges;

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The expression editor as the Tag Entry dialog runs it: edits the tokens, destination and
// expression text of `tag` (whose index is the edited tag's) on the working copy of `tags`;
// true on OK.
using ExpressionEditorFn =
    std::function<bool(QWidget* parent, TagDatabase& tags, Tag& tag)>;
// Installs the expression editor (none: Define Expression... does nothing).
void SetExpressionEditor(ExpressionEditorFn editor);
// Makes Define Expression... of the tag editors open the Define Display Expression dialog,
// whose Add New Tag opens the Add New Tag dialog.
void InstallExpressionEditor();

// "Tag Entry": defines a tag whose name was typed into a tag combo, or edits an existing one
// from a right click. Without being shown, ApplyAddress checks a typed name as an address.
class TagEntryDialog : public QDialog, public ITagEntryDialog {
    Q_OBJECT
public:
    // `changes`: the project changes to mark when a tag is defined; null for tags that are
    // not a project's.
    explicit TagEntryDialog(ProjectChanges* changes = nullptr, QWidget* parent = nullptr);

    bool Run(TagDatabase& owner, Tag& tag, const TAG_ENTRY_REQUEST& request) override;
    int ApplyAddress(TagDatabase& owner, Tag& tag, const TAG_ENTRY_REQUEST& request,
                     const std::string& address, uint32_t dataType, uint32_t charCount,
                     bool showMessages) override;

    // Fills the controls from `tag` and `request` without running the dialog (Run does this
    // first; tests look at the controls through it).
    void Prepare(TagDatabase& owner, const Tag& tag, const TAG_ENTRY_REQUEST& request);
    // The control the dialog is opened for (a tag combo): Run opens the dialog beside its
    // window and never over it.
    void SetOpener(const QWidget* opener) { m_opener = opener; }
    // The tag as the dialog holds it (after OK: what Run hands back).
    const Tag& EditedTag() const { return m_tag; }

    void accept() override;

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the address editor of the tag's PLC, when its plug-in offers one.
    const PlcAddressUIHost& AddressHost() const { return m_addressHost; }
#endif

private:
    // Attaches the address editor of the chosen PLC (or none) with the tag's address.
    void AttachAddressEditor();
    std::string AddressText() const;
    // The address check on the dialog's own members.
    int ApplyAddressToMembers(const std::string& address, uint32_t dataType, uint32_t charCount,
                              bool showMessages);
    void UpdateControls();
    void OnKindChosen();
    void OnDataTypeChanged();
    void OnDefineExpression();
    uint32_t SelectedDataType() const;
    void ShowExpressionText();

    TagDatabase* m_owner = nullptr;
    ProjectChanges* m_changes = nullptr;
    TAG_ENTRY_REQUEST m_request;
    Tag m_tag;
    int m_kindChoice = -1; // 0 PLC 1, 1 PLC 2, 2 internal, 3 expression
    bool m_shown = false;

    QLabel* m_title = nullptr;
    QLineEdit* m_name = nullptr;
    QRadioButton* m_plc1 = nullptr;
    QRadioButton* m_plc2 = nullptr;
    QRadioButton* m_internal = nullptr;
    QRadioButton* m_expression = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QComboBox* m_dataType = nullptr;
    QLabel* m_ioType = nullptr;
    QLabel* m_charLabel = nullptr;
    QSpinBox* m_chars = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_defineExpression = nullptr;
    QCheckBox* m_hasInitial = nullptr;
    QLabel* m_initialLabel = nullptr;
    QLineEdit* m_initial = nullptr;
    QCheckBox* m_retentive = nullptr;
    QWidget* m_addressPlace = nullptr;
    PlcAddressUIHost m_addressHost;
    const QWidget* m_opener = nullptr;
};

// The checks of an initial value shared by the tag dialogs: the text (trimmed) must fit the
// data type (strings: at most `charCount` characters) and the initial-value image of the
// working copy must have room for the tag's entry (`replacedBytes`: the entry the tag has
// there already). Shows the message and returns false on a refusal.
bool CheckInitialValue(TagDatabase& tags, const std::string& text, uint32_t dataType,
                       uint32_t charCount, uint32_t replacedBytes);
// Sets the tag's initial value from the text (strings: the initial text; otherwise the value
// image of the data type), with the retentive flag, or clears it when `has` is false.
void TakeInitialValue(Tag& tag, bool has, const std::string& text, bool retentive);
// Whether a character count is even and from 2 to 40.
bool IsValidCharCount(uint32_t count);
