#pragma once

#include "ComboEntries.h"
#include "ModelResult.h"
#include "Tag.h"

#include <cstdint>
#include <string>
#include <vector>

class TagDatabase;

// The open project's tags (it owns them; emptied and refilled when a project loads): the one
// way to them for the tag classes and for code that has no project at hand, the model's own
// helpers and what the plug-ins call back through their C interface, which passes no context.
// The application object installs its open project's list; until then (a test of the data
// model alone) the list is one of the data model's own.
CTagPtrList& ProjectTags();
// Makes `tags` the list ProjectTags() gives; nullptr gives the data model's own list again.
void InstallProjectTags(CTagPtrList* tags);
// Project option: a name typed into a tag control is first tried as a PLC address.
extern bool g_bTagNameAsAddress;

// Test seam: empties the tag database and puts the tag options and default data types back
// to their start values, so that each test starts as a new run of the data model does.
void ResetTagServiceGlobals();

// Copies what the Tag Entry dialog decides about a tag into `tag` (not its name, index or
// uses).
void TakeTagEntryFields(Tag& tag, const Tag& edited);

// Adds (or takes away) one use of every tag that the tokens of an expression refer to.
void AdjustTagUseCounts(TagDatabase& tags, bool increment, bool useCopy,
                        const CTokenList& tokens);

// The tag database: the project's tags and a private working copy that a dialog edits
// (`useCopy` chooses), their lookups, use counts and the creating of tags. Made on the stack
// for one operation or one dialog; the project's tags are reached through ProjectTags().
class TagDatabase {
public:
    // Works on `projectTags` (the project's tags unless a caller names another list).
    explicit TagDatabase(CTagPtrList& projectTags = ProjectTags()) : m_projectTags(projectTags) {}
    TagDatabase(const TagDatabase&) = delete;
    TagDatabase& operator=(const TagDatabase&) = delete;
    virtual ~TagDatabase() = default;

    CTagPtrList& GetList(bool useCopy) { return useCopy ? m_workingCopy : m_projectTags; }
    CTagPtrList& WorkingCopy() { return m_workingCopy; }

    void LoadWorkingCopy();
    void CommitWorkingCopy();

    Tag* FindTagByIndex(uint32_t index, bool useCopy);
    // Without regard to case, untrimmed.
    Tag* FindTagByName(const std::string& name, bool useCopy);
    // Both names trimmed, without regard to case; copies the tag into *out.
    bool GetTagByName(const std::string& name, Tag* out, bool useCopy);
    // The working-copy tag named by a tag combo's text (trimmed); 0 when none.
    uint32_t GetTagIndexFromCombo(const std::string& comboText);
    uint32_t GetTagDataType(uint32_t index, uint32_t addressType, bool useCopy);
    uint32_t GetTagIOType(uint32_t index, uint32_t addressType, bool useCopy);

    // Highest index, 0 for an empty list; above 30000 "Error T11" goes to `report`.
    uint32_t GetHighestTagIndex(bool useCopy, ModelResult& report);
    void CountTags(bool useCopy, uint32_t* plc1, uint32_t* plc2, uint32_t* internal,
                   uint32_t* expression, uint32_t* highest);
    bool CanAddInitialValueBytes(uint32_t extra, bool useCopy);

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
    // On the working copy: the object whose tag index is *index now uses `tag`.
    void TakeTag(Tag& tag, uint32_t* index, uint32_t addressType);
    // On the working copy: appends a new tag named `name` with the Tag Entry dialog's
    // fields of `fields`, used once by the object whose tag index is *index (its old tag
    // released). The new index, also in *index; 0 (nothing changed) at the index limit.
    // An index above the limit says so in `report`.
    uint32_t AddNewTag(const std::string& name, const Tag& fields, uint32_t* index,
                       uint32_t addressType, ModelResult& report);

    std::string GetTagDescription(uint32_t index, bool useCopy);

    // The tag combo of a slot: working-copy tags that suit the address type.
    ComboFill FillTagCombo(uint32_t selectIndex, uint32_t addressType, bool internalOnly);

    // ---- Sorting (TagSort.cpp) ----
    // Sorts the working copy or the project's tags by "TagIndex", "TagName", "TagDataType" or
    // "TagAddress"; every key but the name groups the tags by kind. The result holds the
    // option card's failure when the address order needs its library.
    ModelResult SortTags(const std::string& key, bool useCopy, bool ascending);

private:
    CTagPtrList& m_projectTags;
    CTagPtrList m_workingCopy;
};
