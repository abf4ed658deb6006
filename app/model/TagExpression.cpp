// The expression members of a tag and the expression operations that use the tag database.
#include "ExpressionCheck.h"
#include "ExpressionCompile.h"
#include "ExpressionTags.h"
#include "Messages.h"
#include "ModelStrings.h"
#include "TagDatabase.h"
#include "TagList.h"
#include "Text8.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// The expression steps report their failures as results; the tag code still shows them
// where it meets them.
bool ShownAtOnce(const ModelResult& result) {
    for (const ModelMessage& message : result.Messages())
        ErrorMessageBoxArgs(message.stringId, message.type, message.args);
    return result.Ok();
}

const CTagList* FindInList(const CTagPtrList& list, uint32_t index) {
    for (const auto& tag : list)
        if (tag->index == index)
            return tag.get();
    return nullptr;
}

// Every TOK_TAG takes the current name and data type of the tag of its index; `find` maps an
// index to its tag or null.
template <typename Find>
void RefreshTokenNamesWith(CTokenList& tokens, const Find& find) {
    for (COpratOprand& token : tokens) {
        if (token.code != TOK_TAG || token.value == 0)
            continue;
        if (const CTagList* tag = find(uint32_t(token.value))) {
            token.name = tag->name;
            token.constType = tag->dataType;
        }
    }
}

// The names of the tokens, the text when there is none, and the destination's name.
template <typename Find>
void RefreshExpressionWith(CTagList& tag, const Find& find) {
    RefreshTokenNamesWith(tag.tokens, find);
    if (tag.expressionText.empty())
        TokensToExpressionText(tag.tokens, tag.expressionText);
    if (tag.destinationIndex != 0)
        if (const CTagList* destination = find(tag.destinationIndex))
            tag.destinationName = destination->name;
}

} // namespace

// compiledCode holds the marquee form as words in marquee order (the two value words of a
// 32-bit constant swapped); each word goes to the marquee high byte first.
bool CTagList::CompileExpression() {
    std::vector<uint8_t> code;
    if (!ShownAtOnce(CompileTokens(tokens, noDestination == 0, destinationIndex, code)))
        return false;
    const size_t words = code.size() / 2;
    if (words > compiledCode.size())
        return false; // cannot happen: the conversion keeps within the same bound
    for (size_t i = 0; i < words; ++i)
        compiledCode[i] = uint16_t(code[2 * i] << 8 | code[2 * i + 1]);
    compiledLength = uint16_t(code.size());
    return true;
}

void CTagList::RefreshExpression() {
    if (kind != TAG_KIND_EXPRESSION)
        return;
    TagDatabase tags;
    RefreshExpressionWith(*this, [&tags](uint32_t index) -> const CTagList* {
        return tags.FindTagByIndex(index, false);
    });
}

std::string CTagList::ResolveExpressionNames(const CTagPtrList& listA, const CTagPtrList& listB) {
    if (kind != TAG_KIND_EXPRESSION)
        return {};
    for (COpratOprand& token : tokens) {
        if (token.code != TOK_TAG)
            continue;
        const int found = FindTagIndexInLists(token.name, listA, listB);
        if (found < 0)
            return token.name;
        if (found > 0)
            token.value = found;
    }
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
                            const std::string& newName) {
    for (size_t row = 0; row < list.size(); ++row) {
        CTagList& tag = *list[row];
        if (tag.kind != TAG_KIND_EXPRESSION || !RenameTagInExpression(tag, oldName, newName))
            continue;
        if (rows)
            rows[*count] = int(row);
        ++*count;
    }
}

