#pragma once

#include "ComboEntries.h"
#include "TagList.h"

#include <cstdint>
#include <string>

class CTagDialogUtilities;
class CTokenList;

// The project's one tag database: owns its tags; emptied and refilled when a project loads.
extern CTagPtrList g_TagDatabase;
// Project option: a name typed into a tag control is first tried as a PLC address.
extern bool g_bTagNameAsAddress;

// Empties the tag database and puts the tag options and default data types back to their
// start values (for a new run of the data model, and for tests).
void ResetTagServiceGlobals();

// A tag-name combo box of a dialog, as the tag services see it.
class ITagCombo {
public:
    virtual ~ITagCombo() = default;
    // The selected entry's text, or the edit text when nothing is selected.
    virtual std::string GetComboText() const = 0;
    virtual void SetFocus() = 0;
    // Replaces the entries, selection and text limit.
    virtual void Fill(const ComboFill& fill) = 0;
};

// What the Tag Entry dialog is told besides the tag it shows.
struct TAG_ENTRY_REQUEST {
    uint32_t addressType = 0;
    bool editMode = false;
    bool internalOnly = false;
    int kindChoice = 0;  // 0 PLC 1 tag, 1 PLC 2 tag, 2 internal tag, 3 expression
};

// Results of ITagEntryDialog::ApplyAddress.
enum : int {
    TAG_ADDRESS_INVALID = 0,
    TAG_ADDRESS_WRONG_TYPE = 1,
    TAG_ADDRESS_PLC = 2,
    TAG_ADDRESS_NONE = 3,       // internal or expression accepted
    TAG_ADDRESS_IO_REFUSED = 4,
    TAG_ADDRESS_NO_EXPRESSION = 5,
    TAG_ADDRESS_STRING_EXPRESSION = 6,
};

// The Tag Entry dialog as the tag services use it; the editors implement it.
class ITagEntryDialog {
public:
    virtual ~ITagEntryDialog() = default;
    // Runs the dialog modally on `tag` (the caller fills it: for a new tag the name, kind,
    // no-destination flag, address, default data and IO type; for an edit every field).
    // True on OK, the tag then holding the kind, data type, address text and bytes, IO type,
    // character count, expression fields and tokens, initial value and its flags.
    virtual bool Run(CTagDialogUtilities& owner, CTagList& tag, const TAG_ENTRY_REQUEST& request) = 0;
    // Checks `address` as an address of the PLC of request.kindChoice without showing the
    // dialog. On success (TAG_ADDRESS_PLC, TAG_ADDRESS_NONE) the tag takes the address as the
    // plug-in wrote it, its bytes, the IO type, data type, character count and kind.
    virtual int ApplyAddress(CTagDialogUtilities& owner, CTagList& tag,
                             const TAG_ENTRY_REQUEST& request, const std::string& address,
                             uint32_t dataType, uint32_t charCount, bool showMessages) = 0;
};

// Results of GetOrCreateTagFromControl.
enum : int {
    TAG_CONTROL_MISMATCH = 0,   // the named tag does not suit the object
    TAG_CONTROL_EXISTING = 1,   // an existing tag is now referenced
    TAG_CONTROL_UNCHANGED = 2,  // nothing changed
    TAG_CONTROL_CREATED = 3,    // a new tag was created and is referenced
    TAG_CONTROL_CLEARED = 4,    // empty text: the reference was cleared
};

// Adds (or takes away) one use of every tag that the tokens of an expression refer to.
void AdjustTagUseCounts(CTagDialogUtilities& tags, bool increment, bool useCopy,
                        const CTokenList& tokens);

// Looks up, creates and counts tags, on a private working copy or on g_TagDatabase
// (`useCopy`). Made on the stack for one operation or one dialog.
class CTagDialogUtilities {
public:
    CTagDialogUtilities() = default;
    CTagDialogUtilities(const CTagDialogUtilities&) = delete;
    CTagDialogUtilities& operator=(const CTagDialogUtilities&) = delete;
    virtual ~CTagDialogUtilities() = default;

    CTagPtrList& GetList(bool useCopy) { return useCopy ? m_workingCopy : g_TagDatabase; }
    CTagPtrList& WorkingCopy() { return m_workingCopy; }

    void LoadWorkingCopy();
    void CommitWorkingCopy();

    CTagList* FindTagByIndex(uint32_t index, bool useCopy);
    // Without regard to case, untrimmed.
    CTagList* FindTagByName(const std::string& name, bool useCopy);
    // Both names trimmed, without regard to case; copies the tag into *out.
    bool GetTagByName(const std::string& name, CTagList* out, bool useCopy);
    // The working-copy tag named by the combo's text (trimmed); 0 when none.
    uint32_t GetTagIndexFromCombo(const ITagCombo& combo);
    uint32_t GetTagDataType(uint32_t index, uint32_t addressType, bool useCopy);
    uint32_t GetTagIOType(uint32_t index, uint32_t addressType, bool useCopy);

    // Highest index, 0 for an empty list; above 30000 "Error T11" is shown.
    uint32_t GetHighestTagIndex(bool useCopy);
    void CountTags(bool useCopy, uint32_t* plc1, uint32_t* plc2, uint32_t* internal,
                   uint32_t* expression, uint32_t* highest);
    bool CanAddInitialValueBytes(uint32_t extra, bool useCopy);

    void AddTagUse(uint32_t* index, uint32_t addressType, bool useCopy);
    void AddTagUseForObject(uint32_t* index, uint32_t addressType, bool create, bool useCopy);
    CTagList* ReleaseTagUse(uint32_t index, bool useCopy);
    // On the working copy: moves the object's use from oldIndex to the combo's tag.
    uint32_t UseTagFromCombo(const ITagCombo& combo, uint32_t addressType, uint32_t oldIndex);
    void CountExpressionTagUses(bool useCopy);

    // Appends an internal tag for a reference that points nowhere; its index, 0 when refused.
    uint32_t CreateDefaultTag(uint32_t index, uint32_t addressType, bool useCopy);
    int GetOrCreateTagFromControl(ITagCombo& combo, uint32_t* index, uint32_t addressType,
                                  ITagEntryDialog& dialog, bool showDialog, bool internalOnly);

    std::string GetTagDescription(uint32_t index, bool useCopy);

    // The tag combo of a slot: working-copy tags that suit the address type.
    ComboFill FillTagCombo(uint32_t selectIndex, uint32_t addressType, bool internalOnly);

private:
    void TakeTag(CTagList& tag, uint32_t* index, uint32_t addressType);

    CTagPtrList m_workingCopy;
};
