#include "ExpressionToken.h"

#include <algorithm>

void DeleteTokenList(TokenList& tokens) {
    tokens.clear();
}

void CopyTokenList(const TokenList& source, TokenList& destination) {
    if (&source == &destination)
        return;
    destination = source;
}

bool HasAccumulator(const TokenList& tokens) {
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const ExpressionToken& t) { return t.code == TOK_ACCUM; });
}

uint32_t ConstantValue(const ExpressionToken& token) {
    return uint32_t(token.constValue[0]) | uint32_t(token.constValue[1]) << 8 |
           uint32_t(token.constValue[2]) << 16 | uint32_t(token.constValue[3]) << 24;
}

void SetConstantValue(ExpressionToken& token, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        token.constValue[i] = uint8_t(value >> (8 * i));
}
