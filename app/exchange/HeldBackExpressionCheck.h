#pragma once

#include "Tag.h"

#include <cstdint>
#include <string>
#include <vector>

// What the checks after the last row ask of the row check, which knows the import's tags as
// the rows left them.
class ITagRowTables {
public:
    virtual ~ITagRowTables() = default;
    // The tag of the import's tags with that upper-case name (the first); null when there is none.
    virtual Tag* DatabaseTagByUpperName(const std::string& name) = 0;
    // Hands over the row check's table of the import's tags by index, with the position from
    // which the tags stem from rows of this import (none of them an expression tag); false,
    // with nothing handed over, when the row check does not know the database as it stands.
    virtual bool TakeRowTagsByIndex(TagIndexTable& byIndex, size_t* rowTagsFrom) = 0;
};

// The steps of a tag import after its last row, over the expression tags the rows held back:
// three checks (parse, names, syntax: each drops the tags that fail it and logs them), the
// append to the import's tags, the removal of the appended tags whose expression reaches their
// own tag, and the use counts.
class HeldBackExpressionCheck {
public:
    // `tags`: the list the import goes into (the project's tags).
    HeldBackExpressionCheck(TagPtrList& tags, TagPtrList& heldBack, ITagRowTables& rows)
        : m_tags(tags), m_heldBack(heldBack), m_rows(rows) {}

    // All the steps in order; the log entries they add, numbered from *entry, each step's
    // after those of the step before. The held-back list is then empty.
    std::string Run(uint32_t* entry);

    // Hands the held-back tags to the import's tags, each with the next free index and its
    // expression text rebuilt; the list is then empty. `byIndex` ends as a table of the
    // whole database.
    void Append(TagIndexTable& byIndex);

private:
    // The parse step gathers the names of the tags that parse (upper case) for the names
    // check, which runs in one walk with the syntax check. The append makes one table of
    // the import's tags by index for the steps after it; the recursion step makes it anew only
    // when it removed a tag.
    std::string Parse(uint32_t* entry, TagNameTable& parsed);
    std::string CheckNamesAndSyntax(uint32_t* entry, TagNameTable& heldBackByName);
    std::string RemoveRecursive(uint32_t* entry, TagIndexTable& byIndex);
    void CountUses(const TagIndexTable& byIndex);

    TagPtrList& m_tags;
    TagPtrList& m_heldBack;
    ITagRowTables& m_rows;
    // The tags that Append handed to m_tags (by index).
    std::vector<uint32_t> m_appended;
};