void RefreshExpressionTags(const std::unique_ptr<CTagList>* tags, size_t count,
                           const CTagIndexTable& byIndex) {
    const auto find = [&byIndex](uint32_t index) -> const CTagList* { return byIndex.Find(index); };
    // The tags lie scattered over the heap: each tag is asked for some tags ahead, its tokens
    // once it is there, and the tags they name once the tokens are there.
    constexpr size_t kTagAhead = 10, kTokensAhead = 6, kNamedAhead = 3;
    for (size_t i = 0; i < count; ++i) {
        if (i + kTagAhead < count)
            PrefetchTag(tags[i + kTagAhead].get());
        if (i + kTokensAhead < count) {
            const CTokenList& tokens = tags[i + kTokensAhead]->tokens;
            const char* bytes = reinterpret_cast<const char*>(tokens.data());
            for (size_t offset = 0; offset < tokens.size() * sizeof(COpratOprand); offset += 64)
                __builtin_prefetch(bytes + offset);
        }
        if (i + kNamedAhead < count)
            for (const COpratOprand& token : tags[i + kNamedAhead]->tokens)
                if (token.code == TOK_TAG)
                    if (const CTagList* named = byIndex.Find(uint32_t(token.value)))
                        __builtin_prefetch(named);
        if (tags[i]->kind == TAG_KIND_EXPRESSION)
            RefreshExpressionWith(*tags[i], find);
    }
}

void RefreshAllExpressionTags(CTagPtrList& list) {
    // One table of ProjectTags() for all the tags: a whole database loads in linear time.
    RefreshAllExpressionTags(list, CTagIndexTable(ProjectTags()));
}

void RefreshAllExpressionTags(CTagPtrList& list, const CTagIndexTable& byIndex) {
    RefreshExpressionTags(list.data(), list.size(), byIndex);
}

void AdjustTagUseCounts(TagDatabase& tags, bool increment, bool useCopy,
                        const CTokenList& tokens) {
    for (const COpratOprand& token : tokens) {
        if (token.code != TOK_TAG || token.value == 0)
            continue;
        CTagList* tag = tags.FindTagByIndex(uint32_t(token.value), useCopy);
        if (!tag)
            continue;
        if (increment)
            ++tag->useCount;
        else if (tag->useCount > 0)
            --tag->useCount;
    }
}

bool RenameTagInExpression(CTagList& tag, const std::string& oldName, const std::string& newName) {
    bool changed = false;
    for (COpratOprand& token : tag.tokens) {
        if (token.code == TOK_TAG && EqualsNoCase8(token.name, oldName)) {
            token.name = newName;
            changed = true;
        }
    }
    if (changed)
        TokensToExpressionText(tag.tokens, tag.expressionText);
    return changed;
}

void AddUsesForReferencedTags(CTokenList& tokens, TagDatabase& tags, bool useCopy) {
    constexpr uint32_t kExpressionAddressType = 1;
    for (COpratOprand& token : tokens) {
        if (token.code != TOK_TAG)
            continue;
        uint32_t index = uint32_t(token.value);
        tags.AddTagUse(&index, kExpressionAddressType, useCopy);
        token.value = int(index);
    }
}

bool IsTagReferenced(uint32_t tagIndex, const CTokenList& tokens, const CTagPtrList& tags) {
    return IsTagReferenced(tagIndex, tokens,
                           [&tags](uint32_t index) { return FindInList(tags, index); });
}

bool IsTagReferenced(uint32_t tagIndex, const CTokenList& tokens,
                     const std::function<const CTagList*(uint32_t)>& find) {
    std::set<uint32_t> visited;
    std::vector<const CTokenList*> pending{&tokens};
    while (!pending.empty()) {
        const CTokenList* list = pending.back();
        pending.pop_back();
        for (const COpratOprand& token : *list) {
            if (token.code != TOK_TAG)
                continue;
            const uint32_t index = uint32_t(token.value);
            if (index == tagIndex)
                return true;
            const CTagList* tag = find(index);
            if (tag && tag->kind == TAG_KIND_EXPRESSION && visited.insert(index).second)
                pending.push_back(&tag->tokens);
        }
    }
    return false;
}

