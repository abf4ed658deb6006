// The checks that the tag imports run on their held-back expression tags after the last row,
// and the recursion and use-count steps after those tags joined the tag database.
#include "DownloadingForOnlineProgress.h"

#include "ExchangeStrings.h"
#include "ExpressionCheck.h"
#include "ExpressionTags.h"
#include "ExpressionText.h"
#include "FormatString.h"
#include "Messages.h"
#include "ModelStrings.h"
#include "PlchostStrings.h"
#include "TagDialogUtilities.h"
#include "Text8.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

const std::string kCrLf = "\r\n";

std::string S(unsigned id) { return LoadFormattedString(id); }

std::string Number(uint32_t* entry) { return FormatString("%u  ", (*entry)++); }

// "Tag with TagName NAME and expression TEXT  -- Error E08: ..." and its line end.
std::string FirstLine(const CTagList& tag) {
    return S(IDS_TAGX_TAG_WITH_NAME) + " " + tag.name + " " + S(IDS_TAGX_AND_EXPRESSION) + " " +
           tag.expressionText + "  -- " + S(IDS_TAGX_UNABLE_EVALUATE) + kCrLf;
}

std::string ReasonLine(const std::string& reason) {
    return S(IDS_CONVERT_REASON) + ": " + reason + kCrLf;
}

// Drops, in list order, the held-back tags for which `check` returns false; a dropped tag is
// gone before the next one is checked.
template <typename Check>
void DropFailing(CTagPtrList& list, Check check) {
    for (size_t i = 0; i < list.size();) {
        if (list[i] && check(*list[i]))
            ++i;
        else
            list.erase(list.begin() + std::ptrdiff_t(i));
    }
}

using TagsByIndex = std::unordered_map<uint32_t, CTagList*>;

// The tags of g_TagDatabase by index (the first of each index, as FindTagByIndex finds it):
// the steps after the last row look tags up by index for thousands of tags at once.
TagsByIndex DatabaseByIndex() {
    TagsByIndex byIndex;
    byIndex.reserve(g_TagDatabase.size());
    for (const auto& tag : g_TagDatabase)
        if (tag)
            byIndex.emplace(tag->index, tag.get());
    return byIndex;
}

CTagList* Lookup(const TagsByIndex& byIndex, uint32_t index) {
    const auto found = byIndex.find(index);
    return found == byIndex.end() ? nullptr : found->second;
}

// Whether the tokens reach tag `index`, directly or through the expression tags they name;
// every expression tag is followed, each once, so loops of any length end.
bool ReachesTag(uint32_t index, const CTokenList& tokens, const TagsByIndex& byIndex) {
    return IsTagReferenced(index, tokens,
                           [&byIndex](uint32_t named) { return Lookup(byIndex, named); });
}

} // namespace

std::string CDownloadingForOnlineProgress::ParseHeldBackExpressions(uint32_t* entry) {
    std::string log;
    DropFailing(m_lstHeldBack, [&](CTagList& tag) {
        std::string error;
        const int result = ParseExpressionText(tag.tokens, tag.expressionText, error);
        if (result == PARSE_TEXT_DONE)
            return true;
        if (result == PARSE_TEXT_EMPTY || result == PARSE_TEXT_FAILED)
            log += FirstLine(tag) +
                   ReasonLine(result == PARSE_TEXT_EMPTY ? S(IDS_EXPR_EMPTY) : error);
        log += Number(entry) + kCrLf;
        return false;
    });
    return log;
}

std::string CDownloadingForOnlineProgress::CheckHeldBackExpressionNames(uint32_t* entry) {
    // Names without regard to case, the tag database before the held-back list, as the tag
    // model's name resolution looks them up; kept in one table for the whole list.
    struct Named {
        uint32_t index;
        const CTagList* heldBack;
    };
    std::unordered_map<std::string, Named> byName;
    const auto key = [](const std::string& name) {
        std::string lower = name;
        for (char& c : lower)
            c = ToLower8(c);
        return lower;
    };
    for (const auto& tag : g_TagDatabase)
        if (tag)
            byName.try_emplace(key(tag->name), Named{tag->index, nullptr});
    for (const auto& tag : m_lstHeldBack)
        if (tag)
            byName.try_emplace(key(tag->name), Named{tag->index, tag.get()});
    // The first name found nowhere; references found take their tag's index.
    const auto resolve = [&](CTagList& tag) -> std::string {
        for (COpratOprand& token : tag.tokens) {
            if (token.code != TOK_TAG)
                continue;
            const auto found = byName.find(key(token.name));
            if (found == byName.end())
                return token.name;
            if (found->second.index > 0)
                token.value = int(found->second.index);
        }
        if (!tag.destinationName.empty()) {
            const auto found = byName.find(key(tag.destinationName));
            if (found == byName.end())
                return tag.destinationName;
            if (found->second.index > 0)
                tag.destinationIndex = found->second.index;
        }
        return {};
    };
    std::string log;
    DropFailing(m_lstHeldBack, [&](CTagList& tag) {
        const std::string missing = resolve(tag);
        if (missing.empty())
            return true;
        // A dropped tag can no longer be named by the tags after it.
        const auto own = byName.find(key(tag.name));
        if (own != byName.end() && own->second.heldBack == &tag)
            byName.erase(own);
        log += Number(entry) + FirstLine(tag) +
               ReasonLine(LoadFormattedString(IDS_TAGX_NO_SUCH_EMBEDDED, missing));
        return false;
    });
    return log;
}

