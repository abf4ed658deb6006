#pragma once

#include "TagDetailsEntryDlg.h"
#include "TagDatabase.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class OpenProject;

class TagDatabaseModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Tag Database": the editor of the whole tag database. It works on the working copy of its
// own tag utilities, which the caller loads before exec() and commits after OK; the list
// shows the working copy's tags in their order, row for row. Until the first change the
// copy is not made and the dialog reads the project's tags.
class TagDatabaseDialog : public QDialog, public ITagDetailsOwner {
    Q_OBJECT
public:
    // Edits the tags of `project`.
    explicit TagDatabaseDialog(OpenProject& project, QWidget* parent = nullptr);
    ~TagDatabaseDialog() override;

    TagDatabase& Tags() override { return m_tags; }
    TagPtrList& WorkingCopy() override { return m_tags.WorkingCopy(); }
    bool IsModified() const { return m_bModified; }
    void SetModified() override { m_bModified = true; }

    // Fills the list from the working copy and sets the controls (exec() does it first).
    void OnInitDialog();
    int exec() override;

    // ---- Used by the tag details window (and the expression editor) ----
    // Rewrites the row of `tag` at `row`, or with -1 appends the working copy's last tag as a
    // new row and counts it.
    void InsertTagRow(Tag* tag, int row) override;
    // A tag that the expression editor appended to the working copy.
    void InsertTagRow(const Tag& tag) override;
    void UpdateCounts();
    // Renames references to `oldName` in the expression tags and rewrites their rows.
    void RefreshRenamedReferences(const std::string& oldName, const std::string& newName) override;
    // Selects, focuses and shows one row (the only selected one).
    void SelectRow(int row) override;
    std::vector<int> SelectedRows() const;
    QTableView* List() const override { return m_list; }
    void OnDetailsClosed() override;
    QWidget* OwnerWindow() override { return this; }

    // ---- Commands ----
    void OnAddEdit();
    void SortList(const std::string& key);
    void DeleteSelectedTags();
    void DeleteUnusedTags();
    void DuplicateTag();
    void FindNext();
    // Replaces the Find text by the Replace With text in the first selected row's name; the
    // log entry (numbered with ++*entry) when it cannot, else "".
    std::string ReplaceInSelected(int* entry);
    void OnReplace();
    void OnReplaceAll();
    void RepairIndexes();

    void accept() override;
    void reject() override;

protected:
    // How many copies Duplicate Tags makes; false when the user cancels.
    virtual bool AskDuplicateCount(uint32_t* copies);
    // Shows a replace log in the log viewer.
    virtual void ShowLog(const std::string& log);
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    OpenProject& m_project;
    // The working copy to read (the project's tags while the copy is not made).
    const TagPtrList& TagsToRead() const { return m_tags.ListToRead(true); }
    void OnHeaderClicked(int column);
    void OnSelectionChanged();
    void OnHighlightChanged();
    void OnSearchToggled(bool on);
    void CountTag(const Tag& tag, int delta);
    // Deletes the tags of `doomed` from the working copy and the list at once.
    void RemoveTags(const std::vector<Tag*>& doomed);
    // Releases what a deleted tag held and takes it out of the counts.
    void ReleaseDeletedTag(Tag& tag);
    void RefreshDetails();

    bool m_bNextAscending[3] = {true, true, true}; // name, address, data type
    uint32_t m_nInternal = 0, m_nExpression = 0, m_nPlc = 0, m_nPlc1 = 0, m_nPlc2 = 0;
    int m_nFindPosition = -1;
    QPointer<TagDetailsEntryDlg> m_pDetails;
    TagDatabase m_tags;
    bool m_bHighlightUnused = false;
    bool m_bHighlightIntExp = true;
    bool m_bModified = false;
    bool m_bInitialised = false;

    TagDatabaseModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QPushButton* m_replaceAll = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_findNext = nullptr;
    QCheckBox* m_search = nullptr;
    QLineEdit* m_replaceWith = nullptr;
    QLineEdit* m_find = nullptr;
    QLabel* m_plcCount = nullptr;
    QLabel* m_internalCount = nullptr;
    QLabel* m_expressionCount = nullptr;
    QLabel* m_totalCount = nullptr;
    QLabel* m_plc2Count = nullptr;
    QLabel* m_plc2CountLabel = nullptr;
    QLabel* m_plc1Name = nullptr;
    QLabel* m_plc2Name = nullptr;
    QPushButton* m_deleteSelected = nullptr;
    QCheckBox* m_highlightIntExp = nullptr;
    QCheckBox* m_highlightUnused = nullptr;
};

// Counts every tag use of the project into `tags`' working copy (useCopy) or its project's tags:
// the tag slots of the project attributes, the messages and power-up messages (trigger and
// embedded tags) and the expression tags. An index that no tag of the list has is skipped.
void CountProjectTagUses(OpenProject& project, TagDatabase& tags, bool useCopy);
