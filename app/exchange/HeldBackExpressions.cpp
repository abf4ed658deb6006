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

#include <algorithm>
#include <set>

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
    std::string log;
    DropFailing(m_lstHeldBack, [&](CTagList& tag) {
        const std::string missing = tag.ResolveExpressionNames(m_lstHeldBack, g_TagDatabase);
        if (missing.empty())
            return true;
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
    return IsTagReferenced(index, tokens, g_TagDatabase);
}

std::string CDownloadingForOnlineProgress::RemoveRecursiveExpressionTags(uint32_t* entry) {
    CTagDialogUtilities tags;
    // Every tag on a loop is found against the database as it stands before any removal, so
    // the removal of one tag of a loop does not hide the others.
    std::vector<uint32_t> recursive;
    for (uint32_t index : m_appendedHeldBack) {
        const CTagList* tag = tags.FindTagByIndex(index, false);
        if (tag && ExpressionUsesTag(index, tag->tokens))
            recursive.push_back(index);
    }
    std::string log;
    for (uint32_t index : recursive) {
        const CTagList* tag = tags.FindTagByIndex(index, false);
        if (!tag)
            continue;
        log += Number(entry) + S(IDS_TAGX_TAG_WITH_NAME) + " " + tag->name + " " +
               S(IDS_TAGX_AND_EXPRESSION) + " " + tag->expressionText + "  -- " +
               S(IDS_TAGX_UNABLE_EVALUATE) + kCrLf + S(IDS_EXPR_RECURSIVE) + kCrLf;
        std::erase_if(g_TagDatabase, [index](const std::unique_ptr<CTagList>& t) {
            return t && t->index == index;
        });
    }
    std::erase_if(m_appendedHeldBack, [&recursive](uint32_t index) {
        return std::find(recursive.begin(), recursive.end(), index) != recursive.end();
    });
    return log;
}

void CDownloadingForOnlineProgress::CountHeldBackExpressionUses() {
    CTagDialogUtilities tags;
    for (uint32_t index : m_appendedHeldBack) {
        CTagList* tag = tags.FindTagByIndex(index, false);
        if (!tag || tag->kind != TAG_KIND_EXPRESSION || tag->useCount != 0)
            continue;
        AdjustTagUseCounts(tags, true, false, tag->tokens);
        if (tag->destinationIndex != 0)
            if (CTagList* destination = tags.FindTagByIndex(tag->destinationIndex, false))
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
