// The expression members of a tag and the expression operations that use the tag database.
#include "ExpressionCheck.h"
#include "ExpressionCompile.h"
#include "ExpressionTags.h"
#include "ModelStrings.h"
#include "TagDatabase.h"
#include "Tag.h"
#include "Text8.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

const Tag* FindInList(const TagPtrList& list, uint32_t index) {
    for (const auto& tag : list)
        if (tag->index == index)
            return tag.get();
    return nullptr;
}

// Every TOK_TAG takes the current name and data type of the tag of its index; `find` maps an
// index to its tag or null.
template <typename Find>
void RefreshTokenNamesWith(TokenList& tokens, const Find& find) {
    for (ExpressionToken& token : tokens) {
        if (token.code != TOK_TAG || token.value == 0)
            continue;
        if (const Tag* tag = find(uint32_t(token.value))) {
            token.name = tag->name;
            token.constType = tag->dataType;
        }
    }
}

// The names of the tokens, the text when there is none, and the destination's name.
template <typename Find>
void RefreshExpressionWith(Tag& tag, const Find& find) {
    RefreshTokenNamesWith(tag.tokens, find);
    if (tag.expressionText.empty())
        TokensToExpressionText(tag.tokens, tag.expressionText);
    if (tag.destinationIndex != 0)
        if (const Tag* destination = find(tag.destinationIndex))
            tag.destinationName = destination->name;
}

} // namespace

// compiledCode holds the marquee form as words in marquee order (the two value words of a
// 32-bit constant swapped); each word goes to the marquee high byte first.
ModelResult Tag::CompileExpression() {
    std::vector<uint8_t> code;
    if (ModelResult compiled = CompileTokens(tokens, noDestination == 0, destinationIndex, code);
        !compiled)
        return compiled;
    const size_t words = code.size() / 2;
    if (words > compiledCode.size())
        return ModelResult::Failure(); // cannot happen: the conversion keeps within the same bound
    for (size_t i = 0; i < words; ++i)
        compiledCode[i] = uint16_t(code[2 * i] << 8 | code[2 * i + 1]);
    compiledLength = uint16_t(code.size());
    return {};
}

void Tag::RefreshExpression(const TagPtrList& tags) {
    if (kind != TAG_KIND_EXPRESSION)
        return;
    RefreshExpressionWith(*this, [&tags](uint32_t index) -> const Tag* {
        for (const auto& tag : tags)
            if (tag->index == index)
                return tag.get();
        return nullptr;
    });
}

