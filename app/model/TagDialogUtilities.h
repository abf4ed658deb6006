#pragma once

#include "ComboEntries.h"
#include "ModelResult.h"
#include "TagList.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class CTagDialogUtilities;

// The project's one tag database: owns its tags; emptied and refilled when a project loads.
extern CTagPtrList g_TagDatabase;
// Project option: a name typed into a tag control is first tried as a PLC address.
extern bool g_bTagNameAsAddress;

// Test seam: empties the tag database and puts the tag options and default data types back
// to their start values, so that each test starts as a new run of the data model does.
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

// Results of CTagDialogUtilities::ValidateAddress.
enum ADDRESS_CHECK_RESULT : int {
    ADDRESS_INVALID = 0,          // not an address of that PLC (or no such PLC or plug-in)
    ADDRESS_WRONG_DATA_TYPE = 1,  // an address whose data type does not suit it
    ADDRESS_VALID = 2,
    ADDRESS_EMPTY = 3,
    ADDRESS_IO_REFUSED = 4,       // valid, but its IO kind does not suit the object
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

    // ---- Addresses through the plug-in of the tag's PLC (TagAddress.cpp) ----
    // Checks `address` (trimmed in place) as an address of PLC `plcIndex` in two passes of
    // the plug-in, then its IO kind by `ioCheck` (0 by address type, 1 against *ioType, 2
    // none). ADDRESS_VALID: `address` as the plug-in left it, *ioType the area's IO kind and
    // *addressBytes the binary address; ADDRESS_WRONG_DATA_TYPE: only the bytes;
    // ADDRESS_IO_REFUSED: only *ioType. With `showMessages` the plug-in's and the refusals'
    // messages are shown, else nothing is.
    int ValidateAddress(std::string& address, uint32_t dataType,
                        std::vector<uint8_t>* addressBytes, uint32_t* ioType,
                        uint32_t addressType, int ioCheck, int plcIndex, bool showMessages);
    // The same into the address bytes of a tag (a template, so that a null pointer still
    // means the form above).
    template <typename Bytes>
        requires std::is_same_v<Bytes, CAddressBytes>
    int ValidateAddress(std::string& address, uint32_t dataType, Bytes* addressBytes,
                        uint32_t* ioType, uint32_t addressType, int ioCheck, int plcIndex,
                        bool showMessages)
    {
        std::vector<uint8_t> bytes;
        const int result = ValidateAddress(address, dataType, addressBytes ? &bytes : nullptr,
                                           ioType, addressType, ioCheck, plcIndex, showMessages);
        if (addressBytes && (result == ADDRESS_VALID || result == ADDRESS_WRONG_DATA_TYPE))
            *addressBytes = bytes;
        return result;
    }
    // The address text of binary address bytes of PLC `plcIndex`; "" when refused.
    std::string RebuildAddressText(int plcIndex, const std::vector<uint8_t>& addressBytes,
                                   bool discrete);
    // The register-map step of a save: the plug-ins of PLC 1 and 2 that keep a register map
    // form it from the tags of g_TagDatabase (those at positions `first` to `last`, when the
    // caller knows that no PLC tag lies outside them). False (message shown) when one fails.
    bool FormRegisterMaps(size_t first = 0, size_t last = SIZE_MAX);

    // The Ethernet option card. Its library is not part of this system, so every operation
    // that needs it reports "Error M17" and fails.
    bool LoadLinqetLibrary();
    std::string GetTempConfigFilePath() const;
    bool LaunchLinqetObject(int mode, const std::string& file);
    int CommitToPanel();
    bool InitializeLinqetConfig(const std::string& configFile);
    bool InitializeLinqetFromProject(bool fromProject);

    // ---- Sorting (TagSort.cpp) ----
    // Sorts the working copy or g_TagDatabase by "TagIndex", "TagName", "TagDataType" or
    // "TagAddress"; every key but the name groups the tags by kind.
    void SortTags(const std::string& key, bool useCopy, bool ascending);

    // ---- The tag database file (TagFile.cpp) ----
    // Writes g_TagDatabase (sorted by address first) to `path` as a whole; on any failure
    // the old file stays as it was and the message is shown.
    bool SaveTagDatabase(const std::string& path);
    // The project's tag file. One that is there but failed to load is held as it is: the
    // tags in memory are not its tags, so it is written again only once the user made tags
    // (`tagsModified`, with tags in g_TagDatabase) or a later load of it worked.
    bool SaveProjectTagDatabase(bool tagsModified);
    // Replaces g_TagDatabase with the tags of a tag database file or, with `marqueeImage`,
    // of a read-back image, whose PLCs are given by `imagePlcCodes` (PLC 1 maker, model,
    // PLC 2 maker, model). A file that cannot be opened, or whose head cannot be read, leaves
    // g_TagDatabase unchanged (false, with the message); a file that ends early or holds a
    // damaged record gives the tags read before it (true, with the message).
    bool LoadTagDatabase(const std::string& path, bool marqueeImage,
                         const uint8_t* imagePlcCodes = nullptr);
    bool LoadProjectTagDatabase();
    // Lets go of a held tag file when its project is released.
    static void ReleaseHeldProjectTagFile();

    // ---- Think-n-Do map import (MapImport.cpp) ----
    // Imports the map file's tags of PLC `plcIndex` into g_TagDatabase; *report receives the
    // text for the log viewer ("" when there is nothing to show). A file that cannot be read,
    // has no map header or no line after it fails with its message ("Error T10", the invalid
    // and the empty map file); an empty path fails without one.
    ModelResult ImportMapFile(const std::string& path, int plcIndex, std::string* report);
    ModelResult ReadMapFile(const std::string& path, std::string* readLog, int plcIndex);
    void AddWorkingCopyToDatabase(std::string* log);

private:
    void TakeTag(CTagList& tag, uint32_t* index, uint32_t addressType);

    CTagPtrList m_workingCopy;
};

// True when `image` is a whole tag database image as a marquee returns it: the 12-byte head
// (highest index, internal count, PLC 1 count and address size, PLC 2 count and address size,
// expression count) and exactly the records it counts, each address of the head's size, each
// expression ending in its end code and each name in a 0 byte. Shows nothing.
bool IsWholeMarqueeTagImage(const std::vector<uint8_t>& image);

// True when `line` (without its line end) is the first line of a Think-n-Do map file.
bool IsMapFileHeader(const std::string& line);
