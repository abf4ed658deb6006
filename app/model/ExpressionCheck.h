#pragma once

#include "ModelResult.h"
#include "ExpressionToken.h"
#include "Tag.h"

#include <cstdint>

// Limits of an accepted expression.
inline constexpr unsigned kMaxExpressionOperands = 40;
inline constexpr unsigned kMaxExpressionOperators = 40;
// Bytes of an expression tag's record in the marquee tag image.
inline constexpr unsigned kMaxExpressionRecordBytes = 200;

// Adds the tokens with codes 1-25 to *operators and those with codes 26-40 to *operands
// (without clearing them). A code outside 0-40 fails with "Error E03".
ModelResult CountOperatorsAndOperands(const TokenList& tokens, unsigned* operators,
                                      unsigned* operands);

// Results of the syntax check.
enum EXPR_CHECK_RESULT : int {
    EXPR_CHECK_OK = 0,
    EXPR_CHECK_EMPTY = 1,
    EXPR_CHECK_PARENTHESES = 2,
    EXPR_CHECK_IF_CLAUSE = 3,
    EXPR_CHECK_SYNTAX = 4,
    EXPR_CHECK_TOO_LONG = 5,
};

// The string id of the message of a check result 2-5 (0 for the others).
unsigned CheckResultMessageId(int result);

// The syntax check of the expression editor (the editor control and the tag import each
// hold one).
class ExpressionChecker {
public:
    // Emptiness, parentheses, IF clauses, token order and the marquee record length, in this
    // order; the first failure is returned. The owner tag's name (looked up by
    // `ownerTagIndex` in `ownerTags`) counts towards the length.
    int CheckExpression(const TokenList& tokens);

    uint8_t previousWasOperator = 0;
    uint32_t ownerTagIndex = 0;
    const TagPtrList* ownerTags = nullptr; // the project's tags (none: no owner tag)
};

// The check with the owner tag's name length given: -1 when there is no owner tag.
int CheckExpressionTokens(const TokenList& tokens, int ownerNameLength,
                          uint8_t* previousWasOperator = nullptr);