std::string CDownloadingForOnlineProgress::CheckHeldBackExpressionSyntax(uint32_t* entry) {
    std::string log;
    DropFailing(m_lstHeldBack, [&](CTagList& tag) {
        unsigned operators = 0, operands = 0;
        CountOperatorsAndOperands(tag.tokens, &operators, &operands);
        // The owner is not in the database yet: its name counts by its length.
        const int result = CheckExpressionTokens(tag.tokens, int(tag.name.size()));
        unsigned reason = 0;
        switch (result) {
        case EXPR_CHECK_OK:
            return true;
        case EXPR_CHECK_PARENTHESES:
            reason = IDS_EXPR_UNBALANCED_PARENS;
            break;
        case EXPR_CHECK_IF_CLAUSE:
            reason = IDS_EXPR_UNBALANCED_IF;
            break;
        case EXPR_CHECK_SYNTAX:
            reason = IDS_EXPR_SYNTAX;
            break;
        default:
            return false; // empty, or too long for the marquee: dropped without an entry
        }
        log += Number(entry) + FirstLine(tag) + ReasonLine(S(reason));
        return false;
    });
    return log;
}

bool CDownloadingForOnlineProgress::ExpressionUsesTag(uint32_t index, const CTokenList& tokens) {
    return ReachesTag(index, tokens, DatabaseByIndex());
}

std::string CDownloadingForOnlineProgress::RemoveRecursiveExpressionTags(uint32_t* entry) {
    // Every tag on a loop is found against the database as it stands before any removal, so
    // the removal of one tag of a loop does not hide the others.
    const TagsByIndex byIndex = DatabaseByIndex();
    std::vector<uint32_t> recursive;
    for (uint32_t index : m_appendedHeldBack) {
        const CTagList* tag = Lookup(byIndex, index);
        if (tag && ReachesTag(index, tag->tokens, byIndex))
            recursive.push_back(index);
    }
    std::string log;
    for (uint32_t index : recursive) {
        const CTagList* tag = Lookup(byIndex, index);
        if (!tag)
            continue;
        log += Number(entry) + S(IDS_TAGX_TAG_WITH_NAME) + " " + tag->name + " " +
               S(IDS_TAGX_AND_EXPRESSION) + " " + tag->expressionText + "  -- " +
               S(IDS_TAGX_UNABLE_EVALUATE) + kCrLf + S(IDS_EXPR_RECURSIVE) + kCrLf;
    }
    const std::unordered_set<uint32_t> removed(recursive.begin(), recursive.end());
    std::erase_if(g_TagDatabase, [&removed, &byIndex](const std::unique_ptr<CTagList>& t) {
        return t && removed.count(t->index) && Lookup(byIndex, t->index) == t.get();
    });
    std::erase_if(m_appendedHeldBack, [&removed](uint32_t index) { return removed.count(index); });
    return log;
}

void CDownloadingForOnlineProgress::CountHeldBackExpressionUses() {
    const TagsByIndex byIndex = DatabaseByIndex();
    for (uint32_t index : m_appendedHeldBack) {
        CTagList* tag = Lookup(byIndex, index);
        if (!tag || tag->kind != TAG_KIND_EXPRESSION || tag->useCount != 0)
            continue;
        // One use of every tag the expression names, and of its destination.
        for (const COpratOprand& token : tag->tokens)
            if (token.code == TOK_TAG && token.value != 0)
                if (CTagList* used = Lookup(byIndex, uint32_t(token.value)))
                    ++used->useCount;
        if (tag->destinationIndex != 0)
            if (CTagList* destination = Lookup(byIndex, tag->destinationIndex))
                ++destination->useCount;
    }
}

std::string CDownloadingForOnlineProgress::FinishTagImport(uint32_t* entry) {
    std::string log = ParseHeldBackExpressions(entry);
    log += CheckHeldBackExpressionNames(entry);
    log += CheckHeldBackExpressionSyntax(entry);
    AppendHeldBackExpressions();
    log += RemoveRecursiveExpressionTags(entry);
    CountHeldBackExpressionUses();
    return log;
}
