#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Token codes of an expression; the same numbers lead each token in the encoded word forms.
enum EXPR_TOKEN : int {
    TOK_END = 0,
    TOK_LPAREN = 1,
    TOK_RPAREN = 2,
    TOK_BITNOT = 3,
    TOK_NOT = 4,
    TOK_NEG = 5,
    TOK_POS = 6,
    TOK_MOD = 7,
    TOK_MUL = 8,
    TOK_DIV = 9,
    TOK_ADD = 10,
    TOK_SUB = 11,
    TOK_SHL = 12,
    TOK_SHR = 13,
    TOK_LT = 14,
    TOK_LE = 15,
    TOK_GT = 16,
    TOK_GE = 17,
    TOK_EQ = 18,
    TOK_NE = 19,
    TOK_BITAND = 20,
    TOK_BITXOR = 21,
    TOK_BITOR = 22,
    TOK_AND = 23,
    TOK_OR = 24,
    TOK_ASSIGN = 25,
    TOK_TAG = 26,
    TOK_DEC16 = 27,
    TOK_UDEC16 = 28,
    TOK_HEX16 = 29,
    TOK_OCT16 = 30,
    TOK_DEC32 = 31,
    TOK_UDEC32 = 32,
    TOK_HEX32 = 33,
    TOK_OCT32 = 34,
    TOK_FLOAT = 35,
    TOK_ACCUM = 36,
    TOK_IF = 37,
    TOK_THEN = 38,
    TOK_ELSE = 39,
    TOK_ENDIF = 40,
};

inline constexpr int kHighestTokenCode = TOK_ENDIF;

// Token classes, as the syntax check and the word forms see them.
inline bool IsPrefixOperator(int code) {
    return code >= TOK_BITNOT && code <= TOK_POS;
}
inline bool IsInfixOperator(int code) {
    return code >= TOK_MOD && code <= TOK_OR;
}
inline bool IsOperand(int code) {
    return code >= TOK_TAG && code <= TOK_ACCUM;
}
inline bool IsKeyword(int code) {
    return code >= TOK_IF && code <= TOK_ENDIF;
}
inline bool IsConstant(int code) {
    return code >= TOK_DEC16 && code <= TOK_FLOAT;
}
// Constants that carry a 32-bit value (two value words in the encoded forms).
inline bool IsWideConstant(int code) {
    return code >= TOK_DEC32 && code <= TOK_FLOAT;
}

// One token of an expression: an operator, a keyword, a tag reference or a constant.
struct ExpressionToken {
    int code = TOK_END;
    int value = 0;              // TOK_TAG: the tag index (0 until resolved)
    std::string name;           // TOK_TAG: the tag name
    int constType = 0;          // constants: their data type; TOK_TAG: the tag's data type
    uint8_t constValue[4] = {}; // constants: little-endian value image
    std::string text;           // constants: the text as typed or as formatted from a file

    ExpressionToken() = default;
    explicit ExpressionToken(int tokenCode) : code(tokenCode) {}
};

// An expression's tokens in expression order; the list owns its tokens.
using TokenList = std::vector<ExpressionToken>;

// Empties the list.
void DeleteTokenList(TokenList& tokens);
// The destination becomes a copy of every source token, in order.
void CopyTokenList(const TokenList& source, TokenList& destination);
// True when any token is the accumulator "?".
bool HasAccumulator(const TokenList& tokens);

// The 32-bit value of a constant token's image.
uint32_t ConstantValue(const ExpressionToken& token);
void SetConstantValue(ExpressionToken& token, uint32_t value);
