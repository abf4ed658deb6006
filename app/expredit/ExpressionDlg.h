#pragma once

#include "ExpressionToken.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class ExpressionRichEditCtrl;
class TagDatabase;
class Tag;
class QComboBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// A tag database dialog that shows a row for every tag added while an expression is written.
class ITagRowSink {
public:
    virtual ~ITagRowSink() = default;
    virtual void InsertTagRow(const Tag& tag) = 0;
};

// The Define Display Expression dialog: the expression of an expression tag is built from
// the operator list, the tag list and typed constants; OK checks it and hands back the
// tokens, the text and the destination tag.
class ExpressionDlg : public QDialog {
    Q_OBJECT
public:
    explicit ExpressionDlg(QWidget* parent = nullptr);
    ~ExpressionDlg() override;

    // Whether `tagIndex` is referred to by the tokens or, through expression tags of the
    // working copy, by theirs.
    bool IsTagReferenced(uint32_t tagIndex, const TokenList& list);

    // Set by the caller before the run.
    ITagRowSink* tagDatabaseDialog = nullptr;       // not owned; may be none
    TokenList tokens;                              // rebuilt on OK
    uint8_t noDestination = 1;
    std::string expressionText;                     // on OK: the editor's text
    uint32_t destinationIndex = 0;
    std::string destinationName;
    TagDatabase* tagServices = nullptr;     // not owned: its working copy is used
    uint32_t ownerTagIndex = 0;
    uint8_t destinationOptional = 0;
    // Stands in for the Add New Tag dialog when set (tests script it): runs on the tag
    // services and returns true when a tag was appended.
    std::function<bool(TagDatabase&)> addNewTagDialog;

    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnOK();
    void OnOperatorDoubleClick(QListWidgetItem* item);
    void OnTagDoubleClick(QListWidgetItem* item);
    void OnAddNewTag();
    void OnHelp();
    void SelectDestination(uint32_t index);

    QListWidget* m_tagList;
    QListWidget* m_operatorList;
    ExpressionRichEditCtrl* m_editor;
    QGroupBox* m_destinationBox;
    QComboBox* m_destinationCombo;
    bool m_initialised = false;
};

// The tag editors' expression editor: runs the dialog on `tag` (its tokens, destination and
// index) over the working copy of `tags`; on OK the tag takes the dialog's tokens,
// destination and expression text. True on OK.
bool EditTagExpression(QWidget* parent, TagDatabase& tags, Tag& tag);
// The Add New Tag dialog that "Add New Tag" opens when the dialog's own addNewTagDialog is
// not set: the tag editors install it. None: the button adds no tag.
void SetDefaultAddNewTagDialog(std::function<bool(TagDatabase&)> dialog);
