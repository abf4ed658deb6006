#pragma once

#include "ComboEntries.h"
#include "ModelResult.h"
#include "Tag.h"

#include <cstdint>
#include <string>
#include <vector>

class TagDatabase;

// The first tag of `index` in `list`, or null; a long list is looked up through a table of
// positions by index, made again when the list changed under it.
const Tag* FindTagByIndexIn(const TagPtrList& list, uint32_t index);
// Project option: a name typed into a tag control is first tried as a PLC address.
extern bool g_bTagNameAsAddress;

#ifdef LUMICADE_TEST_SEAMS
// Test seam: the tags a test works on. The application object installs its open project's
// list here; until then (a test of the data model alone) the list is one of the data model's
// own. The program hands its tags to whatever works on them and never reads this.
TagPtrList& ProjectTags();
// Test seam: makes `tags` the list ProjectTags() gives; nullptr gives the data model's own
// list again.
void InstallProjectTags(TagPtrList* tags);
// Test seam: empties the tag database and puts the tag options and default data types back
// to their start values, so that each test starts as a new run of the data model does.
void ResetTagServiceGlobals();
#endif

// Copies what the Tag Entry dialog decides about a tag into `tag` (not its name, index or
// uses).
void TakeTagEntryFields(Tag& tag, const Tag& edited);

// Adds (or takes away) one use of every tag that the tokens of an expression refer to.
void AdjustTagUseCounts(TagDatabase& tags, bool increment, bool useCopy,
                        const TokenList& tokens);

// One use of every tag that the expression of `tag` names and of its destination, each found
// through `find` (a Tag* by index, null when no tag has it).
template <class Find>
void AddExpressionUses(const Tag& tag, const Find& find)
{
    for (const ExpressionToken& token : tag.tokens)
        if (token.code == TOK_TAG && token.value != 0)
            if (Tag* used = find(uint32_t(token.value)))
                ++used->useCount;
    if (tag.destinationIndex != 0)
        if (Tag* destination = find(tag.destinationIndex))
            ++destination->useCount;
}

// Counts the uses of many objects in one go, on a list in which no tag is made or removed
// meanwhile: every tag is found through one table of the list. A use counts as
// AddTagUseForObject counts the use of a tag that is there; an index no tag has counts nothing.
class TagUseCounter {
public:
    // With `fromNoUses` every tag's use count and usage category are cleared first.
    TagUseCounter(TagPtrList& list, bool fromNoUses);

    // A use by an object (its tag index and address type).
    void AddObjectUse(uint32_t index, uint32_t addressType);
    // The expression tags that no use counted so far count the tags they name, as
    // TagDatabase::CountExpressionTagUses does; called once, after the objects' uses.
    void AddUnusedExpressionUses();

private:
    Tag* Find(uint32_t index) const { return m_byIndex.Find(index); }

    TagIndexTable m_byIndex;
    std::vector<Tag*> m_expressions;  // the expression tags, in list order
};

// The tag database: the project's tags and a private working copy that a dialog edits
// (`useCopy` chooses), their lookups, use counts and the creating of tags. Made on the stack
// for one operation or one dialog, on the project's tags it is handed.
//
// The working copy that LoadWorkingCopy gives is made only when something may change it:
// until then it is the project's tags themselves, read where they are, so that a window that
// only shows tags copies none. Everything that hands out a way to change the copy (a
// non-const Tag* or list of it, every use count and creating call) makes it first; the reads
// (ListToRead, TagToRead, the const members) read the copy once it is made and the project's
// tags before. A reader must therefore not keep a read pointer across a change.
class TagDatabase {
public:
    // Works on `projectTags`: the project's tags, or a list of a caller's own.
    explicit TagDatabase(TagPtrList& projectTags) : m_projectTags(projectTags) {}
    TagDatabase(const TagDatabase&) = delete;
    TagDatabase& operator=(const TagDatabase&) = delete;
    virtual ~TagDatabase() = default;

    // The list to change: the working copy (made now if it is not yet) or the project's tags.
    TagPtrList& GetList(bool useCopy) { return useCopy ? WorkingCopy() : m_projectTags; }
    TagPtrList& WorkingCopy()
    {
        if (m_copyDeferred)
            MakeWorkingCopy();
        return m_workingCopy;
    }
    // The list to read: what GetList gives, without making the copy.
    const TagPtrList& ListToRead(bool useCopy) const
    {
        return useCopy && !m_copyDeferred ? m_workingCopy : m_projectTags;
    }