bool AcceptExpressionDialog(TagDatabase& tags, const std::string& destinationText,
                            const ExpressionDialogInput& in, ExpressionDialogOutput& out,
                            EXPR_DIALOG_FOCUS* focus) {
    auto refuse = [focus](EXPR_DIALOG_FOCUS where) {
        *focus = where;
        return false;
    };
    *focus = EXPR_FOCUS_NONE;
    if (Trim8(in.editorText).empty()) {
        ErrorMessageBox(IDS_EXPR_EMPTY, MB_ICONINFORMATION);
        return refuse(EXPR_FOCUS_EDITOR);
    }
    CExpressionChecker checker;
    checker.ownerTagIndex = in.ownerTagIndex;

    auto lookup = [&tags](const std::string& name, uint32_t* index, int* dataType) {
        CTagList found;
        if (!tags.GetTagByName(name, &found, true))
            return false;
        *index = found.index;
        *dataType = found.dataType;
        return true;
    };
    if (!ShownAtOnce(ParseEditorText(out.tokens, in.editorText, in.colours, lookup)))
        return refuse(EXPR_FOCUS_EDITOR);

    unsigned operators = 0;
    unsigned operands = 0;
    if (!ShownAtOnce(CountOperatorsAndOperands(out.tokens, &operators, &operands)))
        return refuse(EXPR_FOCUS_NONE);
    if (operands > kMaxExpressionOperands) {
        ErrorMessageBox(IDS_EXPR_MAX_OPERANDS, MB_ICONINFORMATION, int(kMaxExpressionOperands));
        return refuse(EXPR_FOCUS_NONE);
    }
    if (operators > kMaxExpressionOperators) {
        ErrorMessageBox(IDS_EXPR_MAX_OPERATORS, MB_ICONINFORMATION, int(kMaxExpressionOperators));
        return refuse(EXPR_FOCUS_NONE);
    }
    if (const unsigned message = CheckResultMessageId(checker.CheckExpression(out.tokens))) {
        ErrorMessageBox(message, MB_ICONINFORMATION);
        return refuse(EXPR_FOCUS_EDITOR);
    }
    out.expressionText = in.editorText;

    // The destination named by the combo; false (after the message) when it names no tag.
    auto takeDestination = [&](unsigned messageId) {
        out.destinationIndex = tags.GetTagIndexFromCombo(destinationText);
        if (out.destinationIndex == 0) {
            if (messageId != 0)
                ErrorMessageBox(messageId, MB_ICONEXCLAMATION);
            return messageId == 0;
        }
        out.destinationName = destinationText;
        return true;
    };
    if (!in.noDestination &&
        !takeDestination(in.destinationOptional ? 0u : unsigned(IDS_EXPR_SELECT_WRITE_TAG)))
        return refuse(EXPR_FOCUS_COMBO);
    if (in.destinationOptional) {
        if (HasAccumulator(out.tokens) && !takeDestination(IDS_EXPR_SELECT_WRITE_TAG_ACCUM))
            return refuse(EXPR_FOCUS_COMBO);
        if (in.comboHasSelection && !takeDestination(IDS_EXPR_SELECT_WRITE_TAG_ACCUM))
            return refuse(EXPR_FOCUS_COMBO);
    }

    // Neither the destination nor the tag being defined may feed the expression.
    const CTagPtrList& workingCopy = tags.WorkingCopy();
    const bool recursive =
        (!in.noDestination && out.destinationIndex != 0 &&
         IsTagReferenced(out.destinationIndex, out.tokens, workingCopy)) ||
        (in.ownerTagIndex != 0 && IsTagReferenced(in.ownerTagIndex, out.tokens, workingCopy));
    if (recursive) {
        ErrorMessageBox(IDS_EXPR_RECURSIVE, MB_ICONEXCLAMATION);
        return refuse(EXPR_FOCUS_EDITOR);
    }
    return true;
}
