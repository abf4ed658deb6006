#include "HeldBackExpressionCheck.h"

#include "ExchangeStrings.h"
#include "ExpressionCheck.h"
#include "ExpressionTags.h"
#include "ExpressionText.h"
#include "FormatString.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "PlchostStrings.h"
#include "TagDatabase.h"
#include "Text8.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

const std::string kCrLf = "\r\n";

std::string S(unsigned id) { return LoadFormattedString(id); }

std::string Number(uint32_t* entry) { return FormatString("%u  ", (*entry)++); }

// "Tag with TagName NAME and expression TEXT  -- Error E08: ..." and its line end.
std::string FirstLine(const Tag& tag) {
    return S(IDS_TAGX_TAG_WITH_NAME) + " " + tag.name + " " + S(IDS_TAGX_AND_EXPRESSION) + " " +
           tag.expressionText + "  -- " + S(IDS_TAGX_UNABLE_EVALUATE) + kCrLf;
}

std::string ReasonLine(const std::string& reason) {
    return S(IDS_CONVERT_REASON) + ": " + reason + kCrLf;
}

// Drops, in list order, the held-back tags for which `check` returns false; a dropped tag is
// gone before the next one is checked.
template <typename Check>
void DropFailing(TagPtrList& list, Check check) {
    for (size_t i = 0; i < list.size();) {
        if (list[i] && check(*list[i]))
            ++i;
        else
            list.erase(list.begin() + std::ptrdiff_t(i));
    }
}

// Whether the tokens reach tag `index`, directly or through the expression tags they name;
// every expression tag is followed, each once, so loops of any length end.
bool ReachesTag(uint32_t index, const TokenList& tokens, const TagIndexTable& byIndex) {
    return IsTagReferenced(index, tokens, [&byIndex](uint32_t named) { return byIndex.Find(named); });
}

} // namespace

std::string HeldBackExpressionCheck::Parse(uint32_t* entry, TagNameTable& parsed) {
    std::string log;
    DropFailing(m_heldBack, [&](Tag& tag) {
        std::string error;
        const int result = ParseExpressionText(tag.tokens, tag.expressionText, error);
        if (result == PARSE_TEXT_DONE) {
            parsed.Add(ToUpper8(tag.name), &tag);
            return true;
        }
        if (result == PARSE_TEXT_EMPTY || result == PARSE_TEXT_FAILED)
            log += FirstLine(tag) +
                   ReasonLine(result == PARSE_TEXT_EMPTY ? S(IDS_EXPR_EMPTY) : error);
        log += Number(entry) + kCrLf;
        return false;
    });
    return log;
}

std::string HeldBackExpressionCheck::CheckNamesAndSyntax(uint32_t* entry,
                                                         TagNameTable& heldBackByName) {
    // Names without regard to case, the tag database before the held-back list, as the tag
    // model's name resolution looks them up: the database's from the table the rows were
    // checked against, the held-back tags' from the parse step.
    std::string key;
    // The index of the tag of that name; false when there is none.
    const auto find = [&](const std::string& name, uint32_t* index) {
        key = ToUpper8(name);
        if (const Tag* tag = m_rows.DatabaseTagByUpperName(key)) {
            *index = tag->index;
            return true;
        }
        const Tag* tag = heldBackByName.Find(key);
        if (!tag)
            return false;
        *index = tag->index;
        return true;
    };
    // The first name found nowhere; references found take their tag's index.
    const auto resolve = [&](Tag& tag) -> std::string {
        uint32_t index = 0;
        for (ExpressionToken& token : tag.tokens) {
            if (token.code != TOK_TAG)
                continue;
            if (!find(token.name, &index))
                return token.name;
            if (index > 0)
                token.value = int(index);
        }
        if (!tag.destinationName.empty()) {
            if (!find(tag.destinationName, &index))
                return tag.destinationName;
            if (index > 0)
                tag.destinationIndex = index;
        }
        return {};
    };
    // The syntax check's refusal: 0 when the tokens pass, -1 for an empty expression (the
    // parse step told of it), else the reason's text: an expression longer than the marquee
    // takes is told as the other refusals are.
    const auto syntaxRefusal = [](const Tag& tag) -> int {
        unsigned operators = 0, operands = 0;
        ShowModelMessages(CountOperatorsAndOperands(tag.tokens, &operators, &operands));
        // The owner is not in the database yet: its name counts by its length.
        const int result = CheckExpressionTokens(tag.tokens, int(tag.name.size()));
        if (result == EXPR_CHECK_OK)
            return 0;
        const unsigned id = CheckResultMessageId(result);
        return id ? int(id) : -1;
    };
    // One walk does both checks of a tag. The names are checked for the whole list first, so
    // a tag that fails the syntax check still leads the later tags' references to it, and the
    // entries of the syntax check follow all those of the names; such a tag is kept aside
    // until the walk ends.
    std::string log;
    TagPtrList kept;
    kept.reserve(m_heldBack.size());
    TagPtrList refused;
    std::vector<std::pair<const Tag*, unsigned>> syntaxEntries;
    for (auto& held : m_heldBack) {
        if (!held)
            continue;
        Tag& tag = *held;
        const std::string missing = resolve(tag);
        if (!missing.empty()) {
            // A dropped tag can no longer be named by the tags after it.
            heldBackByName.Forget(ToUpper8(tag.name), &tag);
            log += Number(entry) + FirstLine(tag) +
                   ReasonLine(LoadFormattedString(IDS_TAGX_NO_SUCH_EMBEDDED, missing));
            refused.push_back(std::move(held));
            continue;
        }
        const int reason = syntaxRefusal(tag);
        if (reason > 0)
            syntaxEntries.emplace_back(&tag, unsigned(reason));
        (reason == 0 ? kept : refused).push_back(std::move(held));
    }
    for (const auto& [tag, reason] : syntaxEntries)
        log += Number(entry) + FirstLine(*tag) + ReasonLine(S(reason));
    m_heldBack = std::move(kept);
    return log;
}