    // The working copy is the project's tags as they are (the copy is made at the first
    // change); a copy made before is dropped.
    void LoadWorkingCopy();
    // The project's tags become the working copy, which is then the project's tags again as
    // after LoadWorkingCopy. A copy never made changes nothing.
    void CommitWorkingCopy();
    // The working copy becomes what `other`'s working copy is now (not made while `other`'s
    // is not made either and both work on the same project's tags).
    void CopyWorkingCopyOf(const TagDatabase& other);

    // Finds a tag to change (the working copy is made first when `useCopy`).
    Tag* FindTagByIndex(uint32_t index, bool useCopy);
    // Without regard to case, untrimmed.
    Tag* FindTagByName(const std::string& name, bool useCopy);
    // The same to read only.
    const Tag* TagToRead(uint32_t index, bool useCopy) const;
    const Tag* TagToReadByName(const std::string& name, bool useCopy) const;
    // Both names trimmed, without regard to case; copies the tag into *out.
    bool GetTagByName(const std::string& name, Tag* out, bool useCopy) const;
    // The working-copy tag named by a tag combo's text (trimmed); 0 when none.
    uint32_t GetTagIndexFromCombo(const std::string& comboText) const;
    uint32_t GetTagDataType(uint32_t index, uint32_t addressType, bool useCopy) const;
    uint32_t GetTagIOType(uint32_t index, uint32_t addressType, bool useCopy) const;

    // Highest index, 0 for an empty list; above 30000 "Error T11" goes to `report`.
    uint32_t GetHighestTagIndex(bool useCopy, ModelResult& report) const;
    void CountTags(bool useCopy, uint32_t* plc1, uint32_t* plc2, uint32_t* internal,
                   uint32_t* expression, uint32_t* highest) const;
    bool CanAddInitialValueBytes(uint32_t extra, bool useCopy) const;

    // A use of the tag *index; a missing tag is created as an internal tag, and the result
    // tells the user so (and why none could be made).
    ModelResult AddTagUse(uint32_t* index, uint32_t addressType, bool useCopy);
    ModelResult AddTagUseForObject(uint32_t* index, uint32_t addressType, bool create,
                                   bool useCopy);
    Tag* ReleaseTagUse(uint32_t index, bool useCopy);
    // On the working copy: moves the object's use from oldIndex to the tag a combo's text
    // names.
    uint32_t UseTagFromCombo(const std::string& comboText, uint32_t addressType,
                             uint32_t oldIndex);
    void CountExpressionTagUses(bool useCopy);

    // Appends an internal tag for a reference that points nowhere; its index, 0 when refused
    // (the refusal's message in `report`).
    uint32_t CreateDefaultTag(uint32_t index, uint32_t addressType, bool useCopy,
                              ModelResult& report);
    // On the working copy: the object whose tag index is *index now uses `tag` (a tag of the
    // working copy, found with FindTagByIndex or FindTagByName).
    void TakeTag(Tag& tag, uint32_t* index, uint32_t addressType);
    // On the working copy: appends a new tag named `name` with the Tag Entry dialog's
    // fields of `fields`, used once by the object whose tag index is *index (its old tag
    // released). The new index, also in *index; 0 (nothing changed) at the index limit.
    // An index above the limit says so in `report`.
    uint32_t AddNewTag(const std::string& name, const Tag& fields, uint32_t* index,
                       uint32_t addressType, ModelResult& report);

    std::string GetTagDescription(uint32_t index, bool useCopy) const;

    // The tag combo of a slot: working-copy tags that suit the address type.
    ComboFill FillTagCombo(uint32_t selectIndex, uint32_t addressType, bool internalOnly) const;

    // ---- Sorting (TagSort.cpp) ----
    // Sorts the working copy or the project's tags by "TagIndex", "TagName", "TagDataType" or
    // "TagAddress"; every key but the name groups the tags by kind. The result holds the
    // option card's failure when the address order needs its library.
    ModelResult SortTags(const std::string& key, bool useCopy, bool ascending);

private:
    void MakeWorkingCopy();

    TagPtrList& m_projectTags;
    TagPtrList m_workingCopy;
    // LoadWorkingCopy was called and nothing has asked to change the copy since: it is not
    // made, and reads of it read m_projectTags.
    bool m_copyDeferred = false;
};
