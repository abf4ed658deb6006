// The expression members of a tag. The token type and the text/word forms of an expression
// belong to the expression module, which completes these members; until then a tag carries
// no tokens and an expression does not compile.
#include "TagDialogUtilities.h"
#include "TagList.h"

CTokenList::CTokenList(const CTokenList& other) { *this = other; }

CTokenList& CTokenList::operator=(const CTokenList& other)
{
    if (this != &other)
        RemoveAll();
    return *this;
}

CTokenList::~CTokenList() { RemoveAll(); }

void CTokenList::RemoveAll() { m_items.clear(); }

bool CTagList::CompileExpression()
{
    compiledLength = 0;
    return false;
}

void CTagList::RefreshExpression()
{
    if (kind != TAG_KIND_EXPRESSION)
        return;
    if (destinationIndex != 0) {
        CTagDialogUtilities tags;
        if (const CTagList* destination = tags.FindTagByIndex(destinationIndex, false))
            destinationName = destination->name;
    }
}

std::string CTagList::ResolveExpressionNames(const CTagPtrList& listA, const CTagPtrList& listB)
{
    if (kind != TAG_KIND_EXPRESSION)
        return {};
    if (!destinationName.empty()) {
        const int found = FindTagIndexInLists(destinationName, listA, listB);
        if (found < 0)
            return destinationName;
        if (found > 0)
            destinationIndex = static_cast<uint32_t>(found);
    }
    return {};
}

void RenameTagInExpressions(int* rows, int* count, CTagPtrList& list, const std::string& oldName,
                            const std::string& newName)
{
    (void)rows;
    (void)count;
    (void)list;
    (void)oldName;
    (void)newName;
}

void RefreshAllExpressionTags(CTagPtrList& list)
{
    for (auto& tag : list)
        if (tag->kind == TAG_KIND_EXPRESSION)
            tag->RefreshExpression();
}

void AdjustTagUseCounts(CTagDialogUtilities& tags, bool increment, bool useCopy,
                        const CTokenList& tokens)
{
    (void)tags;
    (void)increment;
    (void)useCopy;
    (void)tokens;
}