std::string HeldBackExpressionCheck::RemoveRecursive(uint32_t* entry, TagIndexTable& byIndex) {
    // Every tag on a loop is found against the database as it stands before any removal, so
    // the removal of one tag of a loop does not hide the others.
    std::vector<uint32_t> recursive;
    for (uint32_t index : m_appended) {
        const Tag* tag = byIndex.Find(index);
        if (tag && ReachesTag(index, tag->tokens, byIndex))
            recursive.push_back(index);
    }
    if (recursive.empty())
        return {};
    std::string log;
    for (uint32_t index : recursive) {
        const Tag* tag = byIndex.Find(index);
        if (!tag)
            continue;
        log += Number(entry) + S(IDS_TAGX_TAG_WITH_NAME) + " " + tag->name + " " +
               S(IDS_TAGX_AND_EXPRESSION) + " " + tag->expressionText + "  -- " +
               S(IDS_TAGX_UNABLE_EVALUATE) + kCrLf + S(IDS_EXPR_RECURSIVE) + kCrLf;
    }
    const std::unordered_set<uint32_t> removed(recursive.begin(), recursive.end());
    std::erase_if(m_tags, [&removed, &byIndex](const std::unique_ptr<Tag>& t) {
        return t && removed.count(t->index) && byIndex.Find(t->index) == t.get();
    });
    std::erase_if(m_appended, [&removed](uint32_t index) { return removed.count(index); });
    byIndex = TagIndexTable(m_tags);
    return log;
}

void HeldBackExpressionCheck::CountUses(const TagIndexTable& byIndex) {
    for (uint32_t index : m_appended) {
        Tag* tag = byIndex.Find(index);
        if (!tag || tag->kind != TAG_KIND_EXPRESSION || tag->useCount != 0)
            continue;
        AddExpressionUses(*tag, [&byIndex](uint32_t i) { return byIndex.Find(i); });
    }
}

std::string HeldBackExpressionCheck::Run(uint32_t* entry) {
    TagNameTable heldBackByName;
    std::string log = Parse(entry, heldBackByName);
    log += CheckNamesAndSyntax(entry, heldBackByName);
    TagIndexTable byIndex;
    Append(byIndex);
    log += RemoveRecursive(entry, byIndex);
    CountUses(byIndex);
    return log;
}

void HeldBackExpressionCheck::Append(TagIndexTable& byIndex) {
    TagDatabase tags(m_tags);
    // Final indexes first: the held-back tags were named by their provisional indexes (the
    // database's highest index plus the held-back count at their row), which later rows can
    // make differ from the indexes they get here; references among them follow.
    std::unordered_map<uint32_t, uint32_t> finalIndex;
    finalIndex.reserve(m_heldBack.size());
    std::vector<uint32_t> finals(m_heldBack.size(), 0);
    ModelResult report;
    uint32_t next = tags.GetHighestTagIndex(false, report);
    ShowModelMessages(report);
    for (size_t i = 0; i < m_heldBack.size(); ++i)
        if (m_heldBack[i]) {
            finals[i] = ++next;
            finalIndex.try_emplace(m_heldBack[i]->index, finals[i]);
        }
    for (size_t i = 0; i < m_heldBack.size(); ++i) {
        Tag* tag = m_heldBack[i].get();
        if (!tag)
            continue;
        for (ExpressionToken& token : tag->tokens) {
            const auto moved = token.code == TOK_TAG ? finalIndex.find(uint32_t(token.value))
                                                     : finalIndex.end();
            if (moved != finalIndex.end())
                token.value = int(moved->second);
        }
        if (const auto moved = finalIndex.find(tag->destinationIndex); moved != finalIndex.end())
            tag->destinationIndex = moved->second;
        tag->index = finals[i];
    }
    // The row check's table by index, when it knows the database, takes the appended tags
    // too; else a table is made of the whole database afterwards.
    size_t rowTagsFrom = 0;
    const bool rowTable = m_rows.TakeRowTagsByIndex(byIndex, &rowTagsFrom);
    const size_t appendedFrom = m_tags.size();
    for (auto& tag : m_heldBack) {
        if (!tag)
            continue;
        m_appended.push_back(tag->index);
        // The texts are rebuilt once every tag they may name is in the database (the other
        // expression tags keep their texts; only their names are refreshed).
        tag->expressionText.clear();
        if (rowTable)
            byIndex.Add(tag.get());
        m_tags.push_back(std::move(tag));
    }
    if (rowTable) {
        // The tags the rows added are no expression tags: the refresh passes them over.
        RefreshExpressionTags(m_tags.data(), rowTagsFrom, byIndex);
        RefreshExpressionTags(m_tags.data() + appendedFrom, m_tags.size() - appendedFrom, byIndex);
    } else {
        byIndex = TagIndexTable(m_tags);
        RefreshAllExpressionTags(m_tags, byIndex);
    }
    m_heldBack.clear();
}