std::string Tag::ResolveExpressionNames(const TagPtrList& listA, const TagPtrList& listB) {
    if (kind != TAG_KIND_EXPRESSION)
        return {};
    for (ExpressionToken& token : tokens) {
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

void RenameTagInExpressions(int* rows, int* count, TagPtrList& list, const std::string& oldName,
                            const std::string& newName) {
    for (size_t row = 0; row < list.size(); ++row) {
        Tag& tag = *list[row];
        if (tag.kind != TAG_KIND_EXPRESSION || !RenameTagInExpression(tag, oldName, newName))
            continue;
        if (rows)
            rows[*count] = int(row);
        ++*count;
    }
}

void RefreshExpressionTags(const std::unique_ptr<Tag>* tags, size_t count,
                           const TagIndexTable& byIndex) {
    const auto find = [&byIndex](uint32_t index) -> const Tag* { return byIndex.Find(index); };
    // The tags lie scattered over the heap: each tag is asked for some tags ahead, its tokens
    // once it is there, and the tags they name once the tokens are there.
    constexpr size_t kTagAhead = 10, kTokensAhead = 6, kNamedAhead = 3;
    for (size_t i = 0; i < count; ++i) {
        if (i + kTagAhead < count)
            PrefetchTag(tags[i + kTagAhead].get());
        if (i + kTokensAhead < count) {
            const TokenList& tokens = tags[i + kTokensAhead]->tokens;
            const char* bytes = reinterpret_cast<const char*>(tokens.data());
            for (size_t offset = 0; offset < tokens.size() * sizeof(ExpressionToken); offset += 64)
                __builtin_prefetch(bytes + offset);
        }
        if (i + kNamedAhead < count)
            for (const ExpressionToken& token : tags[i + kNamedAhead]->tokens)
                if (token.code == TOK_TAG)
                    if (const Tag* named = byIndex.Find(uint32_t(token.value)))
                        __builtin_prefetch(named);
        if (tags[i]->kind == TAG_KIND_EXPRESSION)
            RefreshExpressionWith(*tags[i], find);
    }
}

void RefreshAllExpressionTags(TagPtrList& list) {
    // One table of the list for all the tags: a whole database loads in linear time.
    RefreshAllExpressionTags(list, TagIndexTable(list));
}

void RefreshAllExpressionTags(TagPtrList& list, const TagIndexTable& byIndex) {
    RefreshExpressionTags(list.data(), list.size(), byIndex);
}

void AdjustTagUseCounts(TagDatabase& tags, bool increment, bool useCopy,
                        const TokenList& tokens) {
    for (const ExpressionToken& token : tokens) {
        if (token.code != TOK_TAG || token.value == 0)
            continue;
        Tag* tag = tags.FindTagByIndex(uint32_t(token.value), useCopy);
        if (!tag)
            continue;
        if (increment)
            ++tag->useCount;
        else if (tag->useCount > 0)
            --tag->useCount;
    }
}

bool RenameTagInExpression(Tag& tag, const std::string& oldName, const std::string& newName) {
    bool changed = false;
    for (ExpressionToken& token : tag.tokens) {
        if (token.code == TOK_TAG && EqualsNoCase8(token.name, oldName)) {
            token.name = newName;
            changed = true;
        }
    }
    if (changed)
        TokensToExpressionText(tag.tokens, tag.expressionText);
    return changed;
}

ModelResult AddUsesForReferencedTags(TokenList& tokens, TagDatabase& tags, bool useCopy) {
    constexpr uint32_t kExpressionAddressType = 1;
    ModelResult report;
    for (ExpressionToken& token : tokens) {
        if (token.code != TOK_TAG)
            continue;
        uint32_t index = uint32_t(token.value);
        report.Add(tags.AddTagUse(&index, kExpressionAddressType, useCopy));
        token.value = int(index);
    }
    return report;
}

bool IsTagReferenced(uint32_t tagIndex, const TokenList& tokens, const TagPtrList& tags) {
    return IsTagReferenced(tagIndex, tokens,
                           [&tags](uint32_t index) { return FindInList(tags, index); });
}

bool IsTagReferenced(uint32_t tagIndex, const TokenList& tokens,
                     const std::function<const Tag*(uint32_t)>& find) {
    std::set<uint32_t> visited;
    std::vector<const TokenList*> pending{&tokens};
    while (!pending.empty()) {
        const TokenList* list = pending.back();
        pending.pop_back();
        for (const ExpressionToken& token : *list) {
            if (token.code != TOK_TAG)
                continue;
            const uint32_t index = uint32_t(token.value);
            if (index == tagIndex)
                return true;
            const Tag* tag = find(index);
            if (tag && tag->kind == TAG_KIND_EXPRESSION && visited.insert(index).second)
                pending.push_back(&tag->tokens);
        }
    }
    return false;
}

ModelResult AcceptExpressionDialog(TagDatabase& tags, const std::string& destinationText,
                                   const ExpressionDialogInput& in, ExpressionDialogOutput& out,
                                   EXPR_DIALOG_FOCUS* focus) {
    // The refusal: its message (if any) with the field that takes the focus.
    auto refuse = [focus](EXPR_DIALOG_FOCUS where, ModelResult why) {
        *focus = where;
        return why.Ok() ? ModelResult::Failure() : why;
    };
    *focus = EXPR_FOCUS_NONE;
    if (Trim8(in.editorText).empty())
        return refuse(EXPR_FOCUS_EDITOR, MakeModelMessage(IDS_EXPR_EMPTY, MB_ICONINFORMATION));
    ExpressionChecker checker;
    checker.ownerTagIndex = in.ownerTagIndex;
    checker.ownerTags = &tags.ListToRead(false);

    auto lookup = [&tags](const std::string& name, uint32_t* index, int* dataType) {
        Tag found;
        if (!tags.GetTagByName(name, &found, true))
            return false;
        *index = found.index;
        *dataType = found.dataType;
        return true;
    };
    if (ModelResult parsed = ParseEditorText(out.tokens, in.editorText, in.colours, lookup);
        !parsed)
        return refuse(EXPR_FOCUS_EDITOR, std::move(parsed));

    unsigned operators = 0;
    unsigned operands = 0;
    if (ModelResult counted = CountOperatorsAndOperands(out.tokens, &operators, &operands);
        !counted)
        return refuse(EXPR_FOCUS_NONE, std::move(counted));
    if (operands > kMaxExpressionOperands)
        return refuse(EXPR_FOCUS_NONE, MakeModelMessage(IDS_EXPR_MAX_OPERANDS, MB_ICONINFORMATION,
                                                        int(kMaxExpressionOperands)));
    if (operators > kMaxExpressionOperators)
        return refuse(EXPR_FOCUS_NONE, MakeModelMessage(IDS_EXPR_MAX_OPERATORS, MB_ICONINFORMATION,
                                                        int(kMaxExpressionOperators)));
    if (const unsigned message = CheckResultMessageId(checker.CheckExpression(out.tokens)))
        return refuse(EXPR_FOCUS_EDITOR, MakeModelMessage(message, MB_ICONINFORMATION));
    out.expressionText = in.editorText;

    // The destination named by the combo; a failure (with message `messageId`, none for 0)
    // when it names no tag.
    auto takeDestination = [&](unsigned messageId) -> ModelResult {
        out.destinationIndex = tags.GetTagIndexFromCombo(destinationText);
        if (out.destinationIndex == 0) {
            if (messageId != 0)
                return MakeModelMessage(messageId, MB_ICONEXCLAMATION);
            return {};
        }
        out.destinationName = destinationText;
        return {};
    };
    if (!in.noDestination && !in.destinationOptional)
        if (ModelResult taken = takeDestination(IDS_EXPR_SELECT_WRITE_TAG); !taken)
            return refuse(EXPR_FOCUS_COMBO, std::move(taken));
    if (!in.noDestination && in.destinationOptional)
        (void)takeDestination(0u);  // an optional destination may name no tag
    if (in.destinationOptional) {
        if (HasAccumulator(out.tokens))
            if (ModelResult taken = takeDestination(IDS_EXPR_SELECT_WRITE_TAG_ACCUM); !taken)
                return refuse(EXPR_FOCUS_COMBO, std::move(taken));
        if (in.comboHasSelection)
            if (ModelResult taken = takeDestination(IDS_EXPR_SELECT_WRITE_TAG_ACCUM); !taken)
                return refuse(EXPR_FOCUS_COMBO, std::move(taken));
    }

    // Neither the destination nor the tag being defined may feed the expression.
    const TagPtrList& workingCopy = tags.ListToRead(true);
    const bool recursive =
        (!in.noDestination && out.destinationIndex != 0 &&
         IsTagReferenced(out.destinationIndex, out.tokens, workingCopy)) ||
        (in.ownerTagIndex != 0 && IsTagReferenced(in.ownerTagIndex, out.tokens, workingCopy));
    if (recursive)
        return refuse(EXPR_FOCUS_EDITOR, MakeModelMessage(IDS_EXPR_RECURSIVE, MB_ICONEXCLAMATION));
    return {};
}
