#pragma once

#include "ComboEntries.h"
#include "TagDatabase.h"

#include <cstdint>
#include <string>

class QComboBox;

// A tag-name combo box of a dialog, as GetOrCreateTagFromControl sees it.
class ITagCombo {
public:
    virtual ~ITagCombo() = default;
    // The selected entry's text, or the edit text when nothing is selected.
    virtual std::string GetComboText() const = 0;
    virtual void SetFocus() = 0;
    // Replaces the entries, selection and text limit.
    virtual void Fill(const ComboFill& fill) = 0;
};

// A Qt combo box as a tag-name combo.
class QtTagCombo : public ITagCombo {
public:
    explicit QtTagCombo(QComboBox* box) : m_box(box) {}
    std::string GetComboText() const override;
    void SetFocus() override;
    void Fill(const ComboFill& fill) override;

private:
    QComboBox* m_box;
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

// The Tag Entry dialog as a tag combo uses it (tests script it).
class ITagEntryDialog {
public:
    virtual ~ITagEntryDialog() = default;
    // Runs the dialog modally on `tag` (the caller fills it: for a new tag the name, kind,
    // no-destination flag, address, default data and IO type; for an edit every field).
    // True on OK, the tag then holding the kind, data type, address text and bytes, IO type,
    // character count, expression fields and tokens, initial value and its flags.
    virtual bool Run(TagDatabase& owner, Tag& tag, const TAG_ENTRY_REQUEST& request) = 0;
    // Checks `address` as an address of the PLC of request.kindChoice without showing the
    // dialog. On success (TAG_ADDRESS_PLC, TAG_ADDRESS_NONE) the tag takes the address as the
    // plug-in wrote it, its bytes, the IO type, data type, character count and kind.
    virtual int ApplyAddress(TagDatabase& owner, Tag& tag,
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

// Resolves the text of a tag combo for the object whose tag index is *index: an empty text
// clears the reference; an existing tag (edited in `dialog` first with `showDialog`) is
// referenced when it suits the object; a new name defines a new tag in `dialog` (or, with
// the project option, by trying the name as a PLC address) in the working copy of `tags`.
// Refusals are shown and put the focus back in the combo.
int GetOrCreateTagFromControl(TagDatabase& tags, ITagCombo& combo, uint32_t* index,
                              uint32_t addressType, ITagEntryDialog& dialog, bool showDialog,
                              bool internalOnly);
