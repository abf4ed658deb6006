#include "ExpressionCheck.h"

#include "ExpressionCompile.h"
#include "ModelStrings.h"
#include "TagDatabase.h"

#include <vector>

ModelResult CountOperatorsAndOperands(const TokenList& tokens, unsigned* operators,
                                      unsigned* operands) {
    for (const ExpressionToken& token : tokens) {
        const int code = token.code;
        if (code < TOK_END || code > kHighestTokenCode)
            return MakeModelMessage(IDS_EXPR_UNKNOWN_TOKEN, MB_ICONINFORMATION);
        if (code >= TOK_LPAREN && code <= TOK_ASSIGN)
            ++*operators;
        else if (code >= TOK_TAG)
            ++*operands;
    }
    return {};
}

unsigned CheckResultMessageId(int result) {
    switch (result) {
    case EXPR_CHECK_PARENTHESES:
        return IDS_EXPR_UNBALANCED_PARENS;
    case EXPR_CHECK_IF_CLAUSE:
        return IDS_EXPR_UNBALANCED_IF;
    case EXPR_CHECK_SYNTAX:
        return IDS_EXPR_SYNTAX;
    case EXPR_CHECK_TOO_LONG:
        return IDS_EXPR_TOO_LONG;
    default:
        return 0;
    }
}

namespace {

bool CheckParentheses(const TokenList& tokens) {
    int open = 0;
    int close = 0;
    for (const ExpressionToken& token : tokens) {
        if (token.code == TOK_LPAREN)
            ++open;
        else if (token.code == TOK_RPAREN && ++close > open)
            return false;
    }
    return open == close;
}

// Every IF has its THEN, ELSE and ENDIF in this order, nested clauses close inside the part
// that opened them, and no parenthesis spans two parts of a clause (each part is converted
// on its own).
bool CheckIfClauses(const TokenList& tokens) {
    struct Open {
        int expected; // the keyword that continues the clause
        int depth;    // parenthesis depth at the IF
    };
    std::vector<Open> open;
    int depth = 0;
    for (const ExpressionToken& token : tokens) {
        switch (token.code) {
        case TOK_LPAREN:
            ++depth;
            break;
        case TOK_RPAREN:
            --depth;
            break;
        case TOK_IF:
            open.push_back({TOK_THEN, depth});
            break;
        case TOK_THEN:
        case TOK_ELSE:
        case TOK_ENDIF:
            if (open.empty() || open.back().expected != token.code || open.back().depth != depth)
                return false;
            if (token.code == TOK_ENDIF)
                open.pop_back();
            else
                open.back().expected = token.code + 1;
            break;
        default:
            break;
        }
    }
    return open.empty();
}

// Tokens behind which an operand (or an opening "(", a prefix operator, an IF) may stand.
bool OpensOperand(int code) {
    return IsInfixOperator(code) || IsPrefixOperator(code) || code == TOK_IF || code == TOK_THEN ||
           code == TOK_ELSE || code == TOK_LPAREN;
}

// Tokens that may follow a complete operand.
bool FollowsOperand(int code) {
    return IsInfixOperator(code) || code == TOK_THEN || code == TOK_ELSE || code == TOK_ENDIF ||
           code == TOK_RPAREN;
}

// Tokens that end a complete operand.
bool EndsOperand(int code) {
    return IsOperand(code) || code == TOK_RPAREN || code == TOK_ENDIF;
}

bool CheckTokenOrder(const TokenList& tokens, uint8_t& previousWasOperator) {
    previousWasOperator = 0;
    const size_t n = tokens.size();
    for (size_t i = 0; i < n; ++i) {
        const int code = tokens[i].code;
        const bool hasBefore = i > 0;
        const bool hasAfter = i + 1 < n;
        const int before = hasBefore ? tokens[i - 1].code : -1;
        const int after = hasAfter ? tokens[i + 1].code : -1;
        if (code == TOK_LPAREN) {
            previousWasOperator = 0;
            if (hasBefore && !OpensOperand(before))
                return false;
            if (hasAfter && !(after == TOK_IF || after == TOK_LPAREN || IsPrefixOperator(after) ||
                              IsOperand(after)))
                return false;
        } else if (code == TOK_RPAREN) {
            previousWasOperator = 0;
            if (hasBefore && !EndsOperand(before))
                return false;
            if (hasAfter && !FollowsOperand(after))
                return false;
        } else if (IsPrefixOperator(code)) {
            if (previousWasOperator || !hasAfter)
                return false;
            previousWasOperator = 1;
        } else if (IsInfixOperator(code) || code == TOK_ASSIGN) {
            if (previousWasOperator || !hasBefore || !hasAfter)
                return false;
            // No left operand right behind "IF", "THEN" or "ELSE".
            if (before == TOK_IF || before == TOK_THEN || before == TOK_ELSE)
                return false;
            if (after == TOK_THEN || after == TOK_ELSE || after == TOK_ENDIF)
                return false;
            previousWasOperator = 1;
        } else if (IsOperand(code)) {
            previousWasOperator = 0;
            if (hasBefore && !OpensOperand(before))
                return false;
            if (hasAfter && !FollowsOperand(after))
                return false;
        } else if (IsKeyword(code)) {
            previousWasOperator = 0;
            // An IF stands where an operand may; THEN, ELSE and ENDIF close a part that
            // holds something.
            if (code == TOK_IF ? hasBefore && !OpensOperand(before)
                               : !hasBefore || !EndsOperand(before))
                return false;
        } else {
            return false; // TOK_END or an unknown code has no place in a token list
        }
    }
    return true;
}

} // namespace

int CheckExpressionTokens(const TokenList& tokens, int ownerNameLength,
                          uint8_t* previousWasOperator) {
    if (tokens.empty())
        return EXPR_CHECK_EMPTY;
    if (!CheckParentheses(tokens))
        return EXPR_CHECK_PARENTHESES;
    if (!CheckIfClauses(tokens))
        return EXPR_CHECK_IF_CLAUSE;
    uint8_t flag = 0;
    const bool ordered = CheckTokenOrder(tokens, flag);
    if (previousWasOperator)
        *previousWasOperator = flag;
    if (!ordered)
        return EXPR_CHECK_SYNTAX;
    size_t words = 0;
    if (!CountPostfixWords(tokens, &words))
        return EXPR_CHECK_TOO_LONG;
    const size_t bytes = 2 * words + (ownerNameLength < 0 ? 5 : size_t(ownerNameLength) + 6);
    return bytes > kMaxExpressionRecordBytes ? EXPR_CHECK_TOO_LONG : EXPR_CHECK_OK;
}

int ExpressionChecker::CheckExpression(const TokenList& tokens) {
    const Tag* owner = nullptr;
    if (ownerTags)
        for (const auto& tag : *ownerTags)
            if (tag->index == ownerTagIndex) {
                owner = tag.get();
                break;
            }
    return CheckExpressionTokens(tokens, owner ? int(owner->name.size()) : -1,
                                 &previousWasOperator);
}
